/*
 * Draws one rendered rich text as a widget and lets the mouse and keyboard pick its links. A
 * change of markup goes through rebuild, which renders the text once and makes a fresh
 * RichTextLayout, while a change of font only makes a new layout from the same runs. Painting,
 * size queries and hit tests first lay the layout out at the width in question, so link boxes
 * match what is drawn. Hovered, pressed and focused links are indices into the layout's links, -1
 * meaning none, and activation by click or key emits linkActivated with the link's URL.
 */
#include "ui/sheets/RichTextView.h"

#include "connection/CommandLink.h"
#include "ui/kit/PlainToolTip.h"
#include "ui/kit/Theme.h"
#include "ui/sheets/RichTextLayout.h"
#include "ui/sheets/RichTextRenderer.h"

#include <QFontMetricsF>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

#include <cmath>

namespace {

// A wrapped text asks for no more than this width; the layout gives it what it has.
constexpr int kPreferredWidthPx = 560;
// The narrowest it goes before a word is broken, in average characters.
constexpr int kMinimumCharacters = 8;
// Corner radius of the outline drawn around each box of the keyboard-focused link.
constexpr qreal kLinkOutlineRadius = 3.0;

} // namespace

RichTextView::RichTextView(QWidget* parent)
    : RichTextView(QString(), false, parent)
{
}

RichTextView::RichTextView(const QString& html, bool tokenizeLinks, QWidget* parent)
    : QWidget(parent)
    , m_html(html)
    , m_tokenizeLinks(tokenizeLinks)
    , m_font(Theme::monoFont())
{
    setObjectName(QStringLiteral("rich_text"));
    setMouseTracking(true);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    rebuild();
}

RichTextView::~RichTextView() = default;

void RichTextView::setMarkup(const QString& html, bool tokenizeLinks)
{
    // Identical markup and flag skip the render, so hosts can set the same text again without
    // losing hover or focus.
    if (html == m_html && tokenizeLinks == m_tokenizeLinks)
        return;
    m_html = html;
    m_tokenizeLinks = tokenizeLinks;
    rebuild();
}

void RichTextView::setTextFont(const QFont& font)
{
    if (font == m_font)
        return;
    m_font = font;
    // The runs do not depend on the font, so they are reused and only the layout is rebuilt; the
    // link count stays the same.
    m_layout = std::make_unique<RichTextLayout>(m_text, m_font);
    updateGeometry();
    update();
}

void RichTextView::rebuild()
{
    m_text = RichTextRenderer::attributedText(m_html, m_tokenizeLinks);
    m_layout = std::make_unique<RichTextLayout>(m_text, m_font);
    // The indices pointed into the old layout, and the new text may have fewer links, so all three
    // start over.
    m_hoveredLink = -1;
    m_pressedLink = -1;
    m_focusedLink = -1;
    unsetCursor();
    // Only text with links is a control the keyboard can reach.
    setFocusPolicy(m_layout->linkCount() > 0 ? Qt::StrongFocus : Qt::NoFocus);
    // Screen readers get the text without its styling.
    setAccessibleName(plainText());
    updateGeometry();
    update();
}

QSize RichTextView::sizeHint() const
{
    // A natural width of 300 asks for 300 and the height at 300; one of 900 is capped at 560 and
    // asks for the height wrapped at 560. The max with 1 keeps an empty text from asking for zero
    // width.
    const int width = std::min(kPreferredWidthPx, static_cast<int>(m_layout->naturalWidth()));
    return QSize(std::max(width, 1), heightForWidth(width));
}

QSize RichTextView::minimumSizeHint() const
{
    const QFontMetricsF metrics(m_font);
    // With an average character of 7.5 px, 8 characters give 60 px; a text narrower than that asks
    // only its natural width, and one line of height.
    const int narrowest = static_cast<int>(std::ceil(metrics.averageCharWidth() * kMinimumCharacters));
    const int width = std::min(narrowest, static_cast<int>(m_layout->naturalWidth()));
    return QSize(std::max(width, 1), static_cast<int>(std::ceil(metrics.height())));
}

int RichTextView::heightForWidth(int width) const
{
    // Laying out at the width returns the height there; the fraction is dropped.
    return static_cast<int>(m_layout->layout(width));
}

bool RichTextView::event(QEvent* event)
{
    if (event->type() != QEvent::ToolTip)
        return QWidget::event(event);
    // A command link names the command it sends, so a label cannot hide it.
    const auto* help = static_cast<QHelpEvent*>(event);
    const qsizetype link = linkAt(help->pos());
    // commandFromURL gives no value for a link that is not a command link, so web links and empty
    // space close any tooltip instead; the event is taken either way, so QWidget's own tooltip
    // never shows.
    const std::optional<QString> command = link >= 0 ? commandFromURL(m_layout->linkURL(link)) : std::nullopt;
    if (command)
        PlainToolTip::show(help->globalPos(), *command, this);
    else
        QToolTip::hideText();
    return true;
}

void RichTextView::paintEvent(QPaintEvent* /*event*/)
{
    // Lay out at the current width first, so the hover and focus boxes come from the same lines
    // that are drawn.
    m_layout->layout(width());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The hover wash goes under the text, so it is painted before the layout draws.
    if (m_hoveredLink >= 0) {
        for (const QRectF& box : m_layout->linkRects(m_hoveredLink))
            painter.fillRect(box, Theme::goldWash());
    }
    painter.setPen(RichTextRenderer::plainColor());
    m_layout->draw(painter, QPointF(0.0, 0.0));
    // The ring shows only while the widget holds focus; each box is widened 1.5 px to each side
    // and pulled in 0.5 px at top and bottom.
    if (hasFocus() && m_focusedLink >= 0) {
        painter.setPen(QPen(Theme::gold(), 1.0));
        painter.setBrush(Qt::NoBrush);
        for (const QRectF& box : m_layout->linkRects(m_focusedLink))
            painter.drawRoundedRect(box.adjusted(-1.5, 0.5, 1.5, -0.5), kLinkOutlineRadius, kLinkOutlineRadius);
    }
}

qsizetype RichTextView::linkCount() const
{
    return m_layout->linkCount();
}

QList<QRectF> RichTextView::linkRects(qsizetype link) const
{
    // Const, yet it lays out; this is why the layout pointer is mutable.
    m_layout->layout(width());
    return m_layout->linkRects(link);
}

qsizetype RichTextView::linkAt(const QPointF& point) const
{
    m_layout->layout(width());
    return m_layout->linkAt(point);
}

void RichTextView::setHoveredLink(qsizetype link)
{
    // Most mouse moves stay on the same link or on none, and these cost no repaint or cursor
    // change.
    if (link == m_hoveredLink)
        return;
    m_hoveredLink = link;
    if (link >= 0)
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
    update();
}

void RichTextView::mouseMoveEvent(QMouseEvent* event)
{
    setHoveredLink(linkAt(event->position()));
    QWidget::mouseMoveEvent(event);
}

void RichTextView::mousePressEvent(QMouseEvent* event)
{
    // Only a left press on a link is remembered and kept from QWidget; any other press passes on.
    m_pressedLink = event->button() == Qt::LeftButton ? linkAt(event->position()) : -1;
    if (m_pressedLink < 0)
        QWidget::mousePressEvent(event);
}

void RichTextView::mouseReleaseEvent(QMouseEvent* event)
{
    const qsizetype pressed = m_pressedLink;
    m_pressedLink = -1;
    // The press is cleared first, so a later release never reuses it; the link fires only when the
    // release lands on the same link, so dragging off cancels.
    if (event->button() == Qt::LeftButton && pressed >= 0 && linkAt(event->position()) == pressed) {
        Q_EMIT linkActivated(m_layout->linkURL(pressed));
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void RichTextView::leaveEvent(QEvent* event)
{
    setHoveredLink(-1);
    QWidget::leaveEvent(event);
}

void RichTextView::keyPressEvent(QKeyEvent* event)
{
    // Return, Enter and Space follow the focused link; other keys, and these with no focused link,
    // pass on.
    const bool activates = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space;
    if (activates && m_focusedLink >= 0) {
        Q_EMIT linkActivated(m_layout->linkURL(m_focusedLink));
        return;
    }
    QWidget::keyPressEvent(event);
}

void RichTextView::focusInEvent(QFocusEvent* event)
{
    const qsizetype links = m_layout->linkCount();
    // Focus arriving by Shift+Tab lands on the last link, any other reason on the first: with
    // three links, backtab gives 2.
    if (links > 0 && m_focusedLink < 0)
        m_focusedLink = event->reason() == Qt::BacktabFocusReason ? links - 1 : 0;
    update();
    QWidget::focusInEvent(event);
}

void RichTextView::focusOutEvent(QFocusEvent* event)
{
    // Forgetting the link means the next focus starts again from an end.
    m_focusedLink = -1;
    update();
    QWidget::focusOutEvent(event);
}

bool RichTextView::focusNextPrevChild(bool next)
{
    // Tab walks the links of this text before it leaves it.
    if (hasFocus() && m_focusedLink >= 0) {
        // With three links and link 2 focused, Tab gives 3, which is out of range, so focus leaves
        // the widget; Shift+Tab from link 0 leaves the same way.
        const qsizetype target = m_focusedLink + (next ? 1 : -1);
        if (target >= 0 && target < m_layout->linkCount()) {
            m_focusedLink = target;
            update();
            return true;
        }
    }
    return QWidget::focusNextPrevChild(next);
}

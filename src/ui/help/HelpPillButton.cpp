/*
 * Sizes and paints the capsule links of the help pages. The look picks fill, text colour and
 * padding. capsuleSize measures the label plus an optional symbol, and sizeHint adds any trailing
 * text measured in the body font. capsuleRect places the capsule at the left, centred vertically.
 * paintEvent fills the capsule, outlines it unless it is an accent, rings it when focused, then
 * draws the symbol, label and trailing text. hitButton limits presses to the capsule.
 */
#include "ui/help/HelpPillButton.h"

#include "ui/kit/SymbolIcon.h"
#include "ui/kit/Theme.h"

#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kSymbolPx = 12;
constexpr int kSymbolSpacingPx = 4;
constexpr int kLinkPaddingX = 12;
constexpr int kLinkPaddingY = 5;
constexpr int kRelatedPaddingY = 8;
constexpr int kAccentPaddingX = 16;
constexpr int kAccentPaddingY = 8;
constexpr qreal kStrokePx = 1.0;
constexpr qreal kFocusRingPx = 1.5;
// How much a hovered or pressed pill lightens its fill.
constexpr int kHoverLighten = 135;
constexpr int kPressedLighten = 165;

QColor lightened(QColor colour, int factor)
{
    // Translucent washes gain opacity rather than brightness.
    if (colour.alphaF() < 1.0f) {
        colour.setAlphaF(std::min(1.0f, colour.alphaF() * float(factor) / 100.0f));
        return colour;
    }
    return colour.lighter(factor);
}

QColor fillFor(HelpPillButton::Look look)
{
    // Related pills sit on the surface colour with primary text; link and accent pills share the
    // gold wash and gold text.
    return look == HelpPillButton::Look::related ? Theme::surface() : Theme::goldWash();
}

QColor textFor(HelpPillButton::Look look)
{
    return look == HelpPillButton::Look::related ? Theme::textPrimary() : Theme::gold();
}

} // namespace

HelpPillButton::HelpPillButton(Look look, const QString& label, const QString& symbolName, QWidget* parent)
    : HelpButton(parent)
    , m_look(look)
    , m_symbolName(symbolName)
{
    setText(label);
    setAccessibleName(label);
    setFont(Theme::calloutFont());
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Without a symbol name m_icon stays null, which capsuleSize and paintEvent read as "no symbol
    // slot".
    if (!m_symbolName.isEmpty())
        m_icon = SymbolIcon::icon(m_symbolName, textFor(m_look));
}

void HelpPillButton::setTrailing(const QString& trailing)
{
    // An unchanged value returns early, so no relayout or repaint is requested.
    if (trailing == m_trailing)
        return;
    m_trailing = trailing;
    // The trailing text widens sizeHint, so the layout must be told to ask again.
    updateGeometry();
    update();
}

int HelpPillButton::horizontalPadding() const
{
    // Link and related pills share the narrower horizontal padding.
    return m_look == Look::accent ? kAccentPaddingX : kLinkPaddingX;
}

int HelpPillButton::verticalPadding() const
{
    switch (m_look) {
    case Look::link: return kLinkPaddingY;
    case Look::related: return kRelatedPaddingY;
    case Look::accent: return kAccentPaddingY;
    }
    // Reached only if m_look holds a value outside the three enumerators.
    return kLinkPaddingY;
}

QSize HelpPillButton::capsuleSize() const
{
    const QFontMetrics metrics(font());
    // Example: a link pill with a 60 px label, font height 16 and a symbol gets width 2×12+60+12+4
    // = 100 and height max(16,12)+2×5 = 26.
    int width = 2 * horizontalPadding() + metrics.horizontalAdvance(text());
    int contentHeight = metrics.height();
    if (!m_icon.isNull()) {
        width += kSymbolPx + kSymbolSpacingPx;
        contentHeight = std::max(contentHeight, kSymbolPx);
    }
    return QSize(width, contentHeight + 2 * verticalPadding());
}

QSize HelpPillButton::sizeHint() const
{
    const QSize capsule = capsuleSize();
    if (m_trailing.isEmpty())
        return capsule;
    const QFontMetrics metrics(Theme::bodyFont());
    // The trailing text adds its body-font width, and the height is the taller of the capsule and
    // that font.
    return QSize(capsule.width() + metrics.horizontalAdvance(m_trailing), std::max(capsule.height(), metrics.height()));
}

QRect HelpPillButton::capsuleRect() const
{
    const QSize capsule = capsuleSize();
    // The capsule keeps its own height when the widget is taller: a 26 px capsule in a 30 px
    // widget starts at y 2.
    return QRect(QPoint(0, (height() - capsule.height()) / 2), capsule);
}

bool HelpPillButton::hitButton(const QPoint& pos) const
{
    // Presses on the trailing text, or above and below the capsule, fall outside this rect and do
    // not emit clicked.
    return capsuleRect().contains(pos);
}

void HelpPillButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF capsule = QRectF(capsuleRect());
    // A radius of half the height gives fully round ends.
    const qreal radius = capsule.height() / 2.0;

    QColor fill = fillFor(m_look);
    // Pressed takes precedence over hovered.
    if (isDown())
        fill = lightened(fill, kPressedLighten);
    else if (isHovered())
        fill = lightened(fill, kHoverLighten);
    QPainterPath shape;
    shape.addRoundedRect(capsule, radius, radius);
    painter.fillPath(shape, fill);
    if (m_look != Look::accent) {
        // The outline sits inside the capsule.
        const qreal inset = kStrokePx / 2.0;
        painter.setPen(QPen(Theme::hairline(), kStrokePx));
        // The radius shrinks by the inset so the stroke follows the fill's curve.
        painter.drawRoundedRect(capsule.adjusted(inset, inset, -inset, -inset), radius - inset, radius - inset);
    }
    // The focus ring is drawn after the outline, so it covers it.
    if (hasFocus()) {
        const qreal inset = kFocusRingPx / 2.0;
        painter.setPen(QPen(Theme::gold(), kFocusRingPx));
        painter.drawRoundedRect(capsule.adjusted(inset, inset, -inset, -inset), radius - inset, radius - inset);
    }

    QRectF content = capsule.adjusted(horizontalPadding(), 0, -horizontalPadding(), 0);
    if (!m_icon.isNull()) {
        // The symbol is centred vertically on the capsule, just after the left padding. The
        // label's rect then starts after the symbol and its spacing.
        const QRectF symbol(content.left(), capsule.center().y() - kSymbolPx / 2.0, kSymbolPx, kSymbolPx);
        m_icon.paint(&painter, symbol.toAlignedRect());
        content.setLeft(symbol.right() + kSymbolSpacingPx);
    }
    painter.setFont(font());
    painter.setPen(textFor(m_look));
    painter.drawText(content, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());

    if (!m_trailing.isEmpty()) {
        painter.setFont(Theme::bodyFont());
        painter.setPen(Theme::textSecondary());
        // The trailing text fills the strip from the capsule's right edge to the widget's right
        // edge.
        const QRectF after(capsule.right(), 0, width() - capsule.right(), height());
        painter.drawText(after, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_trailing);
    }
}

#include "ui/game/OutputLogCanvas.h"

#include "ui/kit/Theme.h"
#include "ui/sheets/RichTextLayout.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr qreal kLinkRingRadius = 3.0;
constexpr qreal kClipMarginPx = 2.0 * OutputLogCanvas::kFontPx;

QFont logFont()
{
    QFont font = Theme::monoFont();
    font.setPixelSize(OutputLogCanvas::kFontPx);
    return font;
}

} // namespace

OutputLogCanvas::OutputLogCanvas(QWidget* parent)
    : QWidget(parent)
    , m_cache(logFont())
{
    setObjectName(QStringLiteral("output_log_rows"));
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(tr("Game log"));
    accessibletext::enable();
}

qsizetype OutputLogCanvas::sync(const QList<OutputEntry>& log)
{
    const qsizetype rendered = m_cache.sync(log);
    relayout();
    // Only a log with links is a stop for the keyboard; a focused link that scrolled out
    // of the kept log is forgotten.
    bool hasLinks = false;
    for (qsizetype i = 0; i < m_cache.size() && !hasLinks; ++i)
        hasLinks = m_cache.layoutAt(i).linkCount() > 0;
    setFocusPolicy(hasLinks ? Qt::TabFocus : Qt::NoFocus);
    if (m_focused && !focusedPosition())
        focusLink(std::nullopt);
    noteNewRows();
    return rendered;
}

QString OutputLogCanvas::accessibleText() const
{
    QString text;
    for (qsizetype i = 0; i < m_cache.size(); ++i)
        text += plainText(m_cache.textAt(i)) + QLatin1Char('\n');
    return text;
}

void OutputLogCanvas::noteNewRows()
{
    const std::optional<qint64> newest = m_cache.size() > 0 ? std::optional<qint64>(m_cache.idAt(m_cache.size() - 1))
                                                            : std::nullopt;
    // Without a listening tool nothing is announced, and the rows seen so far are old news
    // once one starts listening; the scrollback shown first, or gathered while the log
    // was not on screen, is never announced either.
    if (!QAccessible::isActive() || !m_hasSynced || !isVisible()) {
        m_hasSynced = true;
        if (!m_announcePending)
            m_announcedId = newest;
        return;
    }
    if (m_announcePending || !newest || (m_announcedId && *newest <= *m_announcedId))
        return;
    // A burst of entries in one turn is told as one insertion at the end of the turn.
    m_announcePending = true;
    QMetaObject::invokeMethod(this, &OutputLogCanvas::announceNewRows, Qt::QueuedConnection);
}

void OutputLogCanvas::announceNewRows()
{
    m_announcePending = false;
    int position = 0;
    QString inserted;
    for (qsizetype i = 0; i < m_cache.size(); ++i) {
        const QString row = plainText(m_cache.textAt(i)) + QLatin1Char('\n');
        if (!m_announcedId || m_cache.idAt(i) > *m_announcedId)
            inserted += row;
        else
            position += static_cast<int>(row.size());
    }
    if (m_cache.size() > 0)
        m_announcedId = m_cache.idAt(m_cache.size() - 1);
    accessibletext::announceInserted(this, position, inserted);
}

qreal OutputLogCanvas::textWidth() const
{
    return std::max<qreal>(40.0, width() - 2 * kInsetX);
}

void OutputLogCanvas::relayout()
{
    // Layouts keep their width: only entries new to the cache are laid out here.
    const qreal widthNow = textWidth();
    m_tops.resize(m_cache.size());
    qreal y = kInsetY;
    for (qsizetype i = 0; i < m_cache.size(); ++i) {
        m_tops[i] = y;
        y += std::ceil(m_cache.layoutAt(i).layout(widthNow)) + kRowGapPx;
    }
    m_laidOutWidth = widthNow;
    const qreal height = y + kInsetY;
    if (!qFuzzyCompare(height, m_height)) {
        m_height = height;
        setFixedHeight(static_cast<int>(std::ceil(m_height)));
        updateGeometry();
    }
    update();
}

QRect OutputLogCanvas::rowRect(qint64 id) const
{
    const qsizetype index = m_cache.indexOf(id);
    if (index < 0 || index >= m_tops.size())
        return {};
    const qreal bottom = index + 1 < m_tops.size() ? m_tops.at(index + 1) - kRowGapPx : m_height - kInsetY;
    return QRectF(0, m_tops.at(index), width(), bottom - m_tops.at(index)).toAlignedRect();
}

QString OutputLogCanvas::rowText(qsizetype index)
{
    if (index < 0 || index >= m_cache.size())
        return {};
    return m_cache.layoutAt(index).plainText();
}

qsizetype OutputLogCanvas::rowAtY(qreal y) const
{
    // Tops are increasing: the row holding y is the last whose top is at or above it.
    const auto after = std::upper_bound(m_tops.cbegin(), m_tops.cend(), y);
    return std::max<qsizetype>(0, (after - m_tops.cbegin()) - 1);
}

QString OutputLogCanvas::linkAt(const QPoint& point)
{
    if (m_tops.isEmpty())
        return {};
    const qsizetype row = rowAtY(point.y());
    RichTextLayout& layout = m_cache.layoutAt(row);
    const qsizetype link = layout.linkAt(QPointF(point) - QPointF(kInsetX, m_tops.at(row)));
    return link < 0 ? QString() : layout.linkURL(link);
}

QSize OutputLogCanvas::sizeHint() const
{
    return {320, static_cast<int>(std::ceil(m_height))};
}

int OutputLogCanvas::heightForWidth(int) const
{
    return static_cast<int>(std::ceil(m_height));
}

void OutputLogCanvas::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (!qFuzzyCompare(textWidth(), m_laidOutWidth))
        relayout();
}

QList<qsizetype> OutputLogCanvas::linksPerRow()
{
    QList<qsizetype> counts;
    counts.reserve(m_cache.size());
    for (qsizetype i = 0; i < m_cache.size(); ++i)
        counts.append(m_cache.layoutAt(i).linkCount());
    return counts;
}

std::optional<loglinks::Position> OutputLogCanvas::focusedPosition() const
{
    if (!m_focused)
        return std::nullopt;
    const qsizetype row = m_cache.indexOf(m_focused->entryId);
    if (row < 0)
        return std::nullopt;
    return loglinks::Position {row, m_focused->link};
}

void OutputLogCanvas::focusLink(std::optional<loglinks::Position> position)
{
    if (!position) {
        m_focused.reset();
        setAccessibleName(tr("Game log"));
        update();
        return;
    }
    m_focused = FocusedLink {m_cache.idAt(position->row), position->link};
    setAccessibleName(tr("Link: %1").arg(m_cache.layoutAt(position->row).linkText(position->link)));
    update();
    Q_EMIT linkFocusMoved(focusedLinkRect());
}

QString OutputLogCanvas::focusedLinkUrl()
{
    const std::optional<loglinks::Position> at = focusedPosition();
    if (!at || at->link >= m_cache.layoutAt(at->row).linkCount())
        return {};
    return m_cache.layoutAt(at->row).linkURL(at->link);
}

QRect OutputLogCanvas::focusedLinkRect()
{
    const std::optional<loglinks::Position> at = focusedPosition();
    if (!at || at->row >= m_tops.size())
        return {};
    QRectF united;
    for (const QRectF& box : m_cache.layoutAt(at->row).linkRects(at->link))
        united = united.united(box);
    return united.translated(kInsetX, m_tops.at(at->row)).toAlignedRect();
}

void OutputLogCanvas::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    const bool activates = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space;
    const QString url = activates ? focusedLinkUrl() : QString();
    if (!url.isEmpty()) {
        Q_EMIT linkActivated(url);
        return;
    }
    QWidget::keyPressEvent(event);
}

void OutputLogCanvas::focusInEvent(QFocusEvent* event)
{
    // Entering starts at the links in view, not at the top of a long scrollback.
    const QRect visible = visibleRegion().boundingRect();
    const bool backwards = event->reason() == Qt::BacktabFocusReason;
    const qsizetype first = visible.isEmpty() || m_tops.isEmpty() ? 0 : rowAtY(visible.top());
    const qsizetype last = visible.isEmpty() || m_tops.isEmpty() ? m_cache.size() - 1 : rowAtY(visible.bottom());
    if (!focusedPosition())
        focusLink(loglinks::enter(linksPerRow(), first, last, !backwards));
    QWidget::focusInEvent(event);
}

void OutputLogCanvas::focusOutEvent(QFocusEvent* event)
{
    focusLink(std::nullopt);
    QWidget::focusOutEvent(event);
}

bool OutputLogCanvas::focusNextPrevChild(bool next)
{
    // Tab walks the log's links before it leaves the log.
    if (hasFocus() && m_focused) {
        if (const std::optional<loglinks::Position> target = loglinks::step(linksPerRow(), focusedPosition(), next)) {
            focusLink(target);
            return true;
        }
    }
    return QWidget::focusNextPrevChild(next);
}

void OutputLogCanvas::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setPen(Theme::textPrimary());
    const QRect exposed = event->rect();
    // Lines beyond the exposed area are skipped; the margin keeps glyphs that reach out
    // of their line's box (accents, descenders) of the lines just outside it.
    const QRectF lines = QRectF(exposed).adjusted(0, -kClipMarginPx, 0, kClipMarginPx);
    for (qsizetype i = m_tops.isEmpty() ? 0 : rowAtY(exposed.top()); i < m_tops.size(); ++i) {
        if (m_tops.at(i) > exposed.bottom())
            break;
        m_cache.layoutAt(i).draw(painter, QPointF(kInsetX, m_tops.at(i)), lines);
    }
    if (hasFocus() && m_focused) {
        const std::optional<loglinks::Position> at = focusedPosition();
        if (at && at->row < m_tops.size()) {
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(QPen(Theme::gold(), 1.0));
            painter.setBrush(Qt::NoBrush);
            for (const QRectF& box : m_cache.layoutAt(at->row).linkRects(at->link))
                painter.drawRoundedRect(box.translated(kInsetX, m_tops.at(at->row)).adjusted(-1.5, 0.5, 1.5, -0.5),
                                        kLinkRingRadius, kLinkRingRadius);
        }
    }
}

void OutputLogCanvas::mouseMoveEvent(QMouseEvent* event)
{
    setCursor(linkAt(event->position().toPoint()).isEmpty() ? Qt::ArrowCursor : Qt::PointingHandCursor);
    QWidget::mouseMoveEvent(event);
}

void OutputLogCanvas::mousePressEvent(QMouseEvent* event)
{
    m_pressedLink = event->button() == Qt::LeftButton ? linkAt(event->position().toPoint()) : QString();
    if (m_pressedLink.isEmpty())
        QWidget::mousePressEvent(event);
}

void OutputLogCanvas::mouseReleaseEvent(QMouseEvent* event)
{
    const QString link = m_pressedLink;
    m_pressedLink.clear();
    if (!link.isEmpty() && event->button() == Qt::LeftButton && linkAt(event->position().toPoint()) == link) {
        Q_EMIT linkActivated(link);
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

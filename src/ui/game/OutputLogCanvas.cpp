#include "ui/game/OutputLogCanvas.h"

#include "ui/kit/Theme.h"
#include "ui/sheets/RichTextLayout.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr qreal kLinkRingRadius = 3.0;
constexpr qreal kClipMarginPx = 2.0 * OutputLogCanvas::kFontPx;

QFont logFont()
{
    QFont font = Theme::monoFont();
    font.setPixelSize(OutputLogCanvas::kFontPx);
    return font;
}

bool sameWidth(qreal a, qreal b)
{
    return std::abs(a - b) < 0.5;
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
    // A stop for the keyboard whether or not it holds links, so that the log can be
    // reviewed; a click leaves the focus where it is.
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(tr("Game log"));
    accessibletext::enable();
    const QFontMetricsF metrics(logFont());
    m_charWidth = std::max<qreal>(1.0, metrics.horizontalAdvance(QLatin1Char('0')));
    m_lineHeight = lineHeight();
}

qreal OutputLogCanvas::lineHeight()
{
    return std::max<qreal>(1.0, QFontMetricsF(logFont()).height());
}

int OutputLogCanvas::heightForLines(int lines)
{
    const int count = std::max(lines, 0);
    return static_cast<int>(std::ceil(2 * kInsetY + count * lineHeight() + std::max(count - 1, 0) * kRowGapPx));
}

qsizetype OutputLogCanvas::sync(const QList<OutputEntry>& log, qsizetype budgetChars)
{
    // What listening tools were told is kept to say which rows left.
    QList<std::pair<qint64, RichText>> before;
    if (QAccessible::isActive() && m_announcedId) {
        before.reserve(m_cache.size());
        for (qsizetype i = 0; i < m_cache.size() && m_cache.idAt(i) <= *m_announcedId; ++i)
            before.append({m_cache.idAt(i), m_cache.textAt(i)});
    }
    const qsizetype rendered = m_cache.sync(log, budgetChars);
    followRows();
    placeRows();
    update();
    // A focused link that scrolled out of the kept log is forgotten.
    if (m_focused && !focusedPosition())
        focusLink(std::nullopt);
    noteLeftRows(before);
    noteNewRows(!isBehind(log));
    return rendered;
}

void OutputLogCanvas::followRows()
{
    // Rows keep their measured heights by entry id; new rows have none yet.
    QList<Row> rows;
    rows.reserve(m_cache.size());
    qsizetype old = 0;
    for (qsizetype i = 0; i < m_cache.size(); ++i) {
        const qint64 id = m_cache.idAt(i);
        while (old < m_rows.size() && m_rows.at(old).id < id)
            ++old;
        if (old < m_rows.size() && m_rows.at(old).id == id)
            rows.append(m_rows.at(old));
        else
            rows.append(Row {id});
    }
    m_rows = std::move(rows);
}

qreal OutputLogCanvas::textWidth() const
{
    return std::max<qreal>(40.0, width() - 2 * kInsetX);
}

qreal OutputLogCanvas::estimatedHeight(qsizetype index, qreal width) const
{
    // Monospaced text wraps at about this many characters; empty text takes no room.
    if (m_cache.plainLength(index) == 0)
        return 0.0;
    const qsizetype perLine = std::max<qsizetype>(1, static_cast<qsizetype>(width / m_charWidth));
    qsizetype lines = 0;
    for (const qsizetype length : m_cache.lineLengths(index))
        lines += std::max<qsizetype>(1, (length + perLine - 1) / perLine);
    return std::ceil(static_cast<qreal>(lines) * m_lineHeight);
}

qreal OutputLogCanvas::rowHeight(qsizetype index, qreal width) const
{
    const Row& row = m_rows.at(index);
    return sameWidth(row.measuredWidth, width) ? row.measured : estimatedHeight(index, width);
}

bool OutputLogCanvas::placeRows()
{
    const qreal widthNow = textWidth();
    m_tops.resize(m_rows.size());
    qreal y = kInsetY;
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        m_tops[i] = y;
        m_rows[i].placed = rowHeight(i, widthNow);
        y += m_rows[i].placed + kRowGapPx;
    }
    m_placedWidth = widthNow;
    const qreal height = y + kInsetY;
    if (qFuzzyCompare(height, m_height))
        return false;
    m_height = height;
    setFixedHeight(static_cast<int>(std::ceil(m_height)));
    updateGeometry();
    return true;
}

bool OutputLogCanvas::layOutRow(qsizetype index)
{
    const qreal widthNow = textWidth();
    RichTextLayout& layout = m_cache.layoutAt(index);
    Row& row = m_rows[index];
    if (!sameWidth(layout.laidOutWidth(), widthNow) || !sameWidth(row.measuredWidth, widthNow)) {
        if (!sameWidth(layout.laidOutWidth(), widthNow))
            ++m_layoutsMade;
        row.measured = std::ceil(layout.layout(widthNow));
        row.measuredWidth = widthNow;
    }
    return !qFuzzyCompare(row.measured + 1.0, row.placed + 1.0) || !sameWidth(m_placedWidth, widthNow);
}

RichTextLayout& OutputLogCanvas::laidOut(qsizetype index)
{
    // Asked for outside a layout pass (a click, a link, a tool): the rows around it are
    // put right by the host afterwards.
    if (layOutRow(index))
        Q_EMIT rowsNeedLayout();
    return m_cache.layoutAt(index);
}

bool OutputLogCanvas::layOutRows(int top, int bottom)
{
    if (m_rows.isEmpty())
        return false;
    if (!sameWidth(m_placedWidth, textWidth()))
        placeRows();
    bool moved = false;
    const qreal from = top - kLayoutMarginPx;
    const qreal to = bottom + kLayoutMarginPx;
    for (qsizetype i = rowAtY(from); i < m_rows.size() && m_tops.at(i) <= to; ++i) {
        // A long row in the margin waits until it shows: its layout takes milliseconds.
        const bool shows = m_tops.at(i) <= bottom && m_tops.at(i) + m_rows.at(i).placed >= top;
        if (shows || m_cache.plainLength(i) <= kMarginRowChars)
            moved = layOutRow(i) || moved;
    }
    if (!moved)
        return false;
    placeRows();
    update();
    return true;
}

bool OutputLogCanvas::isRowLaidOut(qsizetype index) const
{
    return index >= 0 && index < m_rows.size() && m_cache.hasLayout(index)
        && sameWidth(m_rows.at(index).measuredWidth, textWidth());
}

qsizetype OutputLogCanvas::keptLayoutCount() const
{
    qsizetype kept = 0;
    for (qsizetype i = 0; i < m_cache.size(); ++i)
        kept += m_cache.hasLayout(i) ? 1 : 0;
    return kept;
}

void OutputLogCanvas::keepLayoutsNear(int top, int bottom, std::optional<qint64> scrollTarget)
{
    const qreal from = top - kLayoutMarginPx;
    const qreal to = bottom + kLayoutMarginPx;
    // Where the view ends once it reaches the target (as scrolling to it lays out).
    std::optional<std::pair<qreal, qreal>> target;
    if (scrollTarget) {
        const qsizetype row = m_cache.indexOf(*scrollTarget);
        if (row >= 0 && row < m_tops.size()) {
            const qreal targetBottom = m_tops.at(row) + m_rows.at(row).placed;
            target = {targetBottom - (bottom - top) - kLayoutMarginPx, targetBottom + kLayoutMarginPx};
        }
    }
    // Layouts of far rows, the farthest first, go until the rest fit the budget.
    QList<std::pair<qreal, qsizetype>> far;
    qsizetype kept = 0;
    for (qsizetype i = 0; i < m_cache.size(); ++i) {
        if (!m_cache.hasLayout(i))
            continue;
        const qreal rowTop = m_tops.value(i);
        const qreal rowBottom = rowTop + m_rows.at(i).placed;
        if (rowBottom >= from && rowTop <= to)
            continue;
        if (target && rowBottom >= target->first && rowTop <= target->second)
            continue;
        kept += m_cache.plainLength(i);
        far.append({rowBottom < from ? from - rowBottom : rowTop - to, i});
    }
    if (kept <= kLayoutBudgetChars)
        return;
    std::sort(far.begin(), far.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& [distance, index] : far) {
        if (kept <= kLayoutBudgetChars)
            break;
        kept -= m_cache.plainLength(index);
        m_cache.dropLayout(index);
    }
}

OutputLogCanvas::Anchor OutputLogCanvas::anchorAt(int top, int viewHeight, bool atBottom) const
{
    if (m_rows.isEmpty())
        return {};
    if (atBottom) {
        const qreal bottom = top + viewHeight;
        const qsizetype row = rowAtY(bottom - 1);
        const qreal rowBottom = m_tops.at(row) + m_rows.at(row).placed;
        return {m_rows.at(row).id, static_cast<int>(std::lround(bottom - rowBottom)), true};
    }
    const qsizetype row = rowAtY(top);
    return {m_rows.at(row).id, static_cast<int>(std::lround(top - m_tops.at(row))), false};
}

std::optional<int> OutputLogCanvas::scrollValueFor(const Anchor& anchor, int viewHeight) const
{
    const qsizetype row = m_cache.indexOf(anchor.id);
    if (row < 0 || row >= m_tops.size())
        return std::nullopt;
    if (anchor.fromBottom)
        return static_cast<int>(std::lround(m_tops.at(row) + m_rows.at(row).placed + anchor.offset - viewHeight));
    return static_cast<int>(std::lround(m_tops.at(row) + anchor.offset));
}

QRect OutputLogCanvas::rowRect(qint64 id) const
{
    const qsizetype index = m_cache.indexOf(id);
    if (index < 0 || index >= m_tops.size())
        return {};
    return QRectF(0, m_tops.at(index), width(), m_rows.at(index).placed).toAlignedRect();
}

QString OutputLogCanvas::rowText(qsizetype index) const
{
    if (index < 0 || index >= m_cache.size())
        return {};
    return plainText(m_cache.textAt(index)).replace(u'\n', QChar::LineSeparator);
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
    if (m_cache.linkCount(row) == 0)
        return {};
    RichTextLayout& layout = laidOut(row);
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
    // Heights at the new width are estimates until the host lays out what is in view.
    if (!sameWidth(textWidth(), m_placedWidth)) {
        placeRows();
        Q_EMIT widthChanged();
    }
}

void OutputLogCanvas::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    Q_EMIT rowsNeedLayout();
}

QList<qsizetype> OutputLogCanvas::linksPerRow() const
{
    QList<qsizetype> counts;
    counts.reserve(m_cache.size());
    for (qsizetype i = 0; i < m_cache.size(); ++i)
        counts.append(m_cache.linkCount(i));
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

void OutputLogCanvas::focusLink(std::optional<loglinks::Position> position, bool reveal)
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
    if (reveal)
        Q_EMIT linkFocusMoved(focusedLinkRect());
}

QString OutputLogCanvas::focusedLinkUrl()
{
    const std::optional<loglinks::Position> at = focusedPosition();
    if (!at || at->link >= m_cache.linkCount(at->row))
        return {};
    return m_cache.layoutAt(at->row).linkURL(at->link);
}

QRect OutputLogCanvas::focusedLinkRect()
{
    const std::optional<loglinks::Position> at = focusedPosition();
    return at ? linkBox(*at).toAlignedRect() : QRect();
}

QRectF OutputLogCanvas::linkBox(const loglinks::Position& at)
{
    if (at.row < 0 || at.row >= m_tops.size())
        return {};
    QRectF united;
    for (const QRectF& box : laidOut(at.row).linkRects(at.link))
        united = united.united(box);
    return united.translated(kInsetX, m_tops.at(at.row));
}

QRect OutputLogCanvas::partInView() const
{
    // The scroll area's viewport shows the rows from where it has moved the canvas to.
    const QWidget* viewport = parentWidget();
    return viewport ? rect() & QRect(-pos(), viewport->size()) : rect();
}

QVariant OutputLogCanvas::inputMethodQuery(Qt::InputMethodQuery query) const
{
    // Where the keyboard is, for the scroll areas that show whatever takes the focus (the
    // game screen's Tab, and the log's own scroll area as Tab leaves): the part in view,
    // which they leave where it is. A focused link is scrolled to as the keyboard moves to
    // it; the whole canvas, the default, would move the view to the middle of the log.
    if (query == Qt::ImCursorRectangle)
        return partInView();
    return QWidget::inputMethodQuery(query);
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
    const bool scrolls = key == Qt::Key_PageUp || key == Qt::Key_PageDown || key == Qt::Key_Home || key == Qt::Key_End;
    if (scrolls && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
        Q_EMIT scrollKeyPressed(key);
        return;
    }
    QWidget::keyPressEvent(event);
}

void OutputLogCanvas::focusInEvent(QFocusEvent* event)
{
    // Entering takes a link in view or rests on the log itself: the view stays where the
    // player left it, on the newest line as a rule.
    const QRect view = partInView();
    if (!focusedPosition() && !view.isEmpty() && !m_tops.isEmpty()) {
        const auto shown = [this, view](const loglinks::Position& at) {
            const QRectF box = linkBox(at);
            return !box.isEmpty() && QRectF(view).contains(box);
        };
        const bool backwards = event->reason() == Qt::BacktabFocusReason;
        focusLink(loglinks::enter(linksPerRow(), rowAtY(view.top()), rowAtY(view.bottom()), !backwards, shown), false);
    }
    // The key that brought the focus here was pressed elsewhere; the next ones are seen
    // before whatever takes them (the arrows walk the room).
    m_caretPin = m_cache.size() > 0 ? std::optional<qint64>(m_cache.idAt(m_cache.size() - 1)) : std::nullopt;
    qApp->installEventFilter(this);
    QWidget::focusInEvent(event);
    Q_EMIT focusChanged(true);
}

void OutputLogCanvas::focusOutEvent(QFocusEvent* event)
{
    qApp->removeEventFilter(this);
    m_caretPin.reset();
    focusLink(std::nullopt);
    QWidget::focusOutEvent(event);
    Q_EMIT focusChanged(false);
}

bool OutputLogCanvas::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && hasFocus())
        m_caretPin.reset();
    return QWidget::eventFilter(watched, event);
}

void OutputLogCanvas::keepNewTextThrough(qint64 newestId)
{
    if (hasFocus())
        m_keptThrough = std::max(newestId, m_keptThrough.value_or(newestId));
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
    // A row shown before the host laid it out is laid out here and drawn where it was
    // placed; the host moves the rows once the paint is over.
    bool moved = false;
    for (qsizetype i = m_tops.isEmpty() ? 0 : rowAtY(exposed.top()); i < m_tops.size(); ++i) {
        if (m_tops.at(i) > exposed.bottom())
            break;
        moved = layOutRow(i) || moved;
        m_cache.layoutAt(i).draw(painter, QPointF(kInsetX, m_tops.at(i)), lines);
    }
    if (moved)
        QMetaObject::invokeMethod(this, &OutputLogCanvas::rowsNeedLayout, Qt::QueuedConnection);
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

QString OutputLogCanvas::accessibleText() const
{
    return accessibleTextPart(0, accessibleTextLength());
}

int OutputLogCanvas::accessibleTextLength() const
{
    qsizetype length = 0;
    for (qsizetype i = 0; i < m_cache.size(); ++i)
        length += m_cache.plainLength(i) + 1;
    return static_cast<int>(std::min<qsizetype>(length, std::numeric_limits<int>::max()));
}

QString OutputLogCanvas::accessibleTextPart(int start, int end) const
{
    // Built from the rows it covers: the whole scrollback can hold megabytes.
    QString part;
    qsizetype rowStart = 0;
    for (qsizetype i = 0; i < m_cache.size() && rowStart < end; ++i) {
        const qsizetype rowEnd = rowStart + m_cache.plainLength(i) + 1;
        if (rowEnd > start) {
            const QString row = plainText(m_cache.textAt(i)) + QLatin1Char('\n');
            const qsizetype from = std::max<qsizetype>(0, start - rowStart);
            const qsizetype to = std::min<qsizetype>(row.size(), end - rowStart);
            part += QStringView(row).mid(from, to - from);
        }
        rowStart = rowEnd;
    }
    return part;
}

int OutputLogCanvas::accessibleCaret() const
{
    if (m_cache.size() == 0)
        return 0;
    // Where the keys landed: the entry that was newest then, until the next key. A
    // reader asks for it a moment after the keys came, and a line that came meanwhile
    // is heard as news, not as where the keys are.
    const qsizetype pinned = m_caretPin ? m_cache.indexOf(*m_caretPin) : -1;
    if (pinned >= 0) {
        qsizetype offset = 0;
        for (qsizetype i = 0; i < pinned; ++i)
            offset += m_cache.plainLength(i) + 1;
        return static_cast<int>(std::min<qsizetype>(offset, std::numeric_limits<int>::max()));
    }
    const qsizetype newest = m_cache.plainLength(m_cache.size() - 1) + 1;
    return static_cast<int>(std::max<qsizetype>(0, accessibleTextLength() - newest));
}

std::optional<std::pair<qsizetype, int>> OutputLogCanvas::rowAtOffset(int offset) const
{
    if (offset < 0)
        return std::nullopt;
    qsizetype rowStart = 0;
    for (qsizetype i = 0; i < m_cache.size(); ++i) {
        const qsizetype rowEnd = rowStart + m_cache.plainLength(i) + 1;
        if (offset < rowEnd)
            return std::pair<qsizetype, int> {i, static_cast<int>(rowStart)};
        rowStart = rowEnd;
    }
    return std::nullopt;
}

QRect OutputLogCanvas::accessibleCharacterRect(int offset)
{
    const std::optional<std::pair<qsizetype, int>> at = rowAtOffset(offset);
    if (!at || at->first >= m_tops.size())
        return {};
    const auto [row, rowStart] = *at;
    const RichTextLayout& layout = laidOut(row);
    const int position = offset - rowStart;
    // The line break closing a row stands just after its last character.
    QRectF box = layout.characterRect(position);
    if (position >= layout.length() && position > 0) {
        const QRectF last = layout.characterRect(position - 1);
        box = QRectF(last.right(), last.top(), 0.0, last.height());
    } else if (position >= layout.length()) {
        box = QRectF(0.0, 0.0, 0.0, m_lineHeight);
    }
    const QRect local = box.translated(kInsetX, m_tops.at(row)).toAlignedRect();
    return QRect(mapToGlobal(local.topLeft()), local.size());
}

int OutputLogCanvas::accessibleOffsetAt(const QPoint& screenPoint)
{
    if (m_tops.isEmpty())
        return -1;
    const QPoint point = mapFromGlobal(screenPoint);
    if (!rect().contains(point))
        return -1;
    const qsizetype row = rowAtY(point.y());
    const int position = laidOut(row).characterAt(QPointF(point) - QPointF(kInsetX, m_tops.at(row)));
    if (position < 0)
        return -1;
    qsizetype rowStart = 0;
    for (qsizetype i = 0; i < row; ++i)
        rowStart += m_cache.plainLength(i) + 1;
    return static_cast<int>(rowStart + position);
}

void OutputLogCanvas::noteLeftRows(const QList<std::pair<qint64, RichText>>& before)
{
    // Rows leave from the front (or all at once): the text they took leaves at the start.
    QString left;
    for (const auto& [id, text] : before) {
        if (m_cache.indexOf(id) >= 0)
            break;
        left += plainText(text) + QLatin1Char('\n');
    }
    if (left.isEmpty())
        return;
    m_leftText += left;
    scheduleAnnouncement();
}

void OutputLogCanvas::noteNewRows(bool caughtUp)
{
    const std::optional<qint64> newest = m_cache.size() > 0 ? std::optional<qint64>(m_cache.idAt(m_cache.size() - 1))
                                                            : std::nullopt;
    // Without a listening tool nothing is announced, and the rows seen so far are old news
    // once one starts listening; the scrollback shown first (however many turns it takes
    // to render), or gathered while the log was not on screen, is never announced either.
    if (!QAccessible::isActive() || !m_hasSynced || !isVisible()) {
        m_hasSynced = m_hasSynced || caughtUp;
        if (!m_announcePending)
            m_announcedId = newest;
        return;
    }
    if (!newest || (m_announcedId && *newest <= *m_announcedId))
        return;
    scheduleAnnouncement();
}

void OutputLogCanvas::scheduleAnnouncement()
{
    // The changes of a turn are told once, at its end: the rows that left, then the
    // entries that arrived.
    if (m_announcePending)
        return;
    m_announcePending = true;
    QMetaObject::invokeMethod(this, &OutputLogCanvas::announceChanges, Qt::QueuedConnection);
}

void OutputLogCanvas::announceChanges()
{
    m_announcePending = false;
    accessibletext::announceRemoved(this, 0, m_leftText);
    m_leftText.clear();
    // Entries that came while the log had the focus are not told: the game announces them.
    const auto told = [this](qint64 id) {
        return (!m_announcedId || id > *m_announcedId) && (!m_keptThrough || id > *m_keptThrough);
    };
    int position = 0;
    QString inserted;
    for (qsizetype i = 0; i < m_cache.size(); ++i) {
        if (told(m_cache.idAt(i)))
            inserted += plainText(m_cache.textAt(i)) + QLatin1Char('\n');
        else
            position += static_cast<int>(m_cache.plainLength(i) + 1);
    }
    if (m_cache.size() > 0)
        m_announcedId = m_cache.idAt(m_cache.size() - 1);
    accessibletext::announceInserted(this, position, inserted);
}

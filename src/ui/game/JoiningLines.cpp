/*
 * Lays the panel's lines in a two-column grid, where each line spans both columns on its own row
 * until joined; the last line then moves into the second column of the nearest shown line above.
 * The row that tightens uses the hooks from joining() to ask what joining saves and which row
 * hosts, and then calls setJoined. arrange() rebuilds the grid only when the host or the number of
 * lines has changed. An event filter on each line re-arranges on show, hide or layout request,
 * since each of these can change which line hosts.
 */
#include "ui/game/JoiningLines.h"

#include "ui/kit/TighteningRow.h"

#include <QEvent>
#include <QGridLayout>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// A line shows when it has something to show: a bar that hides itself leaves its line
// shown but empty.
bool shows(const QWidget* line)
{
    // A shown line whose content has collapsed to no height counts as not showing, so host()
    // passes over it.
    return !line->isHidden() && line->sizeHint().height() > 0;
}

TighteningRow* rowOf(const QWidget* line)
{
    const QLayout* layout = line->layout();
    // Only the line's direct layout items are searched, and the first TighteningRow found is the
    // one used.
    for (int i = 0; layout && i < layout->count(); ++i) {
        if (auto* row = dynamic_cast<TighteningRow*>(layout->itemAt(i)->widget()))
            return row;
    }
    return nullptr;
}

// The line's height once it has given all its padding.
int contentHeight(const QWidget* line)
{
    const TighteningRow* row = rowOf(line);
    // Padding the row could still give is taken off. Example: a hint of 60 with 12 to tighten, 4
    // of them given, gives 52.
    const int unused = row ? std::max(0, row->tighteningPx() - row->givenPx()) : 0;
    return std::max(0, line->sizeHint().height() - unused);
}

} // namespace

JoiningLines::JoiningLines(const QString& id, HostWidth hostWidth, QWidget* parent)
    : QWidget(parent)
    , m_hostWidth(hostWidth)
{
    setObjectName(id);
    m_grid = new QGridLayout(this);
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setSpacing(0);
    // Only column 0 stretches, so a joined last line keeps its own width at the trailing end.
    m_grid->setColumnStretch(0, 1);
    m_grid->setColumnStretch(1, 0);
}

QWidget* JoiningLines::addLine(const QString& id, LineGive give)
{
    auto* line = new QWidget(this);
    line->setObjectName(id);
    auto* inner = new QVBoxLayout(line);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->setSpacing(0);
    // A line that shows, hides or changes may change where the last one can go.
    line->installEventFilter(this);
    m_lines << line;
    if (give == LineGive::toLeast)
        m_givingLines << line;
    // Arranging on each add keeps every line in the grid.
    arrange();
    return line;
}

QWidget* JoiningLines::host() const
{
    // Starts from the second last line: the last is the one that joins, never a host.
    for (qsizetype i = m_lines.size() - 2; i >= 0; --i) {
        if (shows(m_lines.at(i)))
            return m_lines.at(i);
    }
    return nullptr;
}

bool JoiningLines::canJoin(int joinedPx) const
{
    const QWidget* const beside = host();
    if (m_lines.size() < 2 || !shows(m_lines.last()) || !beside)
        return false;
    // Example: with joinedPx 20, a host of 45 is too tall to join and a host of 40 is not.
    if (contentHeight(beside) > 2 * joinedPx)
        return false;
    // Under half, the host is counted at half the available width whatever its hint asks.
    int hostWidth = m_hostWidth == HostWidth::whole ? beside->sizeHint().width() : m_availableWidthPx / 2;
    // A giving host counts only its least width, where that is smaller.
    if (m_givingLines.contains(beside))
        hostWidth = std::min(hostWidth, beside->minimumSizeHint().width());
    // The joined line keeps all it asks for: its content is never cut.
    return hostWidth + m_lines.last()->sizeHint().width() <= m_availableWidthPx;
}

int JoiningLines::joiningSavesPx(int joinedPx) const
{
    if (!canJoin(joinedPx))
        return 0;
    return std::min(contentHeight(host()), joinedPx);
}

TighteningRow* JoiningLines::hostRow() const
{
    const QWidget* beside = host();
    return beside ? rowOf(beside) : nullptr;
}

LineJoining::Hooks JoiningLines::joining()
{
    // Once the widget is destroyed the hooks outlive it harmlessly: they return 0 or null, or do
    // nothing.
    const QPointer<JoiningLines> self(this);
    return {[self](int joinedPx) { return self ? self->joiningSavesPx(joinedPx) : 0; },
            [self]() -> const TighteningRow* { return self ? self->hostRow() : nullptr; },
            [self](bool joined) {
                if (self)
                    self->setJoined(joined);
            }};
}

void JoiningLines::setJoined(bool joined)
{
    if (m_joined == joined)
        return;
    m_joined = joined;
    arrange();
}

void JoiningLines::arrange()
{
    // A host exists only while joined, with at least two lines and the last showing; otherwise it
    // is null and every line gets its own row.
    QWidget* const hostNow = m_joined && m_lines.size() > 1 && shows(m_lines.last()) ? host() : nullptr;
    // A newly added line makes the counts differ, which forces a rebuild even when the host is
    // unchanged.
    if (hostNow == m_hostNow && m_grid->count() == m_lines.size())
        return;
    m_hostNow = hostNow;
    // Taken out and put back: the widgets keep their parent, only their cells change.
    for (QWidget* line : m_lines)
        m_grid->removeWidget(line);
    const qsizetype last = m_lines.size() - 1;
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        QWidget* line = m_lines.at(i);
        // Example: for lines A, B and C with B hosting, A spans row 0, B takes row 1 column 0, and
        // C takes row 1 column 1, leaving C's own row empty.
        if (i == last && hostNow)
            m_grid->addWidget(line, static_cast<int>(m_lines.indexOf(hostNow)), 1);
        else
            m_grid->addWidget(line, static_cast<int>(i), 0, 1, line == hostNow ? 1 : 2);
    }
}

QSize JoiningLines::sizeHint() const
{
    QSize total(0, 0);
    for (const QWidget* line : m_lines) {
        // While joined, the last line is counted inside its host's row instead of its own; hidden
        // lines add nothing.
        if (line->isHidden() || (m_hostNow && line == m_lines.last()))
            continue;
        QSize hint = line->sizeHint();
        if (line == m_hostNow) {
            const QSize beside = m_lines.last()->sizeHint();
            // The joined pair's widths add and the taller height wins: 200×30 beside 120×20 gives
            // 320×30.
            hint = {hint.width() + beside.width(), std::max(hint.height(), beside.height())};
        }
        total = {std::max(total.width(), hint.width()), total.height() + std::max(0, hint.height())};
    }
    return total;
}

QSize JoiningLines::minimumSizeHint() const
{
    // The minimum height equals the preferred height, so the lines are never squeezed vertically.
    return {QWidget::minimumSizeHint().width(), sizeHint().height()};
}

bool JoiningLines::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::ShowToParent:
    case QEvent::HideToParent:
    case QEvent::LayoutRequest:
        // Events from objects that are not lines are ignored, and every event then goes on to the
        // base filter.
        if (m_lines.contains(watched))
            arrange();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

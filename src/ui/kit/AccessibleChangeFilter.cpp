#include "ui/kit/AccessibleChangeFilter.h"

#include "ui/kit/Sheet.h"

#include <QAccessible>
#include <QApplication>
#include <QHash>
#include <QLineEdit>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QStyle>
#include <QVariant>
#include <QWidget>

#include <utility>

namespace {

struct Reported {
    QString name;
    QString description;
    QVariant value;
    std::pair<int, int> selection;
    bool hasName = false;
    bool hasDescription = false;
    bool hasValue = false;
    bool hasSelection = false;
    // Tools may have met it: it was on screen when something of it was told.
    bool known = false;
    QPointer<QObject> object;
    bool hasObject = false;
};

// The first selected range, or none; what a screen reader presents of a selection change.
std::pair<int, int> firstSelection(QAccessibleTextInterface* text)
{
    int start = -1;
    int end = -1;
    if (text->selectionCount() > 0)
        text->selection(0, &start, &end);
    return {start, end};
}

QHash<QAccessible::Id, Reported>& reported()
{
    static QHash<QAccessible::Id, Reported> s_reported;
    return s_reported;
}

// Widgets come and go with every room: what is kept of the gone ones is swept out
// whenever the table has doubled since the last sweep.
constexpr qsizetype kFirstSweep = 1024;
qsizetype s_sweepAt = kFirstSweep;

void sweepGone()
{
    if (reported().size() < s_sweepAt)
        return;
    for (auto it = reported().begin(); it != reported().end();) {
        const bool gone = it->hasObject ? it->object.isNull() : !QAccessible::accessibleInterface(it.key());
        it = gone ? reported().erase(it) : std::next(it);
    }
    s_sweepAt = std::max(kFirstSweep, 2 * reported().size());
}

Reported& entryFor(QAccessible::Id id, QAccessibleInterface* iface)
{
    sweepGone();
    Reported& entry = reported()[id];
    if (!entry.hasObject && iface->object()) {
        entry.object = iface->object();
        entry.hasObject = true;
    }
    return entry;
}

void filterUpdate(QAccessibleEvent* event);
void forward(QAccessibleEvent* event);

// Objects whose value changed since the last report. A log gliding to its newest line
// moves its scroll bar every frame; a screen reader needs only where it ends, and every
// extra event brings its queue nearer the point where it throws news away.
QList<QAccessible::Id>& pendingValues()
{
    static QList<QAccessible::Id> s_pending;
    return s_pending;
}

Scheduler* s_scheduler = nullptr;
QObject* s_context = nullptr;
TaskHandle s_valueReport;

// Shown this turn, told at its end. A room's new scene, chip or card shows every control
// in it, each with its own event before the one of the whole; tools look inside what
// came into view, so only the outermost is told.
struct HeldShow {
    QAccessible::Id id = 0;
    QPointer<QWidget> widget;
    bool isWidget = false;
};
QList<HeldShow>& heldShows()
{
    static QList<HeldShow> s_held;
    return s_held;
}
TaskHandle s_showReport;

void reportValues()
{
    s_valueReport = {};
    const QList<QAccessible::Id> pending = std::exchange(pendingValues(), {});
    for (const QAccessible::Id id : pending) {
        QAccessibleInterface* iface = QAccessible::accessibleInterface(id);
        if (!iface || !iface->isValid() || !reported().contains(id))
            continue;
        QAccessibleValueInterface* value = iface->valueInterface();
        if (!value)
            continue;
        Reported& entry = reported()[id];
        const QVariant now = value->currentValue();
        if (entry.hasValue && entry.value == now)
            continue;
        entry.value = now;
        entry.hasValue = true;
        QAccessibleValueChangeEvent event(iface, now);
        forward(&event);
    }
}

void holdValue(QAccessible::Id id)
{
    if (!pendingValues().contains(id))
        pendingValues().append(id);
    if (!s_valueReport.isValid())
        s_valueReport = s_scheduler->schedule(AccessibleChangeFilter::kValueSettle, s_context, reportValues);
}

QAccessible::UpdateHandler s_next = nullptr;
std::optional<qint64> s_lastPassedMs;
// The control tools were last told has the focus.
QPointer<QObject> s_toldFocus;

// A field's caret or selection news that comes before the news of its focus: Qt moves
// the caret as the field takes the focus (Tab selects its text) and tells the focus
// after. A screen reader that meets the caret of a focused field first takes the field
// as met, and then says nothing of the focus coming to it: not its name, not what it is.
// The focus news tells where the caret stands anyway.
bool aheadOfItsFocus(QAccessible::Event type, const QWidget* widget)
{
    return (type == QAccessible::TextCaretMoved || type == QAccessible::TextSelectionChanged)
        && widget == QApplication::focusWidget() && s_toldFocus != widget;
}

// Qt tells a widget's focus only once the focus handlers have run, and a card on its way
// out hands the keys on from inside them (a click on it, or its content focusing one of
// its controls): the place they went to is told first, then the control they left. Tools
// take the last they hear as where the keys are, and that control is gone a moment later.
bool focusLeftAGoingCard(const QWidget* widget)
{
    const Sheet* sheet = Sheet::containing(widget);
    return sheet && sheet->isGoing() && widget != QApplication::focusWidget();
}

void reportShows()
{
    s_showReport = {};
    const QList<HeldShow> held = std::exchange(heldShows(), {});
    QSet<const QWidget*> showing;
    for (const HeldShow& show : held) {
        if (show.widget)
            showing.insert(show.widget);
    }
    const auto insideAnother = [&showing](const QWidget* widget) {
        for (const QWidget* above = widget->parentWidget(); above; above = above->parentWidget()) {
            if (showing.contains(above))
                return true;
        }
        return false;
    };
    for (const HeldShow& show : held) {
        QAccessibleInterface* iface = QAccessible::accessibleInterface(show.id);
        if (!iface || !iface->isValid())
            continue;
        if (show.isWidget && (!show.widget || !show.widget->isVisible() || insideAnother(show.widget)))
            continue;
        QAccessibleEvent shown(iface, QAccessible::ObjectShow);
        forward(&shown);
    }
}

void holdShow(QAccessible::Id id, QWidget* widget)
{
    heldShows().append({id, widget, widget != nullptr});
    if (!s_showReport.isValid())
        s_showReport = s_scheduler->schedule(std::chrono::milliseconds(0), s_context, reportShows);
}

// Whether `widget`, or what holds it, came into view this turn and is still to be told:
// tools read it as it is then, so what changes of it until then is news to no one.
bool showsThisTurn(const QWidget* widget)
{
    for (const HeldShow& show : std::as_const(heldShows())) {
        const QWidget* shown = show.widget;
        if (shown && (shown == widget || shown->isAncestorOf(widget)))
            return true;
    }
    return false;
}

// What a hidden control is told before it first comes into view, no tool has met: it
// reads the control as it is when it shows.
bool aboutUnmetHidden(QAccessible::Event type)
{
    switch (type) {
    case QAccessible::NameChanged:
    case QAccessible::DescriptionChanged:
    case QAccessible::StateChanged:
    case QAccessible::ValueChanged:
    case QAccessible::TextInserted:
    case QAccessible::TextRemoved:
    case QAccessible::TextUpdated:
    case QAccessible::TextCaretMoved:
    case QAccessible::TextSelectionChanged:
        return true;
    default:
        return false;
    }
}

void forward(QAccessibleEvent* event)
{
    if (AccessibleChangeFilter::reachesTools(event->type()))
        s_lastPassedMs = s_scheduler->clock().monotonicMs();
    if (s_next) {
        s_next(event);
        return;
    }
    // Qt takes one handler; with none, the event goes on to the platform's bridge.
    QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(filterUpdate);
}

// True when the event repeats what was last reported for this interface.
template <typename T>
bool repeats(T& last, bool& known, const T& now)
{
    const bool same = known && last == now;
    last = now;
    known = true;
    return same;
}

// What tools will read of a change they are not told of, kept so that later changes
// are weighed against it: the same again is still no news, and a change back is.
void rememberUntold(Reported& entry, QAccessibleInterface* iface, QAccessible::Event type)
{
    switch (type) {
    case QAccessible::NameChanged:
        entry.name = iface->text(QAccessible::Name);
        entry.hasName = true;
        break;
    case QAccessible::DescriptionChanged:
        entry.description = iface->text(QAccessible::Description);
        entry.hasDescription = true;
        break;
    case QAccessible::ValueChanged:
        if (QAccessibleValueInterface* value = iface->valueInterface()) {
            entry.value = value->currentValue();
            entry.hasValue = true;
        }
        break;
    case QAccessible::TextSelectionChanged:
        if (QAccessibleTextInterface* text = iface->textInterface()) {
            entry.selection = firstSelection(text);
            entry.hasSelection = true;
        }
        break;
    default:
        break;
    }
}

// Qt tells a password field's typed characters as they are (a field reads out nothing
// else of itself), and a screen reader speaks them aloud: they go out as the dots the
// field shows instead, and not at all from a field that shows nothing.
// Returns whether the event was handled here.
bool maskedSecret(QAccessibleEvent* event, QAccessibleInterface* iface)
{
    const auto* field = qobject_cast<const QLineEdit*>(iface->object());
    const QAccessible::Event type = event->type();
    if (!field || field->echoMode() == QLineEdit::Normal
        || (type != QAccessible::TextInserted && type != QAccessible::TextRemoved && type != QAccessible::TextUpdated))
        return false;
    if (field->echoMode() == QLineEdit::NoEcho)
        return true;
    const QChar dot(field->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, field));
    const auto mask = [dot](const QString& text) { return QString(text.size(), dot); };
    if (type == QAccessible::TextInserted) {
        const auto* inserted = static_cast<QAccessibleTextInsertEvent*>(event);
        QAccessibleTextInsertEvent masked(iface, inserted->changePosition(), mask(inserted->textInserted()));
        forward(&masked);
    } else if (type == QAccessible::TextRemoved) {
        const auto* removed = static_cast<QAccessibleTextRemoveEvent*>(event);
        QAccessibleTextRemoveEvent masked(iface, removed->changePosition(), mask(removed->textRemoved()));
        forward(&masked);
    } else {
        const auto* updated = static_cast<QAccessibleTextUpdateEvent*>(event);
        QAccessibleTextUpdateEvent masked(iface, updated->changePosition(), mask(updated->textRemoved()),
                                          mask(updated->textInserted()));
        forward(&masked);
    }
    return true;
}

void filterUpdate(QAccessibleEvent* event)
{
    QAccessibleInterface* iface = event->accessibleInterface();
    if (!iface) {
        forward(event);
        return;
    }
    const QAccessible::Id id = QAccessible::uniqueId(iface);
    if (event->type() == QAccessible::ObjectDestroyed || !iface->isValid()) {
        reported().remove(id);
        forward(event);
        return;
    }
    if (auto* widget = qobject_cast<QWidget*>(iface->object())) {
        Reported& entry = entryFor(id, iface);
        entry.known = entry.known || widget->isVisible();
        switch (event->type()) {
        case QAccessible::ObjectShow:
            entry.known = true;
            holdShow(id, widget);
            return;
        case QAccessible::ObjectHide:
            // A control hidden with what holds it: the holder's own hide tells it.
            if (widget->parentWidget() && !widget->parentWidget()->isVisible())
                return;
            break;
        case QAccessible::Focus:
            if (focusLeftAGoingCard(widget))
                return;
            s_toldFocus = widget;
            break;
        default:
            if ((aboutUnmetHidden(event->type()) && (!entry.known || showsThisTurn(widget)))
                || aheadOfItsFocus(event->type(), widget)) {
                rememberUntold(entry, iface, event->type());
                return;
            }
            break;
        }
    } else if (event->type() == QAccessible::ObjectShow) {
        holdShow(id, nullptr);
        return;
    }
    bool same = false;
    switch (event->type()) {
    case QAccessible::NameChanged: {
        Reported& entry = reported()[id];
        same = repeats(entry.name, entry.hasName, iface->text(QAccessible::Name));
        break;
    }
    case QAccessible::DescriptionChanged: {
        Reported& entry = reported()[id];
        same = repeats(entry.description, entry.hasDescription, iface->text(QAccessible::Description));
        break;
    }
    case QAccessible::ValueChanged:
        if (iface->valueInterface()) {
            // Reported, if it still differs, when the value has had time to settle.
            reported()[id];
            holdValue(id);
            return;
        }
        break;
    case QAccessible::TextSelectionChanged:
        // A field cleared after Enter reports its empty selection again; a screen reader
        // treats any selection news as urgent and drops the queued news behind it.
        if (QAccessibleTextInterface* text = iface->textInterface()) {
            Reported& entry = reported()[id];
            same = repeats(entry.selection, entry.hasSelection, firstSelection(text));
        }
        break;
    default:
        break;
    }
    if (!same && !maskedSecret(event, iface))
        forward(event);
}

} // namespace

std::optional<qint64> AccessibleChangeFilter::lastPassedMs()
{
    return s_lastPassedMs;
}

bool AccessibleChangeFilter::reachesTools(QAccessible::Event type)
{
    switch (type) {
    case QAccessible::LocationChanged:
    case QAccessible::ParentChanged:
    case QAccessible::HelpChanged:
    case QAccessible::DefaultActionChanged:
    case QAccessible::AcceleratorChanged:
    case QAccessible::ActionChanged:
    case QAccessible::TableModelChanged:
        return false;
    default:
        return true;
    }
}

void AccessibleChangeFilter::install(QAccessible::UpdateHandler next, Scheduler& scheduler)
{
    if (s_scheduler) {
        cancelTask(*s_scheduler, s_valueReport);
        cancelTask(*s_scheduler, s_showReport);
    }
    pendingValues().clear();
    heldShows().clear();
    s_lastPassedMs.reset();
    s_toldFocus = nullptr;
    s_next = next;
    s_scheduler = &scheduler;
    if (!s_context)
        s_context = new QObject(QCoreApplication::instance());
    QAccessible::installUpdateHandler(filterUpdate);
}

void AccessibleChangeFilter::uninstall()
{
    if (s_scheduler) {
        cancelTask(*s_scheduler, s_valueReport);
        cancelTask(*s_scheduler, s_showReport);
    }
    pendingValues().clear();
    heldShows().clear();
    reported().clear();
    s_lastPassedMs.reset();
    s_next = nullptr;
    s_scheduler = nullptr;
    QAccessible::installUpdateHandler(nullptr);
}

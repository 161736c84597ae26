#include "ui/kit/AccessibleChangeFilter.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QHash>
#include <QList>
#include <QVariant>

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
    if (!same)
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
    if (s_scheduler)
        cancelTask(*s_scheduler, s_valueReport);
    pendingValues().clear();
    s_lastPassedMs.reset();
    s_next = next;
    s_scheduler = &scheduler;
    if (!s_context)
        s_context = new QObject(QCoreApplication::instance());
    QAccessible::installUpdateHandler(filterUpdate);
}

void AccessibleChangeFilter::uninstall()
{
    if (s_scheduler)
        cancelTask(*s_scheduler, s_valueReport);
    pendingValues().clear();
    reported().clear();
    s_lastPassedMs.reset();
    s_next = nullptr;
    s_scheduler = nullptr;
    QAccessible::installUpdateHandler(nullptr);
}

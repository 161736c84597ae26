/*
 * Keeps one cancellable scheduler task per pending nudge, keyed by the nudge's id. schedule
 * cancels every task, then schedules each nudge after the delay that delayFor clamps. When a task
 * fires, post removes its id and shows the nudge through the notifier, if there is one.
 */
#include "app/NotificationManager.h"

#include "app/DesktopNotifier.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

NotificationManager::NotificationManager(DesktopNotifier* notifier, Scheduler& scheduler, QObject* parent)
    : QObject(parent)
    , m_notifier(notifier)
    , m_scheduler(scheduler)
{
}

void NotificationManager::requestAuthorizationIfNeeded()
{
    // Only an undetermined permission is requested; a granted or denied one is left alone, and a
    // missing notifier does nothing.
    if (m_notifier && m_notifier->permission() == DesktopNotifier::Permission::notDetermined)
        m_notifier->requestPermission();
}

std::chrono::milliseconds NotificationManager::delayFor(double afterSeconds)
{
    const double minimum = static_cast<double>(kMinimumDelay.count());
    const double maximum = static_cast<double>(kMaximumDelay.count());
    // NaN becomes the minimum. For example, 10 becomes 60 s, 1e9 becomes 604800 s, and 90.4 gives
    // 90400 ms after llround.
    const double seconds = std::isnan(afterSeconds) ? minimum : std::clamp(afterSeconds, minimum, maximum);
    return std::chrono::milliseconds(std::llround(seconds * 1000.0));
}

void NotificationManager::schedule(const QList<PlannedNudge>& nudges)
{
    for (const TaskHandle handle : std::as_const(m_pending))
        m_scheduler.cancel(handle);
    m_pending.clear();
    for (const PlannedNudge& nudge : nudges) {
        // Cancels an earlier nudge in this same list with the same id, so only the later one stays
        // scheduled.
        removePending(nudge.id);
        const QString id = nudge.id;
        const QString body = nudge.body;
        // The id and body are copied into the task, so it does not depend on the caller's list.
        // The returned handle is stored so that the task can be cancelled later.
        m_pending.insert(id, m_scheduler.schedule(delayFor(nudge.after), this, [this, id, body] { post(id, body); }));
    }
}

void NotificationManager::removePending(const QString& id)
{
    const auto found = m_pending.constFind(id);
    if (found == m_pending.constEnd())
        return;
    m_scheduler.cancel(*found);
    m_pending.erase(found);
}

QStringList NotificationManager::pendingIds() const
{
    QStringList ids = m_pending.keys();
    ids.sort();
    return ids;
}

void NotificationManager::post(const QString& id, const QString& body)
{
    // Removed before showing, so pendingIds no longer lists a nudge that has already fired.
    m_pending.remove(id);
    if (m_notifier)
        m_notifier->show(id, QCoreApplication::translate("NotificationManager", "Larkspire"), body);
}

#pragma once

#include "core/Clock.h"
#include "world/PlannedNudge.h"

#include <QHash>
#include <QObject>
#include <QPointer>

#include <chrono>

class DesktopNotifier;

// The client's pending local notifications. The desktop service shows a notification
// at once, so each planned nudge waits on a cancellable timer of the client's own and
// is posted, titled with the world's name, when it is due. A new plan replaces every
// pending nudge; returning to the foreground removes single ones by id. Without a
// notifier nothing is shown, but the plan is still kept.
class NotificationManager final : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::seconds kMinimumDelay {60};
    // Far beyond any planned nudge; keeps a bad delay from overflowing the timer.
    static constexpr std::chrono::seconds kMaximumDelay {7 * 24 * 3600};

    NotificationManager(DesktopNotifier* notifier, Scheduler& scheduler, QObject* parent = nullptr);

    // Asks for permission while it is undetermined; afterwards does nothing.
    void requestAuthorizationIfNeeded();
    // Removes every pending nudge (even for an empty list), then plans each one in list
    // order, at least a minute from now; a later nudge with the same id replaces an
    // earlier one.
    void schedule(const QList<PlannedNudge>& nudges);
    void removePending(const QString& id);

    // The ids still waiting, sorted; for tests and logs.
    QStringList pendingIds() const;
    // When a pending nudge fires, on the scheduler's monotonic scale; nothing otherwise.
    static std::chrono::milliseconds delayFor(double afterSeconds);

private:
    void post(const QString& id, const QString& body);

    DesktopNotifier* m_notifier;
    Scheduler& m_scheduler;
    QHash<QString, TaskHandle> m_pending;
};

#pragma once

#include "connection/Direction.h"
#include "core/Clock.h"
#include "core/Observable.h"
#include "data/RoomGraph.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

class WorldState;

// Walks the player to a room (or the nearest temple) one movement command at a time:
// it plans over the room graph of the loaded zones, sends a step, waits for the world
// model to announce the room that step leads to, and sends the next. Anything else (a
// different room, silence past the step time-out, combat, the player's own command)
// ends the walk with a reason the banner shows for a while. A route that needs swimming
// is put to the player first. Sending is left to the move callback (the command
// processor's move with the autowalk origin).
class AutowalkController final : public ObservableObject {
    Q_OBJECT
public:
    using MoveCallback = std::function<void(Direction direction)>;

    // Why a walk stopped.
    struct AbortReason {
        enum class Kind {
            strandedInWater,
            noRoute,
            unknownLocation,
            blocked,
            combat,
            interrupted,
            manualInput,
            waterBlocked,
        };

        Kind kind = Kind::noRoute;
        // Only for strandedInWater: the first step towards land, when there is a way.
        std::optional<Direction> bankDirection;

        static AbortReason of(Kind kind) { return {kind, std::nullopt}; }
        static AbortReason strandedInWater(std::optional<Direction> bank) { return {Kind::strandedInWater, bank}; }

        // The sentence the banner shows.
        QString message() const;
        friend bool operator==(const AbortReason&, const AbortReason&) = default;
    };

    // What the banner shows. Fields a kind does not use keep their defaults.
    struct Status {
        enum class Kind { awaitingSwimConfirm, walking, arrived, failed, idle };

        Kind kind = Kind::idle;
        QString destinationTitle;
        // walking: steps still to go, the current one included.
        qsizetype stepsRemaining = 0;
        AbortReason reason;

        static Status idle() { return {}; }
        static Status awaitingSwimConfirm(QString title) { return {Kind::awaitingSwimConfirm, std::move(title), 0, {}}; }
        static Status walking(QString title, qsizetype steps) { return {Kind::walking, std::move(title), steps, {}}; }
        static Status arrived(QString title) { return {Kind::arrived, std::move(title), 0, {}}; }
        static Status failed(AbortReason reason) { return {Kind::failed, {}, 0, reason}; }

        friend bool operator==(const Status&, const Status&) = default;
    };

    static constexpr std::chrono::milliseconds kDefaultStepTimeout {3000};
    static constexpr std::chrono::milliseconds kResultLinger {3000};

    // Timed follow-ups (the step watchdog, the return to idle) run on `scheduler`,
    // which must outlive the controller.
    explicit AutowalkController(Scheduler& scheduler, QObject* parent = nullptr);
    // On the application's scheduler.
    explicit AutowalkController(QObject* parent = nullptr);

    const Status& status() const { return m_status; }
    // Before the store, for the model's own rules.
    void observeStatus(QObject* context, std::function<void(const Status&)> observer);
    // After the store: what views use; status() is already the new value.
    void observeStatusStored(QObject* context, std::function<void(const Status&)> observer);

    std::chrono::milliseconds stepTimeout() const { return m_stepTimeout; }
    void setStepTimeout(std::chrono::milliseconds timeout) { m_stepTimeout = timeout; }
    std::chrono::milliseconds resultLinger() const { return m_resultLinger; }

    // Binds the controller to the world model (held weakly) and the move callback;
    // listens to its room arrivals and combat state. A pending swim question is dropped.
    void attach(WorldState* world, MoveCallback sendMove);

    // Walks to a room key ("room@zone"); swimConfirmed skips the swim question.
    void walk(const QString& goalKey, bool swimConfirmed = false);
    // Walks to the nearest temple.
    void recall(bool swimConfirmed = false);
    // Stops a walk with the reason; drops a pending swim question without a message.
    void cancel(AbortReason reason);
    void confirmSwim();
    void declineSwim();

private:
    struct PendingIntent {
        enum class Kind { room, recall };
        Kind kind = Kind::room;
        QString goalKey;
    };

    void setStatus(Status status) { m_status = std::move(status); }
    const RoomGraph* ensureGraph();
    // Steps 1–3 shared by walk and recall: the graph and the start key, or a failure.
    const RoomGraph* prepare(QString& startKey);
    void askToSwim(PendingIntent intent, const QString& title);
    void fail(AbortReason reason);
    void resetRoute();
    void scheduleClear();
    void beginRoute(const QString& startKey, const QList<Direction>& path, const QString& title);
    void step();
    void armWatchdog(qint64 token);
    void watchdogFired(qint64 token);
    void handleArrival(const QString& roomKey);
    void handleCombatChange(bool inCombat);
    AbortReason strandedReason(AbortReason reason, const std::optional<QString>& roomKey) const;
    bool isInCombat() const;

    Scheduler& m_scheduler;
    // Context of the subscriptions to the world model; a child, so they end with us.
    QObject* m_subscriptions;
    Published<Status> m_status {this, Status::idle()};
    std::chrono::milliseconds m_stepTimeout = kDefaultStepTimeout;
    std::chrono::milliseconds m_resultLinger = kResultLinger;
    QPointer<WorldState> m_world;
    MoveCallback m_sendMove;
    std::optional<RoomGraph> m_graph;
    qsizetype m_zoneCountForGraph = -1;
    std::optional<PendingIntent> m_pendingIntent;
    QList<Direction> m_remaining;
    QList<QString> m_remainingKeys;
    QString m_destinationTitle;
    std::optional<QString> m_anchorKey;
    std::optional<QString> m_expectedKey;
    qint64 m_stepToken = 0;
    bool m_lastCombat = false;
    TaskHandle m_watchdogTask;
    TaskHandle m_clearTask;
};

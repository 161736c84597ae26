/*
 * Drives a walk as a small state machine over the published status. walk or recall plans a path on
 * a cached room graph, and beginRoute works out the room each step should reach. step then sends
 * one move and arms a watchdog. Room arrivals from the world model advance the walk or end it, and
 * a change into combat also ends it. Every ending goes through fail, which clears the route,
 * publishes the reason and schedules a return to idle. A route that needs swimming is parked until
 * confirmSwim reruns the same request with swimming allowed, or declineSwim drops it.
 */
#include "world/AutowalkController.h"

#include "core/Text.h"
#include "world/WorldState.h"

QString AutowalkController::AbortReason::message() const
{
    // Each kind maps to one translated sentence; only strandedInWater reads bankDirection, and it
    // names the direction only when a way to land was found.
    switch (kind) {
    case Kind::strandedInWater:
        if (bankDirection)
            return QObject::tr("Stopped in the water \u2014 swim %1 to reach land").arg(bankDirection->fullName());
        return QObject::tr("Stopped in the water \u2014 use the Swim chips to reach land");
    case Kind::noRoute: return QObject::tr("No known route there");
    case Kind::unknownLocation: return QObject::tr("Can't tell where you are");
    case Kind::blocked: return QObject::tr("Path blocked");
    case Kind::combat: return QObject::tr("Stopped \u2014 you're in combat");
    case Kind::interrupted: return QObject::tr("Route interrupted");
    case Kind::manualInput: return QObject::tr("Autowalk cancelled");
    case Kind::waterBlocked: return QObject::tr("No safe route \u2014 the river is in the way");
    }
    return {};
}

AutowalkController::AutowalkController(Scheduler& scheduler, QObject* parent)
    : ObservableObject(parent)
    , m_scheduler(scheduler)
    , m_subscriptions(new QObject(this))
{
}

AutowalkController::AutowalkController(QObject* parent)
    : AutowalkController(TimerScheduler::instance(), parent)
{
}

void AutowalkController::observeStatus(QObject* context, std::function<void(const Status&)> observer)
{
    m_status.observe(context, std::move(observer));
}

void AutowalkController::observeStatusStored(QObject* context, std::function<void(const Status&)> observer)
{
    m_status.observeStored(context, std::move(observer));
}

void AutowalkController::attach(WorldState* world, MoveCallback sendMove)
{
    if (m_world) {
        // The previous world's subscriptions are removed first, so its arrivals and combat changes
        // stop reaching this controller.
        QObject::disconnect(m_world, nullptr, m_subscriptions, nullptr);
        m_world->combatState.unobserve(m_subscriptions);
    }
    m_world = world;
    m_sendMove = std::move(sendMove);
    if (m_status->kind == Status::Kind::awaitingSwimConfirm)
        declineSwim();
    if (!world)
        return;
    connect(world, &WorldState::roomArrivals, m_subscriptions,
            [this](const QString& roomKey) { handleArrival(roomKey); });
    // After the store: whoever reacts to the walk's failure reads the combat already begun.
    world->combatState.observeStored(m_subscriptions,
                                     [this](const CombatState& state) { handleCombatChange(state.isInCombat); });
    // Brings m_lastCombat in line with the new world at once; a running walk ends here if the new
    // world is already in combat.
    handleCombatChange(world->combatState->isInCombat);
}

bool AutowalkController::isInCombat() const
{
    return m_world && m_world->combatState->isInCombat;
}

const RoomGraph* AutowalkController::ensureGraph()
{
    if (!m_world || m_world->zones->isEmpty())
        return nullptr;
    const qsizetype zoneCount = m_world->zones->size();
    // The cache is rebuilt only when the number of loaded zones differs from the count at the last
    // build. For example, 4 zones growing to 5 triggers a rebuild, and the first build compares
    // against -1.
    if (!m_graph || m_zoneCountForGraph != zoneCount) {
        m_graph.emplace(m_world->zones.get());
        m_zoneCountForGraph = zoneCount;
    }
    return &*m_graph;
}

const RoomGraph* AutowalkController::prepare(QString& startKey)
{
    const RoomGraph* graph = ensureGraph();
    if (!graph) {
        fail(AbortReason::of(AbortReason::Kind::unknownLocation));
        return nullptr;
    }
    startKey = m_world->currentRoomKey();
    if (!graph->adjacency.contains(startKey)) {
        fail(AbortReason::of(AbortReason::Kind::unknownLocation));
        return nullptr;
    }
    if (isInCombat()) {
        fail(AbortReason::of(AbortReason::Kind::combat));
        return nullptr;
    }
    return graph;
}

void AutowalkController::walk(const QString& goalKey, bool swimConfirmed)
{
    QString start;
    const RoomGraph* graph = prepare(start);
    if (!graph)
        return;
    const RouteOutcome outcome = planRoute(start, goalKey, graph->adjacency, graph->waterKeys,
                                           graph->forcedCurrentKeys, graph->underwaterKeys);
    m_pendingIntent.reset();
    const auto titleEntry = graph->titles.constFind(outcome.goalKey);
    const QString title = titleEntry != graph->titles.constEnd() ? *titleEntry : tr("your destination");
    if (outcome.isFound()) {
        // A route that needs no swimming starts at once. One that needs swimming starts only if
        // the player already confirmed; otherwise the goal is kept for confirmSwim.
        if (!outcome.needsSwim || swimConfirmed)
            beginRoute(start, outcome.path, title);
        else
            askToSwim({PendingIntent::Kind::room, goalKey}, title);
        return;
    }
    // With nothing found, noRoute means the goal cannot be reached at all; any other outcome means
    // water stands in the way.
    fail(AbortReason::of(outcome.noRoute ? AbortReason::Kind::noRoute : AbortReason::Kind::waterBlocked));
}

void AutowalkController::recall(bool swimConfirmed)
{
    QString start;
    const RoomGraph* graph = prepare(start);
    if (!graph)
        return;
    if (graph->templeKeys.isEmpty()) {
        m_pendingIntent.reset();
        fail(AbortReason::of(AbortReason::Kind::noRoute));
        return;
    }
    const auto titleOf = [graph](const QString& key) {
        const auto entry = graph->titles.constFind(key);
        return entry != graph->titles.constEnd() ? *entry : tr("the temple");
    };
    // Forced-current and underwater rooms are avoided by the first two searches below; only the
    // last search ignores water entirely.
    const QSet<QString> deepWater = graph->forcedCurrentKeys + graph->underwaterKeys;

    // First choice: a route through no water at all, taken without asking.
    if (const std::optional<FoundRoute> dry = findRoute(start, graph->templeKeys, graph->adjacency,
                                                        graph->waterKeys + deepWater)) {
        m_pendingIntent.reset();
        beginRoute(start, dry->path, titleOf(dry->goalKey));
        return;
    }
    // Second choice: a route through swimmable water only, which needs the player's consent.
    if (const std::optional<FoundRoute> swimming = findRoute(start, graph->templeKeys, graph->adjacency, deepWater)) {
        m_pendingIntent.reset();
        if (swimConfirmed)
            beginRoute(start, swimming->path, titleOf(swimming->goalKey));
        else
            askToSwim({PendingIntent::Kind::recall, {}}, titleOf(swimming->goalKey));
        return;
    }
    // A temple reachable only through deep water is reported as waterBlocked; no route at all is
    // reported as noRoute.
    const bool anyWay = findRoute(start, graph->templeKeys, graph->adjacency, {}).has_value();
    m_pendingIntent.reset();
    fail(AbortReason::of(anyWay ? AbortReason::Kind::waterBlocked : AbortReason::Kind::noRoute));
}

void AutowalkController::askToSwim(PendingIntent intent, const QString& title)
{
    resetRoute();
    cancelTask(m_scheduler, m_clearTask);
    m_pendingIntent = std::move(intent);
    // No clear is scheduled: the question stays until it is answered.
    setStatus(Status::awaitingSwimConfirm(title));
}

void AutowalkController::fail(AbortReason reason)
{
    resetRoute();
    setStatus(Status::failed(reason));
    scheduleClear();
}

void AutowalkController::resetRoute()
{
    cancelTask(m_scheduler, m_watchdogTask);
    m_remaining.clear();
    m_remainingKeys.clear();
    m_expectedKey.reset();
    m_anchorKey.reset();
}

void AutowalkController::scheduleClear()
{
    cancelTask(m_scheduler, m_clearTask);
    m_clearTask = m_scheduler.schedule(m_resultLinger, this, [this] {
        m_clearTask = {};
        // A walk started meanwhile is never ended by an old result's linger.
        if (m_status->kind != Status::Kind::walking)
            setStatus(Status::idle());
    });
}

void AutowalkController::beginRoute(const QString& startKey, const QList<Direction>& path, const QString& title)
{
    cancelTask(m_scheduler, m_watchdogTask);
    m_destinationTitle = title;
    // An empty path means the start is already the goal, so arrival is reported without sending a
    // move.
    if (path.isEmpty()) {
        resetRoute();
        setStatus(Status::arrived(title));
        scheduleClear();
        return;
    }
    // The room each step must lead to, as far as the graph can tell.
    QList<QString> keys;
    QString current = startKey;
    // Each direction's edge out of the current room is looked up in turn. When none matches, the
    // keys stop short of the path, and step later fails the walk as blocked at the first step
    // without a key.
    for (Direction direction : path) {
        const QList<RoomGraph::Edge> edges = m_graph->adjacency.value(current);
        const auto edge = std::find_if(edges.cbegin(), edges.cend(),
                                       [direction](const RoomGraph::Edge& e) { return e.direction == direction; });
        if (edge == edges.cend())
            break;
        keys.append(edge->to);
        current = edge->to;
    }
    m_remaining = path;
    m_remainingKeys = keys;
    m_anchorKey = startKey;
    // Records the combat state at the start, so handleCombatChange ends the walk only on a later
    // change into combat.
    m_lastCombat = isInCombat();
    setStatus(Status::walking(title, path.size()));
    step();
}

void AutowalkController::step()
{
    if (m_remaining.isEmpty())
        return;
    if (m_remainingKeys.isEmpty()) {
        fail(AbortReason::of(AbortReason::Kind::blocked));
        return;
    }
    m_expectedKey = m_remainingKeys.first();
    qint64 next = 1;
    // Every step gets a fresh token, wrapping back to 1 if the increment would overflow. The
    // watchdog uses it to ignore a time-out armed by an earlier step.
    m_stepToken = text::addChecked(m_stepToken, 1, next) ? next : 1;
    const qint64 token = m_stepToken;
    setStatus(Status::walking(m_destinationTitle, m_remaining.size()));
    if (m_sendMove)
        m_sendMove(m_remaining.first());
    // A move answered within the callback has already taken the walk further.
    if (token == m_stepToken)
        armWatchdog(token);
}

void AutowalkController::armWatchdog(qint64 token)
{
    cancelTask(m_scheduler, m_watchdogTask);
    m_watchdogTask = m_scheduler.schedule(m_stepTimeout, this, [this, token] {
        m_watchdogTask = {};
        watchdogFired(token);
    });
}

void AutowalkController::watchdogFired(qint64 token)
{
    // A late time-out does nothing once the walk has ended, moved to a newer step, or already
    // reached its expected room.
    if (m_status->kind != Status::Kind::walking || token != m_stepToken || !m_expectedKey)
        return;
    // Silence counts as a blocked step. It is judged from the last confirmed room, so a walker
    // left in water is told which way land lies.
    fail(strandedReason(AbortReason::of(AbortReason::Kind::blocked), m_anchorKey));
}

void AutowalkController::handleArrival(const QString& roomKey)
{
    if (m_status->kind != Status::Kind::walking || !m_expectedKey)
        return;
    // The expected room: the step is done, this room becomes the anchor, and either the next step
    // is sent or the walk ends as arrived.
    if (roomKey == *m_expectedKey) {
        cancelTask(m_scheduler, m_watchdogTask);
        m_anchorKey = roomKey;
        if (!m_remaining.isEmpty())
            m_remaining.removeFirst();
        if (!m_remainingKeys.isEmpty())
            m_remainingKeys.removeFirst();
        m_expectedKey.reset();
        if (!m_remaining.isEmpty()) {
            step();
            return;
        }
        resetRoute();
        setStatus(Status::arrived(m_destinationTitle));
        scheduleClear();
        return;
    }
    // The room the walk stands in, announced again (after a look, say).
    if (roomKey == m_anchorKey)
        return;
    // Any other room ends the walk; the stranded-in-water check is made from the room actually
    // reached.
    fail(strandedReason(AbortReason::of(AbortReason::Kind::interrupted), roomKey));
}

void AutowalkController::handleCombatChange(bool inCombat)
{
    // Only a change from not fighting to fighting acts. Staying in combat or leaving it just
    // updates m_lastCombat.
    if (!m_lastCombat && inCombat) {
        if (m_status->kind == Status::Kind::walking) {
            fail(AbortReason::of(AbortReason::Kind::combat));
        } else if (m_status->kind == Status::Kind::awaitingSwimConfirm) {
            m_pendingIntent.reset();
            fail(AbortReason::of(AbortReason::Kind::combat));
        }
    }
    m_lastCombat = inCombat;
}

AutowalkController::AbortReason AutowalkController::strandedReason(AbortReason reason,
                                                                   const std::optional<QString>& roomKey) const
{
    // Only interrupted or blocked walks standing in a water room become strandedInWater. Any other
    // reason, or a room outside waterKeys, is returned unchanged.
    const bool applies = reason.kind == AbortReason::Kind::interrupted || reason.kind == AbortReason::Kind::blocked;
    if (!applies || !roomKey || !m_graph || !m_graph->waterKeys.contains(*roomKey))
        return reason;
    const QSet<QString> deepWater = m_graph->forcedCurrentKeys + m_graph->underwaterKeys;
    const QStringList rooms = m_graph->adjacency.keys();
    QSet<QString> land(rooms.cbegin(), rooms.cend());
    land -= m_graph->waterKeys;
    land -= deepWater;
    // Land is every graph room that is neither water nor deep water. The search avoids deep water,
    // so the bank direction starts a swim through shallow water only.
    const std::optional<FoundRoute> toLand = findRoute(*roomKey, land, m_graph->adjacency, deepWater);
    if (!toLand || toLand->path.isEmpty())
        return AbortReason::strandedInWater(std::nullopt);
    return AbortReason::strandedInWater(toLand->path.first());
}

void AutowalkController::cancel(AbortReason reason)
{
    // A swim question is dropped without a failed banner and a walk fails with the given reason;
    // any other state is left as it is.
    if (m_status->kind == Status::Kind::awaitingSwimConfirm)
        declineSwim();
    else if (m_status->kind == Status::Kind::walking)
        fail(reason);
}

void AutowalkController::confirmSwim()
{
    if (m_status->kind != Status::Kind::awaitingSwimConfirm || !m_pendingIntent)
        return;
    // The intent is taken out before walk or recall runs, since both reset m_pendingIntent. They
    // rerun with swimming confirmed, so the question is not asked again.
    const PendingIntent intent = *std::exchange(m_pendingIntent, std::nullopt);
    if (intent.kind == PendingIntent::Kind::room)
        walk(intent.goalKey, true);
    else
        recall(true);
}

void AutowalkController::declineSwim()
{
    if (m_status->kind != Status::Kind::awaitingSwimConfirm)
        return;
    m_pendingIntent.reset();
    setStatus(Status::idle());
}

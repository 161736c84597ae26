/*
 * Builds the walking graph from zone data and searches it. Rooms are numbered once through
 * Adjacency::addNode. Each room's kept exits become Steps in one shared list, with a span per room
 * pointing into it, so the breadth-first search in findRoute works on integer indices and plain
 * vectors. The room classes are collected in the same pass as the numbering. planRoute passes them
 * to up to three findRoute calls as avoid sets, to choose between a dry route, a swimming route
 * and a failure reason.
 */
#include "data/RoomGraph.h"

#include <algorithm>
#include <vector>

namespace {
const QString kCurrentProgram = QStringLiteral("watercurrent");
const QString kTempleWord = QStringLiteral("temple");

// Each program entry is compared by its first nonempty piece before an "@". With SkipEmptyParts, a
// leading "@" is skipped, and an entry with no nonempty piece is compared whole.
bool runsForcedCurrent(const Room& room)
{
    for (const QString& program : room.dilPrograms) {
        const QStringList pieces = program.split(u'@', Qt::SkipEmptyParts);
        const QString name = pieces.isEmpty() ? program : pieces.first();
        if (name == kCurrentProgram)
            return true;
    }
    return false;
}
} // namespace

// ---- Adjacency ----

qsizetype RoomGraph::Adjacency::addNode(const QString& key)
{
    // A known key returns its existing number, so a key never gets two nodes; new keys take the
    // next number in order.
    const auto it = m_index.constFind(key);
    if (it != m_index.constEnd())
        return *it;
    const qsizetype index = m_names.size();
    m_index.insert(key, index);
    m_names.append(key);
    return index;
}

// The map's keys are numbered first, in sorted order, so the indices below m_entryCount are
// exactly the entries; targets that are not keys come after. Spans are sized for all nodes, and
// the extra nodes keep a zero span, which makes them dead ends. Edges keep the order of the
// caller's lists.
RoomGraph::Adjacency::Adjacency(const QHash<QString, QList<Edge>>& edges)
{
    QStringList keys = edges.keys();
    // A fixed numbering keeps keys() the same from run to run.
    std::sort(keys.begin(), keys.end());
    for (const QString& key : keys)
        addNode(key);
    m_entryCount = keys.size();
    for (const QString& key : keys) {
        for (const Edge& edge : edges.value(key))
            addNode(edge.to);
    }
    m_spans.resize(m_names.size());
    for (qsizetype i = 0; i < m_entryCount; ++i) {
        const qsizetype begin = m_steps.size();
        for (const Edge& edge : edges.value(m_names[i]))
            m_steps.append({ m_index.value(edge.to), edge.direction });
        m_spans[i] = { begin, m_steps.size() - begin };
    }
}

bool RoomGraph::Adjacency::contains(const QString& key) const
{
    const std::optional<qsizetype> index = indexOf(key);
    // A target numbered without an entry is found by indexOf but is not reported as contained.
    return index && *index < m_entryCount;
}

QList<RoomGraph::Edge> RoomGraph::Adjacency::value(const QString& key) const
{
    QList<Edge> edges;
    if (!contains(key))
        return edges;
    for (const Step& step : stepsAt(m_index.value(key)))
        edges.append({ step.direction, m_names[step.to] });
    return edges;
}

std::span<const RoomGraph::Adjacency::Step> RoomGraph::Adjacency::stepsAt(qsizetype index) const
{
    // The index must be below nodeCount. The returned span points into m_steps and is valid only
    // while that list is unchanged.
    const Span span = m_spans[index];
    return { m_steps.constData() + span.begin, static_cast<size_t>(span.count) };
}

bool operator==(const RoomGraph::Adjacency& a, const RoomGraph::Adjacency& b)
{
    // Numbering may differ between the two graphs, so rooms are compared by key and edges by the
    // keys they lead to, in order. Equal entry counts, plus every key of a found in b, make the
    // key sets equal.
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.m_entryCount; ++i) {
        const QString& key = a.m_names[i];
        if (!b.contains(key) || a.value(key) != b.value(key))
            return false;
    }
    return true;
}

std::optional<qsizetype> RoomGraph::Adjacency::indexOf(const QString& key) const
{
    const auto it = m_index.constFind(key);
    return it == m_index.constEnd() ? std::nullopt : std::optional(*it);
}

// ---- Building ----

QString RoomGraph::roomKey(const Room& room)
{
    return room.id + u'@' + room.zoneId;
}

RoomGraph::RoomGraph(const QMap<QString, Zone>& zones)
{
    qsizetype roomCount = 0;
    qsizetype exitCount = 0;
    for (const Zone& zone : zones) {
        roomCount += zone.rooms.size();
        for (const Room& room : zone.rooms)
            exitCount += room.exits.size();
    }
    // Rooms and exits are counted first so each container is reserved once.
    titles.reserve(roomCount);
    adjacency.m_index.reserve(roomCount);
    adjacency.m_names.reserve(roomCount);
    adjacency.m_steps.reserve(exitCount);

    // First pass: number every room and sort it into its classes.
    QList<qsizetype> numbers;
    // numbers holds each room's node in visit order. The second pass walks the zones in the same
    // order and uses it to find each room's span slot; a duplicate key appears twice with the same
    // number.
    numbers.reserve(roomCount);
    QSet<qsizetype> closed;
    for (const Zone& zone : zones) {
        for (const Room& room : zone.rooms) {
            const QString key = roomKey(room);
            const qsizetype number = adjacency.addNode(key);
            numbers.append(number);
            titles.insert(key, room.title);
            // A temple needs both the sacred flag and the word in its lower-cased title.
            if (room.flags.contains(RoomFlag::sacred) && room.title.toLower().contains(kTempleWord))
                templeKeys.insert(key);
            if (room.sectorType == SectorType::swim || room.sectorType == SectorType::underwater)
                waterKeys.insert(key);
            if (room.sectorType == SectorType::underwater)
                underwaterKeys.insert(key);
            if (runsForcedCurrent(room))
                forcedCurrentKeys.insert(key);
            // Closed rooms still get nodes and keep their own exits; only exits leading into them
            // are dropped below.
            if (room.flags.contains(RoomFlag::pcNoEnter))
                closed.insert(number);
        }
    }
    // Every node here is a room entry. An exit to a key not found below is dropped rather than
    // added as a dead-end node.
    adjacency.m_entryCount = adjacency.m_names.size();
    adjacency.m_spans.resize(adjacency.m_entryCount);

    // Second pass: every room key is known now, so exits into other zones can be checked.
    const auto byDirection = [](const Adjacency::Step& a, const Adjacency::Step& b) { return a.direction < b.direction; };
    QString target;
    qsizetype at = 0;
    for (const Zone& zone : zones) {
        for (const Room& room : zone.rooms) {
            const qsizetype begin = adjacency.m_steps.size();
            for (const Exit& exit : room.exits) {
                // target is reused with its capacity, so building each exit's key does not
                // allocate again. An exit with no zone leads into the room's own zone.
                target.resize(0);
                target.append(exit.toRoom).append(u'@').append(exit.toZone ? *exit.toZone : room.zoneId);
                const std::optional<qsizetype> to = adjacency.indexOf(target);
                if (to && !closed.contains(*to))
                    adjacency.m_steps.append({ *to, exit.direction });
            }
            const auto first = adjacency.m_steps.begin() + begin;
            // The is_sorted check skips sorting for rooms already listed in direction order.
            // stable_sort keeps exits with the same direction in their listed order.
            if (!std::is_sorted(first, adjacency.m_steps.end(), byDirection))
                std::stable_sort(first, adjacency.m_steps.end(), byDirection);
            // A later room with the same key replaces the earlier one's edges.
            adjacency.m_spans[numbers[at++]] = { begin, adjacency.m_steps.size() - begin };
        }
    }
}

// ---- Searching ----

std::optional<FoundRoute> findRoute(const QString& start, const QSet<QString>& goals, const RoomGraph::Adjacency& adjacency,
                                    const QSet<QString>& avoid)
{
    // The start must be a room with an entry. A start that is also a goal returns before the avoid
    // set is read, so it comes back with an empty path even when avoided.
    if (adjacency.isEmpty() || !adjacency.contains(start))
        return std::nullopt;
    if (goals.contains(start))
        return FoundRoute { start, {} };
    const std::optional<qsizetype> startIndex = adjacency.indexOf(start);

    const size_t count = static_cast<size_t>(adjacency.nodeCount());
    // 0 plain, 1 goal, 2 avoided (avoided wins over goal: such a goal is unreachable).
    std::vector<char> role(count, 0);
    // Goal and avoid keys with no node are ignored.
    for (const QString& goal : goals) {
        if (const std::optional<qsizetype> i = adjacency.indexOf(goal))
            role[static_cast<size_t>(*i)] = 1;
    }
    for (const QString& key : avoid) {
        if (const std::optional<qsizetype> i = adjacency.indexOf(key))
            role[static_cast<size_t>(*i)] = 2;
    }
    std::vector<char> visited(count, 0);
    std::vector<qsizetype> parent(count, -1);
    std::vector<Direction> via(count, Direction::north);
    std::vector<qsizetype> queue;
    queue.reserve(count);
    queue.push_back(*startIndex);
    visited[static_cast<size_t>(*startIndex)] = 1;

    // The queue is a vector read through head, so nothing is popped; visited ensures each node is
    // pushed at most once.
    for (size_t head = 0; head < queue.size(); ++head) {
        const qsizetype current = queue[head];
        for (const RoomGraph::Adjacency::Step& step : adjacency.stepsAt(current)) {
            const auto target = static_cast<size_t>(step.to);
            if (role[target] == 2 || visited[target])
                continue;
            visited[target] = 1;
            parent[target] = current;
            via[target] = step.direction;
            // A goal is tested when it is discovered, not when it is dequeued. Breadth-first order
            // still discovers every room at distance d before any at d+1, so the first goal seen
            // is a nearest one.
            if (role[target] == 1) {
                QList<Direction> path;
                // Walks the parents back to the start, then reverses. Example: start A, east to B,
                // north to goal C collects [north, east], which becomes [east, north].
                for (qsizetype at = step.to; at != *startIndex; at = parent[static_cast<size_t>(at)])
                    path.append(via[static_cast<size_t>(at)]);
                std::reverse(path.begin(), path.end());
                return FoundRoute { adjacency.nameAt(step.to), path };
            }
            queue.push_back(step.to);
        }
    }
    return std::nullopt;
}

RouteOutcome RouteOutcome::found(QList<Direction> path, QString goalKey, bool needsSwim)
{
    RouteOutcome outcome;
    outcome.kind = Kind::found;
    outcome.path = std::move(path);
    outcome.goalKey = std::move(goalKey);
    outcome.needsSwim = needsSwim;
    outcome.noRoute = false;
    return outcome;
}

RouteOutcome RouteOutcome::failed(bool noRoute)
{
    RouteOutcome outcome;
    outcome.kind = Kind::failed;
    // A failure leaves path, goalKey and needsSwim at their defaults.
    outcome.noRoute = noRoute;
    return outcome;
}

RouteOutcome planRoute(const QString& start, const QString& goal, const RoomGraph::Adjacency& adjacency,
                       const QSet<QString>& water, const QSet<QString>& currents, const QSet<QString>& underwater)
{
    // An unknown start or goal is reported as no way at all.
    if (adjacency.isEmpty() || !adjacency.contains(start) || !adjacency.contains(goal))
        return RouteOutcome::failed(true);
    // Standing on the goal takes no moves and no swim, even in a water room.
    if (start == goal)
        return RouteOutcome::found({}, goal, false);
    const QSet<QString> hard = currents | underwater;
    // A goal in a current or underwater room fails at once with noRoute false, without any search.
    if (hard.contains(goal))
        return RouteOutcome::failed(false);
    const QSet<QString> goals { goal };

    // The dry pass avoids water and hard rooms but lets the goal itself be water; in that case the
    // last move enters water and needsSwim is set.
    QSet<QString> dry = water | hard;
    dry.remove(goal);
    if (const std::optional<FoundRoute> route = findRoute(start, goals, adjacency, dry))
        return RouteOutcome::found(route->path, goal, water.contains(goal));
    // Reached only when no dry route exists, so any route found here crosses a water room and
    // needs swimming.
    if (const std::optional<FoundRoute> route = findRoute(start, goals, adjacency, hard))
        return RouteOutcome::found(route->path, goal, true);
    // Only to tell "no way at all" from "a way through water we never enter".
    return RouteOutcome::failed(!findRoute(start, goals, adjacency, {}).has_value());
}

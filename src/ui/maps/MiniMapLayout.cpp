/*
 * Computes a grid layout of the rooms around the current room from a room lookup. After build
 * checks the start room, a Builder places rooms level by level: a compass exit leads to the cell
 * one step away, and an up or down exit leads to the first free cell around the room it came from.
 * One pass then records planar edges and stubs. A second adds vertical edges between neighbouring
 * rooms that are not already joined. The last gathers each room's drawn data and the grid bounds.
 * The passes share the Builder's placement maps and must run in this order.
 */
#include "ui/maps/MiniMapLayout.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <cstdlib>

namespace {

using RoomKey = MiniMapLayout::RoomKey;
using Cell = MiniMapLayout::Cell;
using Edge = MiniMapLayout::Edge;
using PlacedRoom = MiniMapLayout::PlacedRoom;

Cell operator+(const Cell& a, const Cell& b)
{
    return {a.x + b.x, a.y + b.y};
}

// Formats a cell as "x,y" for edge ids, so (-1, 2) becomes "-1,2".
QString cellText(const Cell& cell)
{
    return QString::number(cell.x) + QLatin1Char(',') + QString::number(cell.y);
}

// Where an exit of the room `from` leads: its zone, or the room's own zone when absent.
RoomKey targetOf(const RoomKey& from, const Exit& exit)
{
    return {exit.toZone.value_or(from.zoneId), exit.toRoom};
}

// The working state of one build. Room::exits is a map keyed by Direction, so walking
// it visits the exits in declaration order, as every pass below requires.
class Builder final {
public:
    // Only references to the lookup and the visited set are kept, so both must outlive the
    // builder.
    Builder(const MiniMapLayout::Lookup& lookup, const QSet<QString>& visited, qint64 maxRooms)
        : m_lookup(lookup)
        , m_visited(visited)
        , m_maxRooms(maxRooms)
    {
    }

    void placeLevels(const RoomKey& current, qint64 maxDepth);
    void edgePass();
    void verticalEdgePass();
    MiniMapLayout::Result roomPass(const RoomKey& current) const;

private:
    // A room waiting to take a fixed cell one compass step from the room that reached it.
    struct FrontierEntry {
        RoomKey key;
        Cell cell;
    };
    // A room reached by stairs, waiting for a free cell around the cell of the room it was reached
    // from.
    struct VerticalEntry {
        RoomKey key;
        Cell parent;
        Direction direction;
    };

    const Room* find(const RoomKey& key) const { return m_lookup(key.zoneId, key.roomId); }
    // m_order holds every placed room, so it is what counts against the cap. With maxRooms 0 or
    // below, nothing is placed.
    bool isFull() const { return m_order.size() >= m_maxRooms; }
    void place(const RoomKey& key, const Cell& cell, qint64 level);
    void planarPass(qint64 level, qint64 maxDepth);
    void verticalPass(qint64 level, qint64 maxDepth);
    void enqueueNeighbours(const RoomKey& key, const Room& room, const Cell& cell);
    void addEdge(const Edge& edge);

    const MiniMapLayout::Lookup& m_lookup;
    const QSet<QString>& m_visited;
    const qint64 m_maxRooms;

    // m_placed and m_occupied mirror each other: each placed room holds one cell, and each
    // occupied cell holds one room.
    QHash<RoomKey, Cell> m_placed;
    QHash<Cell, RoomKey> m_occupied;
    QHash<RoomKey, qint64> m_depth;
    QList<RoomKey> m_order;
    QList<FrontierEntry> m_frontier;
    QList<VerticalEntry> m_vertical;
    // The next level's queues are filled while the current ones are walked, and swapped in after
    // both passes.
    QList<FrontierEntry> m_nextFrontier;
    QList<VerticalEntry> m_nextVertical;

    // Ids of the edges already added, so a connection found from both of its ends is kept once.
    QSet<QString> m_edgeIds;
    QList<Edge> m_planarEdges;
    QList<Edge> m_verticalEdges;
    // Compass exits whose stepped cell is empty; they are drawn as stubs.
    QHash<RoomKey, QSet<Direction>> m_openExits;
    // Up or down exits already drawn as a vertical edge, so they are not also shown as stair
    // markers.
    QHash<RoomKey, QSet<Direction>> m_linkedVertical;
};

void Builder::place(const RoomKey& key, const Cell& cell, qint64 level)
{
    m_placed.insert(key, cell);
    m_occupied.insert(cell, key);
    m_depth.insert(key, level);
    m_order.append(key);
}

void Builder::placeLevels(const RoomKey& current, qint64 maxDepth)
{
    // The current room starts in cell (0, 0) at level 0.
    m_frontier.append({current, Cell {}});
    for (qint64 level = 0; level <= maxDepth; ++level) {
        // Stops early when the cap is reached or both queues are empty. Otherwise the loop runs
        // maxDepth + 1 levels: maxDepth 0 places only the current room, and a negative maxDepth
        // places nothing.
        if (isFull() || (m_frontier.isEmpty() && m_vertical.isEmpty()))
            return;
        m_nextFrontier.clear();
        m_nextVertical.clear();
        // Planar entries go before vertical ones at each level, so a room reached both ways at the
        // same level takes its compass cell.
        planarPass(level, maxDepth);
        verticalPass(level, maxDepth);
        m_frontier.swap(m_nextFrontier);
        m_vertical.swap(m_nextVertical);
    }
}

void Builder::planarPass(qint64 level, qint64 maxDepth)
{
    for (const FrontierEntry& entry : std::as_const(m_frontier)) {
        if (isFull())
            return;
        // An entry can be stale because enqueueing checks only earlier levels. Another entry at
        // the same level may already have placed this room or taken this cell.
        if (m_placed.contains(entry.key) || m_occupied.contains(entry.cell))
            continue;
        const Room* room = find(entry.key);
        if (!room)
            continue;
        place(entry.key, entry.cell, level);
        // Rooms at the last level are placed, but their exits are not followed.
        if (level < maxDepth)
            enqueueNeighbours(entry.key, *room, entry.cell);
    }
}

void Builder::verticalPass(qint64 level, qint64 maxDepth)
{
    for (const VerticalEntry& entry : std::as_const(m_vertical)) {
        if (isFull())
            return;
        if (m_placed.contains(entry.key))
            continue;
        // Takes the first unoccupied cell among the eight candidates. If all eight are taken, this
        // entry places nothing.
        const QList<Cell> candidates = MiniMapLayout::verticalCandidates(entry.parent, entry.direction);
        const auto free = std::find_if(candidates.cbegin(), candidates.cend(),
                                       [this](const Cell& cell) { return !m_occupied.contains(cell); });
        if (free == candidates.cend())
            continue;
        const Room* room = find(entry.key);
        if (!room)
            continue;
        place(entry.key, *free, level);
        if (level < maxDepth)
            enqueueNeighbours(entry.key, *room, *free);
    }
}

// Queues unplaced neighbours for the next level: compass exits at the stepped cell, then up and
// down exits with this room's cell as the parent. Exits back into the same room and targets the
// lookup cannot find are skipped.
void Builder::enqueueNeighbours(const RoomKey& key, const Room& room, const Cell& cell)
{
    for (auto it = room.exits.cbegin(); it != room.exits.cend(); ++it) {
        const std::optional<Cell> step = MiniMapLayout::planarStep(it.key());
        if (!step)
            continue;
        const RoomKey target = targetOf(key, it.value());
        const Cell next = cell + *step;
        if (target == key || m_placed.contains(target) || m_occupied.contains(next) || !find(target))
            continue;
        m_nextFrontier.append({target, next});
    }
    // Only up and down go to the vertical queue; enter and exit are never followed.
    for (const Direction direction : {Direction(Direction::up), Direction(Direction::down)}) {
        const auto exit = room.exits.constFind(direction);
        if (exit == room.exits.cend())
            continue;
        const RoomKey target = targetOf(key, exit.value());
        if (target == key || m_placed.contains(target) || !find(target))
            continue;
        m_nextVertical.append({target, cell, direction});
    }
}

void Builder::addEdge(const Edge& edge)
{
    const QString id = edge.id();
    if (m_edgeIds.contains(id))
        return;
    m_edgeIds.insert(id);
    (edge.kind == Edge::Kind::planar ? m_planarEdges : m_verticalEdges).append(edge);
}

// Walks the rooms in placement order and checks each compass exit. If the exit's target sits
// exactly one step away, the two rooms are joined by a planar edge. Otherwise, if the stepped cell
// is empty, the exit becomes a stub. An exit whose stepped cell holds some other room yields
// neither.
void Builder::edgePass()
{
    for (const RoomKey& key : std::as_const(m_order)) {
        const Room* room = find(key);
        if (!room)
            continue;
        const Cell cell = m_placed.value(key);
        for (auto it = room->exits.cbegin(); it != room->exits.cend(); ++it) {
            const std::optional<Cell> step = MiniMapLayout::planarStep(it.key());
            if (!step)
                continue;
            const Cell next = cell + *step;
            const auto target = m_placed.constFind(targetOf(key, it.value()));
            if (target != m_placed.cend() && *target == next)
                addEdge({cell, next, Edge::Kind::planar});
            else if (!m_occupied.contains(next))
                m_openExits[key].insert(it.key());
        }
    }
}

// Adds a vertical edge for each up or down exit whose target was placed in one of the eight cells
// around this room, unless a planar edge already joins those two cells. edgePass has run first, so
// every planar id is known here.
void Builder::verticalEdgePass()
{
    for (const RoomKey& key : std::as_const(m_order)) {
        const Room* room = find(key);
        if (!room)
            continue;
        const Cell cell = m_placed.value(key);
        for (const Direction direction : {Direction(Direction::up), Direction(Direction::down)}) {
            const auto exit = room->exits.constFind(direction);
            if (exit == room->exits.cend())
                continue;
            const RoomKey target = targetOf(key, exit.value());
            const auto placed = m_placed.constFind(target);
            if (target == key || placed == m_placed.cend())
                continue;
            const Cell other = *placed;
            // Skips a target in the same cell or more than one cell away in x or y. For example,
            // (0, 0) and (1, 1) qualify, but (0, 0) and (2, 1) do not.
            if (other == cell || std::abs(other.x - cell.x) > 1 || std::abs(other.y - cell.y) > 1)
                continue;
            // A compass line already joins the two rooms.
            if (m_edgeIds.contains(MiniMapLayout::edgeId(cell, other, Edge::Kind::planar)))
                continue;
            addEdge({cell, other, Edge::Kind::vertical});
            // This is recorded even when addEdge dropped a duplicate made from the other room's
            // opposite exit, so both rooms hide their stair marker.
            m_linkedVertical[key].insert(direction);
        }
    }
}

// Builds one PlacedRoom per placed room, in placement order, and widens the bounds, which start at
// (0, 0) from Result's default cells. The edges follow, planar before vertical.
MiniMapLayout::Result Builder::roomPass(const RoomKey& current) const
{
    MiniMapLayout::Result result;
    for (const RoomKey& key : m_order) {
        const Room* room = find(key);
        if (!room)
            continue;
        const Cell cell = m_placed.value(key);
        result.minCell = {std::min(result.minCell.x, cell.x), std::min(result.minCell.y, cell.y)};
        result.maxCell = {std::max(result.maxCell.x, cell.x), std::max(result.maxCell.y, cell.y)};
        const QSet<Direction> linked = m_linkedVertical.value(key);
        PlacedRoom placed;
        placed.key = key;
        placed.cell = cell;
        placed.title = room->title;
        placed.sector = room->sectorType;
        placed.depth = m_depth.value(key, 0);
        placed.isCurrent = key == current;
        // Visited rooms are matched by the "zone:room" id.
        placed.isVisited = m_visited.contains(placed.id());
        placed.openExits = m_openExits.value(key);
        // A stair shows as a marker only when no vertical edge stands for it.
        placed.hasUp = room->exits.contains(Direction::up) && !linked.contains(Direction::up);
        placed.hasDown = room->exits.contains(Direction::down) && !linked.contains(Direction::down);
        // Enter and exit are never followed, so they appear only through this flag.
        placed.hasPortal = room->exits.contains(Direction::enter) || room->exits.contains(Direction::exit);
        result.rooms.append(std::move(placed));
    }
    result.edges = m_planarEdges + m_verticalEdges;
    return result;
}

} // namespace

QString MiniMapLayout::Edge::id() const
{
    return edgeId(from, to, kind);
}

// Orders the two cell texts so both directions give one id: (1, 0) and (0, 0) both give "0,0-1,0".
// The comparison is on text, not numbers, so "-1,0" sorts before "0,0".
QString MiniMapLayout::edgeId(const Cell& a, const Cell& b, Edge::Kind kind)
{
    const QString first = cellText(a);
    const QString second = cellText(b);
    QString id = first != second && first < second ? first + QLatin1Char('-') + second
                                                   : second + QLatin1Char('-') + first;
    // The suffix keeps a vertical edge distinct from a planar edge between the same two cells.
    if (kind == Edge::Kind::vertical)
        id += QStringLiteral("|v");
    return id;
}

std::optional<MiniMapLayout::Cell> MiniMapLayout::planarStep(Direction direction)
{
    // North is -1 in y because y grows southwards.
    switch (direction.value()) {
    case Direction::north: return Cell {0, -1};
    case Direction::east: return Cell {1, 0};
    case Direction::south: return Cell {0, 1};
    case Direction::west: return Cell {-1, 0};
    case Direction::northeast: return Cell {1, -1};
    case Direction::northwest: return Cell {-1, -1};
    case Direction::southeast: return Cell {1, 1};
    case Direction::southwest: return Cell {-1, 1};
    case Direction::up:
    case Direction::down:
    case Direction::enter:
    case Direction::exit: return std::nullopt;
    }
    // Reached only for a direction value outside the listed cases.
    return std::nullopt;
}

QList<MiniMapLayout::Cell> MiniMapLayout::verticalCandidates(const Cell& parent, Direction direction)
{
    // Offsets for a room downstairs; a room upstairs mirrors them north.
    static constexpr std::array<std::array<qint64, 2>, 8> kDownOffsets {
        {{1, 1}, {-1, 1}, {0, 1}, {1, 0}, {-1, 0}, {1, -1}, {-1, -1}, {0, -1}}};
    // For up, the y offsets flip sign. The first choice for down is (1, 1), south-east of the
    // parent; for up it is (1, -1), north-east.
    const qint64 sign = direction == Direction::up ? -1 : 1;
    QList<Cell> cells;
    cells.reserve(qsizetype(kDownOffsets.size()));
    for (const auto& offset : kDownOffsets)
        cells.append({parent.x + offset[0], parent.y + sign * offset[1]});
    return cells;
}

// The lambda keeps a reference to the map and returns a pointer into the zone's rooms, or null
// when the zone or the room is missing.
MiniMapLayout::Lookup MiniMapLayout::lookupIn(const QMap<QString, Zone>& zones)
{
    return [&zones](const QString& zoneId, const QString& roomId) -> const Room* {
        const auto zone = zones.constFind(zoneId);
        if (zone == zones.constEnd())
            return nullptr;
        const auto room = zone->rooms.constFind(roomId);
        return room == zone->rooms.constEnd() ? nullptr : &*room;
    };
}

MiniMapLayout::Result MiniMapLayout::build(const std::optional<RoomKey>& current, const QSet<QString>& visited,
                                           qint64 maxDepth, qint64 maxRooms, const Lookup& lookup)
{
    // Returns the empty result, with no rooms and bounds at (0, 0), when there is no current room,
    // no lookup, or the lookup cannot find the current room.
    if (!current || !lookup || !lookup(current->zoneId, current->roomId))
        return {};
    Builder builder(lookup, visited, maxRooms);
    builder.placeLevels(*current, maxDepth);
    // Edges are found only after all placement ends, because an edge needs both of its rooms'
    // final cells.
    builder.edgePass();
    builder.verticalEdgePass();
    return builder.roomPass(*current);
}

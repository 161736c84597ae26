// Loads arbitrary zone files into the world model (the full load: parse, store and
// index the titles), optionally beside the shipped zones, builds the room graph and
// plans routes between rooms the input picks, to rooms and to the nearest temple.
// The steps are separated by 0x1E: every step but the last is a zone file; the last
// picks the rooms, two bytes per route. A route found must walk the graph from its
// start to its goal and avoid what it must avoid. Crashes, sanitizer reports and broken
// invariants abort.

#include "FuzzSupport.h"
#include "FuzzZones.h"

#include "core/FakeClock.h"
#include "data/RoomGraph.h"
#include "world/WorldState.h"

#include <QSet>

#include <algorithm>

namespace {

constexpr qsizetype kMaxZones = 6;
constexpr qsizetype kMaxRoutes = 8;

// Walks the path from the start; the room it ends in, or nothing when a step has no exit.
// No room after the start may be forbidden.
std::optional<QString> walk(const RoomGraph::Adjacency& adjacency, const QString& start, const QList<Direction>& path,
                            const QSet<QString>& forbidden)
{
    QString at = start;
    for (const Direction direction : path) {
        const QList<RoomGraph::Edge> edges = adjacency.value(at);
        const auto edge = std::find_if(edges.cbegin(), edges.cend(),
                                       [direction](const RoomGraph::Edge& e) { return e.direction == direction; });
        if (edge == edges.cend())
            return std::nullopt;
        at = edge->to;
        fuzz::require(!forbidden.contains(at), "a route enters a room it must avoid");
    }
    return at;
}

void checkRoutes(const RoomGraph& graph, const QByteArray& picks)
{
    QStringList keys = graph.titles.keys();
    if (keys.isEmpty())
        return;
    std::sort(keys.begin(), keys.end());
    const QSet<QString> forbidden = graph.forcedCurrentKeys + graph.underwaterKeys;
    const QSet<QString> forbiddenDry = forbidden + graph.waterKeys;
    for (qsizetype i = 0; i + 1 < picks.size() && i / 2 < kMaxRoutes; i += 2) {
        const QString& start = keys.at(static_cast<unsigned char>(picks.at(i)) % keys.size());
        const QString& goal = keys.at(static_cast<unsigned char>(picks.at(i + 1)) % keys.size());
        const RouteOutcome outcome = planRoute(start, goal, graph.adjacency, graph.waterKeys,
                                               graph.forcedCurrentKeys, graph.underwaterKeys);
        if (outcome.isFound()) {
            // A dry route touches no water; a swimming one still never a current or the deep.
            const QSet<QString>& avoided = outcome.needsSwim ? forbidden : forbiddenDry;
            fuzz::require(outcome.goalKey == goal, "a planned route to another goal");
            fuzz::require(walk(graph.adjacency, start, outcome.path, avoided) == goal,
                          "a planned route does not lead to its goal");
        }

        // The start itself may be a current or the deep; the set is only copied then.
        QSet<QString> avoid = forbidden;
        if (avoid.contains(start))
            avoid.remove(start);
        if (const std::optional<FoundRoute> temple = findRoute(start, graph.templeKeys, graph.adjacency, avoid)) {
            fuzz::require(graph.templeKeys.contains(temple->goalKey), "the nearest temple is no temple");
            fuzz::require(walk(graph.adjacency, start, temple->path, avoid) == temple->goalKey,
                          "a temple route does not lead to the temple");
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::silenceLogs();
    QList<QByteArray> steps = fuzz::steps(data, size);
    const QByteArray picks = steps.takeLast();

    QSettings& settings = fuzz::scratchSettings();
    settings.clear();
    FakeScheduler scheduler;
    WorldState world(scheduler, settings);
    // A leading empty step brings the shipped zones in, for exits into them: parsed once
    // per process, then stored and indexed as loading does.
    if (!steps.isEmpty() && steps.first().isEmpty()) {
        steps.removeFirst();
        static const bool shippedZonesLoad = fuzz::sampleZones().size() == fuzz::sampleZoneTexts().size();
        fuzz::require(shippedZonesLoad, "a shipped zone does not load");
        for (const Zone& zone : fuzz::sampleZones()) {
            world.zones.mutate([&zone](ZoneMap& map) { map.insert(zone.id, zone); });
            world.indexRoomTitles(zone);
        }
    }
    for (qsizetype i = 0; i < steps.size() && i < kMaxZones; ++i)
        (void)world.loadZone(QString::fromUtf8(steps.at(i)));

    // The title index holds exactly the rooms of the zones now loaded.
    qsizetype indexed = 0;
    for (const QList<TitleIndexEntry>& entries : world.titleToRoomId()) {
        for (const TitleIndexEntry& entry : entries) {
            const auto zone = world.zones->constFind(entry.zone);
            fuzz::require(zone != world.zones->cend() && zone->rooms.contains(entry.roomId), "a stale title entry");
            ++indexed;
        }
    }
    qsizetype rooms = 0;
    for (const Zone& zone : world.zones.get())
        rooms += zone.rooms.size();
    fuzz::require(indexed == rooms, "the title index misses rooms");

    checkRoutes(RoomGraph(world.zones.get()), picks);
    return 0;
}

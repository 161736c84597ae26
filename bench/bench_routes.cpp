// Route planning on a generated world of 10,000 rooms: the time to build the room graph
// and the time to plan one route between random rooms.
#include "BenchHarness.h"

#include "data/RoomGraph.h"

#include <random>

namespace {

constexpr int kWidth = 100;
constexpr int kHeight = 100;
constexpr int kRowsPerZone = 10;
constexpr int kRoutes = 1000;
constexpr int kBuilds = 5;

QString zoneOf(int y)
{
    return QStringLiteral("zone%1").arg(y / kRowsPerZone);
}

QString roomId(int x, int y)
{
    return QStringLiteral("r%1_%2").arg(x).arg(y);
}

// A grid of rooms in ten zones of ten rows each, with lakes, currents, closed rooms
// and temples scattered by a fixed seed.
QMap<QString, Zone> generateWorld()
{
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> percent(0, 999);
    QMap<QString, Zone> zones;
    for (int y = 0; y < kHeight; ++y) {
        Zone& zone = zones[zoneOf(y)];
        zone.id = zoneOf(y);
        for (int x = 0; x < kWidth; ++x) {
            Room room;
            room.id = roomId(x, y);
            room.zoneId = zone.id;
            room.title = QStringLiteral("Room %1, %2").arg(x).arg(y);
            const int roll = percent(rng);
            if (roll < 60)
                room.sectorType = SectorType::swim;
            else if (roll < 70)
                room.sectorType = SectorType::underwater;
            else if (roll < 75)
                room.dilPrograms << QStringLiteral("watercurrent@") + zone.id;
            else if (roll < 80)
                room.flags.insert(RoomFlag::pcNoEnter);
            else if (roll < 90) {
                room.flags.insert(RoomFlag::sacred);
                room.title = QStringLiteral("Temple %1").arg(x);
            }
            const auto link = [&](Direction direction, int tx, int ty) {
                if (tx < 0 || ty < 0 || tx >= kWidth || ty >= kHeight || percent(rng) < 50)
                    return;
                Exit exit;
                exit.direction = direction;
                exit.toRoom = roomId(tx, ty);
                if (zoneOf(ty) != zone.id)
                    exit.toZone = zoneOf(ty);
                room.exits.insert(direction, exit);
            };
            link(Direction::north, x, y - 1);
            link(Direction::east, x + 1, y);
            link(Direction::south, x, y + 1);
            link(Direction::west, x - 1, y);
            zone.rooms.insert(room.id, room);
        }
    }
    return zones;
}

} // namespace

int main()
{
    const QMap<QString, Zone> world = generateWorld();
    // Each build is timed on its own, without tearing down the one before.
    std::optional<RoomGraph> built;
    double buildMicros = 0;
    for (int i = 0; i < kBuilds; ++i) {
        built.reset();
        buildMicros += bench::timeMicros([&] { built.emplace(world); });
    }
    const RoomGraph& graph = *built;
    bench::report("room_graph_build", buildMicros / kBuilds / 1000.0, "ms");

    const QStringList keys = graph.adjacency.keys();
    std::mt19937 rng(11);
    std::uniform_int_distribution<qsizetype> pick(0, keys.size() - 1);
    std::vector<double> samples;
    int found = 0;
    for (int i = 0; i < kRoutes; ++i) {
        const QString& start = keys[pick(rng)];
        const QString& goal = keys[pick(rng)];
        samples.push_back(bench::timeMicros([&] {
            found += planRoute(start, goal, graph.adjacency, graph.waterKeys, graph.forcedCurrentKeys, graph.underwaterKeys)
                         .isFound();
        }));
    }
    double total = 0;
    for (double s : samples)
        total += s;
    bench::report("plan_route_mean", total / kRoutes, "us/route");
    bench::report("plan_route_p99", bench::percentile(samples, 99), "us/route");
    bench::report("routes_found", found, "of 1000");
    return 0;
}

// Route planning on a generated world of 10,000 rooms: the time to build the room graph
// and the time to plan one route between random rooms.
#include "BenchHarness.h"
#include "GeneratedWorld.h"

#include "data/RoomGraph.h"

#include <random>

namespace {

constexpr int kRoutes = 1000;
constexpr int kBuilds = 5;

} // namespace

int main()
{
    const QMap<QString, Zone> world = bench::generateWorld();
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

// The mini-map on the generated world of 10,000 rooms: laying out the rooms around one
// room (goal: under 20 ms) and one paint of the mini-map at its default size (goal:
// under 8 ms). The first paint, which renders the map's symbols, is reported apart.
#include "BenchHarness.h"
#include "GeneratedWorld.h"

#include "core/FakeClock.h"
#include "support/TempSettings.h"
#include "ui/maps/MiniMapLayout.h"
#include "ui/maps/MiniMapView.h"
#include "world/WorldState.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <vector>

namespace {

constexpr int kLayouts = 500;
constexpr int kPaints = 300;
// A room in the middle of the grid, so the map can grow on every side.
constexpr int kStartX = 50;
constexpr int kStartY = 55;

void reportSamples(const char* name, const std::vector<double>& micros)
{
    double total = 0;
    for (const double sample : micros)
        total += sample;
    const std::string mean = std::string(name) + "_mean";
    const std::string p99 = std::string(name) + "_p99";
    bench::report(mean.c_str(), total / double(micros.size()) / 1000.0, "ms");
    bench::report(p99.c_str(), bench::percentile(micros, 99) / 1000.0, "ms");
}

void benchLayout(const QMap<QString, Zone>& zones, const MiniMapLayout::RoomKey& start, const QSet<QString>& visited)
{
    const MiniMapLayout::Lookup lookup = MiniMapLayout::lookupIn(zones);
    std::vector<double> samples;
    qsizetype placed = 0;
    for (int i = 0; i < kLayouts; ++i) {
        samples.push_back(bench::timeMicros([&] {
            placed = MiniMapLayout::build(start, visited, MiniMapLayout::kViewDepth, MiniMapLayout::kViewRooms, lookup)
                         .rooms.size();
        }));
    }
    reportSamples("minimap_layout", samples);
    bench::report("minimap_layout_rooms", double(placed), "rooms");
}

void benchPaint(const QMap<QString, Zone>& zones, const MiniMapLayout::RoomKey& start, const QSet<QString>& visited)
{
    FakeScheduler scheduler;
    TempSettings settings;
    WorldState world(scheduler, settings.settings());
    world.zones = zones;
    world.visitedRooms = visited;
    world.currentLocalRoom = zones.value(start.zoneId).rooms.value(start.roomId);
    world.otherPlayers = {ScenePC {.playerId = "a", .name = "Ansel"}, ScenePC {.playerId = "b", .name = "Brigid"}};

    MiniMapView view(&world, nullptr, scheduler);
    view.resize(view.sizeHint());
    QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
    const auto paintOnce = [&] {
        QPainter painter(&image);
        view.render(&painter);
    };
    bench::report("minimap_paint_first", bench::timeMicros(paintOnce) / 1000.0, "ms");
    std::vector<double> samples;
    for (int i = 0; i < kPaints; ++i)
        samples.push_back(bench::timeMicros(paintOnce));
    reportSamples("minimap_paint", samples);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    const QMap<QString, Zone> zones = bench::generateWorld();
    const MiniMapLayout::RoomKey start {bench::worldZoneOf(kStartY), bench::worldRoomId(kStartX, kStartY)};
    // Every other room of the neighbourhood visited, so both tile styles are drawn.
    QSet<QString> visited;
    for (int y = kStartY - 5; y <= kStartY + 5; ++y) {
        for (int x = kStartX - 5; x <= kStartX + 5; x += 2)
            visited.insert(bench::worldZoneOf(y) + QLatin1Char(':') + bench::worldRoomId(x, y));
    }
    benchLayout(zones, start, visited);
    benchPaint(zones, start, visited);
    return 0;
}

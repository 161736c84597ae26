// The room scene's costs: painting one frame of a busy room (backdrop, torch glow, rain,
// title, exits and eight figures) on the raster engine, and the share of one core the
// scene takes over 10 s while it animates and while its window is hidden.
// Run with QT_QPA_PLATFORM=offscreen.
#include "BenchHarness.h"

#include "core/Clock.h"
#include "core/FakeClock.h"
#include "core/Resources.h"
#include "data/SpriteManager.h"
#include "support/TempSettings.h"
#include "ui/scene/SceneArt.h"
#include "ui/scene/SceneComposer.h"
#include "ui/scene/SceneDirector.h"
#include "ui/scene/ScenePainter.h"
#include "ui/scene/SceneView.h"
#include "world/SceneClock.h"
#include "world/WorldState.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QTimer>

#include <ctime>

namespace {

constexpr QSize kSceneSize(1000, 600);
constexpr int kFrames = 2000;
constexpr int kCpuWindowMs = 10000;

double processCpuSeconds()
{
    timespec spent {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &spent);
    return static_cast<double>(spent.tv_sec) + static_cast<double>(spent.tv_nsec) / 1e9;
}

// The square at night in the rain, in combat, with five characters and three players.
void fillBusySquare(WorldState& world)
{
    for (const QString& name : {QStringLiteral("oskvale"), QStringLiteral("karnhold")}) {
        const std::optional<QByteArray> bytes = resources::read(name, QStringLiteral("zon"));
        if (bytes)
            world.loadZone(QString::fromUtf8(*bytes));
    }
    const Room square = world.zones->value(QStringLiteral("oskvale")).rooms.value(QStringLiteral("square"));
    world.currentLocalRoom = square;
    world.currentRoomTitle = square.title;
    world.currentExits = square.exits.keys();
    world.worldTime = WorldTime {22, QStringLiteral("rain")};
    SpriteManager& sprites = SpriteManager::shared();
    QList<SceneNPC> npcs;
    const std::pair<const char*, const char*> cast[] = {{"guard", "cityguard@karnhold"},
                                                        {"marta", "shopkeeper@oskvale"},
                                                        {"wolf", "wolf@karnhold"},
                                                        {"rat", "rat@karnhold"},
                                                        {"spider", "spider@karnhold"}};
    for (const auto& [keyword, key] : cast) {
        SceneNPC npc;
        npc.id = QStringLiteral("ra-%1-0").arg(QLatin1String(keyword));
        npc.keyword = QLatin1String(keyword);
        npc.title = QStringLiteral("a %1").arg(QLatin1String(keyword));
        npc.spriteInfo = sprites.npcSprite(QLatin1String(key));
        npcs << npc;
    }
    world.sceneNPCs = npcs;
    QList<ScenePC> players;
    for (const char* race : {"elf", "dwarf", "gnome"}) {
        ScenePC player {QLatin1String(race), QStringLiteral("P-%1").arg(QLatin1String(race)), std::nullopt};
        player.spriteInfo = sprites.manifest().players.value(QLatin1String(race));
        players << player;
    }
    world.otherPlayers = players;
}

// Composing and painting one frame, many times over, at advancing scene times.
void benchFrames(WorldState& world, FakeScheduler& scheduler)
{
    SceneClock sceneClock(scheduler.clock().now());
    SceneDirector director(world, SceneInputs {}, scheduler, sceneClock);
    director.appear();
    scheduler.advance(std::chrono::milliseconds(2500)); // the rain and the night are in
    SceneComposer composer(director, SpriteManager::shared());
    SceneArt art(SpriteManager::shared());
    QImage target(kSceneSize, QImage::Format_ARGB32_Premultiplied);
    std::vector<double> whole;
    std::vector<double> paintOnly;
    whole.reserve(kFrames);
    paintOnly.reserve(kFrames);
    for (int i = 0; i < kFrames; ++i) {
        scheduler.advance(std::chrono::milliseconds(50));
        SceneDisplayList list;
        whole.push_back(bench::timeMicros([&] {
            list = composer.compose(QSizeF(kSceneSize), {director.sceneNow(), director.nowMs()});
            paintOnly.push_back(bench::timeMicros([&] {
                QPainter painter(&target);
                ScenePainter::paint(painter, list, art);
            }));
        }));
    }
    bench::report("scene frame (compose and paint) 1000x600 p50", bench::percentile(whole, 50) / 1000.0, "ms");
    bench::report("scene frame (compose and paint) 1000x600 p99", bench::percentile(whole, 99) / 1000.0, "ms");
    bench::report("scene paint only p50", bench::percentile(paintOnly, 50) / 1000.0, "ms");
    // The scene's own share of a core at 20 frames a second; the widget's repaint and the
    // window system's copy of each frame come on top (the CPU figures below).
    bench::report("scene frame work at 20 fps", bench::percentile(whole, 50) * 20 / 1e6 * 100, "% of a core");
}

// The share of one core over a 10 s window of the real event loop.
double coreShare(QApplication& app, int windowMs)
{
    const double start = processCpuSeconds();
    QElapsedTimer wall;
    wall.start();
    QTimer::singleShot(windowMs, &app, &QApplication::quit);
    app.exec();
    return (processCpuSeconds() - start) / (static_cast<double>(wall.elapsed()) / 1000.0) * 100.0;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    TempSettings settings;
    if (!app.arguments().contains(QStringLiteral("--animate-only"))) {
        FakeScheduler scheduler;
        WorldState world(scheduler, settings.settings());
        fillBusySquare(world);
        benchFrames(world, scheduler);
    }
    if (app.arguments().contains(QStringLiteral("--frames-only")))
        return 0;
    const bool animateOnly = app.arguments().contains(QStringLiteral("--animate-only"));

    WorldState world(TimerScheduler::instance(), settings.settings());
    fillBusySquare(world);
    SceneView view(world, SceneInputs {});
    view.setApplicationActive(true);
    view.resize(kSceneSize);
    view.show();
    bench::report("scene CPU while animating (20 fps)", coreShare(app, kCpuWindowMs), "% of a core");
    if (animateOnly)
        return 0;
    view.hide();
    bench::report("scene CPU while hidden", coreShare(app, kCpuWindowMs), "% of a core");
    return 0;
}

// The game log at its size cap, through the real root view signed in to the demo world on
// the scripted server: the scrollback is filled to its 8 MiB cap with 64 KiB rows that
// have no break opportunity (letters and digits only), one server message per turn.
// Printed: the longest stall of the event loop while it fills, on a reconnection (the
// server drops the socket and the client signs in again), on resizes of the window and on
// building a fresh log view over the full scrollback (as a new game screen does), and the
// resident memory above the baseline of the signed-in window with an almost empty log.
//
//   bench_logscale   (QT_QPA_PLATFORM=offscreen works)
#include "BenchHarness.h"
#include "DemoSession.h"

#include "app/ContentView.h"
#include "app/ShellServices.h"
#include "audio/FakeAudioBackend.h"
#include "connection/LaunchFlags.h"
#include "connection/MemorySecretStore.h"
#include "core/Clock.h"
#include "support/TempSettings.h"
#include "support/UnbrokenText.h"
#include "ui/game/OutputLogView.h"
#include "ui/signin/AuthenticationCoordinator.h"
#include "world/WorldState.h"

#include <QApplication>
#include <QToolButton>

#include <cstdio>
#include <memory>

namespace {

constexpr int kSettleMs = 1000;
constexpr int kTimeoutMs = 120000;

// A row without a single break opportunity, longer than the model keeps of one entry.
QString unbrokenRow(int seed)
{
    return unbrokenText(seed, WorldState::kMaxOutputEntryBytes / qsizetype(sizeof(QChar)) + 1000);
}

OutputLogView* gameLog(ContentView& view)
{
    return view.findChild<OutputLogView*>();
}

// Runs `action` from inside the event loop and returns the longest stall until the loop
// has been idle for a while after it.
double stallOf(const std::function<void()>& action, const std::function<bool()>& done = {})
{
    bench::StallProbe probe;
    probe.start();
    QTimer::singleShot(0, action);
    if (done && !bench::runUntil(done, kTimeoutMs))
        std::fprintf(stderr, "the step did not finish in time\n");
    bench::runFor(kSettleMs);
    return probe.stop();
}

// Fills the scrollback to its byte cap, one row per turn, as server messages would come.
double fill(WorldState& world)
{
    bench::StallProbe probe;
    probe.start();
    const qint64 firstId = world.outputLog->isEmpty() ? -1 : world.outputLog->first().id;
    int row = 0;
    // Past the cap by a few rows, so that rows have left as well.
    int extra = 4;
    while (extra > 0) {
        world.appendOutput(OutputType::paged(), unbrokenRow(row++));
        bench::runFor(1);
        if (world.outputLog->first().id != firstId)
            --extra;
    }
    bench::runFor(kSettleMs);
    return probe.stop();
}

bool reconnect(ContentView& view, WorldState& world, bench::ServerThread& server)
{
    // Back in the game once the new socket's first game lines are in the log.
    const qint64 lastBefore = world.outputLog->last().id;
    const std::function<bool()> backInGame = [&] {
        return view.connectionState().status() == ConnectionStatus::connected
            && view.coordinator().phase().is(AuthPhase::inGame) && world.outputLog->last().id > lastBefore
            && gameLog(view) && gameLog(view)->isVisible();
    };
    bool lost = false;
    const double stall = stallOf(
        [&] { lost = server.drop(); },
        [&] { return lost && view.connectionState().status() != ConnectionStatus::connected; });
    const double back = stallOf([] {}, backInGame);
    if (!backInGame()) {
        std::fprintf(stderr, "the client did not come back into the game (connected %d, in game %d, new lines %lld)\n",
                     view.connectionState().status() == ConnectionStatus::connected,
                     view.coordinator().phase().is(AuthPhase::inGame), world.outputLog->last().id - lastBefore);
        return false;
    }
    bench::report("log at cap: reconnection longest stall", std::max(stall, back), "ms");
    return true;
}

void resize(ContentView& view)
{
    const double narrower = stallOf([&] { view.resize(900, 800); });
    const double wider = stallOf([&] { view.resize(1280, 800); });
    bench::report("log at cap: window resize longest stall", std::max(narrower, wider), "ms");
}

void freshView(WorldState& world)
{
    TimerScheduler scheduler;
    std::unique_ptr<OutputLogView> fresh;
    const double stall = stallOf([&] {
        fresh = std::make_unique<OutputLogView>(world, scheduler);
        fresh->resize(1000, OutputLogView::kExpandedHeightPx + 20);
        fresh->setExpanded(true);
        fresh->show();
    });
    bench::report("log at cap: fresh log view longest stall", stall, "ms");
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    bench::DemoWindow demo;
    if (!demo.served)
        return 1;
    ContentView& view = demo.view;
    bench::ServerThread& server = demo.server;

    if (!bench::signInToDemo(view, [&view] { return gameLog(view) != nullptr; }))
        return 1;
    WorldState& world = view.world();
    // The expanded log shows the most rows.
    gameLog(view)->toggle()->click();
    bench::runFor(2 * kSettleMs);
    const double baseline = bench::residentMiB();

    bench::report("log at cap: filling longest stall", fill(world), "ms");
    bench::runFor(kSettleMs);
    bench::report("log at cap: memory above the signed-in baseline", bench::residentMiB() - baseline, "MiB");
    if (!reconnect(view, world, server))
        return 1;
    resize(view);
    freshView(world);
    bench::report("log at cap: memory above the signed-in baseline at the end", bench::residentMiB() - baseline, "MiB");
    return 0;
}

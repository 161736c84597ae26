// What opening each kind of sheet over the game screen costs the main thread, and whether
// the music plays on meanwhile. The real game screen stands in the sample world's village
// square in a window of 1180 × 760; each sheet it can bring up is opened through the
// world's sessions or the screen's flags, left to settle and closed again, --runs N times
// (10 unless told). A 5 ms timer watches the event loop: per kind the longest time it did
// not turn while the sheet came up (the longest over the runs, and the median of each
// run's longest), and the same for its closing. All the while a steady tone plays as
// music through the system's audio output, and a second program (paplay) plays a control
// tone on the same sound server; a third (parec) records both, and the silent runs of
// each are counted as bench_music counts them. Run it as
//   tests/support/with-pulseaudio.sh build/bench/bench_sheets [--runs N]
// (QT_QPA_PLATFORM=offscreen works), and for a busy machine with every core kept busy
// by other programs meanwhile.
//
// Then a container frame of 50 and of 500 new things arrives while the chest's sheet
// shows its two rows, --runs times each: the median time the event loop is held from the
// frame's arrival until the sheet's rows are laid out. --container-frames measures only
// these, without the sound.
#include "BenchHarness.h"
#include "HeardGaps.h"

#include "app/GameLayoutRig.h"
#include "audio/SystemAudioBackend.h"
#include "core/ProcessEnd.h"
#include "ui/game/RoomView.h"
#include "ui/game/RoomViewState.h"
#include "ui/kit/Sheet.h"
#include "ui/kit/SheetHost.h"
#include "world/WorldState.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QUuid>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using heardgaps::runFor;

constexpr std::chrono::milliseconds kSettle {1500};
// A sheet's motion in and out is over well within these.
constexpr std::chrono::milliseconds kOpenSettle {500};
constexpr std::chrono::milliseconds kCloseSettle {300};
constexpr int kWaitLimitMs = 3000;

struct Kind {
    const char* name;
    std::function<void()> open;
    std::function<void()> close;
};

ContainerFrame chest()
{
    ContainerFrame frame;
    frame.container = ContainerInfo {QStringLiteral("chest"), QStringLiteral("an offering chest"), true};
    frame.items = {ContainerItem {QStringLiteral("coin"), QStringLiteral("a copper coin"), true, 39},
                   ContainerItem {QStringLiteral("candle"), QStringLiteral("a beeswax candle"), true, 1}};
    return frame;
}

std::vector<Kind> kinds(WorldState& world, RoomViewState& room, ShellState& shell)
{
    std::vector<Kind> all;
    all.push_back({"container",
                   [&world] { world.containerSession = ContainerSession {QUuid::createUuid(), chest(), {}, {}}; },
                   [&world] { world.containerSession = std::nullopt; }});
    all.push_back({"examine",
                   [&world] {
                       world.examineSession =
                           ExamineSession {QUuid::createUuid(), QStringLiteral("priest"), QStringLiteral("A priest"),
                                           SessionPhase::content(QStringLiteral("A calm priest in grey robes."))};
                   },
                   [&world] { world.examineSession = std::nullopt; }});
    all.push_back({"reading",
                   [&world] {
                       world.readingSession = ReadingSession {QUuid::createUuid(), QStringLiteral("A worn sign"),
                                                              SessionPhase::content(QStringLiteral("Welcome to Oskvale."))};
                   },
                   [&world] { world.readingSession = std::nullopt; }});
    all.push_back({"player information",
                   [&world] {
                       world.fingerSession = FingerSession {
                           QUuid::createUuid(), QStringLiteral("Mira"),
                           FingerSession::Phase::content({QStringLiteral("Mira the Wanderer"), QStringLiteral("Level 12 ranger")})};
                   },
                   [&world] { world.fingerSession = std::nullopt; }});
    all.push_back({"help", [&room] { room.showHelp = true; }, [&room] { room.showHelp = false; }});
    all.push_back({"quest log", [&room] { room.showQuestLog = true; }, [&room] { room.showQuestLog = false; }});
    all.push_back({"group", [&room] { room.showGroupPanel = true; }, [&room] { room.showGroupPanel = false; }});
    all.push_back({"group chat", [&room] { room.showGroupChat = true; }, [&room] { room.showGroupChat = false; }});
    all.push_back({"bank", [&room] { room.showBank = true; }, [&room] { room.showBank = false; }});
    all.push_back({"private message", [&room] { room.whisperTarget = WhisperTarget::forName(QStringLiteral("Mira")); },
                   [&room] { room.whisperTarget = std::nullopt; }});
    all.push_back({"give",
                   [&room] {
                       ScenePC mira;
                       mira.playerId = QStringLiteral("p1");
                       mira.name = QStringLiteral("Mira");
                       room.giveTarget = mira;
                   },
                   [&room] { room.giveTarget = std::nullopt; }});
    all.push_back({"block", [&room] { room.blockTargetName = QStringLiteral("Mira"); },
                   [&room] { room.blockTargetName = std::nullopt; }});
    all.push_back({"report", [&room] { room.reportTarget = ReportTarget {QStringLiteral("Mira")}; },
                   [&room] { room.reportTarget = std::nullopt; }});
    all.push_back({"talk",
                   [&room] {
                       NPCChatTarget target;
                       target.keyword = QStringLiteral("priest");
                       target.name = QStringLiteral("a priest");
                       room.talkTarget = target;
                   },
                   [&room] { room.talkTarget = std::nullopt; }});
    all.push_back({"settings", [&shell] { shell.showSettings = true; }, [&shell] { shell.showSettings = false; }});
    return all;
}

bool waitForSheets(SheetHost* host, int count)
{
    return heardeffect::waitFor([host, count] { return host->count() == count; }, kWaitLimitMs);
}

double median(std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    const size_t middle = samples.size() / 2;
    return samples.size() % 2 ? samples[middle] : (samples[middle - 1] + samples[middle]) / 2.0;
}

// `count` things the chest never held before: every seventh one is fixed, the others
// takeable, some of them several.
ContainerFrame chestOf(int count, int round)
{
    ContainerFrame frame = chest();
    frame.items.clear();
    for (int i = 0; i < count; ++i) {
        frame.items << ContainerItem {QStringLiteral("trinket%1x%2").arg(round).arg(i),
                                      QStringLiteral("a brass trinket, number %1").arg(i), i % 7 != 6, 1 + i % 3};
    }
    return frame;
}

// Whether the sheet shows `count` rows, each below the one before it, none of them empty.
bool rowsLaidOut(const SheetHost* host, int count)
{
    const Sheet* sheet = host->topSheet();
    if (!sheet)
        return false;
    QList<const QWidget*> rows;
    for (const QWidget* widget : sheet->findChildren<QWidget*>()) {
        if (widget->objectName().startsWith(QLatin1String("container_item_")) && widget->isVisible())
            rows << widget;
    }
    if (rows.size() != count)
        return false;
    std::sort(rows.begin(), rows.end(), [](const QWidget* a, const QWidget* b) { return a->y() < b->y(); });
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (rows.at(i)->height() <= 0 || (i > 0 && rows.at(i)->y() < rows.at(i - 1)->geometry().bottom()))
            return false;
    }
    return true;
}

// The milliseconds the event loop is held by one frame of `count` new things arriving
// while the chest's sheet shows its two rows, until the sheet has laid them out; -1 when
// it never does.
double newRowsFrameMs(WorldState& world, SheetHost* host, int count, int round)
{
    world.containerSession = ContainerSession {QUuid::createUuid(), chest(), {}, {}};
    if (!waitForSheets(host, 1) || !rowsLaidOut(host, 2))
        return -1;
    runFor(kOpenSettle);
    const QList<ServerEvent> frame {ContainerEvent {chestOf(count, round)}};
    QElapsedTimer clock;
    clock.start();
    world.handle(frame);
    // What the frame queued (a layout, a paint) holds the loop too, however soon it runs.
    QCoreApplication::sendPostedEvents();
    qint64 heldNs = clock.nsecsElapsed();
    bool laidOut = false;
    for (int turn = 0; turn < 100 && !(laidOut = rowsLaidOut(host, count)); ++turn) {
        clock.restart();
        QCoreApplication::processEvents();
        heldNs += clock.nsecsElapsed();
    }
    world.containerSession = std::nullopt;
    waitForSheets(host, 0);
    runFor(kCloseSettle);
    return laidOut ? double(heldNs) / 1e6 : -1;
}

// The container figures: the median over the runs of each size.
bool reportNewRowsFrames(WorldState& world, SheetHost* host, int runs)
{
    for (const int count : {50, 500}) {
        std::vector<double> held;
        for (int round = 0; round < runs; ++round) {
            const double ms = newRowsFrameMs(world, host, count, round);
            if (ms < 0) {
                std::fprintf(stderr, "the sheet never laid out %d new rows\n", count);
                return false;
            }
            held.push_back(ms);
        }
        std::printf("container frame of %d new things: fastest %.1f ms, slowest %.1f ms\n", count,
                    bench::percentile(held, 0.0), bench::percentile(held, 100.0));
        const std::string name = "container_frame_" + std::to_string(count) + "_new_ms";
        bench::report(name.c_str(), median(held), "ms");
    }
    return true;
}

struct Figures {
    std::vector<double> open;
    std::vector<double> close;
    bool reached = true;
};

int run(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString sink = bench::privateSoundSink();
    if (sink.isEmpty())
        return EXIT_FAILURE;
    const int runs = bench::intArgument(QCoreApplication::arguments(), QStringLiteral("--runs"), 10, 1, 1000);

    GameLayoutRig rig;
    GameLayout& layout = rig.make(QSize(1180, 760));
    auto* roomView = qobject_cast<RoomView*>(layout.roomView());
    SheetHost* host = layout.sheetHost();
    if (!roomView || !host) {
        std::fprintf(stderr, "the game screen has no room view or sheet host\n");
        return EXIT_FAILURE;
    }
    if (QCoreApplication::arguments().contains(QStringLiteral("--container-frames"))) {
        runFor(kSettle);
        return reportNewRowsFrames(rig.sample.world, host, runs) ? EXIT_SUCCESS : EXIT_FAILURE;
    }
    std::vector<Kind> all = kinds(rig.sample.world, roomView->state(), rig.state);

    heardgaps::ControlAndRecorder listener;
    const auto perRun = kOpenSettle + kCloseSettle + 1s;
    if (!listener.start(sink, kSettle * 2 + perRun * runs * qint64(all.size()) + 10s))
        return EXIT_FAILURE;
    SystemAudioBackend backend;
    std::unique_ptr<AudioPlayer> music = backend.createPlayer(heardgaps::musicTone(), AudioRole::music);
    const auto opened = [&backend] { return backend.hasOutput(); };
    if (!music || !heardeffect::waitFor(opened, heardeffect::kOpenPatienceMs)) {
        std::fprintf(stderr, "the audio output could not be opened\n");
        return EXIT_FAILURE;
    }
    music->setLooping(true);
    music->play();
    runFor(kSettle);

    heardgaps::EventLoopWatch watch;
    qint64 longestOverall = 0;
    std::vector<Figures> figures(all.size());
    for (int round = 0; round < runs; ++round) {
        for (size_t k = 0; k < all.size(); ++k) {
            if (!figures[k].reached)
                continue;
            watch.restart();
            all[k].open();
            if (!waitForSheets(host, 1)) {
                figures[k].reached = false;
                all[k].close();
                waitForSheets(host, 0);
                runFor(kCloseSettle);
                continue;
            }
            runFor(kOpenSettle);
            figures[k].open.push_back(double(watch.longestMs()));
            longestOverall = std::max(longestOverall, watch.longestMs());
            watch.restart();
            all[k].close();
            const bool closed = waitForSheets(host, 0);
            runFor(kCloseSettle);
            figures[k].close.push_back(double(watch.longestMs()));
            longestOverall = std::max(longestOverall, watch.longestMs());
            if (!closed) {
                std::fprintf(stderr, "the %s sheet did not close\n", all[k].name);
                return EXIT_FAILURE;
            }
        }
    }
    watch.stop();
    runFor(kSettle);
    music->pause();
    runFor(500ms);

    const std::optional<heardgaps::Heard> heard = listener.heard();
    if (!heard)
        return EXIT_FAILURE;

    for (size_t k = 0; k < all.size(); ++k) {
        const Figures& kind = figures[k];
        if (!kind.reached || kind.open.empty()) {
            std::printf("open %s: not reached\n", all[k].name);
            continue;
        }
        std::printf("open %s: longest stall %.0f ms, median %.0f ms\n", all[k].name,
                    bench::percentile(kind.open, 100.0), median(kind.open));
        std::printf("close %s: longest stall %.0f ms, median %.0f ms\n", all[k].name,
                    bench::percentile(kind.close, 100.0), median(kind.close));
    }
    std::fflush(stdout);
    bench::report("sheets_runs", runs, "runs");
    bench::report("sheets_main_thread_longest_stall", double(longestOverall), "ms");
    heardgaps::report(*heard);
    return reportNewRowsFrames(rig.sample.world, host, runs) ? EXIT_SUCCESS : EXIT_FAILURE;
}

} // namespace

int main(int argc, char** argv)
{
    // Ends as the client does, past the sound system's exit-time teardown.
    endProcess(run(argc, argv));
}

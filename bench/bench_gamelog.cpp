// The game log under load: one server line appended to a log of 500 entries (the model,
// the row's rendering and layout, the scroll and the paint), and a flood of 10,000 lines
// delivered as fast as a socket would, measured as the longest gap between frames.
//   bench_gamelog [--capped-only]   (the append at the scrollback's cap alone, for profiling)
#include "BenchHarness.h"

#include "core/FakeClock.h"
#include "support/TempSettings.h"
#include "ui/game/OutputLogCanvas.h"
#include "ui/game/OutputLogView.h"
#include "world/WorldState.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <vector>

namespace {

constexpr int kLogSize = 500;
constexpr int kAppends = 2000;
constexpr int kFloodLines = 10000;
// Lines per socket read in the flood: a busy server batches a few lines per message.
constexpr int kLinesPerRead = 8;

QString serverLine(int i)
{
    switch (i % 4) {
    case 0: return QStringLiteral("<span class='cy'>Maren</span> says, 'Fresh bread, %1 coins!'").arg(i);
    case 1: return QStringLiteral("You could {cmd:buy%20bread}buy some bread{/cmd} here, line %1.").arg(i);
    case 2:
        return QStringLiteral("<span class='cr'>The rat</span> bites you hard. <span class='cg'>You parry</span> "
                              "and strike back with a long, sweeping blow that wraps onto a second line %1.")
            .arg(i);
    default: return QStringLiteral("A pigeon pecks at the cobbles (%1).").arg(i);
    }
}

void appendBenchmark(WorldState& world, FakeScheduler& scheduler, OutputLogView& view)
{
    std::vector<double> samples;
    samples.reserve(kAppends);
    for (int i = 0; i < kAppends; ++i) {
        samples.push_back(bench::timeMicros([&] {
            world.appendOutput(OutputType::plain(), serverLine(i));
            scheduler.advance(OutputLogView::kScrollDelay);
            view.canvas()->repaint();
        }));
    }
    bench::report("gamelog_append_500_median", bench::percentile(samples, 50) / 1000.0, "ms");
    bench::report("gamelog_append_500_p99", bench::percentile(samples, 99) / 1000.0, "ms");
}

// The scrollback held at its 8 MiB cap by long entries, then ordinary lines appended with
// a long one among every eight, so that the log stays at its cap and old entries leave.
void cappedAppendBenchmark(WorldState& world, FakeScheduler& scheduler, OutputLogView& view)
{
    const QString longEntry = QStringLiteral("A long listing line of the scrollback. ")
                                  .repeated(int(WorldState::kMaxOutputEntryBytes / qsizetype(sizeof(QChar)) / 40));
    while (world.outputLog->size() < 2 || world.outputLog->first().id == 0)
        world.appendOutput(OutputType::paged(), longEntry);
    scheduler.advance(OutputLogView::kScrollDelay);
    view.canvas()->repaint();
    std::vector<double> samples;
    samples.reserve(kAppends);
    for (int i = 0; i < kAppends; ++i) {
        const QString line = i % 8 ? serverLine(i) : longEntry;
        samples.push_back(bench::timeMicros([&] {
            world.appendOutput(OutputType::plain(), line);
            scheduler.advance(OutputLogView::kScrollDelay);
            view.canvas()->repaint();
        }));
    }
    bench::report("gamelog_append_at_8mib_cap_median", bench::percentile(samples, 50) / 1000.0, "ms");
    bench::report("gamelog_append_at_8mib_cap_p99", bench::percentile(samples, 99) / 1000.0, "ms");
}

// The same with a log of its own.
void cappedAppendBenchmark(FakeScheduler& scheduler, TempSettings& settings)
{
    WorldState world(scheduler, settings.settings());
    OutputLogView view(world, scheduler);
    view.resize(720, 360);
    view.setExpanded(true);
    view.show();
    QCoreApplication::processEvents();
    cappedAppendBenchmark(world, scheduler, view);
}

void floodBenchmark(WorldState& world, OutputLogView& view)
{
    QElapsedTimer clock;
    clock.start();
    qint64 lastFrame = 0;
    qint64 longest = 0;
    int frames = 0;
    QTimer frameTimer;
    frameTimer.setInterval(16);
    QObject::connect(&frameTimer, &QTimer::timeout, &view, [&] {
        view.canvas()->repaint();
        const qint64 now = clock.elapsed();
        longest = std::max(longest, now - lastFrame);
        lastFrame = now;
        ++frames;
    });
    frameTimer.start();
    int delivered = 0;
    // Each read is one queued event, as socket notifications arrive.
    std::function<void()> read = [&] {
        for (int i = 0; i < kLinesPerRead && delivered < kFloodLines; ++i, ++delivered)
            world.appendOutput(OutputType::plain(), serverLine(delivered));
        if (delivered < kFloodLines)
            QMetaObject::invokeMethod(&view, read, Qt::QueuedConnection);
    };
    QMetaObject::invokeMethod(&view, read, Qt::QueuedConnection);
    while (delivered < kFloodLines)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    // One last frame after the flood.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    view.canvas()->repaint();
    longest = std::max(longest, clock.elapsed() - lastFrame);
    bench::report("gamelog_flood_10000_total", static_cast<double>(clock.elapsed()), "ms");
    bench::report("gamelog_flood_10000_frames", frames, "frames");
    bench::report("gamelog_flood_10000_longest_frame_gap", static_cast<double>(longest), "ms");
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const bool cappedOnly = QCoreApplication::arguments().contains(QStringLiteral("--capped-only"));
    FakeScheduler scheduler;
    TempSettings settings;
    if (cappedOnly) {
        cappedAppendBenchmark(scheduler, settings);
        return 0;
    }
    WorldState world(scheduler, settings.settings());
    OutputLogView view(world, scheduler);
    view.resize(720, 360);
    view.setExpanded(true);
    view.show();
    for (int i = 0; i < kLogSize; ++i)
        world.appendOutput(OutputType::plain(), serverLine(i));
    QCoreApplication::processEvents();
    appendBenchmark(world, scheduler, view);

    cappedAppendBenchmark(scheduler, settings);

    // The flood scrolls on the real event loop's timers.
    TimerScheduler realTime;
    WorldState floodWorld(realTime, settings.settings());
    OutputLogView floodView(floodWorld, realTime);
    floodView.resize(720, 360);
    floodView.show();
    for (int i = 0; i < kLogSize; ++i)
        floodWorld.appendOutput(OutputType::plain(), serverLine(i));
    QCoreApplication::processEvents();
    floodBenchmark(floodWorld, floodView);
    return 0;
}

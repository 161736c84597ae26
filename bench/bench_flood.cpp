// The whole game window, idle and under a flood: the real root view signs in to the demo
// world on a scripted server and stands in the square with a rat. First the share of one
// core the window takes over 10 s while its scene and mini-map animate, and while it is
// hidden. Then the server sends bursts of 10,000 and 50,000 messages, a quarter of them
// combat lines, as fast as its socket takes them. Everything runs as in the client: the
// connection's message path, the world model, the log, the scene, the combat bar and
// the panels. Printed per burst: the longest stall of the event loop (the longest gap
// between two turns, seen by a 1 ms timer), the time until the last line is in the log,
// the resident memory before, at the end and 5 s later, and its peak growth while the burst
// was sent and taken (the server's copy of it included). The server runs on a thread
// of its own so that its writing is not counted. With --row-characters N every message is
// a row of N letters ("é" with --wide, two bytes each on the wire), and a burst that
// drops the connection on the way says so.
//
//   bench_flood [--no-combat] [--lines N] [--row-characters N [--wide]] [--idle-only]
//               [--flood-only] [--slow-events MS]
//   (QT_QPA_PLATFORM=offscreen works)
#include "BenchHarness.h"
#include "DemoSession.h"

#include "app/ContentView.h"
#include "app/ShellServices.h"
#include "audio/FakeAudioBackend.h"
#include "connection/ConnectionState.h"
#include "connection/LaunchFlags.h"
#include "connection/MemorySecretStore.h"
#include "core/Clock.h"
#include "support/ScriptedServer.h"
#include "support/ServerScript.h"
#include "support/TempSettings.h"
#include "ui/scene/SceneView.h"
#include "world/ServerText.h"
#include "world/WorldState.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <ctime>
#include <unistd.h>

#include <functional>
#include <memory>

namespace {

using bench::residentMiB;
using bench::runFor;
using bench::runUntil;
using bench::ServerThread;
using bench::StallProbe;

constexpr int kSettleMs = 2000;
constexpr int kAfterMs = 5000;
constexpr int kTimeoutMs = 600000;
constexpr int kCpuWindowMs = 10000;

double processCpuSeconds()
{
    timespec spent {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &spent);
    return static_cast<double>(spent.tv_sec) + static_cast<double>(spent.tv_nsec) / 1e9;
}

// One line of the flood: chat, a link, a combat line, a plain line, in turn.
QString floodLine(int i, bool combat)
{
    switch (i % 4) {
    case 0: return QStringLiteral("<span class='say_other'>Mara says, 'Fresh bread, %1 coins!'</span>").arg(i);
    case 1: return QStringLiteral("A pigeon lands on the fountain's rim (%1).").arg(i);
    case 2:
        if (combat)
            return QStringLiteral("<span class='hit_opponent'>You <span class='cr'>slash</span> a scrawny rat (%1).</span>").arg(i);
        return QStringLiteral("<span class='cg'>The wind</span> carries the smell of bread (%1).").arg(i);
    default: return QStringLiteral("Somewhere a bell rings the hour, a long and slow peal (%1).").arg(i);
    }
}

const QString kRatRoom = QStringLiteral(
    "<h1 class='room_title' zone='oskvale' roomid='square' map='10,9' exits='N E W'>Oskvale Village Square</h1>"
    "<data type='$roomactions'>{\"npcs\":[{\"keyword\":\"rat\",\"title\":\"a scrawny rat\",\"hpPct\":100}],"
    "\"objects\":[{\"keyword\":\"fountain\",\"type\":\"other\",\"flags\":[],\"title\":\"a mossy fountain\"}],"
    "\"doors\":[],\"player\":{\"profession\":2,\"level\":4,\"race\":1}}</data>"
    "Cobbles ring a mossy fountain. A rat bares its teeth.");

// The share of one core over a window of the real event loop.
double coreShare(int windowMs)
{
    const double start = processCpuSeconds();
    QElapsedTimer wall;
    wall.start();
    runFor(windowMs);
    return (processCpuSeconds() - start) / (static_cast<double>(wall.elapsed()) / 1000.0) * 100.0;
}

void idleBenchmark(ContentView& view)
{
    // The offscreen platform has no active window; the scene animates as in front.
    for (SceneView* scene : view.findChildren<SceneView*>())
        scene->setApplicationActive(true);
    runFor(kSettleMs);
    bench::report("game window CPU while animating (scene and mini-map)", coreShare(kCpuWindowMs), "% of a core");
    view.hide();
    runFor(kSettleMs);
    bench::report("game window CPU while hidden", coreShare(kCpuWindowMs), "% of a core");
    view.show();
    runFor(kSettleMs);
}

bool lastLineIs(const WorldState& world, const QString& text)
{
    const QList<OutputEntry>& log = world.outputLog.get();
    return !log.isEmpty() && plainDisplayText(log.last().html) == text;
}

// What a burst sends: its messages and how they read in the report.
struct Burst {
    bool combat = true;
    qsizetype rowCharacters = 0;
    QChar rowLetter = u'x';

    QString line(int i) const { return rowCharacters > 0 ? QString(rowCharacters, rowLetter) : floodLine(i, combat); }
    QString label(int lines) const
    {
        if (rowCharacters > 0)
            return QStringLiteral("%1 rows of %2 '%3'").arg(lines).arg(rowCharacters).arg(rowLetter);
        return QStringLiteral("%1 lines%2").arg(lines).arg(combat ? QString() : QStringLiteral(" no combat"));
    }
};

bool flood(ServerThread& server, ContentView& view, int lines, const Burst& burst, int round)
{
    WorldState& world = view.world();
    const QString label = burst.label(lines);
    const double before = residentMiB();
    QStringList texts;
    texts.reserve(lines + 1);
    for (int i = 0; i < lines; ++i)
        texts << burst.line(i);
    const QString last = QStringLiteral("End of flood %1.").arg(round);
    texts << last;
    // From here: the burst as the server sends it (its socket's copy counts) and as the
    // client takes it.
    const bool peakKnown = bench::resetPeakResident();
    const double peakBefore = residentMiB();

    StallProbe probe;
    QElapsedTimer clock;
    probe.start();
    clock.start();
    server.send(std::move(texts));
    const auto dropped = [&view] { return view.connectionState().status() != ConnectionStatus::connected; };
    if (!runUntil([&] { return lastLineIs(world, last) || dropped(); }, kTimeoutMs) || dropped()) {
        std::fprintf(stderr, "the flood did not reach the log%s\n", dropped() ? ": the connection was dropped" : " in time");
        return false;
    }
    const double elapsed = static_cast<double>(clock.elapsed());
    const double longest = probe.stop();
    const double atEnd = residentMiB();
    const double peakGrowth = bench::peakResidentMiB() - peakBefore;
    runFor(kAfterMs);
    const double after = residentMiB();
    const QByteArray name = label.toUtf8();
    bench::report((name + " longest stall").constData(), longest, "ms");
    bench::report((name + " until the last line is in the log").constData(), elapsed, "ms");
    if (peakKnown)
        bench::report((name + " peak memory growth").constData(), peakGrowth, "MiB");
    bench::report((name + " memory before").constData(), before, "MiB");
    bench::report((name + " memory at the end").constData(), atEnd, "MiB");
    bench::report((name + " memory 5 s later").constData(), after, "MiB");
    bench::report((name + " memory held 5 s later").constData(), after - before, "MiB");
    return true;
}

// With --slow-events MS, every outermost event delivery that takes longer is printed with
// its receiver and type, to see what a stall is made of.
class TimingApplication final : public QApplication {
public:
    using QApplication::QApplication;
    qint64 slowNs = -1;

    bool notify(QObject* receiver, QEvent* event) override
    {
        // Only the window's own thread: the server's has its own events.
        if (slowNs < 0 || m_depth > 0 || QThread::currentThread() != thread())
            return QApplication::notify(receiver, event);
        ++m_depth;
        QElapsedTimer clock;
        clock.start();
        const int type = event->type();
        const QByteArray kind = receiver->metaObject()->className();
        const QString name = receiver->objectName();
        const bool result = QApplication::notify(receiver, event);
        const qint64 spent = clock.nsecsElapsed();
        --m_depth;
        if (spent > slowNs)
            std::fprintf(stderr, "slow event: %.1f ms, type %d to %s '%s'\n", static_cast<double>(spent) / 1e6, type,
                         kind.constData(), qPrintable(name));
        return result;
    }

private:
    int m_depth = 0;
};

} // namespace

int main(int argc, char** argv)
{
    TimingApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    Burst burst;
    burst.combat = !arguments.contains(QStringLiteral("--no-combat"));
    if (const qsizetype at = arguments.indexOf(QStringLiteral("--row-characters")); at >= 0 && at + 1 < arguments.size())
        burst.rowCharacters = std::max(0, arguments.at(at + 1).toInt());
    if (arguments.contains(QStringLiteral("--wide")))
        burst.rowLetter = QChar(u'\u00e9');
    QList<int> sizes {10000, 50000};
    if (const qsizetype at = arguments.indexOf(QStringLiteral("--slow-events")); at >= 0 && at + 1 < arguments.size())
        app.slowNs = arguments.at(at + 1).toLongLong() * 1000000;
    if (const qsizetype at = arguments.indexOf(QStringLiteral("--lines")); at >= 0 && at + 1 < arguments.size())
        sizes = {arguments.at(at + 1).toInt()};

    bench::DemoWindow demo;
    if (!demo.served)
        return 1;
    ContentView& view = demo.view;
    bench::ServerThread& server = demo.server;

    WorldState& world = view.world();
    if (!bench::signInToDemo(view, [&world] { return !world.currentRoomTitle->isEmpty(); }))
        return 1;
    // A rat to fight, so that the combat lines have a target and the combat bar shows.
    server.send({kRatRoom});
    runUntil([&] { return world.currentRoomTitle.get() == QLatin1String("Oskvale Village Square"); }, 30000);
    runFor(kSettleMs);

    if (!arguments.contains(QStringLiteral("--flood-only")))
        idleBenchmark(view);
    if (arguments.contains(QStringLiteral("--idle-only")))
        return 0;
    int round = 0;
    for (const int lines : sizes) {
        if (!flood(server, view, lines, burst, ++round))
            return 1;
    }
    return 0;
}

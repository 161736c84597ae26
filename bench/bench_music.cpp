// Whether music plays on while the window's work holds up the main thread: a steady tone,
// played as music through the private sound server's null sink, and a control tone that a
// second program (paplay) plays on the same server, while the main thread is kept busy
// for a while at a time, as building a sheet, a resize or a new room does. A third program
// (parec) records the sink's monitor in stereo: the control sounds on the left channel
// only, so the right channel is the music and left minus right is the control. It prints
// the silent runs of each, the music's that fall where the control played on, and the
// longest the main thread was held up. The target is no music gap where the control has
// none. Run it as
//   tests/support/with-pulseaudio.sh build/bench/bench_music [--stalls N] [--stall-ms M]
// and, for a busy machine, with every core kept busy by other programs meanwhile.
#include "BenchHarness.h"
#include "HeardGaps.h"

#include "audio/SystemAudioBackend.h"
#include "core/ProcessEnd.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

using namespace std::chrono_literals;
using heardgaps::runFor;

constexpr std::chrono::milliseconds kSettle {1500};

// The main thread does the window's work and nothing else for the while.
void holdMainThread(std::chrono::milliseconds span)
{
    QElapsedTimer held;
    held.start();
    volatile quint64 work = 0;
    while (held.elapsed() < span.count())
        work = work + 1;
}

int run(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString sink = bench::privateSoundSink();
    if (sink.isEmpty())
        return EXIT_FAILURE;
    const QStringList arguments = QCoreApplication::arguments();
    const int stalls = bench::intArgument(arguments, QStringLiteral("--stalls"), 10, 1, 1000);
    const std::chrono::milliseconds stall {bench::intArgument(arguments, QStringLiteral("--stall-ms"), 700, 1, 10000)};
    const std::chrono::milliseconds between {bench::intArgument(arguments, QStringLiteral("--between-ms"), 500, 1, 10000)};

    heardgaps::ControlAndRecorder listener;
    if (!listener.start(sink, kSettle * 2 + (stall + between) * stalls + 3s))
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
    for (int round = 0; round < stalls; ++round) {
        holdMainThread(stall);
        runFor(between);
    }
    const qint64 longestStallMs = watch.longestMs();
    watch.stop();
    runFor(kSettle);
    music->pause();
    runFor(500ms);

    const std::optional<heardgaps::Heard> heard = listener.heard();
    if (!heard)
        return EXIT_FAILURE;

    bench::report("music_stalls", stalls, "stalls");
    bench::report("music_stall_asked", double(stall.count()), "ms");
    bench::report("music_main_thread_longest_stall", double(longestStallMs), "ms");
    heardgaps::report(*heard);
    return EXIT_SUCCESS;
}

} // namespace

int main(int argc, char** argv)
{
    // Ends as the client does, past the sound system's exit-time teardown.
    endProcess(run(argc, argv));
}

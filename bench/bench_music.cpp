// Whether music plays on while the window's work holds up the main thread: a steady tone,
// played as music through the private sound server's null sink while the main thread
// stalls 100 ms at a time, recorded from the sink's monitor. It prints the gaps heard
// there (runs of exact silence inside the tone): how many, the longest and their sum. The
// target is none. Run it as
//   tests/support/with-pulseaudio.sh build/bench/bench_music [--stalls N]
#include "BenchHarness.h"

#include "audio/SystemAudioBackend.h"
#include "core/ProcessEnd.h"
#include "support/HeardEffect.h"

#include <QCoreApplication>
#include <QMediaDevices>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <vector>

namespace {

using namespace std::chrono_literals;

constexpr int kRate = heardeffect::kRecordRate;
// A whole number of cycles in the one-second clip, so that it loops without a seam.
constexpr int kToneHz = 440;
constexpr float kToneLevel = 0.5f;
constexpr std::chrono::milliseconds kStall {100};
constexpr std::chrono::milliseconds kBetweenStalls {100};
constexpr std::chrono::milliseconds kSettle {500};
// Silence this long inside the tone is a gap; the tone itself is never zero for longer
// than a sample.
constexpr int kGapFrames = kRate / 1000;

PcmClip tone()
{
    std::vector<float> samples(static_cast<size_t>(kRate));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = kToneLevel * float(std::sin(2.0 * std::numbers::pi * kToneHz * double(i) / kRate));
    return PcmClip {kRate, std::move(samples)};
}

void runFor(std::chrono::milliseconds span)
{
    heardeffect::waitFor([] { return false; }, int(span.count()));
}

struct Gaps {
    int count = 0;
    double longestMs = 0;
    double totalMs = 0;
};

// Runs of exact silence between the first and the last sample of the tone.
Gaps gapsIn(const std::vector<qint16>& samples, qint64 first, qint64 last)
{
    Gaps gaps;
    qint64 run = 0;
    const auto close = [&] {
        if (run >= kGapFrames) {
            const double ms = double(run) * 1000.0 / kRate;
            ++gaps.count;
            gaps.longestMs = std::max(gaps.longestMs, ms);
            gaps.totalMs += ms;
        }
        run = 0;
    };
    for (qint64 f = first; f <= last; ++f) {
        if (samples[size_t(f)] == 0) {
            ++run;
        } else {
            close();
        }
    }
    close();
    return gaps;
}

int run(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString sink = bench::privateSoundSink();
    if (sink.isEmpty())
        return EXIT_FAILURE;
    const int stalls = bench::intArgument(QCoreApplication::arguments(), QStringLiteral("--stalls"), 20, 1, 1000);

    SystemAudioBackend backend(QMediaDevices::defaultAudioOutput());
    std::unique_ptr<AudioPlayer> music = backend.createPlayer(tone(), AudioRole::music);
    if (!music || !backend.hasOutput()) {
        std::fprintf(stderr, "the audio output could not be opened\n");
        return EXIT_FAILURE;
    }
    QElapsedTimer clock;
    clock.start();
    heardeffect::MonitorRecorder monitor(clock);
    monitor.start(sink);
    if (!heardeffect::waitFor([&monitor] { return monitor.frames() > kRate / 2; }, 5000)) {
        std::fprintf(stderr, "the sink's monitor recorded nothing\n");
        return EXIT_FAILURE;
    }
    music->setLooping(true);
    music->play();
    if (!heardeffect::waitFor([&monitor] { return monitor.firstLoud(0).has_value(); }, 5000)) {
        std::fprintf(stderr, "the music was never heard\n");
        return EXIT_FAILURE;
    }
    runFor(kSettle);
    for (int stall = 0; stall < stalls; ++stall) {
        // The window's work: the main thread does nothing else for the while.
        QThread::msleep(kStall.count());
        runFor(kBetweenStalls);
    }
    music->pause();
    const qint64 end = monitor.frames();
    heardeffect::waitFor([&monitor, end] { return monitor.frames() > end + kRate; }, 5000);

    const std::vector<qint16>& samples = monitor.samples();
    const qint64 first = *monitor.firstLoud(0);
    qint64 last = first;
    for (qint64 f = first; f < monitor.frames(); ++f) {
        if (samples[size_t(f)] != 0)
            last = f;
    }
    const Gaps gaps = gapsIn(samples, first, last);
    bench::report("music_stalls", stalls, "stalls");
    bench::report("music_heard", double(last - first) / kRate, "s");
    bench::report("music_gaps", gaps.count, "gaps");
    bench::report("music_gap_longest", gaps.longestMs, "ms");
    bench::report("music_gap_total", gaps.totalMs, "ms");
    return EXIT_SUCCESS;
}

} // namespace

int main(int argc, char** argv)
{
    // Ends as the client does, past the sound system's exit-time teardown.
    endProcess(run(argc, argv));
}

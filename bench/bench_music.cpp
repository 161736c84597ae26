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

#include "audio/SystemAudioBackend.h"
#include "core/ProcessEnd.h"
#include "support/HeardEffect.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMediaDevices>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <vector>

namespace {

using namespace std::chrono_literals;

constexpr int kMusicRate = heardeffect::kRecordRate;
// The recording's format: the null sink's own, so that nothing is resampled on the way.
constexpr int kRecordRate = 44100;
constexpr int kRecordChannels = 2;
// Whole numbers of cycles in one second, so that each tone loops without a seam.
constexpr int kMusicHz = 440;
constexpr int kControlHz = 660;
constexpr float kLevel = 0.3f;
constexpr std::chrono::milliseconds kSettle {1500};
constexpr std::chrono::milliseconds kWatchdog {5};
// A sample this close to zero is silence; both tones pass it within one sample.
constexpr int kQuiet = 2;
// Silence this long inside a tone is a gap.
constexpr int kGapFrames = kRecordRate / 1000;
// A music gap this near a control gap is the server's, not the client's.
constexpr int kNearFrames = kRecordRate / 100;

PcmClip musicTone()
{
    std::vector<float> samples(static_cast<size_t>(kMusicRate));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = kLevel * float(std::sin(2.0 * std::numbers::pi * kMusicHz * double(i) / kMusicRate));
    return PcmClip {kMusicRate, std::move(samples)};
}

// A stereo WAV file of the control tone on the left channel, silence on the right.
bool writeControl(const QString& path, std::chrono::milliseconds length)
{
    const auto frames = quint32(qint64(kRecordRate) * length.count() / 1000);
    const quint32 dataBytes = frames * kRecordChannels * 2;
    QByteArray wav;
    const auto put32 = [&wav](quint32 v) { for (int i = 0; i < 4; ++i) wav.append(char((v >> (8 * i)) & 0xff)); };
    const auto put16 = [&wav](quint16 v) { wav.append(char(v & 0xff)); wav.append(char(v >> 8)); };
    wav.append("RIFF");
    put32(36 + dataBytes);
    wav.append("WAVEfmt ");
    put32(16);
    put16(1);
    put16(kRecordChannels);
    put32(kRecordRate);
    put32(kRecordRate * kRecordChannels * 2);
    put16(kRecordChannels * 2);
    put16(16);
    wav.append("data");
    put32(dataBytes);
    for (quint32 f = 0; f < frames; ++f) {
        const auto left = qint16(32767.0 * kLevel * std::sin(2.0 * std::numbers::pi * kControlHz * double(f) / kRecordRate));
        put16(quint16(left));
        put16(0);
    }
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(wav) == wav.size();
}

void runFor(std::chrono::milliseconds span)
{
    heardeffect::waitFor([] { return false; }, int(span.count()));
}

// The main thread does the window's work and nothing else for the while.
void holdMainThread(std::chrono::milliseconds span)
{
    QElapsedTimer held;
    held.start();
    volatile quint64 work = 0;
    while (held.elapsed() < span.count())
        work = work + 1;
}

struct Run {
    qint64 first;
    qint64 length;
};

struct Gaps {
    std::vector<Run> runs;
    double longestMs() const
    {
        qint64 longest = 0;
        for (const Run& run : runs)
            longest = std::max(longest, run.length);
        return double(longest) * 1000.0 / kRecordRate;
    }
    double totalMs() const
    {
        qint64 total = 0;
        for (const Run& run : runs)
            total += run.length;
        return double(total) * 1000.0 / kRecordRate;
    }
};

// Runs of silence in one signal between `first` and `last`.
template <typename Sample>
Gaps gapsIn(Sample sample, qint64 first, qint64 last)
{
    Gaps gaps;
    qint64 start = -1;
    for (qint64 f = first; f <= last + 1; ++f) {
        const bool quiet = f <= last && std::abs(sample(f)) <= kQuiet;
        if (quiet && start < 0)
            start = f;
        if (!quiet && start >= 0) {
            if (f - start >= kGapFrames)
                gaps.runs.push_back({start, f - start});
            start = -1;
        }
    }
    return gaps;
}

bool near(const Run& run, const Gaps& others)
{
    return std::any_of(others.runs.cbegin(), others.runs.cend(), [&run](const Run& other) {
        return other.first <= run.first + run.length + kNearFrames && run.first <= other.first + other.length + kNearFrames;
    });
}

// The first and last frame where `sample` sounds.
template <typename Sample>
std::pair<qint64, qint64> soundingSpan(Sample sample, qint64 frames)
{
    qint64 first = -1;
    qint64 last = -1;
    for (qint64 f = 0; f < frames; ++f) {
        if (std::abs(sample(f)) > heardeffect::kLoud) {
            if (first < 0)
                first = f;
            last = f;
        }
    }
    return {first, last};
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

    QTemporaryDir scratch;
    const QString controlPath = scratch.filePath(QStringLiteral("control.wav"));
    const QString recordingPath = scratch.filePath(QStringLiteral("monitor.raw"));
    const auto span = kSettle * 2 + (stall + between) * stalls + 3s;
    if (!scratch.isValid() || !writeControl(controlPath, span)) {
        std::fprintf(stderr, "the control tone could not be written\n");
        return EXIT_FAILURE;
    }

    QProcess recorder;
    recorder.setStandardOutputFile(recordingPath);
    recorder.start(QStringLiteral("parec"),
                   {QStringLiteral("--device=%1.monitor").arg(sink), QStringLiteral("--raw"),
                    QStringLiteral("--format=s16le"), QStringLiteral("--channels=%1").arg(kRecordChannels),
                    QStringLiteral("--rate=%1").arg(kRecordRate), QStringLiteral("--latency-msec=10")});
    QProcess control;
    control.start(QStringLiteral("paplay"), {controlPath});
    if (!recorder.waitForStarted(5000) || !control.waitForStarted(5000)) {
        std::fprintf(stderr, "parec or paplay did not start\n");
        return EXIT_FAILURE;
    }

    SystemAudioBackend backend(QMediaDevices::defaultAudioOutput());
    std::unique_ptr<AudioPlayer> music = backend.createPlayer(musicTone(), AudioRole::music);
    if (!music || !backend.hasOutput()) {
        std::fprintf(stderr, "the audio output could not be opened\n");
        return EXIT_FAILURE;
    }
    music->setLooping(true);
    music->play();
    runFor(kSettle);

    // The longest the event loop went without turning, from a timer that should fire every
    // few milliseconds.
    QElapsedTimer beat;
    beat.start();
    qint64 longestStallMs = 0;
    QTimer watchdog;
    watchdog.setTimerType(Qt::PreciseTimer);
    QObject::connect(&watchdog, &QTimer::timeout, &watchdog, [&beat, &longestStallMs] {
        longestStallMs = std::max(longestStallMs, beat.restart());
    });
    watchdog.start(kWatchdog);
    for (int round = 0; round < stalls; ++round) {
        holdMainThread(stall);
        runFor(between);
    }
    watchdog.stop();
    runFor(kSettle);
    music->pause();
    runFor(500ms);
    control.kill();
    recorder.kill();
    control.waitForFinished(2000);
    recorder.waitForFinished(2000);

    QFile file(recordingPath);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "the recording could not be read\n");
        return EXIT_FAILURE;
    }
    const QByteArray bytes = file.readAll();
    const auto* samples = reinterpret_cast<const qint16*>(bytes.constData());
    const qint64 frames = bytes.size() / qsizetype(sizeof(qint16) * kRecordChannels);
    const auto musicAt = [samples](qint64 f) { return int(samples[f * kRecordChannels + 1]); };
    const auto controlAt = [samples](qint64 f) { return int(samples[f * kRecordChannels]) - int(samples[f * kRecordChannels + 1]); };
    const auto [musicFirst, musicLast] = soundingSpan(musicAt, frames);
    const auto [controlFirst, controlLast] = soundingSpan(controlAt, frames);
    if (musicFirst < 0 || controlFirst < 0) {
        std::fprintf(stderr, "the music or the control was never heard\n");
        return EXIT_FAILURE;
    }
    // Where both were meant to sound.
    const qint64 first = std::max(musicFirst, controlFirst);
    const qint64 last = std::min(musicLast, controlLast);
    const Gaps musicGaps = gapsIn(musicAt, first, last);
    const Gaps controlGaps = gapsIn(controlAt, first, last);
    int alone = 0;
    for (const Run& gap : musicGaps.runs)
        alone += near(gap, controlGaps) ? 0 : 1;

    bench::report("music_stalls", stalls, "stalls");
    bench::report("music_stall_asked", double(stall.count()), "ms");
    bench::report("music_main_thread_longest_stall", double(longestStallMs), "ms");
    bench::report("music_heard", double(last - first) / kRecordRate, "s");
    bench::report("music_gaps", double(musicGaps.runs.size()), "gaps");
    bench::report("music_gap_longest", musicGaps.longestMs(), "ms");
    bench::report("music_gap_total", musicGaps.totalMs(), "ms");
    bench::report("control_gaps", double(controlGaps.runs.size()), "gaps");
    bench::report("control_gap_longest", controlGaps.longestMs(), "ms");
    bench::report("music_gaps_where_control_played", alone, "gaps");
    return EXIT_SUCCESS;
}

} // namespace

int main(int argc, char** argv)
{
    // Ends as the client does, past the sound system's exit-time teardown.
    endProcess(run(argc, argv));
}

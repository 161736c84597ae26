#pragma once

// What the music benchmarks share: a steady music tone, a control tone that a second
// program (paplay) plays on the same sound server, a recording of the sink's monitor by a
// third (parec), and the silent runs of each found in that recording. The control sounds
// on the left channel only, so the right channel is the music and left minus right is the
// control.
#include "BenchHarness.h"
#include "audio/WavCodec.h"
#include "support/HeardEffect.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <optional>
#include <utility>
#include <vector>

namespace heardgaps {

constexpr int kMusicRate = heardeffect::kRecordRate;
// The recording's format: the null sink's own, so that nothing is resampled on the way.
constexpr int kRecordRate = 44100;
constexpr int kRecordChannels = 2;
// Whole numbers of cycles in one second, so that each tone loops without a seam.
constexpr int kMusicHz = 440;
constexpr int kControlHz = 660;
constexpr float kLevel = 0.3f;
// A sample this close to zero is silence; both tones pass it within one sample.
constexpr int kQuiet = 2;
// Silence this long inside a tone is a gap.
constexpr int kGapFrames = kRecordRate / 1000;
// A music gap this near a control gap is the server's, not the client's.
constexpr int kNearFrames = kRecordRate / 100;

inline PcmClip musicTone()
{
    std::vector<float> samples(static_cast<size_t>(kMusicRate));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = kLevel * float(std::sin(2.0 * std::numbers::pi * kMusicHz * double(i) / kMusicRate));
    return PcmClip {kMusicRate, std::move(samples)};
}

// A stereo WAV file of the control tone on the left channel, silence on the right.
inline bool writeControl(const QString& path, std::chrono::milliseconds length)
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

inline void runFor(std::chrono::milliseconds span)
{
    heardeffect::waitFor([] { return false; }, int(span.count()));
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

inline bool near(const Run& run, const Gaps& others)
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

// What the recording held where both tones were meant to sound.
struct Heard {
    double seconds = 0.0;
    Gaps music;
    Gaps control;
    // The music's gaps with no gap of the control near them: the client's own.
    int musicAlone = 0;
};

// The control tone and the recorder, from start() until heard() reads the recording.
// The figures of what was heard, the same for every bench that listens.
inline void report(const Heard& heard)
{
    bench::report("music_heard", heard.seconds, "s");
    bench::report("music_gaps", double(heard.music.runs.size()), "gaps");
    bench::report("music_gap_longest", heard.music.longestMs(), "ms");
    bench::report("music_gap_total", heard.music.totalMs(), "ms");
    bench::report("control_gaps", double(heard.control.runs.size()), "gaps");
    bench::report("control_gap_longest", heard.control.longestMs(), "ms");
    bench::report("music_gaps_where_control_played", heard.musicAlone, "gaps");
}

class ControlAndRecorder {
public:
    ~ControlAndRecorder() { stop(); }

    // Plays the control for `span` on the server of `sink` and records its monitor.
    bool start(const QString& sink, std::chrono::milliseconds span)
    {
        m_controlPath = m_scratch.filePath(QStringLiteral("control.wav"));
        m_recordingPath = m_scratch.filePath(QStringLiteral("monitor.raw"));
        if (!m_scratch.isValid() || !writeControl(m_controlPath, span)) {
            std::fprintf(stderr, "the control tone could not be written\n");
            return false;
        }
        m_recorder.setStandardOutputFile(m_recordingPath);
        m_recorder.start(QStringLiteral("parec"),
                         {QStringLiteral("--device=%1.monitor").arg(sink), QStringLiteral("--raw"),
                          QStringLiteral("--format=s16le"), QStringLiteral("--channels=%1").arg(kRecordChannels),
                          QStringLiteral("--rate=%1").arg(kRecordRate), QStringLiteral("--latency-msec=10")});
        m_control.start(QStringLiteral("paplay"), {m_controlPath});
        if (!m_recorder.waitForStarted(5000) || !m_control.waitForStarted(5000)) {
            std::fprintf(stderr, "parec or paplay did not start\n");
            return false;
        }
        return true;
    }

    void stop()
    {
        if (m_control.state() != QProcess::NotRunning) {
            m_control.kill();
            m_control.waitForFinished(2000);
        }
        if (m_recorder.state() != QProcess::NotRunning) {
            m_recorder.kill();
            m_recorder.waitForFinished(2000);
        }
    }

    // Stops both programs and finds the gaps of each tone; none, with a word on standard
    // error, when the recording is missing or either tone was never heard.
    std::optional<Heard> heard()
    {
        stop();
        QFile file(m_recordingPath);
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "the recording could not be read\n");
            return std::nullopt;
        }
        const QByteArray bytes = file.readAll();
        const auto* samples = reinterpret_cast<const qint16*>(bytes.constData());
        const qint64 frames = bytes.size() / qsizetype(sizeof(qint16) * kRecordChannels);
        const auto musicAt = [samples](qint64 f) { return int(samples[f * kRecordChannels + 1]); };
        const auto controlAt = [samples](qint64 f) {
            return int(samples[f * kRecordChannels]) - int(samples[f * kRecordChannels + 1]);
        };
        const auto [musicFirst, musicLast] = soundingSpan(musicAt, frames);
        const auto [controlFirst, controlLast] = soundingSpan(controlAt, frames);
        if (musicFirst < 0 || controlFirst < 0) {
            std::fprintf(stderr, "the music or the control was never heard\n");
            return std::nullopt;
        }
        // Where both were meant to sound.
        const qint64 first = std::max(musicFirst, controlFirst);
        const qint64 last = std::min(musicLast, controlLast);
        Heard result;
        result.seconds = double(last - first) / kRecordRate;
        result.music = gapsIn(musicAt, first, last);
        result.control = gapsIn(controlAt, first, last);
        for (const Run& gap : result.music.runs)
            result.musicAlone += near(gap, result.control) ? 0 : 1;
        return result;
    }

private:
    QTemporaryDir m_scratch;
    QString m_controlPath;
    QString m_recordingPath;
    QProcess m_recorder;
    QProcess m_control;
};

// The longest the event loop went without turning, from a timer that should fire every
// few milliseconds; restart() begins a new measure.
class EventLoopWatch {
public:
    explicit EventLoopWatch(std::chrono::milliseconds every = std::chrono::milliseconds(5))
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { m_longestMs = std::max(m_longestMs, m_beat.restart()); });
        m_timer.start(every);
        m_beat.start();
    }
    void restart()
    {
        m_longestMs = 0;
        m_beat.restart();
    }
    // The longest gap since restart(), counting the one still open.
    qint64 longestMs() const { return std::max(m_longestMs, m_beat.elapsed()); }
    void stop() { m_timer.stop(); }

private:
    QTimer m_timer;
    QElapsedTimer m_beat;
    qint64 m_longestMs = 0;
};

} // namespace heardgaps

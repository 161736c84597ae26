#pragma once

#include "audio/AudioBackend.h"
#include "audio/SoundEngine.h"
#include "audio/SystemAudioBackend.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QString>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

// Hearing what the client plays: the effect "hit" played through the default output of
// the private sound server of tests/support/with-pulseaudio.sh, recorded from the
// monitor of its sink. Shared by the sound tests and the sound benchmark.
namespace heardeffect {

constexpr int kRecordRate = 22050;
// A recorded sample this loud is sound, not silence or dither.
constexpr int kLoud = 1000;
// The client's output opens on a thread of its own, soon after its first player is made.
constexpr int kOpenPatienceMs = 5000;

// Records a sink of the private sound server through its monitor (parec), noting when
// each frame arrived on the test's clock. The sink had taken a frame from its streams by
// the time the frame arrives here, so that time bounds when it sounded from above.
class MonitorRecorder final {
public:
    explicit MonitorRecorder(const QElapsedTimer& clock)
        : m_clock(clock)
    {
        QObject::connect(&m_parec, &QProcess::readyReadStandardOutput, &m_parec, [this] { take(); });
    }
    ~MonitorRecorder()
    {
        m_parec.kill();
        m_parec.waitForFinished(2000);
    }

    void start(const QString& sink)
    {
        m_parec.start(QStringLiteral("parec"),
                      {QStringLiteral("--device=%1.monitor").arg(sink), QStringLiteral("--raw"),
                       QStringLiteral("--format=s16le"), QStringLiteral("--channels=1"),
                       QStringLiteral("--rate=%1").arg(kRecordRate), QStringLiteral("--latency-msec=10")});
    }

    qint64 frames() const { return qint64(m_samples.size()); }
    const std::vector<qint16>& samples() const { return m_samples; }
    // The test clock's time, in ns, at which frame `frame` had arrived; -1 before it has.
    qint64 arrivedAtNs(qint64 frame) const
    {
        const auto chunk = std::upper_bound(m_chunkEnds.cbegin(), m_chunkEnds.cend(), frame,
                                            [](qint64 f, const Chunk& c) { return f < c.endFrame; });
        return chunk == m_chunkEnds.cend() ? -1 : chunk->arrivedNs;
    }

    // The first frame at or after `from` louder than kLoud, if any.
    std::optional<qint64> firstLoud(qint64 from) const
    {
        for (auto f = size_t(std::max<qint64>(from, 0)); f < m_samples.size(); ++f) {
            if (std::abs(int(m_samples[f])) >= kLoud)
                return qint64(f);
        }
        return std::nullopt;
    }

private:
    void take()
    {
        const qint64 nowNs = m_clock.nsecsElapsed();
        m_pending += m_parec.readAllStandardOutput();
        const qsizetype whole = m_pending.size() / qsizetype(sizeof(qint16));
        const auto* data = reinterpret_cast<const qint16*>(m_pending.constData());
        m_samples.insert(m_samples.end(), data, data + whole);
        m_pending.remove(0, whole * qsizetype(sizeof(qint16)));
        if (whole > 0)
            m_chunkEnds.push_back({qint64(m_samples.size()), nowNs});
    }

    struct Chunk {
        qint64 endFrame;
        qint64 arrivedNs;
    };

    const QElapsedTimer& m_clock;
    QProcess m_parec;
    QByteArray m_pending;
    std::vector<qint16> m_samples;
    std::vector<Chunk> m_chunkEnds;
};

// What was heard of one effect.
struct Heard {
    // From the play call to the arrival of its first loud sample from the sink.
    double latencyMs = 0;
    // How long it sounded (a busy machine may stretch it with a gap).
    double spanMs = 0;
    int peak = 0;
};

// Runs the event loop until `done` or `limitMs` has passed; whether `done`. The loop
// sleeps until something happens, so the recording is read the moment it arrives.
template <typename Done>
bool waitFor(Done done, int limitMs)
{
    QElapsedTimer waited;
    waited.start();
    QEventLoop loop;
    QTimer look;
    look.setInterval(5);
    QObject::connect(&look, &QTimer::timeout, &loop, &QEventLoop::quit);
    look.start();
    while (!done()) {
        if (waited.elapsed() >= limitMs)
            return false;
        loop.exec();
    }
    return true;
}

// When the silent looping voice starts: settled before the effect, or in the same moment,
// as the first music of a session starts with the sound of the event that brought it.
enum class HumStarts { before, withTheEffect };

// Plays the effect once on `sink`, from quiet or over a silent looping voice of the role
// `hum` (a long effect keeps the effects' stream running; quiet music its own), and
// listens for up to `patienceMs`; the error when the output or the recording failed or
// nothing was heard.
inline std::variant<Heard, QString> hear(const QString& sink, std::optional<AudioRole> hum, int patienceMs,
                                         HumStarts humStarts = HumStarts::before)
{
    SystemAudioBackend backend;
    SoundEngine sound(backend);
    sound.prepare();
    if (!waitFor([&backend] { return backend.hasOutput(); }, kOpenPatienceMs))
        return QStringLiteral("the audio output could not be opened");
    std::unique_ptr<AudioPlayer> loop =
        backend.createPlayer(PcmClip {kRecordRate, std::vector<float>(kRecordRate, 0.0f)}, hum.value_or(AudioRole::effect));
    if (!loop)
        return QStringLiteral("no player for the silent loop");

    QElapsedTimer clock;
    clock.start();
    MonitorRecorder recorder(clock);
    recorder.start(sink);
    if (hum) {
        loop->setLooping(true);
        if (humStarts == HumStarts::before)
            loop->play();
    }
    // A settled recording (and output) before the event.
    if (!waitFor([&recorder] { return recorder.frames() > kRecordRate / 2; }, 5000))
        return QStringLiteral("the sink's monitor recorded nothing");
    if (recorder.firstLoud(0))
        return QStringLiteral("the sink was loud before the effect");

    const qint64 eventNs = clock.nsecsElapsed();
    if (hum && humStarts == HumStarts::withTheEffect)
        loop->play();
    sound.play(SoundEngine::Effect::hit);
    if (!waitFor([&recorder] { return recorder.firstLoud(0).has_value(); }, patienceMs))
        return QStringLiteral("nothing was heard within %1 ms").arg(patienceMs);
    // The rest of the effect, and quiet after it.
    waitFor([&recorder] { return recorder.frames() > *recorder.firstLoud(0) + kRecordRate / 4; }, 3000);

    const qint64 first = *recorder.firstLoud(0);
    const std::vector<qint16>& samples = recorder.samples();
    qint64 last = first;
    Heard heard;
    for (qint64 f = first; f < recorder.frames(); ++f) {
        const int level = std::abs(int(samples[size_t(f)]));
        heard.peak = std::max(heard.peak, level);
        if (level >= kLoud)
            last = f;
    }
    heard.spanMs = double(last - first) * 1000.0 / kRecordRate;
    heard.latencyMs = double(recorder.arrivedAtNs(first) - eventNs) / 1e6;
    return heard;
}

} // namespace heardeffect

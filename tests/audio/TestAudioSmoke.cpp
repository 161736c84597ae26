#include "audio/MusicEngine.h"
#include "audio/SoundEngine.h"
#include "audio/SystemAudioBackend.h"
#include "core/Clock.h"
#include "support/SkipOrFail.h"
#include "support/SoundServerTestMain.h"

#include <QElapsedTimer>
#include <QMediaDevices>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <vector>

using namespace std::chrono_literals;

namespace {

constexpr int kRecordRate = 22050;
// A recorded sample this loud is sound, not silence or dither.
constexpr int kLoud = 1000;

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

} // namespace

// The real output: an effect and a track reach the device, and an effect is heard soon
// after the game plays it. Runs against the private sound server of
// tests/support/with-pulseaudio.sh, whose null sink the test records.
class TestAudioSmoke final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void playsAnEffectAndATrack()
    {
        const QAudioDevice device = QMediaDevices::defaultAudioOutput();
        if (device.isNull())
            LARKSPIRE_SKIP_OR_FAIL("no audio output on this machine");
        SystemAudioBackend backend(device);
        SoundEngine sound(backend);
        MusicEngine music(backend, TimerScheduler::instance());
        sound.prepare();
        music.prepare();
        if (!backend.hasOutput())
            LARKSPIRE_SKIP_OR_FAIL("the audio output could not be opened");
        QVERIFY(sound.hasPlayer(SoundEngine::Effect::hit));
        QVERIFY(music.hasPlayer(MusicEngine::Track::town));

        QElapsedTimer timer;
        timer.start();
        sound.play(SoundEngine::Effect::hit);
        music.playMusic(QStringLiteral("field"));
        music.setDucked(true);
        // Playing only flips voices of the running mixer: it never waits for the device.
        QVERIFY2(timer.elapsed() < 10, qPrintable(QString::number(timer.elapsed())));

        const qint64 before = backend.framesPlayed();
        QTRY_VERIFY_WITH_TIMEOUT(backend.framesPlayed() > before + 4000, 5000);
        QVERIFY(backend.hasOutput());
    }

    // The time from the game playing `hit` to its first sample on the sink: from quiet,
    // when the play starts the stream, and while the output streams (a silent loop keeps
    // it going, as quiet music would).
    void effectIsHeardSoonAfterItsEvent_data()
    {
        QTest::addColumn<bool>("streaming");
        QTest::addRow("from quiet") << false;
        QTest::addRow("while streaming") << true;
    }
    void effectIsHeardSoonAfterItsEvent()
    {
        QFETCH(bool, streaming);
        const QString sink = qEnvironmentVariable("LARKSPIRE_TEST_SINK");
        if (qEnvironmentVariableIsEmpty("LARKSPIRE_PRIVATE_PULSEAUDIO") || sink.isEmpty())
            LARKSPIRE_SKIP_OR_FAIL("needs the private sound server of tests/support/with-pulseaudio.sh");
        if (QStandardPaths::findExecutable(QStringLiteral("parec")).isEmpty())
            LARKSPIRE_SKIP_OR_FAIL("parec is not installed (pulseaudio-utils)");
        SystemAudioBackend backend(QMediaDevices::defaultAudioOutput());
        SoundEngine sound(backend);
        sound.prepare();
        QVERIFY(backend.hasOutput());
        std::unique_ptr<AudioPlayer> hum = backend.createPlayer(PcmClip {kRecordRate, std::vector<float>(kRecordRate, 0.0f)});
        QVERIFY(hum);

        QElapsedTimer clock;
        clock.start();
        MonitorRecorder recorder(clock);
        recorder.start(sink);
        if (streaming) {
            hum->setLooping(true);
            hum->play();
        }
        // A settled recording (and output) before the event.
        QTRY_VERIFY_WITH_TIMEOUT(recorder.frames() > kRecordRate / 2, 5000);
        QVERIFY(!recorder.firstLoud(0));

        const qint64 eventNs = clock.nsecsElapsed();
        sound.play(SoundEngine::Effect::hit);
        QTRY_VERIFY_WITH_TIMEOUT(recorder.firstLoud(0) && recorder.frames() > *recorder.firstLoud(0) + kRecordRate / 4, 3000);

        // The effect itself: its length of sound (a busy machine may stretch it with a gap)
        // at about its level, then quiet.
        const qint64 first = *recorder.firstLoud(0);
        const std::vector<qint16>& samples = recorder.samples();
        qint64 last = first;
        int peak = 0;
        for (qint64 f = first; f < recorder.frames(); ++f) {
            const int level = std::abs(int(samples[size_t(f)]));
            peak = std::max(peak, level);
            if (level >= kLoud)
                last = f;
        }
        const double spanMs = double(last - first) * 1000.0 / kRecordRate;
        QVERIFY2(spanMs > 90 && spanMs < 250, qPrintable(QStringLiteral("sounded for %1 ms").arg(spanMs)));
        QVERIFY2(peak > 16000, qPrintable(QStringLiteral("peak %1").arg(peak)));

        const double latencyMs = double(recorder.arrivedAtNs(first) - eventNs) / 1e6;
        qInfo("first sample of the effect on the sink %.1f ms after its event", latencyMs);
        QVERIFY2(latencyMs < 100, qPrintable(QStringLiteral("heard after %1 ms").arg(latencyMs)));
    }
};

LARKSPIRE_SOUND_SERVER_TEST_MAIN(TestAudioSmoke)
#include "TestAudioSmoke.moc"

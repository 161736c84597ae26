#include "audio/AudioSystem.h"
#include "audio/OutputFeeder.h"
#include "audio/SystemAudioBackend.h"
#include "core/FakeClock.h"
#include "support/SkipOrFail.h"
#include "support/SoundServerTestMain.h"
#include "support/TempSettings.h"

#include <QElapsedTimer>
#include <QMediaDevices>
#include <QTest>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <vector>

using namespace std::chrono_literals;

namespace {

using Effect = SoundEngine::Effect;

constexpr int kRate = 22050;

qint64 framesFor(std::chrono::milliseconds span)
{
    return qint64(kRate) * span.count() / 1000;
}

// An output that plays what it was given in virtual time, the way a sound server does: its
// queue drains at the sample rate as the scheduler's clock moves, but a stream starts, and
// after running dry starts again, only once the queue holds `prebuf` frames. It keeps every
// frame written and when each was heard.
class FakeSink final : public PcmSink {
public:
    FakeSink(FakeScheduler& scheduler, qint64 prebuf)
        : m_scheduler(scheduler)
        , m_prebuf(prebuf)
    {
        m_format.setSampleRate(kRate);
        m_format.setChannelCount(1);
        m_format.setSampleFormat(QAudioFormat::Int16);
    }

    QAudioFormat format() const override { return m_format; }
    qint64 queuedFrames() const override
    {
        drain();
        return qint64(m_samples.size()) - m_played;
    }
    qint64 freeFrames() const override { return framesFor(SystemAudioBackend::kDeviceBuffer) - queuedFrames(); }
    void write(const QByteArray& pcm) override
    {
        drain();
        const qint64 frames = pcm.size() / m_format.bytesPerFrame();
        const auto* samples = reinterpret_cast<const qint16*>(pcm.constData());
        m_samples.insert(m_samples.end(), samples, samples + frames);
        writes.append(frames);
        if (!m_running && queuedFrames() >= m_prebuf) {
            m_running = true;
            m_starts.push_back({m_played, m_scheduler.clock().monotonicMs()});
        }
    }

    bool isRunning() const
    {
        drain();
        return m_running;
    }
    qint64 framesWritten() const { return qint64(m_samples.size()); }
    // The server lost its queue (the feeder was late): it waits for its pre-buffer again.
    void runDry()
    {
        drain();
        m_played = qint64(m_samples.size());
        m_running = false;
    }
    // The server holds what is queued and waits for its pre-buffer.
    void hold()
    {
        drain();
        m_running = false;
    }
    // Virtual time at which the first frame louder than `threshold` written at or after
    // `fromFrame` was heard; -1 when none has been heard yet.
    qint64 firstLoudHeardAtMs(qint64 fromFrame, int threshold = 1000) const
    {
        drain();
        for (qint64 f = std::max<qint64>(fromFrame, 0); f < m_played; ++f) {
            if (std::abs(int(m_samples[size_t(f)])) >= threshold)
                return heardAtMs(f);
        }
        return -1;
    }

    // Frames the output played that it was not given (a gap the listener hears).
    mutable qint64 underrun = 0;
    QList<qint64> writes;

private:
    struct Start {
        qint64 frame;
        qint64 ms;
    };

    qint64 heardAtMs(qint64 frame) const
    {
        const Start* start = nullptr;
        for (const Start& s : m_starts) {
            if (s.frame <= frame)
                start = &s;
        }
        return start ? start->ms + (frame - start->frame) * 1000 / kRate : -1;
    }

    // Plays on from where the present run started, up to the clock's now.
    void drain() const
    {
        if (!m_running)
            return;
        const Start& run = m_starts.back();
        const qint64 reached = run.frame + (m_scheduler.clock().monotonicMs() - run.ms) * kRate / 1000;
        const auto written = qint64(m_samples.size());
        if (reached < written) {
            m_played = std::max(m_played, reached);
            return;
        }
        // Ran dry: a gap, then the stream waits for its pre-buffer again.
        underrun += reached - written;
        m_played = written;
        m_running = false;
    }

    FakeScheduler& m_scheduler;
    QAudioFormat m_format;
    qint64 m_prebuf;
    mutable qint64 m_played = 0;
    mutable bool m_running = false;
    std::vector<qint16> m_samples;
    std::vector<Start> m_starts;
};

struct Output {
    FakeScheduler scheduler;
    TempSettings settings;
    FakeSink* sink = nullptr;
    SystemAudioBackend* backend = nullptr;
    std::unique_ptr<AudioSystem> audio;

    explicit Output(bool sound = true, bool music = true, qint64 prebuf = 0)
    {
        settings->setValue(AudioSystem::kSoundKey, sound);
        settings->setValue(AudioSystem::kMusicKey, music);
        auto fake = std::make_unique<FakeSink>(scheduler, prebuf);
        sink = fake.get();
        auto system = std::make_unique<SystemAudioBackend>(std::move(fake), scheduler);
        backend = system.get();
        audio = std::make_unique<AudioSystem>(settings.settings(), scheduler, std::move(system));
        audio->start();
    }

    // The queue ahead of the listener, sampled every millisecond for `span`.
    std::pair<qint64, qint64> leadRange(std::chrono::milliseconds span)
    {
        qint64 low = std::numeric_limits<qint64>::max();
        qint64 high = 0;
        for (auto t = 0ms; t < span; t += 1ms) {
            scheduler.advance(1ms);
            const qint64 queued = sink->queuedFrames();
            low = std::min(low, queued);
            high = std::max(high, queued);
        }
        return {low, high};
    }

    // After a start has filled the whole queue, it drains back to about the lead.
    bool keepsAShortLead(std::chrono::milliseconds span, QString* range)
    {
        scheduler.advance(SystemAudioBackend::kDeviceBuffer);
        const auto [low, high] = leadRange(span);
        *range = QStringLiteral("lead %1…%2 frames").arg(low).arg(high);
        return low >= framesFor(35ms) && high <= framesFor(60ms);
    }
};

// Pre-buffers a sound server may ask of a stream before it starts it, none of them known
// to the client: PulseAudio's default for the device queue asked for is one frame over
// the lead.
void prebufferRows()
{
    QTest::addColumn<qint64>("prebuf");
    QTest::addRow("none") << qint64(0);
    QTest::addRow("one frame over the lead") << framesFor(OutputFeeder::kLead) + 1;
    QTest::addRow("three quarters of the queue") << framesFor(SystemAudioBackend::kDeviceBuffer) * 3 / 4;
    QTest::addRow("the whole queue") << framesFor(SystemAudioBackend::kDeviceBuffer);
}

} // namespace

// The system output's feeding, in virtual time over a fake sound server: the stream starts
// with the first sound whatever pre-buffer the server wants, then keeps a short lead while
// something sounds, nothing at all while nothing does, and a clean start on the next sound.
class TestAudioOutput final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void leadStaysShortWhileMusicPlays_data() { prebufferRows(); }
    void leadStaysShortWhileMusicPlays()
    {
        QFETCH(qint64, prebuf);
        Output out(true, true, prebuf);
        QVERIFY(!out.backend->isFeeding()); // prepared, nothing started
        QVERIFY(out.sink->writes.isEmpty());
        out.audio->music().playMusic(QStringLiteral("field"));
        QVERIFY(out.backend->isFeeding());
        // The whole queue is written at once, so the server starts the stream now.
        QVERIFY(out.sink->isRunning());
        QCOMPARE(out.sink->queuedFrames(), framesFor(SystemAudioBackend::kDeviceBuffer));
        QString range;
        QVERIFY2(out.keepsAShortLead(3s, &range), qPrintable(range));
        QCOMPARE(out.sink->underrun, 0);
        QVERIFY(out.sink->isRunning());
    }

    void nothingStreamsWhileAllIsQuiet()
    {
        // Sound and music off from the start: the output is never fed.
        Output off(false, false);
        off.audio->sound().play(Effect::hit);
        off.audio->music().playMusic(QStringLiteral("field"));
        off.scheduler.advance(5s);
        QVERIFY(!off.backend->isFeeding());
        QVERIFY(off.sink->writes.isEmpty());

        // Music switched off while it plays: once the fade has paused it, feeding stops.
        Output out;
        out.audio->music().playMusic(QStringLiteral("field"));
        out.scheduler.advance(2s);
        out.audio->music().setEnabled(false);
        out.scheduler.advance(1s);
        QVERIFY(!out.backend->isFeeding());
        const qsizetype written = out.sink->writes.size();
        out.scheduler.advance(10s);
        QCOMPARE(out.sink->writes.size(), written);
        QCOMPARE(out.sink->queuedFrames(), 0);
    }

    void nextSoundRestartsCleanly_data() { prebufferRows(); }
    void nextSoundRestartsCleanly()
    {
        QFETCH(qint64, prebuf);
        Output out(true, false, prebuf);
        out.audio->sound().play(Effect::hit);
        QVERIFY(out.backend->isFeeding());
        QVERIFY(out.sink->isRunning());
        // The effect plays out, then the feeding stops by itself and the stream runs dry.
        out.scheduler.advance(3s);
        QVERIFY(!out.backend->isFeeding());
        QCOMPARE(out.sink->queuedFrames(), 0);
        QVERIFY(!out.sink->isRunning());
        const qsizetype written = out.sink->writes.size();

        // The next sound after a quiet spell starts the stream again at once, then the
        // ticks keep a short lead without a gap.
        out.scheduler.advance(5s);
        QCOMPARE(out.sink->writes.size(), written);
        const qint64 eventFrame = out.sink->framesWritten();
        const qint64 eventMs = out.scheduler.clock().monotonicMs();
        out.audio->sound().play(Effect::levelUp);
        QVERIFY(out.backend->isFeeding());
        QCOMPARE(out.sink->writes.size(), written + 1);
        QVERIFY(out.sink->isRunning());
        const qint64 underrunBefore = out.sink->underrun;
        QString range;
        QVERIFY2(out.keepsAShortLead(80ms, &range), qPrintable(range));
        QCOMPARE(out.sink->underrun, underrunBefore);
        QCOMPARE(out.sink->firstLoudHeardAtMs(eventFrame), eventMs);
    }

    // How soon an effect is heard after the game plays it: at once from quiet (it leads
    // the write that starts the stream), and within the lead and a tick while the output
    // streams (it joins the mix behind what is queued).
    void effectIsHeardSoonAfterItsEvent_data()
    {
        QTest::addColumn<qint64>("prebuf");
        QTest::addColumn<bool>("streaming");
        QTest::addColumn<qint64>("withinMs");
        const qint64 lead = OutputFeeder::kLead.count();
        const qint64 tick = OutputFeeder::kTick.count();
        const qint64 overLead = framesFor(OutputFeeder::kLead) + 1;
        const qint64 whole = framesFor(SystemAudioBackend::kDeviceBuffer);
        QTest::addRow("from quiet, no pre-buffer") << qint64(0) << false << qint64(0);
        QTest::addRow("from quiet, pre-buffer over the lead") << overLead << false << qint64(0);
        QTest::addRow("from quiet, pre-buffer of the whole queue") << whole << false << qint64(0);
        QTest::addRow("streaming, no pre-buffer") << qint64(0) << true << lead + tick;
        QTest::addRow("streaming, pre-buffer over the lead") << overLead << true << lead + tick;
        QTest::addRow("streaming, pre-buffer of the whole queue") << whole << true << lead + tick;
    }
    void effectIsHeardSoonAfterItsEvent()
    {
        QFETCH(qint64, prebuf);
        QFETCH(bool, streaming);
        QFETCH(qint64, withinMs);
        Output out(true, false, prebuf);
        // A silent loop keeps the output streaming, as quiet music would.
        std::unique_ptr<AudioPlayer> hum = out.backend->createPlayer(PcmClip {kRate, std::vector<float>(kRate, 0.0f)});
        QVERIFY(hum);
        if (streaming) {
            hum->setLooping(true);
            hum->play();
            out.scheduler.advance(1s + 3ms); // off the tick
            QVERIFY(out.sink->isRunning());
        }
        const qint64 eventFrame = out.sink->framesWritten();
        const qint64 eventMs = out.scheduler.clock().monotonicMs();
        out.audio->sound().play(Effect::hit);
        out.scheduler.advance(200ms);
        const qint64 heardMs = out.sink->firstLoudHeardAtMs(eventFrame);
        QVERIFY2(heardMs >= 0, "the effect was never heard");
        QVERIFY2(heardMs - eventMs <= withinMs, qPrintable(QStringLiteral("heard after %1 ms").arg(heardMs - eventMs)));
    }

    // The server stops a running stream: it lost its queue to a late feeder, or holds what
    // is queued until its pre-buffer is back. Either way the music goes on within a stall.
    void streamRestartsWhenTheServerStopsIt_data()
    {
        QTest::addColumn<qint64>("prebuf");
        QTest::addColumn<bool>("lost");
        const qint64 overLead = framesFor(OutputFeeder::kLead) + 1;
        const qint64 whole = framesFor(SystemAudioBackend::kDeviceBuffer);
        QTest::addRow("ran dry, no pre-buffer") << qint64(0) << true;
        QTest::addRow("ran dry, pre-buffer over the lead") << overLead << true;
        QTest::addRow("ran dry, pre-buffer of the whole queue") << whole << true;
        QTest::addRow("held, no pre-buffer") << qint64(0) << false;
        QTest::addRow("held, pre-buffer over the lead") << overLead << false;
        QTest::addRow("held, pre-buffer of the whole queue") << whole << false;
    }
    void streamRestartsWhenTheServerStopsIt()
    {
        QFETCH(qint64, prebuf);
        QFETCH(bool, lost);
        Output out(true, true, prebuf);
        out.audio->music().playMusic(QStringLiteral("field"));
        out.scheduler.advance(2s + 5ms);
        QVERIFY(out.sink->isRunning());
        const int startsBefore = out.backend->outputStarts();
        if (lost)
            out.sink->runDry();
        else
            out.sink->hold();
        const auto bound = (lost ? OutputFeeder::kTick : OutputFeeder::kStall) + 2 * OutputFeeder::kTick;
        for (auto t = 0ms; t < bound && !out.sink->isRunning(); t += 1ms)
            out.scheduler.advance(1ms);
        QVERIFY(out.sink->isRunning());
        QString range;
        QVERIFY2(out.keepsAShortLead(1s, &range), qPrintable(range));
        // One start with a whole queue where the server needed it, and no more once running.
        QCOMPARE(out.backend->outputStarts(), startsBefore + (lost || prebuf > framesFor(OutputFeeder::kLead) ? 1 : 0));
    }

    // The same on a real output (the null sink of the private sound server): the stream
    // starts with the first sound, keeps a short queue while a voice plays (a silent loop
    // here, as quiet music), and the feeding stops once nothing plays.
    void realOutputKeepsAShortQueue()
    {
        const QAudioDevice device = QMediaDevices::defaultAudioOutput();
        if (device.isNull())
            LARKSPIRE_SKIP_OR_FAIL("no audio output on this machine");
        SystemAudioBackend backend(device);
        SoundEngine sound(backend);
        sound.prepare();
        if (!backend.hasOutput())
            LARKSPIRE_SKIP_OR_FAIL("the audio output could not be opened");
        std::unique_ptr<AudioPlayer> hum = backend.createPlayer(PcmClip {kRate, std::vector<float>(kRate / 10, 0.0f)});
        QVERIFY(hum);
        QVERIFY(!backend.isFeeding());
        sound.play(Effect::hit);
        hum->setLooping(true);
        hum->play();
        QVERIFY(backend.isFeeding());
        const qint64 rate = backend.outputRate();
        // The first write fills the queue; the stream plays it down to the lead.
        const qint64 startMixed = backend.framesPlayed();
        QTRY_VERIFY_WITH_TIMEOUT(backend.queuedFrames() <= rate * OutputFeeder::kLead.count() / 1000, 1000);
        qint64 low = std::numeric_limits<qint64>::max();
        qint64 high = 0;
        QElapsedTimer span;
        span.start();
        while (span.elapsed() < 500) {
            QTest::qWait(3);
            // A busy machine may starve the stream once; the restart fills the queue again
            // and is counted below, not taken for a long queue.
            if (backend.outputStarts() == 1) {
                low = std::min(low, backend.queuedFrames());
                high = std::max(high, backend.queuedFrames());
            }
        }
        qInfo("queue while streaming %lld…%lld frames at %lld Hz; %d start(s)", low, high, rate, backend.outputStarts());
        const qint64 leadAndTick = rate * (OutputFeeder::kLead + OutputFeeder::kTick).count() / 1000;
        QVERIFY2(high <= leadAndTick, qPrintable(QStringLiteral("queue %1…%2").arg(low).arg(high)));
        QVERIFY2(backend.outputStarts() <= 2, qPrintable(QString::number(backend.outputStarts())));
        // The stream plays in about real time: not stalled, not flooded.
        const double mixedMs = double(backend.framesPlayed() - startMixed) * 1000.0 / double(rate);
        QVERIFY2(mixedMs > 250 && mixedMs < 800, qPrintable(QString::number(mixedMs)));

        hum->pause();
        QTRY_VERIFY_WITH_TIMEOUT(!backend.isFeeding(), 1000);
    }
};

LARKSPIRE_SOUND_SERVER_TEST_MAIN(TestAudioOutput)
#include "TestAudioOutput.moc"

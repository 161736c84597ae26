#include "audio/AudioSystem.h"
#include "audio/OutputFeeder.h"
#include "audio/SystemAudioBackend.h"
#include "core/FakeClock.h"
#include "support/TempSettings.h"

#include <QMediaDevices>
#include <QTest>

#include <algorithm>

using namespace std::chrono_literals;

namespace {

using Effect = SoundEngine::Effect;

constexpr int kRate = 22050;

qint64 framesFor(std::chrono::milliseconds span)
{
    return qint64(kRate) * span.count() / 1000;
}

// An output that plays what it was given in virtual time: its queue drains at the
// sample rate as the scheduler's clock moves. It records every write.
class FakeSink final : public PcmSink {
public:
    explicit FakeSink(FakeScheduler& scheduler)
        : m_scheduler(scheduler)
        , m_last(scheduler.clock().now())
    {
        m_format.setSampleRate(kRate);
        m_format.setChannelCount(1);
        m_format.setSampleFormat(QAudioFormat::Int16);
    }

    QAudioFormat format() const override { return m_format; }
    qint64 queuedFrames() const override
    {
        drain();
        return m_queued;
    }
    qint64 freeFrames() const override { return framesFor(SystemAudioBackend::kDeviceBuffer) - queuedFrames(); }
    void write(const QByteArray& pcm) override
    {
        drain();
        const qint64 frames = pcm.size() / m_format.bytesPerFrame();
        m_queued += frames;
        writes.append(frames);
    }

    // Frames a write ran dry for (the output heard silence it was not given).
    qint64 underrun = 0;
    QList<qint64> writes;

private:
    void drain() const
    {
        const QDateTime now = m_scheduler.clock().now();
        const qint64 played = framesFor(std::chrono::milliseconds(m_last.msecsTo(now)));
        m_last = now;
        if (played > m_queued && m_queued > 0)
            const_cast<FakeSink*>(this)->underrun += played - m_queued;
        m_queued = std::max<qint64>(0, m_queued - played);
    }

    FakeScheduler& m_scheduler;
    QAudioFormat m_format;
    mutable QDateTime m_last;
    mutable qint64 m_queued = 0;
};

struct Output {
    FakeScheduler scheduler;
    TempSettings settings;
    FakeSink* sink = nullptr;
    SystemAudioBackend* backend = nullptr;
    std::unique_ptr<AudioSystem> audio;

    Output(bool sound = true, bool music = true)
    {
        settings->setValue(AudioSystem::kSoundKey, sound);
        settings->setValue(AudioSystem::kMusicKey, music);
        auto fake = std::make_unique<FakeSink>(scheduler);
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
};

} // namespace

// The system output's feeding, in virtual time over a fake device: a short lead while
// something sounds, nothing at all while nothing does, and a clean start on the next sound.
class TestAudioOutput final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void leadStaysShortWhileMusicPlays()
    {
        Output out;
        QVERIFY(!out.backend->isFeeding()); // prepared, nothing started
        QVERIFY(out.sink->writes.isEmpty());
        out.audio->music().playMusic(QStringLiteral("field"));
        QVERIFY(out.backend->isFeeding());
        // The lead is written at once, so the track is heard within it.
        QCOMPARE(out.sink->queuedFrames(), framesFor(OutputFeeder::kLead));
        const auto [low, high] = out.leadRange(3s);
        QVERIFY2(low >= framesFor(35ms) && high <= framesFor(60ms),
                 qPrintable(QStringLiteral("lead %1…%2 frames").arg(low).arg(high)));
        QCOMPARE(out.sink->underrun, 0);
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

    void nextSoundRestartsCleanly()
    {
        Output out(true, false);
        out.audio->sound().play(Effect::hit);
        QVERIFY(out.backend->isFeeding());
        QCOMPARE(out.sink->queuedFrames(), framesFor(OutputFeeder::kLead));
        // The effect plays out, then the feeding stops by itself.
        out.scheduler.advance(3s);
        QVERIFY(!out.backend->isFeeding());
        QCOMPARE(out.sink->queuedFrames(), 0);
        const qsizetype written = out.sink->writes.size();

        // The next sound after a quiet spell: the lead at once, ticks again, no gap.
        out.scheduler.advance(5s);
        QCOMPARE(out.sink->writes.size(), written);
        out.audio->sound().play(Effect::levelUp);
        QVERIFY(out.backend->isFeeding());
        QCOMPARE(out.sink->writes.size(), written + 1);
        QCOMPARE(out.sink->queuedFrames(), framesFor(OutputFeeder::kLead));
        const qint64 underrunBefore = out.sink->underrun;
        const auto [low, high] = out.leadRange(200ms);
        QVERIFY2(low >= framesFor(35ms) && high <= framesFor(60ms),
                 qPrintable(QStringLiteral("lead %1…%2 frames").arg(low).arg(high)));
        QCOMPARE(out.sink->underrun, underrunBefore);
    }

    // The same on a real output where the machine has one (a null sink of the sound
    // server will do); skipped elsewhere.
    void realOutputKeepsAShortQueue()
    {
        const QAudioDevice device = QMediaDevices::defaultAudioOutput();
        if (device.isNull())
            QSKIP("no audio output on this machine");
        SystemAudioBackend backend(device);
        SoundEngine sound(backend);
        sound.prepare();
        if (!backend.hasOutput())
            QSKIP("the audio output could not be opened");
        QVERIFY(!backend.isFeeding());
        sound.play(Effect::hit);
        QVERIFY(backend.isFeeding());
        const qint64 deviceQueue = qint64(backend.outputRate()) * SystemAudioBackend::kDeviceBuffer.count() / 1000;
        for (int i = 0; i < 20; ++i) {
            QTest::qWait(10);
            QVERIFY(backend.queuedFrames() <= deviceQueue);
        }
        QTRY_VERIFY_WITH_TIMEOUT(!backend.isFeeding(), 5000);
    }
};

QTEST_GUILESS_MAIN(TestAudioOutput)
#include "TestAudioOutput.moc"

#include "RealTimeSink.h"

#include "audio/AudioSystem.h"
#include "audio/OutputFeeder.h"
#include "audio/SystemAudioBackend.h"
#include "core/FakeClock.h"
#include "support/SkipOrFail.h"
#include "support/SoundServerTestMain.h"
#include "support/TempSettings.h"

#include <QElapsedTimer>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <vector>

using namespace std::chrono_literals;

namespace {

using Effect = SoundEngine::Effect;

constexpr int kRate = 22050;
// A real output opens on its own thread soon after its first player is made.
constexpr int kOpenPatienceMs = 5000;

qint64 framesFor(std::chrono::milliseconds span)
{
    return qint64(kRate) * span.count() / 1000;
}

// Pre-buffers a sound server may ask of a stream before it starts it, none of them known
// to the client: PulseAudio's default for the device queue asked for is one frame over
// the lead.
enum class Prebuffer { none, overLead, threeQuarters, whole };

qint64 prebufferFrames(Prebuffer prebuffer, std::chrono::milliseconds lead, std::chrono::milliseconds queue)
{
    switch (prebuffer) {
    case Prebuffer::none:
        return 0;
    case Prebuffer::overLead:
        return framesFor(lead) + 1;
    case Prebuffer::threeQuarters:
        return framesFor(queue) * 3 / 4;
    case Prebuffer::whole:
        return framesFor(queue);
    }
    return 0;
}

// An output that plays what it was given in virtual time, the way a sound server does: its
// queue of `capacity` frames drains at the sample rate as the scheduler's clock moves, but
// a stream starts, and after running dry starts again, only once the queue holds `prebuf`
// frames. It keeps every frame written and when each was heard.
class FakeSink final : public PcmSink {
public:
    FakeSink(FakeScheduler& scheduler, qint64 prebuf, qint64 capacity)
        : m_scheduler(scheduler)
        , m_prebuf(prebuf)
        , m_capacity(capacity)
    {
        m_format.setSampleRate(kRate);
        m_format.setChannelCount(1);
        m_format.setSampleFormat(QAudioFormat::Int16);
    }

    ~FakeSink() override
    {
        if (m_closed)
            *m_closed = true;
    }

    // `closed` turns true when the backend lets go of the sink.
    void whenClosed(bool* closed) { m_closed = closed; }

    QAudioFormat format() const override { return m_format; }
    qint64 queuedFrames() const override
    {
        drain();
        return qint64(m_samples.size()) - m_played;
    }
    qint64 freeFrames() const override { return m_capacity - queuedFrames(); }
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
    qint64 m_capacity;
    bool* m_closed = nullptr;
    mutable qint64 m_played = 0;
    mutable bool m_running = false;
    std::vector<qint16> m_samples;
    std::vector<Start> m_starts;
};

// The two outputs of the system backend over fake sound servers: effects and music.
struct Output {
    FakeScheduler scheduler;
    TempSettings settings;
    FakeSink* sink = nullptr; // the effects'
    FakeSink* musicSink = nullptr;
    SystemAudioBackend* backend = nullptr;
    std::unique_ptr<AudioSystem> audio;

    explicit Output(bool sound = true, bool music = true, Prebuffer prebuffer = Prebuffer::none)
    {
        settings->setValue(AudioSystem::kSoundKey, sound);
        settings->setValue(AudioSystem::kMusicKey, music);
        auto effects = std::make_unique<FakeSink>(
            scheduler, prebufferFrames(prebuffer, SystemAudioBackend::kEffectLead, SystemAudioBackend::kEffectBuffer),
            framesFor(SystemAudioBackend::kEffectBuffer));
        auto tracks = std::make_unique<FakeSink>(
            scheduler, prebufferFrames(prebuffer, SystemAudioBackend::kMusicLead, SystemAudioBackend::kMusicBuffer),
            framesFor(SystemAudioBackend::kMusicBuffer));
        sink = effects.get();
        musicSink = tracks.get();
        auto system = std::make_unique<SystemAudioBackend>(std::move(effects), std::move(tracks), scheduler);
        backend = system.get();
        audio = std::make_unique<AudioSystem>(settings.settings(), scheduler, std::move(system));
        audio->start();
    }

    // The queue ahead of the listener, sampled every millisecond for `span`.
    std::pair<qint64, qint64> leadRange(FakeSink& on, std::chrono::milliseconds span)
    {
        qint64 low = std::numeric_limits<qint64>::max();
        qint64 high = 0;
        for (auto t = 0ms; t < span; t += 1ms) {
            scheduler.advance(1ms);
            const qint64 queued = on.queuedFrames();
            low = std::min(low, queued);
            high = std::max(high, queued);
        }
        return {low, high};
    }

    // After a start has filled the whole queue, it drains back to about the lead.
    bool keepsItsLead(AudioRole role, std::chrono::milliseconds span, QString* range)
    {
        const bool music = role == AudioRole::music;
        scheduler.advance(music ? SystemAudioBackend::kMusicBuffer : SystemAudioBackend::kEffectBuffer);
        const qint64 lead = framesFor(music ? SystemAudioBackend::kMusicLead : SystemAudioBackend::kEffectLead);
        const auto [low, high] = leadRange(music ? *musicSink : *sink, span);
        *range = QStringLiteral("lead %1…%2 frames").arg(low).arg(high);
        return low >= lead * 7 / 10 && high <= lead * 6 / 5;
    }
};

void prebufferRows()
{
    QTest::addColumn<Prebuffer>("prebuffer");
    QTest::addRow("none") << Prebuffer::none;
    QTest::addRow("one frame over the lead") << Prebuffer::overLead;
    QTest::addRow("three quarters of the queue") << Prebuffer::threeQuarters;
    QTest::addRow("the whole queue") << Prebuffer::whole;
}

} // namespace

// The system output's feeding, in virtual time over fake sound servers: a stream starts
// with the first sound whatever pre-buffer the server wants, then keeps its lead while
// something sounds (short for effects, long for music, each on its own stream), nothing at
// all while nothing does, and a clean start on the next sound.
class TestAudioOutput final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void musicKeepsALongLeadOnItsOwnStream_data() { prebufferRows(); }
    void musicKeepsALongLeadOnItsOwnStream()
    {
        QFETCH(Prebuffer, prebuffer);
        Output out(true, true, prebuffer);
        QVERIFY(!out.backend->isFeeding(AudioRole::music)); // prepared, nothing started
        QVERIFY(out.musicSink->writes.isEmpty());
        out.audio->music().playMusic(QStringLiteral("field"));
        QVERIFY(out.backend->isFeeding(AudioRole::music));
        // The whole queue is written at once, so the server starts the stream now.
        QVERIFY(out.musicSink->isRunning());
        QCOMPARE(out.musicSink->queuedFrames(), framesFor(SystemAudioBackend::kMusicBuffer));
        QString range;
        QVERIFY2(out.keepsItsLead(AudioRole::music, 3s, &range), qPrintable(range));
        QCOMPARE(out.musicSink->underrun, 0);
        QVERIFY(out.musicSink->isRunning());
        // The effects' stream is not fed for music.
        QVERIFY(!out.backend->isFeeding(AudioRole::effect));
        QVERIFY(out.sink->writes.isEmpty());
    }

    // The window's work holds up the main thread, and with it the feeder's ticks: music
    // plays on through every stall shorter than its lead, and effects keep a short lead.
    void musicPlaysOnWhileTheMainThreadStalls_data()
    {
        QTest::addColumn<std::chrono::milliseconds>("stall");
        QTest::addRow("60 ms") << 60ms;
        QTest::addRow("100 ms") << 100ms;
        QTest::addRow("200 ms") << 200ms;
    }
    void musicPlaysOnWhileTheMainThreadStalls()
    {
        QFETCH(std::chrono::milliseconds, stall);
        Output out(true, true, Prebuffer::overLead);
        out.audio->music().playMusic(QStringLiteral("field"));
        out.scheduler.advance(1s);
        const int starts = out.backend->outputStarts(AudioRole::music);
        for (int round = 0; round < 20; ++round) {
            out.scheduler.fakeClock().advance(stall); // nothing runs meanwhile
            QCOMPARE(out.musicSink->underrun, 0);
            out.scheduler.advance(100ms);
        }
        QCOMPARE(out.musicSink->underrun, 0);
        QVERIFY(out.musicSink->isRunning());
        QCOMPARE(out.backend->outputStarts(AudioRole::music), starts);
        // An effect over the music still goes out on its own short queue.
        out.audio->sound().play(Effect::levelUp);
        QString range;
        QVERIFY2(out.keepsItsLead(AudioRole::effect, 40ms, &range), qPrintable(range));
    }

    // Music fed from a thread of its own over an output that plays in real time: the main
    // thread held up for a second, three times over, is never heard, the output is topped
    // up as often as its long lead needs (not at the effects' pace), and it is written and
    // closed on that thread only.
    void musicIsFedFromItsOwnThread()
    {
        FakeScheduler scheduler;
        auto given = std::make_unique<RealTimeSink>(kRate, framesFor(SystemAudioBackend::kMusicBuffer));
        RealTimeSink& sink = *given;
        QThread* closedOn = nullptr;
        sink.whenClosed(&closedOn);
        {
            SystemAudioBackend backend(nullptr, std::move(given), scheduler, SystemAudioBackend::MusicFeed::ownThread);
            std::unique_ptr<AudioPlayer> music =
                backend.createPlayer(PcmClip {kRate, std::vector<float>(kRate, 0.25f)}, AudioRole::music);
            QVERIFY(music);
            QTRY_VERIFY_WITH_TIMEOUT(backend.hasOutput(), 5000);
            QVERIFY(!backend.isFeeding(AudioRole::music));
            music->setLooping(true);
            music->play();
            QTRY_VERIFY_WITH_TIMEOUT(backend.isFeeding(AudioRole::music), 5000);
            for (int round = 0; round < 3; ++round) {
                const qint64 before = sink.written();
                QThread::msleep(1000); // the main thread does nothing else meanwhile
                QVERIFY2(sink.written() - before >= kRate / 2, qPrintable(QString::number(sink.written() - before)));
                QTest::qWait(100);
            }
            QCOMPARE(sink.underrun(), 0);
            const int writesBefore = sink.writes();
            QTest::qWait(1000);
            const qint64 writes = sink.writes() - writesBefore;
            QVERIFY2(writes <= 2 * 1000 / SystemAudioBackend::kMusicTick.count(),
                     qPrintable(QStringLiteral("%1 writes in 1 s").arg(writes)));
            // Volume changes from the main thread reach the mix while it is fed.
            for (int step = 0; step <= 100; ++step) {
                music->setVolume(float(step % 2));
                QVERIFY(music->isPlaying());
            }
            music->pause();
            QTRY_VERIFY_WITH_TIMEOUT(!backend.isFeeding(AudioRole::music), 5000);
            QCOMPARE(sink.writesOnMainThread(), 0);
            backend.closeOutput();
            QVERIFY(closedOn);
            QVERIFY(closedOn != QThread::currentThread());
            QVERIFY(!backend.hasOutput());
            music->play(); // into nothing, and nothing opens it again
            QVERIFY(!backend.isFeeding(AudioRole::music));
        }
    }

    void nothingStreamsWhileAllIsQuiet()
    {
        // Sound and music off from the start: neither output is ever fed.
        Output off(false, false);
        off.audio->sound().play(Effect::hit);
        off.audio->music().playMusic(QStringLiteral("field"));
        off.scheduler.advance(5s);
        QVERIFY(!off.backend->isFeeding(AudioRole::effect));
        QVERIFY(!off.backend->isFeeding(AudioRole::music));
        QVERIFY(off.sink->writes.isEmpty());
        QVERIFY(off.musicSink->writes.isEmpty());

        // Music switched off while it plays: once the fade has paused it, feeding stops.
        Output out;
        out.audio->music().playMusic(QStringLiteral("field"));
        out.scheduler.advance(2s);
        out.audio->music().setEnabled(false);
        out.scheduler.advance(1s);
        QVERIFY(!out.backend->isFeeding(AudioRole::music));
        const qsizetype written = out.musicSink->writes.size();
        out.scheduler.advance(10s);
        QCOMPARE(out.musicSink->writes.size(), written);
        QCOMPARE(out.musicSink->queuedFrames(), 0);
        QVERIFY(out.sink->writes.isEmpty());
    }

    // The application closes the output before its window is torn down: both streams
    // close at once, the engines play on into nothing, and nothing opens them again.
    void closedOutputStaysClosed()
    {
        bool effectsClosed = false; // outlive the output
        bool musicClosed = false;
        Output out;
        out.sink->whenClosed(&effectsClosed);
        out.musicSink->whenClosed(&musicClosed);
        out.audio->music().playMusic(QStringLiteral("field"));
        out.audio->sound().play(Effect::hit);
        out.scheduler.advance(500ms);
        QVERIFY(out.backend->hasOutput());

        out.audio->closeOutput();
        QVERIFY(effectsClosed);
        QVERIFY(musicClosed);
        QVERIFY(!out.backend->hasOutput());
        out.audio->sound().play(Effect::levelUp);
        out.audio->music().playMusic(QStringLiteral("swamp"));
        out.scheduler.advance(3s);
        QVERIFY(!out.backend->isFeeding(AudioRole::effect));
        QVERIFY(!out.backend->isFeeding(AudioRole::music));
        QVERIFY(!out.backend->hasOutput());
    }

    void nextSoundRestartsCleanly_data() { prebufferRows(); }
    void nextSoundRestartsCleanly()
    {
        QFETCH(Prebuffer, prebuffer);
        Output out(true, false, prebuffer);
        out.audio->sound().play(Effect::hit);
        QVERIFY(out.backend->isFeeding(AudioRole::effect));
        QVERIFY(out.sink->isRunning());
        // The effect plays out, then the feeding stops by itself and the stream runs dry.
        out.scheduler.advance(3s);
        QVERIFY(!out.backend->isFeeding(AudioRole::effect));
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
        QVERIFY(out.backend->isFeeding(AudioRole::effect));
        QCOMPARE(out.sink->writes.size(), written + 1);
        QVERIFY(out.sink->isRunning());
        const qint64 underrunBefore = out.sink->underrun;
        QString range;
        QVERIFY2(out.keepsItsLead(AudioRole::effect, 80ms, &range), qPrintable(range));
        QCOMPARE(out.sink->underrun, underrunBefore);
        QCOMPARE(out.sink->firstLoudHeardAtMs(eventFrame), eventMs);
    }

    // How soon an effect is heard after the game plays it: at once from quiet (it leads
    // the write that starts the stream), within the lead and a tick while the effects'
    // stream runs (it joins the mix behind what is queued), and at once while music plays,
    // which has a stream of its own.
    void effectIsHeardSoonAfterItsEvent_data()
    {
        QTest::addColumn<Prebuffer>("prebuffer");
        QTest::addColumn<std::optional<AudioRole>>("hum");
        QTest::addColumn<qint64>("withinMs");
        const qint64 lead = SystemAudioBackend::kEffectLead.count();
        const qint64 tick = OutputFeeder::kTick.count();
        const std::optional<AudioRole> quiet;
        const std::optional<AudioRole> streaming = AudioRole::effect;
        const std::optional<AudioRole> music = AudioRole::music;
        QTest::addRow("from quiet, no pre-buffer") << Prebuffer::none << quiet << qint64(0);
        QTest::addRow("from quiet, pre-buffer over the lead") << Prebuffer::overLead << quiet << qint64(0);
        QTest::addRow("from quiet, pre-buffer of the whole queue") << Prebuffer::whole << quiet << qint64(0);
        QTest::addRow("streaming, no pre-buffer") << Prebuffer::none << streaming << lead + tick;
        QTest::addRow("streaming, pre-buffer over the lead") << Prebuffer::overLead << streaming << lead + tick;
        QTest::addRow("streaming, pre-buffer of the whole queue") << Prebuffer::whole << streaming << lead + tick;
        QTest::addRow("music plays, pre-buffer over the lead") << Prebuffer::overLead << music << qint64(0);
        QTest::addRow("music plays, pre-buffer of the whole queue") << Prebuffer::whole << music << qint64(0);
    }
    void effectIsHeardSoonAfterItsEvent()
    {
        QFETCH(Prebuffer, prebuffer);
        QFETCH(std::optional<AudioRole>, hum);
        QFETCH(qint64, withinMs);
        Output out(true, false, prebuffer);
        // A silent loop keeps its stream going, as a long effect or quiet music would.
        std::unique_ptr<AudioPlayer> loop =
            out.backend->createPlayer(PcmClip {kRate, std::vector<float>(kRate, 0.0f)}, hum.value_or(AudioRole::effect));
        QVERIFY(loop);
        if (hum) {
            loop->setLooping(true);
            loop->play();
            out.scheduler.advance(1s + 3ms); // off the tick
            QVERIFY((*hum == AudioRole::music ? out.musicSink : out.sink)->isRunning());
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
        QTest::addColumn<Prebuffer>("prebuffer");
        QTest::addColumn<bool>("lost");
        QTest::addRow("ran dry, no pre-buffer") << Prebuffer::none << true;
        QTest::addRow("ran dry, pre-buffer over the lead") << Prebuffer::overLead << true;
        QTest::addRow("ran dry, pre-buffer of the whole queue") << Prebuffer::whole << true;
        QTest::addRow("held, no pre-buffer") << Prebuffer::none << false;
        QTest::addRow("held, pre-buffer over the lead") << Prebuffer::overLead << false;
        QTest::addRow("held, pre-buffer of the whole queue") << Prebuffer::whole << false;
    }
    void streamRestartsWhenTheServerStopsIt()
    {
        QFETCH(Prebuffer, prebuffer);
        QFETCH(bool, lost);
        Output out(true, true, prebuffer);
        out.audio->music().playMusic(QStringLiteral("field"));
        out.scheduler.advance(2s + 5ms);
        QVERIFY(out.musicSink->isRunning());
        const int startsBefore = out.backend->outputStarts(AudioRole::music);
        if (lost)
            out.musicSink->runDry();
        else
            out.musicSink->hold();
        const auto tick = SystemAudioBackend::kMusicTick;
        const auto bound = (lost ? tick : std::max(tick, OutputFeeder::kStall)) + 2 * tick;
        for (auto t = 0ms; t < bound && !out.musicSink->isRunning(); t += 1ms)
            out.scheduler.advance(1ms);
        QVERIFY(out.musicSink->isRunning());
        QString range;
        QVERIFY2(out.keepsItsLead(AudioRole::music, 1s, &range), qPrintable(range));
        // One start with a whole queue where the server needed it, and no more once running.
        QCOMPARE(out.backend->outputStarts(AudioRole::music),
                 startsBefore + (lost || prebuffer != Prebuffer::none ? 1 : 0));
    }

    // Of the refills, the feeder answers only for those after the queue ran dry while it
    // kept its pace: not for one after its thread was held up past what it had queued (a
    // busy machine), nor for one after the server held the queue without playing it.
    void ownStartsLeaveOutWhatTheFeederCouldNotKeep()
    {
        Output out(true, true, Prebuffer::overLead);
        out.audio->music().playMusic(QStringLiteral("field"));
        out.scheduler.advance(2s + 5ms);
        QVERIFY(out.musicSink->isRunning());
        QCOMPARE(out.backend->outputOwnStarts(AudioRole::music), 1);
        const int starts = out.backend->outputStarts(AudioRole::music);

        out.scheduler.fakeClock().advance(SystemAudioBackend::kMusicBuffer + 100ms); // nothing runs meanwhile
        QVERIFY(!out.musicSink->isRunning());
        out.scheduler.advance(SystemAudioBackend::kMusicTick);
        QVERIFY(out.musicSink->isRunning());
        QCOMPARE(out.backend->outputStarts(AudioRole::music), starts + 1);
        QCOMPARE(out.backend->outputOwnStarts(AudioRole::music), 1);

        out.scheduler.advance(1s);
        out.musicSink->hold();
        for (auto t = 0ms; t < 1s && !out.musicSink->isRunning(); t += 1ms)
            out.scheduler.advance(1ms);
        QVERIFY(out.musicSink->isRunning());
        QCOMPARE(out.backend->outputStarts(AudioRole::music), starts + 2);
        QCOMPARE(out.backend->outputOwnStarts(AudioRole::music), 1);

        out.scheduler.advance(1s);
        out.musicSink->runDry();
        out.scheduler.advance(SystemAudioBackend::kMusicTick * 2);
        QVERIFY(out.musicSink->isRunning());
        QCOMPARE(out.backend->outputStarts(AudioRole::music), starts + 3);
        QCOMPARE(out.backend->outputOwnStarts(AudioRole::music), 2);
    }

    // The same on a real output (the null sink of the private sound server): the effects'
    // stream starts with the first sound, keeps a short queue while a voice plays (a silent
    // loop here, as a long effect), and the feeding stops once nothing plays.
    void realOutputKeepsAShortQueue()
    {
        SystemAudioBackend backend;
        SoundEngine sound(backend);
        sound.prepare();
        if (!QTest::qWaitFor([&] { return backend.hasOutput(); }, kOpenPatienceMs))
            LARKSPIRE_SKIP_OR_FAIL("the audio output could not be opened");
        std::unique_ptr<AudioPlayer> hum =
            backend.createPlayer(PcmClip {kRate, std::vector<float>(kRate / 10, 0.0f)}, AudioRole::effect);
        QVERIFY(hum);
        QVERIFY(!backend.isFeeding(AudioRole::effect));
        sound.play(Effect::hit);
        hum->setLooping(true);
        hum->play();
        QTRY_VERIFY_WITH_TIMEOUT(backend.isFeeding(AudioRole::effect), 1000);
        const qint64 rate = backend.outputRate(AudioRole::effect);
        const qint64 lead = SystemAudioBackend::kEffectLead.count();
        // The first write fills the queue; the stream plays it down to the lead.
        const qint64 startMixed = backend.framesPlayed(AudioRole::effect);
        QTRY_VERIFY_WITH_TIMEOUT(backend.queuedFrames(AudioRole::effect) <= rate * lead / 1000, 1000);
        qint64 low = std::numeric_limits<qint64>::max();
        qint64 high = 0;
        int measured = 0;
        int refills = backend.outputStarts(AudioRole::effect);
        bool settled = true;
        QElapsedTimer span;
        span.start();
        while (span.elapsed() < 500) {
            QTest::qWait(3);
            // A refill (a busy machine held the feeder or the server up) fills the whole
            // queue again; it is measured again once it has drained back to the lead.
            const qint64 queued = backend.queuedFrames(AudioRole::effect);
            if (const int now = backend.outputStarts(AudioRole::effect); now != refills) {
                refills = now;
                settled = false;
            }
            if (!settled && queued <= rate * lead / 1000)
                settled = true;
            if (settled) {
                low = std::min(low, queued);
                high = std::max(high, queued);
                ++measured;
            }
        }
        const int starts = backend.outputOwnStarts(AudioRole::effect);
        qInfo("queue while streaming %lld…%lld frames at %lld Hz over %d looks; %d refill(s), %d the feeder's own",
              low, high, rate, measured, refills, starts);
        QVERIFY2(measured > 0, "the queue never drained back to the lead");
        const qint64 leadAndTick = rate * (lead + OutputFeeder::kTick.count()) / 1000;
        QVERIFY2(high <= leadAndTick, qPrintable(QStringLiteral("queue %1…%2").arg(low).arg(high)));
        // Now and then the server takes the whole queue at once (with another stream open
        // beside it, its sink renders a longer block), though the feeder wrote on time. A
        // feeder that wrote too little would restart every few ticks. Refills after the
        // feeder or the server was held up are the machine's, and not counted here.
        QVERIFY2(starts <= 3, qPrintable(QString::number(starts)));
        // The stream plays in about real time: not stalled, not flooded.
        const double mixedMs = double(backend.framesPlayed(AudioRole::effect) - startMixed) * 1000.0 / double(rate);
        QVERIFY2(mixedMs > 250 && mixedMs < 800, qPrintable(QString::number(mixedMs)));

        hum->pause();
        QTRY_VERIFY_WITH_TIMEOUT(!backend.isFeeding(AudioRole::effect), 1000);
    }

    // The window's work can hold the main thread up far longer than music's lead (a sheet
    // built on a busy machine, a resize): the music output is fed all the while, so what
    // is heard never runs dry and the stream never has to start again.
    void realMusicIsFedWhileTheMainThreadIsHeld()
    {
        SystemAudioBackend backend;
        std::unique_ptr<AudioPlayer> music =
            backend.createPlayer(PcmClip {kRate, std::vector<float>(kRate, 0.25f)}, AudioRole::music);
        QVERIFY(music);
        if (!QTest::qWaitFor([&] { return backend.hasOutput(); }, kOpenPatienceMs))
            LARKSPIRE_SKIP_OR_FAIL("the audio output could not be opened");
        music->setLooping(true);
        music->play();
        // Its stream is made on the outputs' thread once music plays, as long as the
        // sound server takes; then it has a second to settle before it is measured.
        QTRY_VERIFY_WITH_TIMEOUT(backend.isFeeding(AudioRole::music), kOpenPatienceMs);
        QTest::qWait(1000);
        QVERIFY(backend.isFeeding(AudioRole::music));
        const qint64 rate = backend.outputRate(AudioRole::music);
        const int starts = backend.outputOwnStarts(AudioRole::music);
        const int refills = backend.outputStarts(AudioRole::music);
        const qint64 mixedBefore = backend.framesPlayed(AudioRole::music);
        QThread::msleep(1000); // the main thread does nothing else meanwhile
        const qint64 mixedWhileHeld = backend.framesPlayed(AudioRole::music) - mixedBefore;
        QTest::qWait(300);
        qInfo("mixed while held %lld frames at %lld Hz; %d start(s) of the feeder's own before, %d after; %d refill(s) "
              "in all",
              mixedWhileHeld, rate, starts, backend.outputOwnStarts(AudioRole::music),
              backend.outputStarts(AudioRole::music) - refills);
        // The queue holds less than the second held: only feeding meanwhile keeps it going.
        QVERIFY2(mixedWhileHeld >= rate / 2, qPrintable(QString::number(mixedWhileHeld)));
        // The feeder kept its pace: the queue never ran dry under it. (A refill after its
        // thread or the server was held up by a busy machine is the machine's.)
        QCOMPARE(backend.outputOwnStarts(AudioRole::music), starts);
        music->pause();
        QTRY_VERIFY_WITH_TIMEOUT(!backend.isFeeding(AudioRole::music), 3000);
    }
};

LARKSPIRE_SOUND_SERVER_TEST_MAIN(TestAudioOutput)
#include "TestAudioOutput.moc"

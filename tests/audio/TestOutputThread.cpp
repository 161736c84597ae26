#include "RealTimeSink.h"

#include "audio/Mixer.h"
#include "audio/OutputThread.h"

#include <QTest>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

using namespace std::chrono_literals;

namespace {

constexpr int kRate = 22050;
constexpr std::chrono::milliseconds kEffectLead {50};
constexpr std::chrono::milliseconds kEffectTick {10};
constexpr std::chrono::milliseconds kMusicLead {400};
constexpr std::chrono::milliseconds kMusicTick {100};
constexpr std::chrono::milliseconds kQueue {600};
// Far longer than the thread needs on a loaded machine, far shorter than a hang.
constexpr int kPatienceMs = 5000;
// As the feeder turns a level into a 16-bit sample.
constexpr float kInt16Scale = 32767.0f;

// The frames of `sink` in which a voice of constant `level` sounds, alone or over one of
// constant `other`: levels whose sums are levels of their own let each voice be counted
// in the mix.
qint64 framesAt(const RealTimeSink& sink, float level, float other = 0)
{
    const auto sample = [](float value) { return qint16(value * kInt16Scale); };
    const std::vector<qint16> samples = sink.samples();
    return std::count_if(samples.cbegin(), samples.cend(), [&](qint16 s) {
        return s == sample(level) || (other > 0 && s == sample(level + other));
    });
}

// Stands in for the sound server: hands the output's thread sinks that play in real time
// while it is there, and keeps each one for the test to read after the thread let it go.
// Until it is let through, making a sink waits, as Qt does for a server that does not
// answer, up to kPatienceMs, and then has none.
class SinkSupply final {
public:
    OutputThread::SinkMaker maker()
    {
        return [this]() -> std::unique_ptr<PcmSink> {
            std::unique_lock lock(m_mutex);
            ++m_waiting;
            const bool through =
                m_changed.wait_for(lock, std::chrono::milliseconds(kPatienceMs), [this] { return m_letThrough; });
            --m_waiting;
            ++m_asked;
            if (!through || !m_present)
                return nullptr;
            auto sink = std::make_shared<RealTimeSink>(kRate, qint64(kRate) * kQueue.count() / 1000);
            if (m_lost)
                sink->stop(); // it could not open
            m_sinks.push_back(sink);
            return std::make_unique<Handed>(*this, std::move(sink));
        };
    }

    void setPresent(bool present)
    {
        const std::lock_guard lock(m_mutex);
        m_present = present;
    }
    // Every sink says it left the sound system stuck, as Qt's does after a failed write.
    void setStuck(bool stuck)
    {
        const std::lock_guard lock(m_mutex);
        m_stuck = stuck;
    }
    // Every sink made cannot open, and says its sound system will never reach a server
    // again, as Qt's engine does once it has given up its server.
    void setLost(bool lost)
    {
        const std::lock_guard lock(m_mutex);
        m_lost = lost;
    }
    void hold(bool held)
    {
        {
            const std::lock_guard lock(m_mutex);
            m_letThrough = !held;
        }
        m_changed.notify_all();
    }
    // The `n`th sink made, or nullptr.
    std::shared_ptr<RealTimeSink> sink(size_t n) const
    {
        const std::lock_guard lock(m_mutex);
        return n < m_sinks.size() ? m_sinks[n] : nullptr;
    }
    // Requests for a sink the server has not answered yet.
    int waiting() const
    {
        const std::lock_guard lock(m_mutex);
        return m_waiting;
    }
    // How often a sink was asked for, made or not.
    int asked() const
    {
        const std::lock_guard lock(m_mutex);
        return m_asked;
    }
    size_t made() const
    {
        const std::lock_guard lock(m_mutex);
        return m_sinks.size();
    }
    int closed() const
    {
        const std::lock_guard lock(m_mutex);
        return m_closed;
    }
    int closedOnMainThread() const
    {
        const std::lock_guard lock(m_mutex);
        return m_closedOnMainThread;
    }

private:
    // What the thread holds: the sink, and a note when it lets go of it.
    class Handed final : public PcmSink {
    public:
        Handed(SinkSupply& supply, std::shared_ptr<RealTimeSink> sink)
            : m_supply(supply)
            , m_sink(std::move(sink))
            , m_lostWhenMade(supply.m_lost)
        {
        }
        ~Handed() override
        {
            const std::lock_guard lock(m_supply.m_mutex);
            ++m_supply.m_closed;
            if (QThread::currentThread() == QCoreApplication::instance()->thread())
                ++m_supply.m_closedOnMainThread;
        }
        QAudioFormat format() const override { return m_sink->format(); }
        qint64 queuedFrames() const override { return m_sink->queuedFrames(); }
        qint64 freeFrames() const override { return m_sink->freeFrames(); }
        void write(const QByteArray& pcm) override { m_sink->write(pcm); }
        bool hasStopped() const override { return m_sink->hasStopped(); }
        bool hasLeftTheSystemStuck() const override
        {
            const std::lock_guard lock(m_supply.m_mutex);
            return m_supply.m_stuck;
        }
        bool hasLostItsServerForGood() const override { return m_sink->hasStopped() && m_lostWhenMade; }

    private:
        SinkSupply& m_supply;
        std::shared_ptr<RealTimeSink> m_sink;
        const bool m_lostWhenMade;
    };

    mutable std::mutex m_mutex; // guards what follows
    std::condition_variable m_changed;
    bool m_present = true;
    bool m_stuck = false;
    bool m_lost = false;
    bool m_letThrough = true;
    int m_waiting = 0;
    int m_asked = 0;
    std::vector<std::shared_ptr<RealTimeSink>> m_sinks;
    int m_closed = 0;
    int m_closedOnMainThread = 0;
};

// An effects output and a music output on one thread, over the supply's sinks; a tone
// ready to loop as music.
struct Outputs {
    SinkSupply supply;
    std::shared_ptr<Mixer> effects = std::make_shared<Mixer>(kRate);
    std::shared_ptr<Mixer> music = std::make_shared<Mixer>(kRate);
    Mixer::VoiceId tune = music->add(PcmClip {kRate, std::vector<float>(kRate, 0.25f)});
    std::unique_ptr<OutputThread> thread;
    std::atomic<int> toldStuck = 0;
    std::atomic<int> toldLost = 0;
    std::atomic<int> toldReopened = 0;
    // Run on the output's thread as it says it has opened again: the moment the main
    // thread may first see it open.
    std::function<void()> onReopened;

    // The music's sink made from the start, or only once music plays.
    explicit Outputs(bool musicOnceItPlays = false)
    {
        music->setLooping(tune, true);
        thread = std::make_unique<OutputThread>(
            std::vector<OutputThread::Feed> {{effects, kEffectLead, kEffectTick, supply.maker()},
                                             {music, kMusicLead, kMusicTick, supply.maker(), musicOnceItPlays}},
            [this](OutputThread::Event event) {
                if (event == OutputThread::Event::stuck)
                    ++toldStuck;
                if (event == OutputThread::Event::lost)
                    ++toldLost;
                if (event == OutputThread::Event::reopened) {
                    ++toldReopened;
                    if (onReopened)
                        onReopened();
                }
            });
    }
    ~Outputs()
    {
        supply.hold(false);
        thread.reset();
    }

    void playMusic()
    {
        music->play(tune);
        thread->wake(1);
    }
    // The turns of the thread's loop over `span` of the main thread's own waiting.
    qint64 turnsOver(std::chrono::milliseconds span)
    {
        const qint64 before = thread->turns();
        QTest::qWait(int(span.count()));
        return thread->turns() - before;
    }
};

} // namespace

// The output's thread: it opens its sinks without holding up whoever starts it, closes
// every sink on itself when one stops for good and makes them again once it can, sleeps
// while there is none, and ticks at each output's own pace while a voice plays.
class TestOutputThread final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A sound server that does not answer holds up the output's thread only: starting it,
    // waking it and closing it with patience all return while the server still has not
    // answered, however slow the machine.
    void opensWithoutHoldingUpItsStarter()
    {
        Outputs out;
        out.supply.hold(true);
        out.thread->begin();
        out.playMusic();
        QCOMPARE(out.supply.asked(), 0); // a request counts once the server lets it through
        QVERIFY(!out.thread->isOpen());
        QVERIFY(!out.thread->close(100ms));
        QCOMPARE(out.supply.asked(), 0);
        // Once the server answers, the thread ends by itself, closing what it made.
        out.supply.hold(false);
        QVERIFY(out.thread->close(std::chrono::milliseconds(kPatienceMs)));
        QCOMPARE(out.supply.closed(), int(out.supply.made()));
        QCOMPARE(out.supply.closedOnMainThread(), 0);
    }

    // One stream stops for good, as when the sound server goes away: both close on the
    // thread, nothing is made while the server is away, and both open again once it is
    // back, the music playing on where it was and an effect started meanwhile not heard late.
    void opensAgainAfterAStreamStops()
    {
        Outputs out;
        out.thread->begin();
        out.playMusic();
        QTRY_VERIFY_WITH_TIMEOUT(out.thread->isOpen(), kPatienceMs);
        QTRY_VERIFY_WITH_TIMEOUT(out.supply.sink(1) && out.supply.sink(1)->written() > kRate / 2, kPatienceMs);
        QCOMPARE(out.thread->opens(), 1);

        out.supply.setPresent(false);
        out.supply.sink(1)->stop();
        QTRY_VERIFY_WITH_TIMEOUT(!out.thread->isOpen(), kPatienceMs);
        QCOMPARE(out.supply.closed(), 2);
        QVERIFY(!out.thread->isFeeding(1));
        const Mixer::VoiceId hit = out.effects->add(PcmClip {kRate, std::vector<float>(kRate / 10, 0.5f)});
        out.effects->play(hit);
        out.thread->wake(0);
        QTest::qWait(int(OutputThread::kLongestRetry.count()));
        QCOMPARE(out.supply.made(), size_t(2));
        QCOMPARE(out.thread->opens(), 1);

        out.supply.setPresent(true);
        QTRY_VERIFY_WITH_TIMEOUT(out.thread->isOpen(), kPatienceMs);
        QCOMPARE(out.thread->opens(), 2);
        QCOMPARE(out.supply.made(), size_t(4));
        QTRY_VERIFY_WITH_TIMEOUT(out.supply.sink(3)->written() > kRate / 2, kPatienceMs);
        // Told once the thread's turn is over, a moment after its first write.
        QTRY_VERIFY_WITH_TIMEOUT(out.thread->isFeeding(1), kPatienceMs);
        QVERIFY(!out.effects->isPlaying(hit));
        QCOMPARE(out.supply.sink(2)->writes(), 0);
        QCOMPARE(out.supply.sink(3)->underrun(), 0);
        QCOMPARE(out.supply.closedOnMainThread(), 0);
    }

    // An effect started once the output is seen open again is heard, though one started
    // while there was none is not heard late.
    void hearsAnEffectStartedAsTheOutputOpensAgain()
    {
        Outputs out;
        out.thread->begin();
        QTRY_VERIFY_WITH_TIMEOUT(out.thread->isOpen(), kPatienceMs);
        out.supply.setPresent(false);
        out.supply.sink(0)->stop();
        QTRY_VERIFY_WITH_TIMEOUT(!out.thread->isOpen(), kPatienceMs);
        const PcmClip clip {kRate, std::vector<float>(kRate / 10, 0.5f)};
        const Mixer::VoiceId meanwhile = out.effects->add(clip);
        const Mixer::VoiceId atOnce = out.effects->add(clip);
        out.effects->play(meanwhile);
        out.thread->wake(0);
        out.onReopened = [&out, atOnce] {
            if (out.thread->isOpen()) {
                out.effects->play(atOnce);
                out.thread->wake(0);
            }
        };
        out.supply.setPresent(true);
        QTRY_COMPARE_WITH_TIMEOUT(out.toldReopened.load(), 1, kPatienceMs);
        QTRY_VERIFY_WITH_TIMEOUT(out.supply.sink(2) && out.supply.sink(2)->written() >= kRate / 10, kPatienceMs);
        QVERIFY(!out.effects->isPlaying(meanwhile));
        QVERIFY(out.thread->close(std::chrono::milliseconds(kPatienceMs)));
        out.onReopened = {};
    }

    // A sink that stopped and left the sound system stuck: a sink made now would hold the
    // thread for ever, so none is, though the server is there; the thread says so once and
    // still ends when asked.
    void makesNothingOnAStuckSoundSystem()
    {
        Outputs out;
        out.thread->begin();
        out.playMusic();
        QTRY_VERIFY_WITH_TIMEOUT(out.thread->isOpen(), kPatienceMs);
        out.supply.setStuck(true);
        out.supply.sink(1)->stop();
        QTRY_VERIFY_WITH_TIMEOUT(!out.thread->isOpen(), kPatienceMs);
        // Told once the outputs are seen closed, not with it.
        QTRY_COMPARE_WITH_TIMEOUT(out.toldStuck.load(), 1, kPatienceMs);
        QTest::qWait(int(OutputThread::kFirstRetry.count() * 3));
        QCOMPARE(out.supply.made(), size_t(2));
        QCOMPARE(out.supply.closed(), 2);
        QCOMPARE(out.toldStuck.load(), 1);
        QCOMPARE(out.thread->opens(), 1);
        QVERIFY(out.thread->close(std::chrono::milliseconds(kPatienceMs)));
        QCOMPARE(out.supply.closedOnMainThread(), 0);
    }

    // The server went away and the sink made once it answered again says its sound system
    // will never reach it: the thread says so once, asks for no sink after it, and still
    // ends when asked. Before that, sinks that could not open are asked for again.
    void saysOnceWhenTheServerIsLostForGood()
    {
        Outputs out;
        out.thread->begin();
        out.playMusic();
        QTRY_VERIFY_WITH_TIMEOUT(out.thread->isOpen(), kPatienceMs);
        out.supply.setPresent(false);
        out.supply.sink(1)->stop();
        QTRY_VERIFY_WITH_TIMEOUT(!out.thread->isOpen(), kPatienceMs);
        const int triesBefore = out.thread->tries();
        QTRY_VERIFY_WITH_TIMEOUT(out.thread->tries() >= triesBefore + 2, kPatienceMs);
        out.supply.setLost(true);
        out.supply.setPresent(true);
        QTRY_COMPARE_WITH_TIMEOUT(out.toldLost.load(), 1, kPatienceMs);
        const int asked = out.supply.asked();
        const int tries = out.thread->tries();
        QTest::qWait(int(OutputThread::kLongestRetry.count()) + 500);
        QCOMPARE(out.supply.asked(), asked);
        QCOMPARE(out.thread->tries(), tries);
        QCOMPARE(out.toldLost.load(), 1);
        QCOMPARE(out.toldReopened.load(), 0);
        QCOMPARE(out.toldStuck.load(), 0);
        QCOMPARE(out.thread->opens(), 1);
        QVERIFY(!out.thread->isOpen());
        // The sink that said so is let go after the thread has told it.
        QTRY_COMPARE_WITH_TIMEOUT(out.supply.closed(), int(out.supply.made()), kPatienceMs);
        QVERIFY(out.thread->close(std::chrono::milliseconds(kPatienceMs)));
        QCOMPARE(out.supply.closedOnMainThread(), 0);
    }

    // A sink made only once its output plays: until music plays the effects' sink is the
    // only one, and the music's is made at the first wake and kept, while music pauses too.
    // After an outage it is made again only once music plays again; one that cannot be made
    // leaves the effects playing and is made once it can be.
    void makesTheMusicsSinkOnceMusicPlays()
    {
        Outputs out(true);
        out.thread->begin();
        QTRY_VERIFY_WITH_TIMEOUT(out.thread->isOpen(), kPatienceMs);
        QTest::qWait(int(OutputThread::kIdleWake.count()) * 3);
        QCOMPARE(out.supply.made(), size_t(1));
        QVERIFY(!out.thread->isFeeding(1));

        out.playMusic();
        QTRY_VERIFY_WITH_TIMEOUT(out.supply.sink(1) && out.supply.sink(1)->written() > kRate / 2, kPatienceMs);
        // Told once the thread's turn is over, a moment after the lead is written.
        QTRY_VERIFY_WITH_TIMEOUT(out.thread->isFeeding(1), kPatienceMs);
        QCOMPARE(out.thread->opens(), 1);
        out.music->pause(out.tune);
        QTRY_VERIFY_WITH_TIMEOUT(!out.thread->isFeeding(1), kPatienceMs);
        out.playMusic();
        QTRY_VERIFY_WITH_TIMEOUT(out.thread->isFeeding(1), kPatienceMs);
        QCOMPARE(out.supply.made(), size_t(2));
        QCOMPARE(out.supply.closed(), 0);

        // The server goes while music is paused: only the effects' sink comes back.
        out.music->pause(out.tune);
        out.supply.setPresent(false);
        out.supply.sink(0)->stop();
        QTRY_VERIFY_WITH_TIMEOUT(!out.thread->isOpen(), kPatienceMs);
        QCOMPARE(out.supply.closed(), 2);
        out.supply.setPresent(true);
        QTRY_VERIFY_WITH_TIMEOUT(out.thread->isOpen(), kPatienceMs);
        QCOMPARE(out.supply.made(), size_t(3));

        // Music plays while its sink cannot be made: it is asked for again and again, and
        // meanwhile the effects' output stays open and an effect is heard at once.
        out.supply.setPresent(false);
        const int asked = out.supply.asked();
        out.playMusic();
        QTRY_VERIFY_WITH_TIMEOUT(out.supply.asked() >= asked + 3, kPatienceMs);
        QVERIFY(out.thread->isOpen());
        QCOMPARE(out.supply.closed(), 2);
        const qint64 before = out.supply.sink(2)->written();
        const Mixer::VoiceId hit = out.effects->add(PcmClip {kRate, std::vector<float>(kRate / 10, 0.5f)});
        out.effects->play(hit);
        out.thread->wake(0);
        QTRY_VERIFY_WITH_TIMEOUT(out.supply.sink(2)->written() >= before + kRate / 10, kPatienceMs);
        QVERIFY(out.thread->isOpen());
        out.supply.setPresent(true);
        QTRY_VERIFY_WITH_TIMEOUT(out.thread->isFeeding(1), kPatienceMs);
        QCOMPARE(out.supply.made(), size_t(4));
        QCOMPARE(out.thread->opens(), 2);
        QCOMPARE(out.supply.closed(), 2);
        QCOMPARE(out.toldLost.load() + out.toldStuck.load(), 0);
        QVERIFY(out.thread->close(std::chrono::milliseconds(kPatienceMs)));
        QCOMPARE(out.supply.closed(), 4);
        QCOMPARE(out.supply.closedOnMainThread(), 0);
    }

    // Making a sink waits for the sound server. An effect that starts with the first music
    // (its wake not yet seen when the music's is) goes out while the music's sink is still
    // being made, however long the server takes.
    void feedsTheEffectsBeforeTheMusicsSinkIsMade()
    {
        Outputs out(true);
        out.thread->begin();
        QTRY_VERIFY_WITH_TIMEOUT(out.thread->isOpen(), kPatienceMs);
        out.supply.hold(true);
        const Mixer::VoiceId hit = out.effects->add(PcmClip {kRate, std::vector<float>(kRate / 10, 0.5f)});
        out.effects->play(hit);
        out.playMusic();
        QTRY_COMPARE_WITH_TIMEOUT(framesAt(*out.supply.sink(0), 0.5f), qint64(kRate / 10), kPatienceMs / 2);
        QCOMPARE(out.supply.made(), size_t(1));
        out.thread->wake(0);
        out.supply.hold(false);
        QTRY_VERIFY_WITH_TIMEOUT(out.thread->isFeeding(1), kPatienceMs);
        QCOMPARE(out.supply.made(), size_t(2));
        QVERIFY(out.thread->close(std::chrono::milliseconds(kPatienceMs)));
        QCOMPARE(out.supply.closedOnMainThread(), 0);
    }

    // The music's sink is made while an effect sounds or none does, and another effect
    // starts while the server has not answered: once it has, every effect goes out whole,
    // the one sounding on from where it was and the new one from its first frame.
    void playsEveryEffectWholeWhileTheMusicsSinkIsMade_data()
    {
        QTest::addColumn<bool>("oneSounding");
        QTest::addRow("none sounding") << false;
        QTest::addRow("one sounding") << true;
    }
    void playsEveryEffectWholeWhileTheMusicsSinkIsMade()
    {
        QFETCH(bool, oneSounding);
        // Longer than the effects' whole queue, so that it still sounds when the make begins.
        const qint64 soundingFrames = oneSounding ? qint64(kRate) * 2 : 0;
        constexpr float kSoundingLevel = 0.25f;
        const qint64 startedFrames = kRate / 4;
        constexpr float kStartedLevel = 0.125f;

        Outputs out(true);
        out.thread->begin();
        QTRY_VERIFY_WITH_TIMEOUT(out.thread->isOpen(), kPatienceMs);
        const Mixer::VoiceId sounding =
            out.effects->add(PcmClip {kRate, std::vector<float>(size_t(soundingFrames), kSoundingLevel)});
        if (oneSounding) {
            out.effects->play(sounding);
            out.thread->wake(0);
            QTRY_VERIFY_WITH_TIMEOUT(out.supply.sink(0)->written() > 0, kPatienceMs);
        }
        out.supply.hold(true);
        out.playMusic();
        QTRY_COMPARE_WITH_TIMEOUT(out.supply.waiting(), 1, kPatienceMs);
        // Nothing is mixed while the thread waits for the server.
        QCOMPARE(out.effects->isPlaying(sounding), oneSounding);
        const Mixer::VoiceId started =
            out.effects->add(PcmClip {kRate, std::vector<float>(size_t(startedFrames), kStartedLevel)});
        out.effects->play(started);
        out.thread->wake(0);
        out.supply.hold(false);

        QTRY_VERIFY_WITH_TIMEOUT(out.thread->isFeeding(1), kPatienceMs);
        const RealTimeSink& effects = *out.supply.sink(0);
        QTRY_COMPARE_WITH_TIMEOUT(framesAt(effects, kStartedLevel, kSoundingLevel), startedFrames, kPatienceMs);
        QTRY_COMPARE_WITH_TIMEOUT(framesAt(effects, kSoundingLevel, kStartedLevel), soundingFrames, kPatienceMs);
        QVERIFY(!out.effects->isPlaying(started));
        QVERIFY(!out.effects->isPlaying(sounding));
        QCOMPARE(out.supply.made(), size_t(2));
        QVERIFY(out.thread->close(std::chrono::milliseconds(kPatienceMs)));
        QCOMPARE(out.supply.closedOnMainThread(), 0);
    }

    // While there is no output the thread only wakes now and then to look for one, music
    // on or not; while music plays it tops its long lead up every tick of its own, not at
    // the effects' pace.
    void sleepsWithoutAnOutput_data()
    {
        QTest::addColumn<bool>("everOpened");
        QTest::addRow("never there") << false;
        QTest::addRow("gone") << true;
    }
    void sleepsWithoutAnOutput()
    {
        QFETCH(bool, everOpened);
        Outputs out;
        out.supply.setPresent(everOpened);
        out.thread->begin();
        out.playMusic();
        if (everOpened) {
            QTRY_VERIFY_WITH_TIMEOUT(out.thread->isOpen(), kPatienceMs);
            out.supply.setPresent(false);
            out.supply.sink(1)->stop();
            QTRY_VERIFY_WITH_TIMEOUT(!out.thread->isOpen(), kPatienceMs);
        }
        // Past the first retries, which come close together.
        QTest::qWait(int(OutputThread::kFirstRetry.count() * 4));
        const qint64 asleep = out.turnsOver(1500ms);
        qInfo("%lld turns in 1.5 s without an output", asleep);
        QVERIFY2(asleep <= 8, qPrintable(QStringLiteral("%1 turns in 1.5 s").arg(asleep)));
        QVERIFY(!out.thread->isOpen());
        QVERIFY(!out.thread->isFeeding(1));
    }

    void ticksAtTheMusicsPace()
    {
        Outputs out;
        out.thread->begin();
        out.playMusic();
        QTRY_VERIFY_WITH_TIMEOUT(out.thread->isFeeding(1), kPatienceMs);
        QTest::qWait(500);
        const int writesBefore = out.supply.sink(1)->writes();
        const qint64 turns = out.turnsOver(1000ms);
        const int writes = out.supply.sink(1)->writes() - writesBefore;
        qInfo("%lld turns and %d writes in 1 s of music", turns, writes);
        const qint64 perSecond = 1000 / kMusicTick.count();
        QVERIFY2(turns <= perSecond * 2, qPrintable(QStringLiteral("%1 turns in 1 s").arg(turns)));
        QVERIFY2(writes >= perSecond / 2 && writes <= perSecond * 2,
                 qPrintable(QStringLiteral("%1 writes in 1 s").arg(writes)));
        QCOMPARE(out.supply.sink(1)->underrun(), 0);
    }
};

QTEST_GUILESS_MAIN(TestOutputThread)
#include "TestOutputThread.moc"

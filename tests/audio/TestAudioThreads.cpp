#include "RealTimeSink.h"

#include "audio/Mixer.h"
#include "audio/OutputThread.h"

#include <QElapsedTimer>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <functional>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace {

constexpr int kRate = 22050;
// Far longer than anything here takes under ThreadSanitizer on a machine with every core
// busy, where the two threads' turns can take a few milliseconds each.
constexpr qint64 kPatienceMs = 30000;

// What the engines do to the mixer's voices on the main thread.
enum class Change { volume, playAndPause, rewind, looping, addAndRemove };
constexpr Change kChanges[] = {Change::volume, Change::playAndPause, Change::rewind, Change::looping,
                               Change::addAndRemove};

// A loop of `frames` at a quiet level.
PcmClip loop(qsizetype frames)
{
    return PcmClip {kRate, std::vector<float>(static_cast<size_t>(frames), 0.25f)};
}
// A track's second, and a clip shorter than one mix, so that each mix comes to its end and
// reads how it goes on.
constexpr qsizetype kTrackFrames = kRate;
constexpr qsizetype kShortFrames = 48;

// Changes one voice the way the engines do, one kind of change at a time; the voice plays
// on. `between` runs between the steps of a change that takes several.
class Changer final {
public:
    using Step = std::function<void()>;

    Changer(Mixer& mixer, Mixer::VoiceId voice)
        : m_mixer(mixer)
        , m_voice(voice)
    {
    }

    void change(Change kind, const Step& between = [] {})
    {
        const int round = m_round++;
        switch (kind) {
        case Change::volume:
            m_mixer.setVolume(m_voice, float(round % 11) / 10.0f);
            return;
        case Change::playAndPause:
            m_mixer.pause(m_voice);
            between();
            m_mixer.play(m_voice);
            return;
        case Change::rewind:
            m_mixer.rewind(m_voice);
            return;
        case Change::looping:
            m_mixer.setLooping(m_voice, round % 2 == 0);
            between();
            m_mixer.play(m_voice); // again, should it have run to its end unlooped
            return;
        case Change::addAndRemove: {
            // A short effect, added paused, started, and gone after it has sounded.
            const Mixer::VoiceId effect = m_mixer.add(PcmClip {kRate, std::vector<float>(64, 0.5f)});
            between();
            m_mixer.play(effect);
            between();
            m_mixer.remove(effect);
            return;
        }
        }
    }

private:
    Mixer& m_mixer;
    const Mixer::VoiceId m_voice;
    int m_round = 0;
};

// Mixes on a thread of its own as often as asked, as the music's output thread does on its
// ticks. It shares nothing with the main thread but the mixer: its counts are relaxed
// atomics, which order nothing, so a call that skips the mixer's lock on either side races
// under ThreadSanitizer. Mixing only when asked keeps it from taking the lock over and over
// while the main thread waits for it.
class MixingThread final {
public:
    static constexpr qsizetype kFrames = 64;

    explicit MixingThread(Mixer& mixer)
        : m_thread([this, &mixer] { run(mixer); })
    {
    }
    ~MixingThread() { stop(); }

    // One more mix, begun once the thread sees the ask.
    void mixAgain() { m_asked.fetch_add(1, std::memory_order_relaxed); }
    bool hasMixedAll() const { return mixes() >= m_asked.load(std::memory_order_relaxed); }
    void stop()
    {
        m_stop.store(true, std::memory_order_relaxed);
        if (m_thread.joinable())
            m_thread.join();
    }
    qint64 mixes() const { return m_mixes.load(std::memory_order_relaxed); }
    // Samples that came out beyond -1…1 (none should).
    qint64 outOfRange() const { return m_outOfRange.load(std::memory_order_relaxed); }

private:
    void run(Mixer& mixer)
    {
        std::vector<float> out(static_cast<size_t>(kFrames));
        while (!m_stop.load(std::memory_order_relaxed)) {
            if (hasMixedAll()) {
                std::this_thread::yield();
                continue;
            }
            mixer.mix(out.data(), kFrames);
            const auto beyond = std::count_if(out.cbegin(), out.cend(), [](float s) { return s < -1 || s > 1; });
            m_outOfRange.fetch_add(beyond, std::memory_order_relaxed);
            m_mixes.fetch_add(1, std::memory_order_relaxed);
        }
    }

    std::atomic<bool> m_stop {false};
    std::atomic<qint64> m_asked {0};
    std::atomic<qint64> m_mixes {0};
    std::atomic<qint64> m_outOfRange {0};
    std::thread m_thread; // last: it starts once the counts are there
};

} // namespace

Q_DECLARE_METATYPE(Change)

// What the main thread shares with the music's output thread, built to be checked under
// ThreadSanitizer, where any race fails the test: the engines change the mixer's voices
// while the output thread mixes them (each change and each mix take the mixer's lock, so a
// call that skips it on either side races), and the thread's object goes once its thread
// has ended.
class TestAudioThreads final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void changesWhileAThreadMixes_data()
    {
        QTest::addColumn<Change>("kind");
        QTest::addRow("volume") << Change::volume;
        QTest::addRow("play and pause") << Change::playAndPause;
        QTest::addRow("rewind") << Change::rewind;
        QTest::addRow("looping") << Change::looping;
        QTest::addRow("add and remove") << Change::addAndRemove;
    }
    // A mix goes on alongside each change and whole ones come between its steps and after
    // it, so every step and the mixer's accesses to the same voice alternate with nothing but
    // the mixer's lock to order them.
    void changesWhileAThreadMixes()
    {
        QFETCH(Change, kind);
        constexpr int kChangesMade = 100;
        Mixer mixer(kRate);
        const Mixer::VoiceId music = mixer.add(loop(kTrackFrames));
        const Mixer::VoiceId changed = mixer.add(loop(kShortFrames));
        for (const Mixer::VoiceId voice : {music, changed}) {
            mixer.setLooping(voice, true);
            mixer.play(voice);
        }
        MixingThread mixing(mixer);
        Changer changer(mixer, changed);
        QElapsedTimer spent;
        spent.start();
        bool onTime = true;
        // One more mix, done before this goes on.
        const auto mixNow = [&] {
            mixing.mixAgain();
            while (onTime && !mixing.hasMixedAll()) {
                onTime = spent.elapsed() < kPatienceMs;
                std::this_thread::yield();
            }
        };
        for (int changes = 0; changes < kChangesMade && onTime; ++changes) {
            mixing.mixAgain(); // alongside the change
            changer.change(kind, mixNow);
            mixNow();
        }
        QVERIFY2(onTime, qPrintable(QStringLiteral("%1 mixes").arg(mixing.mixes())));
        mixing.stop();
        QCOMPARE(mixer.framesMixed(), mixing.mixes() * MixingThread::kFrames);
        QCOMPARE(mixing.outOfRange(), 0);
        QVERIFY(mixer.isPlaying(music));
    }

    // The same through the music's own output thread feeding an output that plays in real
    // time: every kind of change in turn, each for a few of its ticks, and the output is fed
    // all the while.
    void changesWhileTheOutputThreadFeeds()
    {
        constexpr auto kEach = 4 * OutputFeeder::kTick;
        constexpr auto kLead = 50ms;
        // Twice the lead: the first write fills it all, and the ticks write again soon after.
        constexpr qint64 kRoom = 2 * kRate * kLead.count() / 1000;
        auto mixer = std::make_shared<Mixer>(kRate);
        const Mixer::VoiceId music = mixer->add(loop(kTrackFrames));
        const Mixer::VoiceId changed = mixer->add(loop(kShortFrames));
        std::atomic<RealTimeSink*> sink = nullptr;
        OutputThread output({{mixer, kLead, OutputFeeder::kTick, [&sink] {
                                  auto made = std::make_unique<RealTimeSink>(kRate, qint64(kRoom));
                                  sink = made.get();
                                  return made;
                              }}});
        output.begin();
        QTRY_VERIFY_WITH_TIMEOUT(output.isOpen(), kPatienceMs);
        QVERIFY(sink);
        for (const Mixer::VoiceId voice : {music, changed}) {
            mixer->setLooping(voice, true);
            mixer->play(voice);
        }
        output.wake(0);
        QTRY_VERIFY_WITH_TIMEOUT(output.isFeeding(0), kPatienceMs);
        // Nothing else passes between the threads while a kind of change goes on: the wake
        // and the sink's count each take a lock the output thread takes too, which would
        // order the two threads' steps for the checker.
        Changer changer(*mixer, changed);
        for (const Change kind : kChanges) {
            const qint64 writtenBefore = sink.load()->written();
            output.wake(0);
            QElapsedTimer spent;
            spent.start();
            do {
                for (int i = 0; i < 100; ++i)
                    changer.change(kind);
                QVERIFY2(spent.elapsed() < kPatienceMs, "the output thread stopped writing");
            } while (spent.elapsed() < kEach.count() || sink.load()->written() == writtenBefore);
        }
        QVERIFY(output.isFeeding(0));
        QCOMPARE(sink.load()->writesOnMainThread(), 0);
        QVERIFY(output.close(std::chrono::milliseconds(kPatienceMs)));
        QVERIFY(!output.isOpen());
    }

    // Without a sink (no sound server) the thread waits to try again; closed then, it ends
    // and the backend lets go of the object at once: the thread must have told its end
    // under its lock, or its last touch of the object races with the object's destruction.
    void endsWithoutASink()
    {
        constexpr int kRounds = 5;
        for (int round = 0; round < kRounds; ++round) {
            auto output = std::make_unique<OutputThread>(std::vector<OutputThread::Feed> {
                {std::make_shared<Mixer>(kRate), 50ms, OutputFeeder::kTick, [] { return std::unique_ptr<PcmSink>(); }}});
            output->begin();
            QTRY_VERIFY_WITH_TIMEOUT(output->turns() > 0, kPatienceMs);
            QVERIFY(!output->isOpen());
            QVERIFY(output->close(std::chrono::milliseconds(kPatienceMs)));
            QVERIFY(!output->isFeeding(0));
            output.reset();
        }
    }
};

QTEST_GUILESS_MAIN(TestAudioThreads)
#include "TestAudioThreads.moc"

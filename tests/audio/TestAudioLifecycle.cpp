#include "audio/AudioSystem.h"
#include "audio/SystemAudioBackend.h"
#include "core/Clock.h"
#include "support/HeardEffect.h"
#include "support/SkipOrFail.h"
#include "support/SoundServerTestMain.h"
#include "support/TempSettings.h"

#include <QElapsedTimer>
#include <QTest>

#include <dlfcn.h>
#include <poll.h>
#include <pthread.h>
#include <pulse/stream.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <unordered_set>

namespace {

constexpr int kRounds = 50;
constexpr int kRate = 22050;

// What streams before the sound system is ended.
enum class Streaming { music, effectLoop, effectOnly };

// A busy machine, made to order: once the sound server has been asked to drain a stream
// (Qt's engine asks it whenever a pushed stream runs dry, handing the sink to the answer),
// the thread that asked handles nothing more for kHeldMs, so the answer comes late, after
// the round that played has ended. Each answer first looks at the sink it was handed,
// as the engine does, so one that comes into a freed sink is seen by the sanitizers.
namespace lateanswers {

constexpr useconds_t kHeldMs = 150;

std::atomic<bool> s_enabled {false};
std::atomic<bool> s_holdNext {false};
std::atomic<pthread_t> s_asker {};
std::atomic<int> s_round {0};
std::atomic<int> s_late {0}; // answers that came after their round ended

struct Asked {
    pa_stream_success_cb_t answer;
    void* sink;
    int round;
};

// The questions not yet answered, kept where they can be reached: one whose answer has not
// come when the process ends is not a leak of the client's.
std::mutex s_pendingMutex;
auto* const s_pending = new std::unordered_set<Asked*>;

int pending()
{
    const std::lock_guard lock(s_pendingMutex);
    return int(s_pending->size());
}

void answered(pa_stream* stream, int success, void* data)
{
    const std::unique_ptr<Asked> asked(static_cast<Asked*>(data));
    {
        const std::lock_guard lock(s_pendingMutex);
        s_pending->erase(asked.get());
    }
    if (asked->round != s_round.load())
        ++s_late;
    [[maybe_unused]] const volatile char first = *static_cast<const volatile char*>(asked->sink);
    if (asked->answer)
        asked->answer(stream, success, asked->sink);
}

} // namespace lateanswers

} // namespace

// Stand-ins for libpulse's own, which the engine calls: the test's definitions come first.
extern "C" pa_operation* pa_stream_drain(pa_stream* stream, pa_stream_success_cb_t answer, void* data)
{
    using Drain = pa_operation* (*)(pa_stream*, pa_stream_success_cb_t, void*);
    static const auto drain = reinterpret_cast<Drain>(dlsym(RTLD_NEXT, "pa_stream_drain"));
    if (!data || !lateanswers::s_enabled)
        return drain(stream, answer, data);
    auto* asked = new lateanswers::Asked {answer, data, lateanswers::s_round.load()};
    {
        const std::lock_guard lock(lateanswers::s_pendingMutex);
        lateanswers::s_pending->insert(asked);
    }
    pa_operation* operation = drain(stream, lateanswers::answered, asked);
    if (!operation) {
        const std::lock_guard lock(lateanswers::s_pendingMutex);
        lateanswers::s_pending->erase(asked);
        delete asked;
        return nullptr;
    }
    lateanswers::s_asker = pthread_self();
    lateanswers::s_holdNext = true;
    return operation;
}

extern "C" int poll(pollfd* fds, nfds_t count, int timeout)
{
    using Poll = int (*)(pollfd*, nfds_t, int);
    static const auto real = reinterpret_cast<Poll>(dlsym(RTLD_NEXT, "poll"));
    const int ready = real(fds, count, timeout);
    // The asking thread's main loop waits here without its lock, so holding it up keeps
    // only the answers back.
    if (lateanswers::s_holdNext && pthread_equal(lateanswers::s_asker, pthread_self())
        && lateanswers::s_holdNext.exchange(false))
        usleep(lateanswers::kHeldMs * 1000);
    return ready;
}

// The whole sound system made, played and ended many times over, as the benchmark does,
// over the real output of the private sound server: each round plays an effect over music,
// over a looping effect or alone, and ends at a different moment around the effect's end,
// when its stream runs dry and Qt's engine asks the server to drain it. Once with the
// server's answers as they come, once with them held up: a sink must outlive every answer
// it was handed. Run under the sanitizers too.
class TestAudioLifecycle final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void madePlayedAndEndedManyTimes_data()
    {
        QTest::addColumn<bool>("answersLate");
        QTest::addRow("answers as they come") << false;
        QTest::addRow("answers held up") << true;
    }
    void madePlayedAndEndedManyTimes()
    {
        QFETCH(bool, answersLate);
        lateanswers::s_enabled = answersLate;
        lateanswers::s_late = 0;
        for (int round = 0; round < kRounds; ++round) {
            const auto streaming = Streaming(round % 3);
            TempSettings settings;
            auto owned = std::make_unique<SystemAudioBackend>();
            SystemAudioBackend& backend = *owned;
            AudioSystem audio(settings.settings(), TimerScheduler::instance(), std::move(owned));
            audio.start();
            if (!heardeffect::waitFor([&backend] { return backend.hasOutput(); }, heardeffect::kOpenPatienceMs))
                LARKSPIRE_SKIP_OR_FAIL(qPrintable(QStringLiteral("round %1: the audio output could not be opened").arg(round)));
            std::unique_ptr<AudioPlayer> loop;
            if (streaming == Streaming::music) {
                audio.music().playMusic(QStringLiteral("field"));
            } else if (streaming == Streaming::effectLoop) {
                loop = backend.createPlayer(PcmClip {kRate, std::vector<float>(kRate / 10, 0.1f)}, AudioRole::effect);
                QVERIFY(loop);
                loop->setLooping(true);
                loop->play();
            }
            const qint64 before = backend.framesPlayed(AudioRole::effect);
            QElapsedTimer sincePlayed;
            sincePlayed.start();
            audio.sound().play(SoundEngine::Effect::hit);
            // Mixed as soon as the output's thread runs, however busy the machine.
            QVERIFY2(heardeffect::waitFor([&] { return backend.framesPlayed(AudioRole::effect) > before; },
                                          heardeffect::kOpenPatienceMs),
                     qPrintable(QStringLiteral("round %1: nothing was mixed").arg(round)));
            // The effect lasts 120 ms and its stream runs dry a lead later: the rounds end
            // from well before that to well after, 4 ms apart.
            const int endMs = 60 + (round * 4) % 200;
            const auto waitUntil = [&sincePlayed](int ms) {
                QTest::qWait(int(std::max<qint64>(0, ms - sincePlayed.elapsed())));
            };
            if (loop) {
                waitUntil(endMs / 2);
                loop->pause();
            }
            waitUntil(endMs);
            if (round % 2 == 0)
                audio.closeOutput(); // as the application closes; else the destructor does
            ++lateanswers::s_round;
        }
        // Let the last answers come while nothing else is made.
        heardeffect::waitFor([] { return lateanswers::pending() == 0; }, heardeffect::kOpenPatienceMs);
        qInfo("%d drain answers came after their round ended, %d not yet", lateanswers::s_late.load(),
              lateanswers::pending());
        if (answersLate)
            QVERIFY2(lateanswers::s_late > 0, "no answer came late: the rounds no longer end while one is awaited");
        lateanswers::s_enabled = false;
    }
};

LARKSPIRE_SOUND_SERVER_TEST_MAIN(TestAudioLifecycle)
#include "TestAudioLifecycle.moc"

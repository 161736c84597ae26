/*
 * Drives a MusicEngine over a fake audio backend and a fake scheduler, with its tracks written as
 * WAV files into a temporary resource root. Each test builds a MusicFixture, which writes the
 * files, points resources at them, and creates and prepares the engine. Players are found by
 * sample count, and time moves only on advance, so fade volumes can be checked at exact moments.
 * After each step the tests compare each player's recorded calls (rewind, play, pause), its volume
 * and the scheduler's pending steps.
 */
#include "audio/FakeAudioBackend.h"
#include "audio/MusicEngine.h"
#include "audio/WavCodec.h"
#include "core/FakeClock.h"
#include "core/Resources.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

using namespace std::chrono_literals;

namespace {

using Track = MusicEngine::Track;

// The fixture finds each player by its sample count, so these two lengths must differ.
constexpr size_t kTownLength = 100;
constexpr size_t kDungeonLength = 200;

// An engine over the fake backend, with tracks from a resource folder of its own (the
// town track 100 samples long, the dungeon track 200) and time on a fake scheduler.
class MusicFixture final {
public:
    // present writes a valid dungeon WAV, missing writes no dungeon file, and damaged writes a
    // file whose bytes wavData did not produce.
    enum class Dungeon { present, missing, damaged };

    explicit MusicFixture(Dungeon dungeon = Dungeon::present)
    {
        write(QStringLiteral("music_town.wav"), wav::wavData(std::vector<float>(kTownLength, 0.1f), 11025));
        if (dungeon == Dungeon::present)
            write(QStringLiteral("music_dungeon.wav"), wav::wavData(std::vector<float>(kDungeonLength, 0.1f), 11025));
        else if (dungeon == Dungeon::damaged)
            write(QStringLiteral("music_dungeon.wav"), "RIFF....WAVEnothing here");
        // The root must point at the temporary folder before prepare reads the tracks; the
        // destructor resets it, so later tests start without it.
        resources::setRoot(m_dir.path());
        engine = std::make_unique<MusicEngine>(backend, scheduler);
        engine->prepare();
    }
    ~MusicFixture() { resources::resetRoot(); }

    // These look a player up by length; the town player is 100 samples and the dungeon player is
    // 200.
    FakePlayerState& town() { return *backend.playerWithLength(kTownLength); }
    FakePlayerState& dungeon() { return *backend.playerWithLength(kDungeonLength); }
    void advance(std::chrono::milliseconds by) { scheduler.advance(by); }
    // Starts the town track and lets its fade-in finish.
    void settleInTown()
    {
        // field is not a dungeon key, so town starts. 2 s outlasts its 1.2 s fade-in, and clearing
        // the calls leaves each test only its own calls to compare.
        engine->playMusic(QStringLiteral("field"));
        advance(2s);
        town().calls.clear();
    }

    FakeScheduler scheduler;
    FakeAudioBackend backend;
    std::unique_ptr<MusicEngine> engine;

private:
    void write(const QString& name, const QByteArray& bytes)
    {
        QFile file(m_dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QTemporaryDir m_dir;
};

// Fades compute volumes as floats, so exact equality would fail on rounding; 1e-4 is far below any
// fade step checked.
bool near(float actual, float expected)
{
    return std::abs(actual - expected) < 1e-4f;
}

#define COMPARE_VOLUME(actual, expected)                                                                     \
    QVERIFY2(near((actual), (expected)), qPrintable(QStringLiteral("volume %1, expected %2").arg(actual).arg(expected)))

// A fresh start rewinds and then plays, while continuing a paused track only plays.
const QStringList kStarted {QStringLiteral("rewind"), QStringLiteral("play")};
const QStringList kContinued {QStringLiteral("play")};
const QStringList kPaused {QStringLiteral("pause")};

} // namespace

// Track choice, crossfades, switching, ducking and resuming, on the fake clock.
class TestMusicEngine final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Raw values match the resource file names without the .wav extension. The lookup is
    // case-sensitive, and an empty string gives no track.
    void tracksByRawValue()
    {
        QCOMPARE(MusicEngine::rawValue(Track::town), QStringLiteral("music_town"));
        QCOMPARE(MusicEngine::trackFromRawValue(QStringLiteral("music_dungeon")), Track::dungeon);
        QCOMPARE(MusicEngine::trackFromRawValue(QStringLiteral("Music_Town")), std::nullopt);
        QCOMPARE(MusicEngine::trackFromRawValue(QString()), std::nullopt);
    }

    // Dungeon keys match whole and ignoring case. A leading space, an extra letter, an unknown key
    // or an empty key gives town.
    void backdropChoosesTrack_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<Track>("track");
        for (const char* key : {"swamp", "cemetery", "prison", "jail", "underwater", "tower", "SWAMP", "Cemetery", "toWer"})
            QTest::addRow("%s", key) << QString::fromLatin1(key) << Track::dungeon;
        for (const char* key : {"cave", "field", "", " swamp", "towers"})
            QTest::addRow("'%s'", key) << QString::fromLatin1(key) << Track::town;
    }

    void backdropChoosesTrack()
    {
        QFETCH(QString, key);
        QFETCH(Track, track);
        QCOMPARE(MusicEngine::trackForBackdrop(key), track);
        MusicFixture f;
        f.engine->playMusic(key);
        QCOMPARE(f.engine->current(), track);
    }

    // A second prepare adds no players. Every player starts looping and silent, with no calls, and
    // no track is current.
    void prepareLoadsSilentLoopingTracks()
    {
        MusicFixture f;
        QCOMPARE(f.backend.players().size(), size_t(2));
        for (const auto& player : f.backend.players()) {
            QVERIFY(player->looping);
            QCOMPARE(player->volume, 0.0f);
            QVERIFY(player->calls.isEmpty());
        }
        f.engine->prepare();
        QCOMPARE(f.backend.players().size(), size_t(2));
        QCOMPARE(f.engine->current(), std::nullopt);
    }

    // The fade-in is linear to 0.5 over 1.2 s: 0.25 at 600 ms and 0.5 at 1200 ms, after which
    // nothing is pending. With no old track, the dungeon player gets no call.
    void firstCrossfadeFadesInWithNothingToPause()
    {
        MusicFixture f;
        f.engine->playMusic(QStringLiteral("field"));
        QVERIFY(f.engine->sessionReady());
        QCOMPARE(f.engine->current(), Track::town);
        QCOMPARE(f.town().calls, kStarted);
        COMPARE_VOLUME(f.town().volume, 0.0f);
        f.advance(600ms);
        COMPARE_VOLUME(f.town().volume, 0.25f);
        f.advance(600ms);
        COMPARE_VOLUME(f.town().volume, 0.5f);
        QCOMPARE(f.scheduler.pendingCount(), 0);
        QVERIFY(f.dungeon().calls.isEmpty());
    }

    void sameTrackPlaysOn()
    {
        MusicFixture f;
        f.settleInTown();
        f.engine->playMusic(QStringLiteral("cave"));
        QVERIFY(f.town().calls.isEmpty());
        QCOMPARE(f.scheduler.pendingCount(), 0);
        COMPARE_VOLUME(f.town().volume, 0.5f);
    }

    // The new track rises 0 to 0.5 over 1.2 s while the old one falls. Town is silent by 1299 ms
    // but still playing, and it is paused only at 1300 ms.
    void crossfadePausesTheOldTrack()
    {
        MusicFixture f;
        f.settleInTown();
        f.engine->playMusic(QStringLiteral("Swamp"));
        QCOMPARE(f.engine->current(), Track::dungeon);
        QCOMPARE(f.dungeon().calls, kStarted);
        f.advance(600ms);
        COMPARE_VOLUME(f.dungeon().volume, 0.25f);
        COMPARE_VOLUME(f.town().volume, 0.25f);
        f.advance(699ms);
        QVERIFY(f.town().playing);
        COMPARE_VOLUME(f.town().volume, 0.0f);
        f.advance(1ms);
        QCOMPARE(f.town().calls, kPaused);
        COMPARE_VOLUME(f.dungeon().volume, 0.5f);
    }

    // The first crossfade's pause falls due at 600 + 700 = 1300 ms, but town is current again, so
    // it is not paused. The second crossfade's pause, 1300 ms after it began at 600 ms, falls at
    // 1900 ms and pauses the dungeon.
    void crossfadeBackWithinItsTime()
    {
        MusicFixture f;
        f.settleInTown();
        f.engine->playMusic(QStringLiteral("swamp"));
        f.advance(600ms);
        f.engine->playMusic(QStringLiteral("field"));
        // The town track starts again from its beginning, fading up from silence.
        QCOMPARE(f.town().calls, kStarted);
        COMPARE_VOLUME(f.town().volume, 0.0f);
        f.advance(700ms); // the first crossfade's pause falls due: town is current again
        QVERIFY(f.town().playing);
        QVERIFY(f.dungeon().playing);
        f.advance(600ms); // the second crossfade's pause
        QVERIFY(!f.dungeon().playing);
        QVERIFY(f.town().playing);
        QCOMPARE(f.town().calls, kStarted);
        COMPARE_VOLUME(f.town().volume, 0.5f);
        COMPARE_VOLUME(f.dungeon().volume, 0.0f);
    }

    // Switching off fades 0.5 to 0 in 400 ms and pauses at 500 ms. Switching on plays without a
    // rewind and rises 0.1 per 100 ms: 0.3 at 300 ms and 0.5 at 500 ms. While off, playMusic only
    // remembers nothing new: town stays current.
    void switchingOffKeepsTheTrackForLater()
    {
        MusicFixture f;
        f.settleInTown();
        f.engine->setEnabled(false);
        f.advance(400ms);
        COMPARE_VOLUME(f.town().volume, 0.0f);
        QVERIFY(f.town().playing);
        f.advance(100ms);
        QCOMPARE(f.town().calls, kPaused);
        // Rooms change while music is off: nothing plays, the active track stays.
        f.engine->playMusic(QStringLiteral("swamp"));
        QCOMPARE(f.engine->current(), Track::town);
        QCOMPARE(f.dungeon().calls, kPaused); // paused with every track, never started
        f.engine->setEnabled(true);
        QCOMPARE(f.town().calls, kPaused + kContinued); // continues, no rewind
        f.advance(300ms);
        COMPARE_VOLUME(f.town().volume, 0.3f);
        f.advance(200ms);
        COMPARE_VOLUME(f.town().volume, 0.5f);
        f.engine->playMusic(QStringLiteral("swamp"));
        QCOMPARE(f.dungeon().calls, kPaused + kStarted);
    }

    // Switching on before the 500 ms pause falls due cancels it, so the only call is play.
    void offAndOnWithinTheFadeKeepsPlaying()
    {
        MusicFixture f;
        f.settleInTown();
        f.engine->setEnabled(false);
        f.advance(300ms);
        f.engine->setEnabled(true);
        f.advance(2s);
        QVERIFY(f.town().playing);
        QCOMPARE(f.town().calls, kContinued);
        COMPARE_VOLUME(f.town().volume, 0.5f);
    }

    // With no active track, toggling schedules nothing and plays nothing, and sessionReady stays
    // false.
    void switchingWithoutActiveTrack()
    {
        MusicFixture f;
        f.engine->setEnabled(true); // unchanged: nothing
        f.engine->setEnabled(false);
        f.advance(1s);
        f.engine->setEnabled(true);
        QCOMPARE(f.scheduler.pendingCount(), 0);
        QVERIFY(!f.town().calls.contains(QStringLiteral("play")) && !f.dungeon().calls.contains(QStringLiteral("play")));
        QVERIFY(!f.engine->sessionReady());
    }

    // Ducking lowers 0.5 to 0.2 over 400 ms (0.35 at 200 ms). A repeated setDucked(true) schedules
    // nothing. A crossfade made while ducked targets 0.2, and unducking rises back to 0.5 in 400
    // ms.
    void duckingFollowsCombat()
    {
        MusicFixture f;
        f.settleInTown();
        f.engine->setDucked(true);
        f.advance(200ms);
        COMPARE_VOLUME(f.town().volume, 0.35f);
        f.advance(200ms);
        COMPARE_VOLUME(f.town().volume, 0.2f);
        f.engine->setDucked(true);
        QCOMPARE(f.scheduler.pendingCount(), 0);
        // A crossfade in combat brings the new track up to the lowered volume.
        f.engine->playMusic(QStringLiteral("jail"));
        f.advance(2s);
        COMPARE_VOLUME(f.dungeon().volume, 0.2f);
        f.engine->setDucked(false);
        f.advance(400ms);
        COMPARE_VOLUME(f.dungeon().volume, 0.5f);
    }

    // While off, ducking sets the volume to 0.2 without playing. Switching on then plays straight
    // away at 0.2, and the volume stays there.
    void duckingWhileOffOnlySetsTheVolume()
    {
        MusicFixture f;
        f.settleInTown();
        f.engine->setEnabled(false);
        f.advance(1s);
        f.engine->setDucked(true);
        f.advance(1s);
        QVERIFY(!f.town().playing);
        COMPARE_VOLUME(f.town().volume, 0.2f);
        f.engine->setEnabled(true);
        QVERIFY(f.town().playing);
        f.advance(1s);
        COMPARE_VOLUME(f.town().volume, 0.2f);
    }

    void unplayableDungeonKeepsTheTown_data()
    {
        QTest::addColumn<MusicFixture::Dungeon>("dungeon");
        QTest::addRow("missing") << MusicFixture::Dungeon::missing;
        QTest::addRow("damaged") << MusicFixture::Dungeon::damaged;
    }

    // Without a dungeon player only one player exists. A dungeon key then leaves town current,
    // with no calls and its volume unchanged.
    void unplayableDungeonKeepsTheTown()
    {
        QFETCH(MusicFixture::Dungeon, dungeon);
        MusicFixture f(dungeon);
        QVERIFY(!f.engine->hasPlayer(Track::dungeon));
        QCOMPARE(f.backend.players().size(), size_t(1));
        f.settleInTown();
        f.engine->playMusic(QStringLiteral("swamp"));
        f.advance(2s);
        QCOMPARE(f.engine->current(), Track::town);
        QVERIFY(f.town().calls.isEmpty());
        COMPARE_VOLUME(f.town().volume, 0.5f);
    }

    // resume does nothing with no active track, with a playing track or with music off. For a
    // stopped track it plays without a rewind and rises from the 0.1 it was left at to 0.5 over
    // 400 ms (0.3 at 200 ms).
    void resumeRestartsOnlyAStoppedActiveTrack()
    {
        MusicFixture f;
        f.engine->resume(); // no active track
        QVERIFY(f.town().calls.isEmpty());
        f.settleInTown();
        f.engine->resume(); // playing
        QVERIFY(f.town().calls.isEmpty());
        // The output stopped the track (the application lost its audio for a while).
        f.town().playing = false;
        f.town().volume = 0.1f;
        f.engine->resume();
        QCOMPARE(f.town().calls, kContinued);
        f.advance(200ms);
        COMPARE_VOLUME(f.town().volume, 0.3f);
        f.advance(200ms);
        COMPARE_VOLUME(f.town().volume, 0.5f);
        f.engine->setEnabled(false);
        f.advance(1s);
        f.town().calls.clear();
        f.engine->resume(); // music off
        QVERIFY(f.town().calls.isEmpty());
    }

    // Destroying the engine mid-crossfade and mid-fade-out drops its scheduled steps: nothing is
    // pending, and the town player gets no call or volume change.
    void pendingStepsDieWithTheEngine()
    {
        MusicFixture f;
        f.settleInTown();
        f.engine->playMusic(QStringLiteral("swamp"));
        f.engine->setEnabled(false);
        f.engine.reset();
        const float townVolume = f.town().volume;
        f.advance(3s);
        QVERIFY(f.town().calls.isEmpty());
        QCOMPARE(f.town().volume, townVolume);
        QCOMPARE(f.scheduler.pendingCount(), 0);
    }

    // Before any install, shared is a silent engine that accepts every call and never has a
    // current track. Once the installed engine's fixture ends, shared is that silent engine again.
    void sharedIsTheInstalledEngine()
    {
        MusicEngine& silent = MusicEngine::shared();
        silent.prepare();
        silent.playMusic(QStringLiteral("swamp"));
        silent.setEnabled(false);
        silent.setEnabled(true);
        QCOMPARE(silent.current(), std::nullopt);
        {
            MusicFixture f;
            MusicEngine::setShared(f.engine.get());
            QCOMPARE(&MusicEngine::shared(), f.engine.get());
        }
        QCOMPARE(&MusicEngine::shared(), &silent);
    }
};

// The tests need only an event loop and timers, so they run under a QCoreApplication with no GUI.
QTEST_GUILESS_MAIN(TestMusicEngine)
#include "TestMusicEngine.moc"

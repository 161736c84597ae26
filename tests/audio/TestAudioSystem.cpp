/*
 * Checks the audio set-up from outside: an AudioSystem is built over a settings store, a
 * FakeScheduler and a backend, and start() must leave both engines prepared whatever the settings
 * say. Most tests use FakeAudioBackend so its players can be counted and inspected. The
 * device-less tests use SystemAudioBackend with null arguments and check that calls return
 * quickly, play no frames and log once per backend. Time moves only through scheduler.advance, so
 * anything the engines schedule runs only when a test advances it. The last test reads the shipped
 * WAV loops and checks their size, format, level and loop seam.
 */
#include "audio/AudioSystem.h"
#include "audio/FakeAudioBackend.h"
#include "audio/OutputFeeder.h"
#include "audio/SystemAudioBackend.h"
#include "core/FakeClock.h"
#include "core/Resources.h"
#include "support/LogCapture.h"
#include "support/TempSettings.h"

#include <QElapsedTimer>
#include <QTest>
#include <QtEndian>

#include <algorithm>
#include <cmath>

using namespace std::chrono_literals;

namespace {

using Effect = SoundEngine::Effect;
using Track = MusicEngine::Track;

// Catches a call that blocks on a missing device (a hang), not a slow machine under load.
constexpr qint64 kMaxCallMs = 1000;

} // namespace

// The application's audio set-up: settings, start-up, the shared engines, the system
// output without a device, and the music loops shipped as resources.
class TestAudioSystem final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void settingsSwitchEngines_data()
    {
        QTest::addColumn<QVariant>("sound");
        QTest::addColumn<QVariant>("music");
        QTest::addColumn<bool>("soundOn");
        QTest::addColumn<bool>("musicOn");
        // An invalid QVariant leaves the key unwritten, so this row expects both engines to
        // default to on when nothing is stored.
        QTest::addRow("never written") << QVariant() << QVariant() << true << true;
        QTest::addRow("both off") << QVariant(false) << QVariant(false) << false << false;
        // Each key is read on its own: an absent sound key stays on while an explicit false turns
        // only music off.
        QTest::addRow("music off") << QVariant() << QVariant(false) << true << false;
        QTest::addRow("sound off") << QVariant(false) << QVariant(true) << false << true;
    }

    void settingsSwitchEngines()
    {
        QFETCH(QVariant, sound);
        QFETCH(QVariant, music);
        QFETCH(bool, soundOn);
        QFETCH(bool, musicOn);
        TempSettings settings;
        if (sound.isValid())
            settings->setValue(QStringLiteral("mud_sound"), sound);
        if (music.isValid())
            settings->setValue(QStringLiteral("mud_music"), music);
        // As the shell would find them at the next start.
        const std::unique_ptr<QSettings> stored = settings.reopen();
        FakeScheduler scheduler;
        AudioSystem audio(*stored, scheduler, std::make_unique<FakeAudioBackend>());
        audio.start();
        QCOMPARE(audio.sound().isEnabled(), soundOn);
        QCOMPARE(audio.music().isEnabled(), musicOn);
        // Everything is prepared whatever the settings say, so switching on needs nothing more.
        for (const Effect effect : SoundEngine::kEffects)
            QVERIFY(audio.sound().hasPlayer(effect));
        QVERIFY(audio.music().hasPlayer(Track::town) && audio.music().hasPlayer(Track::dungeon));
        // The count pins how many players start-up makes, so a player created twice or left out
        // changes it.
        QCOMPARE(static_cast<FakeAudioBackend&>(audio.backend()).players().size(), size_t(7));
    }

    void applySettingsFollowsChanges()
    {
        TempSettings settings;
        FakeScheduler scheduler;
        AudioSystem audio(settings.settings(), scheduler, std::make_unique<FakeAudioBackend>());
        audio.start();
        audio.music().playMusic(QStringLiteral("field"));
        // Two seconds let the scheduled steps of starting the music run before the settings
        // change.
        scheduler.advance(2s);
        settings->setValue(AudioSystem::kSoundKey, false);
        settings->setValue(AudioSystem::kMusicKey, false);
        audio.applySettings();
        QVERIFY(!audio.sound().isEnabled());
        QVERIFY(!audio.music().isEnabled());
        // Switching off is checked only after another second of scheduled work, and then no player
        // may still be playing.
        scheduler.advance(1s);
        const auto& players = static_cast<FakeAudioBackend&>(audio.backend()).players();
        QVERIFY(std::ranges::none_of(players, [](const auto& p) { return p->playing; }));
        // Music comes back on while sound stays off; current() reports Track::town for the "field"
        // request made before, and some player is both playing and looping.
        settings->setValue(AudioSystem::kMusicKey, true);
        audio.applySettings();
        QCOMPARE(audio.music().current(), Track::town);
        QVERIFY(std::ranges::any_of(players, [](const auto& p) { return p->playing && p->looping; }));
    }

    void enginesAreSharedWhileTheSystemLives()
    {
        TempSettings settings;
        FakeScheduler scheduler;
        // The addresses shared() gives before any AudioSystem exists are kept, to show that they
        // come back once the system is destroyed.
        SoundEngine* silentSound = &SoundEngine::shared();
        MusicEngine* silentMusic = &MusicEngine::shared();
        {
            AudioSystem audio(settings.settings(), scheduler, std::make_unique<FakeAudioBackend>());
            QCOMPARE(&SoundEngine::shared(), &audio.sound());
            QCOMPARE(&MusicEngine::shared(), &audio.music());
        }
        QCOMPARE(&SoundEngine::shared(), silentSound);
        QCOMPARE(&MusicEngine::shared(), silentMusic);
    }

    void silentWithoutAnOutputDevice()
    {
        TempSettings settings;
        FakeScheduler scheduler;
        // With null in place of the first two arguments the backend has no output, which
        // hasOutput() confirms after start().
        auto backend = std::make_unique<SystemAudioBackend>(nullptr, nullptr, scheduler);
        SystemAudioBackend& output = *backend;
        AudioSystem audio(settings.settings(), scheduler, std::move(backend));
        audio.start();
        QVERIFY(!output.hasOutput());
        QVERIFY(audio.sound().hasPlayer(Effect::levelUp));
        QVERIFY(audio.music().hasPlayer(Track::dungeon));
        // Returns the wall-clock milliseconds one call took.
        const auto timed = [](auto call) {
            QElapsedTimer timer;
            timer.start();
            call();
            return timer.elapsed();
        };
        // Only the slowest call is compared with kMaxCallMs, so one hang anywhere fails the test
        // and the message shows its time.
        qint64 slowest = 0;
        for (const Effect effect : SoundEngine::kEffects)
            slowest = std::max(slowest, timed([&] { audio.sound().play(effect); }));
        slowest = std::max(slowest, timed([&] { audio.music().playMusic(QStringLiteral("swamp")); }));
        slowest = std::max(slowest, timed([&] { audio.music().setDucked(true); }));
        slowest = std::max(slowest, timed([&] { scheduler.advance(2s); }));
        slowest = std::max(slowest, timed([&] { audio.music().playMusic(QStringLiteral("field")); }));
        slowest = std::max(slowest, timed([&] { audio.music().setEnabled(false); }));
        slowest = std::max(slowest, timed([&] { audio.music().resume(); }));
        QVERIFY2(slowest <= kMaxCallMs, qPrintable(QStringLiteral("%1 ms").arg(slowest)));
        // No frames are counted for either role, although every effect and several tracks were
        // asked for.
        QCOMPARE(output.framesPlayed(AudioRole::effect), 0);
        QCOMPARE(output.framesPlayed(AudioRole::music), 0);
    }

    // Effects and music both find no device; the log says so once for the backend, and a
    // fresh backend (another start) says it again.
    void tellsOnceThatSoundsStaySilent()
    {
        const QString line = QStringLiteral("[Audio] no usable audio output; sounds stay silent");
        LogCapture log;
        TempSettings settings;
        FakeScheduler scheduler;
        // Each round builds a fresh backend; the line count must equal the round number, so each
        // backend logs the line exactly once although both sound and music fail and two seconds of
        // scheduled work pass.
        for (int start = 1; start <= 2; ++start) {
            AudioSystem audio(settings.settings(), scheduler,
                              std::make_unique<SystemAudioBackend>(nullptr, nullptr, scheduler));
            audio.start();
            audio.sound().play(Effect::hit);
            audio.music().playMusic(QStringLiteral("swamp"));
            scheduler.advance(2s);
            QCOMPARE(log.lines().filter(line).size(), start);
        }
    }

    void shippedTracksLoopSeamlessly_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addRow("town") << QStringLiteral("music_town");
        QTest::addRow("dungeon") << QStringLiteral("music_dungeon");
    }

    void shippedTracksLoopSeamlessly()
    {
        QFETCH(QString, name);
        // An empty optional means the resource is missing, which fails the next check.
        const std::optional<QByteArray> bytes = resources::read(name, QStringLiteral("wav"));
        QVERIFY(bytes);
        // Under 400 KiB; the message prints the actual size.
        QVERIFY2(bytes->size() < 400 * 1024, qPrintable(QString::number(bytes->size())));
        // In a canonical RIFF/WAVE header the channel count is the 16-bit little-endian field at
        // byte 22.
        QCOMPARE(qFromLittleEndian<quint16>(bytes->constData() + 22), quint16(1)); // mono
        const std::optional<PcmClip> clip = wav::decode(*bytes);
        QVERIFY(clip);
        QVERIFY(clip->sampleRate <= 22050);
        // Samples over rate gives seconds because the clip is mono: for example 220500 samples at
        // 22050 Hz is 10 s.
        const double seconds = double(clip->samples.size()) / clip->sampleRate;
        QVERIFY2(seconds >= 5 && seconds <= 20, qPrintable(QString::number(seconds)));
        const std::vector<float>& s = clip->samples;
        double energy = 0;
        float widestStep = 0;
        // One pass sums the squares for the RMS level and keeps the widest jump between
        // neighbouring samples.
        for (size_t i = 0; i < s.size(); ++i) {
            energy += double(s[i]) * s[i];
            if (i > 0)
                widestStep = std::max(widestStep, std::abs(s[i] - s[i - 1]));
        }
        // The RMS is the square root of the mean square; above 0.05 rules out a near-silent track.
        QVERIFY(std::sqrt(energy / double(s.size())) > 0.05); // not silence
        QVERIFY(std::ranges::all_of(s, [](float v) { return std::abs(v) < 0.9f; })); // not clipped
        // The step from the last sample back to the first is no wider than any step inside.
        QVERIFY(std::abs(s.front() - s.back()) <= widestStep);
    }
};

// Runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestAudioSystem)
#include "TestAudioSystem.moc"

#include "audio/MusicEngine.h"
#include "audio/SoundEngine.h"
#include "audio/SystemAudioBackend.h"
#include "core/Clock.h"
#include "support/HeardEffect.h"
#include "support/SkipOrFail.h"
#include "support/SoundServerTestMain.h"

#include <QStandardPaths>
#include <QTest>

#include <optional>
#include <variant>

// The real output: an effect and a track reach the device, and an effect the game plays
// is heard. Runs against the private sound server of
// tests/support/with-pulseaudio.sh, whose null sink the test records.
class TestAudioSmoke final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void playsAnEffectAndATrack()
    {
        SystemAudioBackend backend;
        SoundEngine sound(backend);
        MusicEngine music(backend, TimerScheduler::instance());
        sound.prepare();
        music.prepare();
        // The output opens on its own thread as the engines prepare, so playing only flips
        // voices of the running mixer and never waits for the device.
        if (!heardeffect::waitFor([&backend] { return backend.hasOutput(); }, heardeffect::kOpenPatienceMs))
            LARKSPIRE_SKIP_OR_FAIL("the audio output could not be opened");
        QVERIFY(sound.hasPlayer(SoundEngine::Effect::hit));
        QVERIFY(music.hasPlayer(MusicEngine::Track::town));

        const qint64 effectBefore = backend.framesPlayed(AudioRole::effect);
        const qint64 musicBefore = backend.framesPlayed(AudioRole::music);
        sound.play(SoundEngine::Effect::hit);
        music.playMusic(QStringLiteral("field"));
        music.setDucked(true);

        QTRY_VERIFY_WITH_TIMEOUT(backend.framesPlayed(AudioRole::effect) > effectBefore + 2000, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(backend.framesPlayed(AudioRole::music) > musicBefore + 4000, 5000);
        QVERIFY(backend.hasOutput());
    }

    // The game playing `hit` is heard on the sink: its length of sound at about its level,
    // from quiet (the play starts the stream), while the effects' stream runs (a silent
    // loop keeps it going, as a long effect would) and while music plays on its own
    // stream. A stream that waits for more than the client gives it stays silent. How soon
    // it is heard is bench_audio's figure.
    void effectIsHeard_data()
    {
        QTest::addColumn<std::optional<AudioRole>>("hum");
        QTest::addRow("from quiet") << std::optional<AudioRole>();
        QTest::addRow("while streaming") << std::optional<AudioRole>(AudioRole::effect);
        QTest::addRow("while music plays") << std::optional<AudioRole>(AudioRole::music);
    }
    void effectIsHeard()
    {
        QFETCH(std::optional<AudioRole>, hum);
        const QString sink = qEnvironmentVariable("LARKSPIRE_TEST_SINK");
        if (qEnvironmentVariableIsEmpty("LARKSPIRE_PRIVATE_PULSEAUDIO") || sink.isEmpty())
            LARKSPIRE_SKIP_OR_FAIL("needs the private sound server of tests/support/with-pulseaudio.sh");
        if (QStandardPaths::findExecutable(QStringLiteral("parec")).isEmpty())
            LARKSPIRE_SKIP_OR_FAIL("parec is not installed (pulseaudio-utils)");
        const std::variant<heardeffect::Heard, QString> result = heardeffect::hear(sink, hum, 2000);
        if (const QString* error = std::get_if<QString>(&result))
            QFAIL(qPrintable(*error));
        const heardeffect::Heard& heard = std::get<heardeffect::Heard>(result);
        qInfo("first sample of the effect on the sink %.1f ms after its event", heard.latencyMs);
        QVERIFY2(heard.spanMs > 90 && heard.spanMs < 250, qPrintable(QStringLiteral("sounded for %1 ms").arg(heard.spanMs)));
        QVERIFY2(heard.peak > 16000, qPrintable(QStringLiteral("peak %1").arg(heard.peak)));
    }
};

LARKSPIRE_SOUND_SERVER_TEST_MAIN(TestAudioSmoke)
#include "TestAudioSmoke.moc"

#include "audio/MusicEngine.h"
#include "audio/SoundEngine.h"
#include "audio/SystemAudioBackend.h"
#include "core/Clock.h"

#include <QElapsedTimer>
#include <QMediaDevices>
#include <QTest>

using namespace std::chrono_literals;

// The real output, briefly: an effect and a track reach the device. Needs a machine
// with an audio output; elsewhere it is skipped (and CTest reports it as skipped).
class TestAudioSmoke final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void playsAnEffectAndATrack()
    {
        const QAudioDevice device = QMediaDevices::defaultAudioOutput();
        if (device.isNull())
            QSKIP("no audio output on this machine");
        SystemAudioBackend backend(device);
        SoundEngine sound(backend);
        MusicEngine music(backend, TimerScheduler::instance());
        sound.prepare();
        music.prepare();
        if (!backend.hasOutput())
            QSKIP("the audio output could not be opened");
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
};

QTEST_GUILESS_MAIN(TestAudioSmoke)
#include "TestAudioSmoke.moc"

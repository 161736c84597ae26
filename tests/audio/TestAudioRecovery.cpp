#include "audio/OutputThread.h"
#include "audio/SoundEngine.h"
#include "audio/SystemAudioBackend.h"
#include "support/HeardEffect.h"
#include "support/LogCapture.h"
#include "support/SkipOrFail.h"
#include "support/SoundServerTestMain.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTest>

#include <cmath>
#include <csignal>
#include <memory>
#include <numbers>
#include <optional>

namespace {

using heardeffect::kRecordRate;

// Qt's engine tries the sound server again 3 s after losing it, and the outputs look for
// it every 2 s at most: back within a few seconds, with room for a loaded machine.
constexpr int kBackMs = 15000;
constexpr int kGoneMs = 5000;
constexpr int kToolMs = 10000;
// Longer than Qt's engine waits before its one try to reach the server again.
constexpr int kPastTheEnginesTryMs = 5000;
// Qt's engine goes without its server while the server answers for longer than its try
// and the output's wait between looks, then the output says so.
constexpr int kToldMs = 15000;
// Longer than the music's queue takes to play out.
constexpr int kQuietFrames = kRecordRate * 3 / 10;

enum class Loss { serverKilled, sinkUnloaded };

PcmClip tone()
{
    constexpr int kHz = 440; // whole cycles in the loop: no seam
    std::vector<float> samples(static_cast<size_t>(kRecordRate));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = 0.3f * float(std::sin(2.0 * std::numbers::pi * kHz * double(i) / kRecordRate));
    return PcmClip {kRecordRate, std::move(samples)};
}

// Runs a tool of the sound server's to its end; its output, or none when it failed.
std::optional<QString> run(const QString& program, const QStringList& arguments)
{
    QProcess tool;
    tool.start(program, arguments);
    if (!tool.waitForFinished(kToolMs) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0) {
        qWarning().noquote() << program << arguments.join(u' ') << "failed:" << tool.readAllStandardError();
        return std::nullopt;
    }
    return QString::fromUtf8(tool.readAllStandardOutput());
}

// The private sound server's process, as its wrapper started it last.
std::optional<pid_t> serverPid()
{
    QFile file(qEnvironmentVariable("LARKSPIRE_PULSE_PID_FILE"));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    bool ok = false;
    const qint64 pid = file.readAll().trimmed().toLongLong(&ok);
    return ok && pid > 1 ? std::optional<pid_t>(pid_t(pid)) : std::nullopt;
}

bool signalServer(int signal)
{
    const std::optional<pid_t> pid = serverPid();
    return pid && ::kill(*pid, signal) == 0;
}

// The module that made the test's sink, by its number.
std::optional<QString> sinkModule(const QString& sink)
{
    const std::optional<QString> modules = run(QStringLiteral("pactl"), {QStringLiteral("list"), QStringLiteral("short"),
                                                                        QStringLiteral("modules")});
    if (!modules)
        return std::nullopt;
    for (const QString& line : modules->split(u'\n')) {
        const QStringList fields = line.split(u'\t');
        if (fields.size() >= 3 && fields[1] == QStringLiteral("module-null-sink")
            && fields[2].contains(QStringLiteral("sink_name=%1").arg(sink)))
            return fields[0];
    }
    return std::nullopt;
}

} // namespace

// The real output against the private sound server of tests/support/with-pulseaudio.sh,
// taken away and brought back while music plays: a server that does not answer holds up
// nothing, and music and effects are heard again, without a new backend, once the server
// or its sink is back. One backend serves every function, as one serves the client: Qt's
// engine lives on the thread of the first that uses it.
class TestAudioRecovery final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void startsWhileTheServerDoesNotAnswer();
    void soundComesBack_data();
    void soundComesBack();
    void saysWhenSoundCannotComeBack_data();
    void saysWhenSoundCannotComeBack();

private:
    // The backend, its effects and the music playing, made at the first use.
    void makeOutput();
    // Whether the monitor records sound within `withinMs`.
    bool musicHeard(int withinMs);
    // Whether the effect "hit", played while the music is paused, is heard.
    bool effectHeard();
    bool takeAway(Loss loss);
    // The server started again with its null sink under `sinkName` (the test's by default).
    bool bringBack(Loss loss, const QString& sinkName = {});

    QString m_sink;
    std::unique_ptr<SystemAudioBackend> m_backend;
    std::unique_ptr<SoundEngine> m_sound;
    std::unique_ptr<AudioPlayer> m_music;
};

void TestAudioRecovery::initTestCase()
{
    m_sink = qEnvironmentVariable("LARKSPIRE_TEST_SINK");
    if (qEnvironmentVariableIsEmpty("LARKSPIRE_PRIVATE_PULSEAUDIO") || m_sink.isEmpty() || !serverPid()
        || qEnvironmentVariableIsEmpty("LARKSPIRE_PULSE_CONTROL"))
        LARKSPIRE_SKIP_OR_FAIL("needs the private sound server of tests/support/with-pulseaudio.sh");
    for (const char* tool : {"parec", "pactl"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            LARKSPIRE_SKIP_OR_FAIL("parec and pactl are not installed (pulseaudio-utils)");
    }
}

void TestAudioRecovery::cleanupTestCase()
{
    m_music.reset();
    m_sound.reset();
    m_backend.reset();
}

void TestAudioRecovery::makeOutput()
{
    if (m_backend)
        return;
    m_backend = std::make_unique<SystemAudioBackend>();
    m_sound = std::make_unique<SoundEngine>(*m_backend);
    m_sound->prepare();
    m_music = m_backend->createPlayer(tone(), AudioRole::music);
    if (m_music) {
        m_music->setLooping(true);
        m_music->play();
    }
}

bool TestAudioRecovery::musicHeard(int withinMs)
{
    QElapsedTimer clock;
    clock.start();
    heardeffect::MonitorRecorder recorder(clock);
    recorder.start(m_sink);
    return heardeffect::waitFor([&recorder] { return recorder.firstLoud(0).has_value(); }, withinMs);
}

bool TestAudioRecovery::effectHeard()
{
    m_music->pause();
    const auto resume = qScopeGuard([this] { m_music->play(); });
    QElapsedTimer clock;
    clock.start();
    heardeffect::MonitorRecorder recorder(clock);
    recorder.start(m_sink);
    // Quiet for a while once the music's queue has played out.
    const auto quiet = [&recorder] {
        const qint64 from = recorder.frames() - kQuietFrames;
        return from > 0 && !recorder.firstLoud(from);
    };
    if (!heardeffect::waitFor(quiet, kGoneMs))
        return false;
    const qint64 from = recorder.frames();
    m_sound->play(SoundEngine::Effect::hit);
    return heardeffect::waitFor([&] { return recorder.firstLoud(from).has_value(); }, kGoneMs);
}

bool TestAudioRecovery::takeAway(Loss loss)
{
    switch (loss) {
    case Loss::serverKilled:
        return signalServer(SIGKILL);
    case Loss::sinkUnloaded: {
        const std::optional<QString> module = sinkModule(m_sink);
        return module && run(QStringLiteral("pactl"), {QStringLiteral("unload-module"), *module});
    }
    }
    return false;
}

bool TestAudioRecovery::bringBack(Loss loss, const QString& sinkName)
{
    switch (loss) {
    case Loss::serverKilled:
        return run(qEnvironmentVariable("LARKSPIRE_PULSE_CONTROL"),
                   {QStringLiteral("--restart"), sinkName.isEmpty() ? m_sink : sinkName})
            .has_value();
    case Loss::sinkUnloaded:
        return run(QStringLiteral("pactl"),
                   {QStringLiteral("load-module"), QStringLiteral("module-null-sink"),
                    QStringLiteral("sink_name=%1").arg(m_sink),
                    QStringLiteral("sink_properties=device.description=Larkspire-test-output")})
            && run(QStringLiteral("pactl"), {QStringLiteral("set-default-sink"), m_sink});
    }
    return false;
}

// The first use of the sound server while it does not answer (stopped): making the
// output, preparing the effects and playing return at once; the music joins when the
// server answers.
void TestAudioRecovery::startsWhileTheServerDoesNotAnswer()
{
    if (m_backend)
        QSKIP("the output was made before this function (run it first, or alone)");
    QVERIFY(signalServer(SIGSTOP));
    auto resume = qScopeGuard([] { signalServer(SIGCONT); });
    QElapsedTimer spent;
    spent.start();
    makeOutput();
    QVERIFY(m_music);
    m_sound->play(SoundEngine::Effect::hit);
    const qint64 made = spent.elapsed();
    QVERIFY2(made < 1000, qPrintable(QStringLiteral("%1 ms").arg(made)));
    QTest::qWait(500);
    QVERIFY(!m_backend->hasOutput());
    resume.dismiss();
    QVERIFY(signalServer(SIGCONT));
    QElapsedTimer answered;
    answered.start();
    QVERIFY2(musicHeard(kBackMs), "no music heard once the server answered");
    qInfo("made and played in %lld ms; music heard %lld ms after the server answered", made, answered.elapsed());
    QVERIFY(m_backend->hasOutput());
}

void TestAudioRecovery::soundComesBack_data()
{
    QTest::addColumn<Loss>("loss");
    QTest::addRow("the sound server killed and started again") << Loss::serverKilled;
    QTest::addRow("the sink unloaded and loaded again") << Loss::sinkUnloaded;
    // Qt's engine, once it has come back with the server, no longer sees a sink go: an
    // output opened on the sink it still lists would never open.
    QTest::addRow("the server killed again") << Loss::serverKilled;
    QTest::addRow("then its sink unloaded") << Loss::sinkUnloaded;
}

// While music plays, the server or its sink goes away: the outputs close (on their own
// thread, before Qt's engine frees what they use) and nothing is fed meanwhile; once it is
// back, the music plays on and an effect is heard.
void TestAudioRecovery::soundComesBack()
{
    QFETCH(Loss, loss);
    makeOutput();
    QVERIFY(m_music);
    QVERIFY2(musicHeard(kBackMs), "no music heard before");
    const int opens = m_backend->outputOpens();
    QVERIFY(takeAway(loss));
    QTRY_VERIFY_WITH_TIMEOUT(!m_backend->hasOutput(), kGoneMs);
    QTest::qWait(500);
    QVERIFY(!m_backend->isFeeding(AudioRole::music));
    QVERIFY(bringBack(loss));
    QElapsedTimer back;
    back.start();
    QVERIFY2(musicHeard(kBackMs), "no music heard once it was back");
    qInfo("music heard %lld ms after it was back", back.elapsed());
    QVERIFY(m_backend->hasOutput());
    QCOMPARE(m_backend->outputOpens(), opens + 1);
    QVERIFY2(effectHeard(), "no effect heard once it was back");
}

void TestAudioRecovery::saysWhenSoundCannotComeBack_data()
{
    QTest::addColumn<QString>("sinkName");
    QTest::addRow("the same sink") << QString();
    // Qt's engine lists only the sinks the server had before it lost it.
    QTest::addRow("its sink under another name") << QStringLiteral("larkspire_other_output");
}

// The server killed and started again only after Qt's engine made its one try to reach
// it, with the same sink or another: the engine never reaches a server again, so the
// output says once that sounds are off until the client starts again, and stops looking
// for the server. Last: no sound comes back in this process after it, so each row runs in
// a process of its own (the second as audio_TestAudioRecovery_anotherSink).
void TestAudioRecovery::saysWhenSoundCannotComeBack()
{
    QFETCH(QString, sinkName);
    static bool s_lost = false;
    if (s_lost)
        QSKIP("the sound system was lost for good earlier in this process; run this row alone");
    makeOutput();
    QVERIFY(m_music);
    QVERIFY2(musicHeard(kBackMs), "no music heard before");
    const int opens = m_backend->outputOpens();
    LogCapture log;
    QVERIFY(takeAway(Loss::serverKilled));
    s_lost = true;
    QTRY_VERIFY_WITH_TIMEOUT(!m_backend->hasOutput(), kGoneMs);
    QTest::qWait(kPastTheEnginesTryMs);
    QVERIFY(bringBack(Loss::serverKilled, sinkName));
    const QString gone = QStringLiteral("sounds are off until Larkspire starts again");
    QTRY_VERIFY2_WITH_TIMEOUT(log.contains(gone), qPrintable(log.lines().join(u'\n')), kToldMs);
    const qint64 tries = m_backend->outputTries();
    QTest::qWait(int(OutputThread::kLongestRetry.count()) * 2);
    QCOMPARE(m_backend->outputTries(), tries);
    QCOMPARE(m_backend->outputOpens(), opens);
    QVERIFY(!m_backend->hasOutput());
    QCOMPARE(log.lines().filter(gone).size(), 1);
    // The output's last word says what happens: nothing said after it.
    QVERIFY2(log.lines().filter(QStringLiteral("[Audio]")).last().contains(gone), qPrintable(log.lines().join(u'\n')));
}

LARKSPIRE_SOUND_SERVER_TEST_MAIN(TestAudioRecovery)
#include "TestAudioRecovery.moc"

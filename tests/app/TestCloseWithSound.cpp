#include "RealClient.h"
#include "XDisplay.h"
#include "support/HeardEffect.h"
#include "support/SkipOrFail.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

namespace {

constexpr int kStepTimeoutMs = 30000;
constexpr int kCloses = 25;
const QString kWindowTitle = QStringLiteral("Larkspire");

// One run of the client: signed in to the demo world, its music heard on the sink, then
// its window closed as a window manager closes it. The failure, or nothing when the
// client ended by itself with status 0.
std::optional<QString> closeWhileMusicPlays(ScriptedServer& server, heardeffect::MonitorRecorder& monitor)
{
    QTemporaryDir config;
    QProcess client;
    QProcessEnvironment probing;
    // The probe polls the window every 100 ms: a timer that walks every widget.
    probing.insert(QStringLiteral("LARKSPIRE_SCREEN_PROBE"), QStringLiteral("1"));
    realclient::start(client, QStringLiteral(LARKSPIRE_EXECUTABLE), config.path(), server.port(), probing);
    const auto finishClient = qScopeGuard([&client] { realclient::stop(client); });
    if (!client.waitForStarted())
        return QStringLiteral("the client did not start");
    QByteArray errors;
    const auto inGame = [&] { return (errors += client.readAllStandardError()).contains("[App] screen=game"); };
    if (!heardeffect::waitFor(inGame, kStepTimeoutMs))
        return QStringLiteral("never in the game:\n") + QString::fromUtf8(errors);
    const qint64 from = monitor.frames();
    if (!heardeffect::waitFor([&] { return monitor.firstLoud(from).has_value(); }, kStepTimeoutMs))
        return QStringLiteral("no music heard on the sink");

    XDisplay display;
    std::optional<xcb_window_t> window;
    if (!heardeffect::waitFor([&] { return (window = display.findWindow(kWindowTitle)).has_value(); }, kStepTimeoutMs))
        return QStringLiteral("no window");
    display.requestClose(*window);
    if (!heardeffect::waitFor([&] { return client.state() == QProcess::NotRunning; }, kStepTimeoutMs))
        return QStringLiteral("the client did not end after its window closed");
    if (client.exitStatus() != QProcess::NormalExit || client.exitCode() != 0) {
        errors += client.readAllStandardError();
        qWarning().noquote() << "The client's log:\n" << QString::fromUtf8(errors.right(2000));
        return QStringLiteral("the client ended with %1 (%2)")
            .arg(client.exitStatus() == QProcess::CrashExit ? QStringLiteral("a crash") : QStringLiteral("an error"))
            .arg(client.exitCode());
    }
    return std::nullopt;
}

} // namespace

// The real client's window closed again and again while its music plays on a private
// sound server and its screen probe polls the window: it ends cleanly every time. Closing
// the audio output can run a nested event loop; run inside the window's teardown, any
// timer firing there (the probe's, the world model's) found half the window gone.
class TestCloseWithSound final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void closesCleanlyWhileMusicPlays();
};

void TestCloseWithSound::initTestCase()
{
    if (const std::optional<const char*> missing = realclient::missingDesktop())
        LARKSPIRE_SKIP_OR_FAIL(*missing);
    if (qEnvironmentVariableIsEmpty("LARKSPIRE_PRIVATE_PULSEAUDIO") || qEnvironmentVariableIsEmpty("LARKSPIRE_TEST_SINK"))
        LARKSPIRE_SKIP_OR_FAIL("needs the private sound server of tests/support/with-pulseaudio.sh");
    if (QStandardPaths::findExecutable(QStringLiteral("parec")).isEmpty())
        LARKSPIRE_SKIP_OR_FAIL("parec is not installed (pulseaudio-utils)");
}

void TestCloseWithSound::closesCleanlyWhileMusicPlays()
{
    ScriptedServer server;
    const std::optional<QString> error = realclient::serveAndRemember(server);
    QVERIFY2(!error, qPrintable(error.value_or(QString())));
    QElapsedTimer clock;
    clock.start();
    heardeffect::MonitorRecorder monitor(clock);
    monitor.start(qEnvironmentVariable("LARKSPIRE_TEST_SINK"));

    QStringList failures;
    for (int close = 1; close <= kCloses; ++close) {
        if (const std::optional<QString> failure = closeWhileMusicPlays(server, monitor))
            failures << QStringLiteral("close %1: %2").arg(close).arg(*failure);
    }
    qInfo("%lld of %d closes failed", qlonglong(failures.size()), kCloses);
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
}

QTEST_MAIN(TestCloseWithSound)
#include "TestCloseWithSound.moc"

#include "RealClient.h"
#include "XDisplay.h"
#include "support/HeardEffect.h"
#include "support/SkipOrFail.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

namespace {

constexpr int kStepTimeoutMs = 30000;
// A handled close ends the client well within this, on a machine busy with other tests.
constexpr int kCloseTimeoutMs = 10000;
const QString kWindowTitle = QStringLiteral("Larkspire");

// When the window manager closes the window.
enum class CloseAt {
    mapped, // as soon as the window is mapped, while the client starts up
    signingIn, // once the server has the player's name
    inGame, // once the game screen shows
};

// What became of one run: whether the first close ended the client, and if not, the second.
struct CloseRun {
    std::optional<QString> error; // the run never got to its close
    bool firstEnded = false;
    bool secondEnded = false;
    bool cleanExit = false;
};

bool endsWithin(QProcess& client, int limitMs)
{
    return heardeffect::waitFor([&] { return client.state() == QProcess::NotRunning; }, limitMs);
}

// Starts the client against the server, closes its window at `at` as a window manager
// does, and closes it once more if the first close did not end it.
CloseRun closeOnce(ScriptedServer& server, CloseAt at)
{
    CloseRun run;
    XDisplay display;
    if (!display.isOpen())
        return {QStringLiteral("no X display")};
    display.watchMaps();
    const qsizetype namesBefore = server.receivedTexts().count(QStringLiteral("Ann"));
    QTemporaryDir config;
    QProcess client;
    realclient::start(client, QStringLiteral(LARKSPIRE_EXECUTABLE), config.path(), server.port());
    const auto finishClient = qScopeGuard([&client] { realclient::stop(client); });
    if (!client.waitForStarted())
        return {QStringLiteral("the client did not start")};

    std::optional<xcb_window_t> window = display.waitForMap(kWindowTitle, kStepTimeoutMs);
    if (!window)
        return {QStringLiteral("no window mapped")};
    QByteArray errors;
    const auto nameSent = [&] { return server.receivedTexts().count(QStringLiteral("Ann")) > namesBefore; };
    const auto inGame = [&] { return (errors += client.readAllStandardError()).contains("[App] screen=game"); };
    if (at == CloseAt::signingIn && !heardeffect::waitFor(nameSent, kStepTimeoutMs))
        return {QStringLiteral("the client never sent the name")};
    if (at == CloseAt::inGame && !heardeffect::waitFor(inGame, kStepTimeoutMs))
        return {QStringLiteral("never in the game:\n") + QString::fromUtf8(errors)};

    display.requestClose(*window);
    run.firstEnded = endsWithin(client, kCloseTimeoutMs);
    if (!run.firstEnded) {
        display.requestClose(*window);
        run.secondEnded = endsWithin(client, kCloseTimeoutMs);
    }
    run.cleanExit = client.state() == QProcess::NotRunning && client.exitStatus() == QProcess::NormalExit
        && client.exitCode() == 0;
    if (!run.cleanExit) {
        errors += client.readAllStandardError();
        qWarning().noquote() << "The client's log:\n" << QString::fromUtf8(errors.right(3000));
    }
    return run;
}

} // namespace

Q_DECLARE_METATYPE(CloseAt)

// The real client's window closed by the window manager's WM_DELETE_WINDOW message as it
// maps, during the sign-in and in the game, again and again: the first close ends the
// client every time, cleanly, and it never has to be killed.
class TestWindowManagerClose final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void everyCloseEndsTheClient_data();
    void everyCloseEndsTheClient();

private:
    ScriptedServer m_server;
};

void TestWindowManagerClose::initTestCase()
{
    if (const std::optional<const char*> missing = realclient::missingDesktop())
        LARKSPIRE_SKIP_OR_FAIL(*missing);
    const std::optional<QString> error = realclient::serveAndRemember(m_server);
    QVERIFY2(!error, qPrintable(error.value_or(QString())));
}

void TestWindowManagerClose::everyCloseEndsTheClient_data()
{
    QTest::addColumn<CloseAt>("at");
    QTest::addColumn<int>("closes");
    QTest::addRow("as the window maps") << CloseAt::mapped << 50;
    QTest::addRow("during the sign-in") << CloseAt::signingIn << 30;
    QTest::addRow("in the game") << CloseAt::inGame << 30;
}

void TestWindowManagerClose::everyCloseEndsTheClient()
{
    QFETCH(CloseAt, at);
    QFETCH(int, closes);
    // A longer soak by hand: LARKSPIRE_CLOSE_RUNS=<closes a row>.
    if (const int asked = qEnvironmentVariableIntValue("LARKSPIRE_CLOSE_RUNS"); asked > 0)
        closes = asked;
    QStringList failures;
    int firstIgnored = 0;
    int secondIgnored = 0;
    for (int close = 1; close <= closes; ++close) {
        const CloseRun run = closeOnce(m_server, at);
        if (run.error) {
            failures << QStringLiteral("run %1: %2").arg(close).arg(*run.error);
            continue;
        }
        firstIgnored += run.firstEnded ? 0 : 1;
        secondIgnored += run.firstEnded || run.secondEnded ? 0 : 1;
        if (!run.firstEnded)
            failures << QStringLiteral("run %1: the first close did not end the client%2")
                            .arg(close)
                            .arg(run.secondEnded ? QStringLiteral(" (the second did)")
                                                 : QStringLiteral(", nor did the second: killed"));
        else if (!run.cleanExit)
            failures << QStringLiteral("run %1: the client did not end cleanly").arg(close);
    }
    qInfo("%d closes: first close ignored %d, second %d", closes, firstIgnored, secondIgnored);
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
}

QTEST_MAIN(TestWindowManagerClose)
#include "TestWindowManagerClose.moc"

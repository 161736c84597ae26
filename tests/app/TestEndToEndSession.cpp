#include "ProbeReader.h"
#include "RealClient.h"
#include "support/SkipOrFail.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

constexpr int kStepTimeoutMs = 30000;

} // namespace

// The real client against the demo world of the scripted server, played for a short
// session while its screen probe reports what the game screen shows: the room and the
// vitals after signing in, a chat line with colours and a command link in the log, the
// banner when the connection drops and cannot come back, and the recovery.
class TestEndToEndSession final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void playsAShortSession();
};

void TestEndToEndSession::initTestCase()
{
    if (const std::optional<const char*> missing = realclient::missingDesktop())
        LARKSPIRE_SKIP_OR_FAIL(*missing);
}

void TestEndToEndSession::playsAShortSession()
{
    ScriptedServer server;
    const std::optional<QString> error = realclient::serveAndRemember(server);
    QVERIFY2(!error, qPrintable(error.value_or(QString())));

    QTemporaryDir config;
    QProcess client;
    const QString pictures = realclient::startProbed(client, QStringLiteral(LARKSPIRE_EXECUTABLE), config.path(),
                                                     server.port(), QStringLiteral("end_to_end"));
    QVERIFY(client.waitForStarted());
    const auto finishClient = qScopeGuard([&client] {
        if (QTest::currentTestFailed())
            qWarning().noquote() << "The client's log:\n" << client.readAllStandardError();
        realclient::stop(client);
    });
    ProbeReader probe(client);
    const auto see = [&probe](const QString& pattern) {
        return probe.sawSince(QRegularExpression(pattern));
    };

    // Signed in: the temple and the prompt's vitals.
    QTRY_VERIFY2_WITH_TIMEOUT(see(QStringLiteral("^room=Temple of the Dawn \\| status=.*HP:90/120")),
                              qPrintable(probe.all()), kStepTimeoutMs);
    QVERIFY(probe.lastMatch().endsWith(QStringLiteral("banner=none")));

    // Someone speaks: coloured words and a command link arrive in the log.
    QVERIFY(server.sendText(QStringLiteral("<div class='say_other'><span class='cy'>Mara</span> says, 'Try "
                                           "<a cmd='east'>the market</a>, the bread is warm.'</div>")));
    QTRY_VERIFY2_WITH_TIMEOUT(see(QStringLiteral("log=Mara says, 'Try the market, the bread is warm\\.' "
                                                 "colours=([2-9]) links=1")),
                              qPrintable(probe.all()), kStepTimeoutMs);

    // The connection drops and the server turns callers away: the banner says so.
    server.setRefusing(true);
    QVERIFY(server.dropConnection());
    QTRY_VERIFY2_WITH_TIMEOUT(see(QStringLiteral("banner=Reconnecting")), qPrintable(probe.all()), kStepTimeoutMs);

    // The server is back: the client signs in again by itself, says so, and the banner
    // goes.
    server.setRefusing(false);
    QTRY_VERIFY2_WITH_TIMEOUT(see(QStringLiteral("banner=Back online")), qPrintable(probe.all()), kStepTimeoutMs);
    QTRY_VERIFY2_WITH_TIMEOUT(see(QStringLiteral("^room=Temple of the Dawn .*banner=none$")), qPrintable(probe.all()),
                              kStepTimeoutMs);
    QCOMPARE(server.connectionCount(), 2);

    // Each step left a picture of the window.
    QVERIFY(QFileInfo::exists(QDir(pictures).filePath(QStringLiteral("probe-1.png"))));
}

QTEST_MAIN(TestEndToEndSession)
#include "TestEndToEndSession.moc"

#include "RealClient.h"
#include "XDisplay.h"
#include "support/SkipOrFail.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

namespace {

constexpr int kStartTimeoutMs = 30000;
using realclient::kHost;
const QString kWindowTitle = QStringLiteral("Larkspire");

} // namespace

// The real client, started as a player starts it, against the demo world of the scripted
// server, with its own settings folder and the private keyring: it signs in with the
// stored password, reaches the game layout, and quits cleanly when its window is closed.
class TestEndToEnd final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void signsInPlaysAndQuitsWhenTheWindowCloses();
};

void TestEndToEnd::initTestCase()
{
    if (const std::optional<const char*> missing = realclient::missingDesktop())
        LARKSPIRE_SKIP_OR_FAIL(*missing);
}

void TestEndToEnd::signsInPlaysAndQuitsWhenTheWindowCloses()
{
    ScriptedServer server;
    const std::optional<QString> error = realclient::serveAndRemember(server);
    QVERIFY2(!error, qPrintable(error.value_or(QString())));
    KeyringSecretStore keyring;
    CredentialManager credentials(CredentialManager::applicationPrefix(), keyring);

    QTemporaryDir config;
    QProcess client;
    realclient::start(client, QStringLiteral(LARKSPIRE_EXECUTABLE), config.path(), server.port());
    QVERIFY(client.waitForStarted());
    const auto finishClient = qScopeGuard([&client] {
        if (client.state() != QProcess::NotRunning) {
            client.kill();
            client.waitForFinished();
        }
    });

    // Signed in with the stored password, in the game: the block list is asked for.
    QTRY_VERIFY_WITH_TIMEOUT(server.receivedTexts().contains(QStringLiteral("block list")), kStartTimeoutMs);
    QStringList lines = server.receivedTexts();
    lines.removeAll(QString()); // the opening frame
    QCOMPARE(lines.mid(0, 3), (QStringList {QStringLiteral("Ann"), QStringLiteral("pw"), QStringLiteral("block list")}));
    QByteArray errors;
    QTRY_VERIFY_WITH_TIMEOUT((errors += client.readAllStandardError()).contains("[App] screen=game"), kStartTimeoutMs);
    QVERIFY(!errors.contains("pw")); // nothing logs the password
    const QByteArray output = client.readAllStandardOutput();
    QVERIFY2(output.contains("Loaded oskvale zone: 10 rooms"), output.constData());

    XDisplay display;
    QVERIFY(display.isOpen());
    std::optional<xcb_window_t> window;
    QTRY_VERIFY_WITH_TIMEOUT((window = display.findWindow(kWindowTitle)).has_value(), kStartTimeoutMs);
    display.requestClose(*window);

    QVERIFY(client.waitForFinished(kStartTimeoutMs));
    QCOMPARE(client.exitStatus(), QProcess::NormalExit);
    QCOMPARE(client.exitCode(), 0);
    QTRY_COMPARE(server.openConnectionCount(), 0);
    QCOMPARE(server.connectionCount(), 1);
    QCOMPARE(server.lastCloseCode(), std::optional<quint16>(1001)); // going away, said before leaving
    // The password was kept for the next start; no settings were written under the override.
    QCOMPARE(credentials.load(kHost, server.port()), (Credentials {QStringLiteral("Ann"), QStringLiteral("pw")}));
    const QString settings = QDir(config.path()).filePath(QStringLiteral("Larkspire/Larkspire.conf"));
    QFile file(settings);
    if (file.open(QIODevice::ReadOnly))
        QVERIFY(!file.readAll().contains("mud_host"));
}

QTEST_MAIN(TestEndToEnd)
#include "TestEndToEnd.moc"

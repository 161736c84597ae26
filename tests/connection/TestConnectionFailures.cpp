#include "ConnectionFixtures.h"

#include "support/SkipOrFail.h"
#include "support/SourceTree.h"

#include <QFile>
#include <QHostInfo>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QWebSocketProtocol>

using namespace std::chrono_literals;

namespace {
// Sending, reading and refusing a message over 4 MiB: about a second in the optimised
// build and up to 8 s under AddressSanitizer on a busy machine.
constexpr int kTooBigMs = 30'000;
} // namespace

// What the connection does with a message too big to take, with text it cannot read and
// with a server that stops reading, and what it writes down when an attempt fails: one line
// with the reason, each time. What it does with more than its inbox holds is
// TestConnectionInbox's.
class TestConnectionFailures final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void messageOverTheLimit_data();
    void messageOverTheLimit();
    void textThatCannotBeRead_data();
    void textThatCannotBeRead();
    void aServerThatStopsReading();
    void failedAttemptLogsItsReason_data();
    void failedAttemptLogsItsReason();
    void aLostConnectionIsLoggedOnce();
    void theServersOwnCloseIsNotOurRefusal_data();
    void theServersOwnCloseIsNotOurRefusal();
    void aRefusedCertificateIsLoggedWithItsError();
};

void TestConnectionFailures::messageOverTheLimit_data()
{
    QTest::addColumn<int>("fragmentBytes");
    QTest::addRow("one frame") << 0;
    // Each frame is small; the message they make is not.
    QTest::addRow("many small frames") << 256 * 1024;
}

// The socket is closed as too big, one line says why, and the usual reconnection brings
// the next message to the game.
void TestConnectionFailures::messageOverTheLimit()
{
    QFETCH(int, fragmentBytes);
    Session s;
    QVERIFY(s.listened);
    QVERIFY(s.connectAndGreet());
    LogCapture log;
    int closed = 0;
    std::optional<quint16> closeCode;
    QObject::connect(&s.server, &ScriptedServer::closeReceived, &s.server, [&](quint16 code) {
        ++closed;
        closeCode = code;
    });

    const QString huge(MUDConnection::kMaxIncomingMessageBytes + 1, QLatin1Char('x'));
    QVERIFY(s.server.sendText(huge, fragmentBytes));
    QTRY_COMPARE_WITH_TIMEOUT(s.state->status(), ConnectionStatus::reconnecting, kTooBigMs);
    QCOMPARE(s.state->lastError(), std::optional(MUDConnection::reconnectingText(1)));
    QTRY_COMPARE_WITH_TIMEOUT(closed, 1, kTooBigMs);
    QCOMPARE(closeCode, std::optional<quint16>(QWebSocketProtocol::CloseCodeTooMuchData));
    QCOMPARE(Session::connLines(log),
             QStringList {QStringLiteral("[Conn] connection lost: ") + MUDConnection::tooBigText()});
    QCOMPARE(s.shown, QStringList {QStringLiteral("welcome")});

    QVERIFY(s.nextMessageAfterReconnection());
    QCOMPARE(s.shown, (QStringList {QStringLiteral("welcome"), QStringLiteral("welcome"),
                                    QStringLiteral("You are in a quiet room.")}));
    QCOMPARE(s.server.connectionCount(), 2);
    QCOMPARE(Session::connLines(log).size(), 1);
}

void TestConnectionFailures::textThatCannotBeRead_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("fragmentBytes");
    QTest::addRow("bytes that are not UTF-8") << QByteArray("bad \xff\xfe bytes") << 0;
#if QT_VERSION < QT_VERSION_CHECK(6, 5, 0)
    // Allowed by the protocol, but Qt 6.4 decodes each fragment on its own.
    QTest::addRow("a fragment ending inside a character") << QStringLiteral("caf\u00e9 au lait").toUtf8() << 4;
#endif
}

// Qt closes the socket with 1007 itself: the line says the client refused the text, not
// that the server closed, and the usual reconnection brings the next message.
void TestConnectionFailures::textThatCannotBeRead()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, fragmentBytes);
    Session s;
    QVERIFY(s.listened);
    QVERIFY(s.connectAndGreet());
    LogCapture log;
    std::optional<quint16> closeCode;
    QObject::connect(&s.server, &ScriptedServer::closeReceived, &s.server, [&](quint16 code) { closeCode = code; });

    QVERIFY(s.server.sendTextBytes(bytes, fragmentBytes));
    QTRY_COMPARE(s.state->status(), ConnectionStatus::reconnecting);
    QTRY_COMPARE(closeCode, std::optional<quint16>(QWebSocketProtocol::CloseCodeWrongDatatype));
    QCOMPARE(Session::connLines(log),
             QStringList {QStringLiteral("[Conn] connection lost: ") + MUDConnection::unreadableText()});
    QCOMPARE(s.shown, QStringList {QStringLiteral("welcome")});

    QVERIFY(s.nextMessageAfterReconnection());
}

// Qt answers every ping; a server that reads nothing leaves the answers to pile up in
// the client. Past the bound the connection is given up and made again.
void TestConnectionFailures::aServerThatStopsReading()
{
    // Enough pings that their answers outgrow every kernel buffer on the way.
    Flooder server(wswire::encodeFrame(wswire::Ping, QByteArray(125, 'p')), Flooder::Start::atOnce,
                   256 * 1024 * 1024);
    QVERIFY(server.listen());
    FloodedClient client(server.port());
    auto& [settings, scheduler, state, connection, game] = client;
    LogCapture log;

    connection.connect();
    QTRY_COMPARE_WITH_TIMEOUT(state.status(), ConnectionStatus::reconnecting, 60'000);
    QCOMPARE(Session::connLines(log),
             QStringList {QStringLiteral("[Conn] connection lost: ") + MUDConnection::notReadingText()});
    // Given up well before the flood ran out.
    QVERIFY(server.bytesSent() > MUDConnection::kMaxUnsentBytes);

    scheduler.advance(MUDConnection::reconnectDelay(0, 0.0));
    QTRY_COMPARE(state.status(), ConnectionStatus::connected);
    QCOMPARE(server.accepted(), 2);
    QTRY_COMPARE(game.seen.size(), 2);
}

// Refused, unanswered or cut off before the first message: the reason is logged once
// per attempt, though the screen shows only "Reconnecting (n/10)...".
void TestConnectionFailures::failedAttemptLogsItsReason_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("reason");
    QTest::addRow("refused") << "refused" << "Connection refused";
    QTest::addRow("no answer") << "silent" << "The server did not answer.";
    QTest::addRow("closed during the handshake") << "stalling" << "closed";
}

void TestConnectionFailures::failedAttemptLogsItsReason()
{
    QFETCH(QString, how);
    QFETCH(QString, reason);
    Session s;
    QVERIFY(s.listened);
    LogCapture log;
    if (how == QLatin1String("refused"))
        s.server.setRefusing(true);
    else if (how == QLatin1String("silent"))
        s.server.setSilent(true);
    else
        s.server.setStalling(true);

    s.connection->connect();
    if (how == QLatin1String("silent")) {
        QTRY_COMPARE(s.server.connectionCount(), 1);
        s.scheduler.advance(MUDConnection::kOpenTimeout);
    } else if (how == QLatin1String("stalling")) {
        QTRY_COMPARE(s.server.acceptedCount(), 1);
        s.server.dropAll();
    }
    QTRY_COMPARE(s.state->status(), ConnectionStatus::reconnecting);
    QStringList lines = Session::connLines(log);
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines.first().startsWith(QLatin1String("[Conn] connection attempt failed: ")), qPrintable(lines.first()));
    QVERIFY2(lines.first().contains(reason, Qt::CaseInsensitive), qPrintable(lines.first()));

    // The next attempt fails too, and is written down too.
    s.scheduler.advance(MUDConnection::reconnectDelay(0, 0.0));
    QTRY_COMPARE(s.state->status(), ConnectionStatus::connecting);
    if (how == QLatin1String("silent")) {
        QTRY_COMPARE(s.server.connectionCount(), 2);
        s.scheduler.advance(MUDConnection::kOpenTimeout);
    } else if (how == QLatin1String("stalling")) {
        QTRY_COMPARE(s.server.acceptedCount(), 2);
        s.server.dropAll();
    }
    QTRY_COMPARE(s.state->lastError(), std::optional(MUDConnection::reconnectingText(2)));
    lines = Session::connLines(log);
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines.last(), lines.first());
}

void TestConnectionFailures::theServersOwnCloseIsNotOurRefusal_data()
{
    QTest::addColumn<int>("code");
    QTest::addRow("too much data") << int(QWebSocketProtocol::CloseCodeTooMuchData);
    QTest::addRow("wrong data type") << int(QWebSocketProtocol::CloseCodeWrongDatatype);
}

// A server that closes with 1009 or 1007 itself sent nothing too big or unreadable: the
// line says the server closed, not that the client refused what it sent.
void TestConnectionFailures::theServersOwnCloseIsNotOurRefusal()
{
    QFETCH(int, code);
    Session s;
    QVERIFY(s.listened);
    QVERIFY(s.connectAndGreet());
    LogCapture log;
    QVERIFY(s.server.sendClose(quint16(code)));
    QTRY_COMPARE(s.state->status(), ConnectionStatus::reconnecting);
    const QStringList lines = Session::connLines(log);
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines.first().startsWith(QLatin1String("[Conn] connection lost: ")), qPrintable(lines.first()));
    QVERIFY2(!lines.first().contains(MUDConnection::tooBigText()), qPrintable(lines.first()));
    QVERIFY2(!lines.first().contains(MUDConnection::unreadableText()), qPrintable(lines.first()));
}

void TestConnectionFailures::aLostConnectionIsLoggedOnce()
{
    Session s;
    QVERIFY(s.listened);
    QVERIFY(s.connectAndGreet());
    LogCapture log;
    QVERIFY(s.server.dropConnection());
    QTRY_COMPARE(s.state->status(), ConnectionStatus::reconnecting);
    const QStringList lines = Session::connLines(log);
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines.first().startsWith(QLatin1String("[Conn] connection lost: ")), qPrintable(lines.first()));
    QVERIFY(lines.first().size() > QStringLiteral("[Conn] connection lost: ").size());
}

// A server whose certificate nobody vouches for: the attempt fails, and its line names
// the certificate's fault in the platform's words.
void TestConnectionFailures::aRefusedCertificateIsLoggedWithItsError()
{
    if (!QSslSocket::supportsSsl())
        LARKSPIRE_SKIP_OR_FAIL("no TLS backend");
    // Loopback names always use plain ws://; this machine's own name does not.
    const QString host = QHostInfo::localHostName();
    const QList<QHostAddress> addresses = QHostInfo::fromName(host).addresses();
    if (host.isEmpty() || ServerEndpoint::isLocalHost(host) || addresses.isEmpty())
        QSKIP("this machine's name does not resolve");

    const QString folder = sourcetree::path(QStringLiteral("tests/connection")) + QLatin1Char('/');
    QFile certificateFile(folder + QStringLiteral("untrusted-server.crt"));
    QFile keyFile(folder + QStringLiteral("untrusted-server.key"));
    QVERIFY(certificateFile.open(QIODevice::ReadOnly) && keyFile.open(QIODevice::ReadOnly));
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificate(QSslCertificate(&certificateFile, QSsl::Pem));
    tls.setPrivateKey(QSslKey(&keyFile, QSsl::Rsa, QSsl::Pem));
    QSslServer server;
    server.setSslConfiguration(tls);
    QVERIFY(server.listen(addresses.first()));

    TempSettings settings;
    FakeScheduler scheduler;
    ConnectionState state(settings.settings(), ServerEndpoint {host, server.serverPort()});
    QCOMPARE(state.url()->scheme(), QStringLiteral("wss"));
    MUDConnection connection(state, scheduler);
    connection.setJitterSource([] { return 0.0; });
    LogCapture log;
    connection.connect();
    QTRY_COMPARE(state.status(), ConnectionStatus::reconnecting);
    const QStringList lines = Session::connLines(log);
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines.first().startsWith(QLatin1String("[Conn] connection attempt failed: ")), qPrintable(lines.first()));
    const QString selfSigned = QSslError(QSslError::SelfSignedCertificate).errorString();
    QVERIFY2(lines.first().contains(QStringLiteral("(certificate: ")) && lines.first().contains(selfSigned),
             qPrintable(lines.first()));
}
QTEST_GUILESS_MAIN(TestConnectionFailures)
#include "TestConnectionFailures.moc"

#include "connection/ConnectionState.h"
#include "connection/MUDConnection.h"
#include "core/FakeClock.h"
#include "support/LogCapture.h"
#include "support/ScriptedServer.h"
#include "support/SkipOrFail.h"
#include "support/SourceTree.h"
#include "support/TempSettings.h"
#include "support/WebSocketWire.h"

#include <QFile>
#include <QHostInfo>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QWebSocketProtocol>

#include <memory>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

using namespace std::chrono_literals;

namespace {

// The game: every message reaches it.
class InGame final : public QObject, public ServerPromptInterceptor {
public:
    void intercept(const QString& rawText) override
    {
        ++count;
        last = rawText.left(40);
        if (keepsAll)
            seen << last;
    }
    AuthPhase authPhase() const override { return AuthPhase::inGame; }
    QStringList seen;
    qsizetype count = 0;
    QString last;
    // Off, a flood is only counted.
    bool keepsAll = true;
};

// A connection in the game to a scripted server on loopback, on virtual time.
struct Session {
    Session()
    {
        listened = server.listen();
        state = std::make_unique<ConnectionState>(settings.settings(),
                                                  ServerEndpoint {QStringLiteral("127.0.0.1"), server.port()});
        connection = std::make_unique<MUDConnection>(*state, scheduler);
        connection->setJitterSource([] { return 0.0; });
        connection->addInterceptor(&game);
        connection->setOnRawHTML([this](const QString& raw) { shown << raw.left(40); });
        server.greetWith({ScriptedMessage::text(QStringLiteral("welcome"))});
    }

    bool connectAndGreet()
    {
        connection->connect();
        return QTest::qWaitFor([&] { return state->status() == ConnectionStatus::connected && shown.size() > 0; });
    }

    // The connection's own lines in the log.
    static QStringList connLines(const LogCapture& log)
    {
        QStringList lines = log.lines();
        lines.removeIf([](const QString& line) { return !line.startsWith(QLatin1String("[Conn] ")); });
        return lines;
    }

    ScriptedServer server;
    bool listened = false;
    TempSettings settings;
    FakeScheduler scheduler;
    InGame game;
    std::unique_ptr<ConnectionState> state;
    std::unique_ptr<MUDConnection> connection;
    QStringList shown;
};

// A client of a flooding server, its clock fake and its retries without jitter.
struct FloodedClient {
    explicit FloodedClient(quint16 port)
        : state(settings.settings(), ServerEndpoint {QStringLiteral("127.0.0.1"), port})
        , connection(state, scheduler)
    {
        connection.setJitterSource([] { return 0.0; });
        connection.addInterceptor(&game);
    }

    TempSettings settings;
    FakeScheduler scheduler;
    ConnectionState state;
    MUDConnection connection;
    InGame game;
};

// A server that greets, then floods the client with one frame over and over, written
// only while the kernel takes it (the flood must not pile up here instead). For pings it
// stops reading, so that their answers can only pile up in the client; text frames wait
// until the test starts them. Later connections it serves normally.
class Flooder final : public QObject {
public:
    enum class Start { atOnce, onRequest };

    Flooder(const QByteArray& frame, Start start, qint64 maxBytes)
        : m_maxBytes(maxBytes)
        , m_start(start)
    {
        QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                ++m_accepted;
                QObject::connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket); });
            }
        });
        m_batch.reserve(kBatchBytes + frame.size());
        while (m_batch.size() < kBatchBytes)
            m_batch += frame;
        m_flood.setInterval(0);
        QObject::connect(&m_flood, &QTimer::timeout, this, [this] { sendBatch(); });
    }
    bool listen() { return m_server.listen(QHostAddress::LocalHost); }
    quint16 port() const { return m_server.serverPort(); }
    int accepted() const { return m_accepted; }
    qint64 bytesSent() const { return m_sent; }
    // Whether the flood ended because the client's socket did.
    bool cutOff() const { return m_cutOff; }
    void startFlood() { m_flood.start(); }

private:
    static constexpr qsizetype kBatchBytes = 64 * 1024;

    void readFrom(QTcpSocket* socket)
    {
        QByteArray& buffer = m_buffers[socket];
        buffer += socket->readAll();
        wswire::HandshakeRequest request;
        if (!socket->property("open").toBool()) {
            if (wswire::takeHandshake(buffer, request) != wswire::HandshakeStatus::Complete)
                return;
            socket->setProperty("open", true);
            socket->write(wswire::handshakeResponse(request.key));
            socket->write(wswire::encodeFrame(wswire::Text, "welcome"));
            if (m_accepted == 1) {
                m_flooded = socket;
                if (m_start == Start::atOnce) {
                    // From here on nothing more is read: the client's answers stay in the
                    // kernel and then in the client.
                    socket->setReadBufferSize(1);
                    m_flood.start();
                }
            }
        }
        buffer.clear();
    }

    void sendBatch()
    {
        if (!m_flooded || m_flooded->state() != QAbstractSocket::ConnectedState || m_sent > m_maxBytes) {
            m_cutOff = m_sent <= m_maxBytes;
            m_flood.stop();
            return;
        }
        if (m_flooded->bytesToWrite() > 0)
            return;
        m_sent += m_flooded->write(m_batch);
    }

    QTcpServer m_server;
    QTimer m_flood;
    QByteArray m_batch;
    QPointer<QTcpSocket> m_flooded;
    QHash<QTcpSocket*, QByteArray> m_buffers;
    qint64 m_maxBytes = 0;
    qint64 m_sent = 0;
    Start m_start = Start::atOnce;
    int m_accepted = 0;
    bool m_cutOff = false;
};

// The process's resident memory in bytes ("VmRSS"), or its peak ("VmHWM") since the
// last resetPeakMemory; -1 when it cannot be read.
qint64 processMemory(const QByteArray& field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return -1;
}

bool resetPeakMemory()
{
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    return clearRefs.open(QIODevice::WriteOnly) && clearRefs.write("5") == 1;
}

} // namespace

// What the connection does with a message too big to take, with more than it can hold
// and with a server that stops reading, and what it writes down when an attempt fails:
// one line with the reason, each time.
class TestConnectionFailures final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void messageOverTheLimit_data();
    void messageOverTheLimit();
    void aMessageAtTheLimitIsTaken();
    void aFloodPastTheInboxBound();
    void aFloodOfTinyMessages_data();
    void aFloodOfTinyMessages();
    void aServerThatStopsReading();
    void failedAttemptLogsItsReason_data();
    void failedAttemptLogsItsReason();
    void aLostConnectionIsLoggedOnce();
    void theServersOwnTooMuchDataCloseIsNotOurLimit();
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
    QTRY_COMPARE(s.state->status(), ConnectionStatus::reconnecting);
    QCOMPARE(s.state->lastError(), std::optional(MUDConnection::reconnectingText(1)));
    QTRY_COMPARE(closed, 1);
    QCOMPARE(closeCode, std::optional<quint16>(QWebSocketProtocol::CloseCodeTooMuchData));
    QCOMPARE(Session::connLines(log),
             QStringList {QStringLiteral("[Conn] connection lost: ") + MUDConnection::tooBigText()});
    QCOMPARE(s.shown, QStringList {QStringLiteral("welcome")});

    s.scheduler.advance(MUDConnection::reconnectDelay(0, 0.0));
    QTRY_COMPARE(s.state->status(), ConnectionStatus::connected);
    QTRY_COMPARE(s.server.openConnectionCount(), 1);
    QVERIFY(s.server.sendText(QStringLiteral("You are in a quiet room.")));
    QTRY_COMPARE(s.shown, (QStringList {QStringLiteral("welcome"), QStringLiteral("welcome"),
                                        QStringLiteral("You are in a quiet room.")}));
    QCOMPARE(s.server.connectionCount(), 2);
    QCOMPARE(Session::connLines(log).size(), 1);
}

void TestConnectionFailures::aMessageAtTheLimitIsTaken()
{
    Session s;
    QVERIFY(s.listened);
    QVERIFY(s.connectAndGreet());
    const QString largest(MUDConnection::kMaxIncomingMessageBytes, QLatin1Char('x'));
    QVERIFY(s.server.sendText(largest));
    QTRY_COMPARE(s.shown.size(), 2);
    QCOMPARE(s.shown.last(), largest.left(40));
    QCOMPARE(s.state->status(), ConnectionStatus::connected);
    QCOMPARE(s.server.connectionCount(), 1);
}

// Messages arriving faster than they are handled: the inbox never holds more than its
// bound, what it holds is still handled in order, nothing later of that socket is, and
// the usual reconnection brings the next message.
void TestConnectionFailures::aFloodPastTheInboxBound()
{
    Session s;
    QVERIFY(s.listened);
    QVERIFY(s.connectAndGreet());
    LogCapture log;

    // Each message is 2 MiB as the inbox counts it; while handling is held, eight fit.
    constexpr int kMessages = 14;
    const qsizetype characters = 1024 * 1024;
    qint64 largestInbox = 0;
    s.connection->setOnRawHTML([&](const QString& raw) {
        s.shown << raw.left(3);
        largestInbox = std::max(largestInbox, s.connection->pendingBytes());
    });
    s.connection->setInboxHeld(true);
    for (int i = 1; i <= kMessages; ++i) {
        const QString label = QStringLiteral("m%1").arg(i, 2, 10, QLatin1Char('0'));
        QVERIFY(s.server.sendText(label + QString(characters - label.size(), QLatin1Char('y'))));
    }
    QTRY_VERIFY_WITH_TIMEOUT(s.state->status() != ConnectionStatus::connected, 60'000);
    largestInbox = std::max(largestInbox, s.connection->pendingBytes());
    s.connection->setInboxHeld(false);
    QTRY_COMPARE(s.state->status(), ConnectionStatus::reconnecting);
    QCOMPARE(Session::connLines(log),
             QStringList {QStringLiteral("[Conn] connection lost: ") + MUDConnection::overloadedText()});
    QTRY_COMPARE(s.connection->pendingMessages(), 0);
    QVERIFY2(largestInbox <= MUDConnection::kMaxInboxBytes, qPrintable(QString::number(largestInbox)));
    QVERIFY(largestInbox > MUDConnection::kMaxInboxBytes / 2);
    QCOMPARE(s.connection->pendingBytes(), 0);

    // A run from the first message on, in order, that stops before the last.
    QStringList expected {QStringLiteral("welcome")};
    for (int i = 1; i < s.shown.size(); ++i)
        expected << QStringLiteral("m%1").arg(i, 2, 10, QLatin1Char('0'));
    QCOMPARE(s.shown, expected);
    QVERIFY(s.shown.size() > 2 && s.shown.size() <= kMessages);

    s.shown.clear();
    s.scheduler.advance(MUDConnection::reconnectDelay(0, 0.0));
    QTRY_COMPARE(s.state->status(), ConnectionStatus::connected);
    QVERIFY(s.server.sendText(QStringLiteral("You are in a quiet room.")));
    QTRY_COMPARE(s.shown, (QStringList {QStringLiteral("wel"), QStringLiteral("You")}));
    QCOMPARE(Session::connLines(log).size(), 1);
}

void TestConnectionFailures::aFloodOfTinyMessages_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addRow("empty frames") << QByteArray();
    QTest::addRow("one-character frames") << QByteArray("x");
}

// Messages that hold next to nothing still cost their place in the inbox: a flood of them
// ends at the same bound as one of large messages, the memory the process takes for it
// stays near that bound (measured, wherever it piles up: the inbox, the socket, Qt's
// frame reader), and it goes back once what waited is handled.
void TestConnectionFailures::aFloodOfTinyMessages()
{
    QFETCH(QByteArray, payload);
    // The flood that grew the client by 1.6 GiB, had its inbox counted characters only.
    constexpr qint64 kFloodBytes = 64 * 1024 * 1024;
    Flooder server(wswire::encodeFrame(wswire::Text, payload), Flooder::Start::onRequest, kFloodBytes);
    QVERIFY(server.listen());
    FloodedClient client(server.port());
    auto& [settings, scheduler, state, connection, game] = client;
    connection.connect();
    QTRY_COMPARE(game.seen, QStringList {QStringLiteral("welcome")});

    // Nothing is handled meanwhile, as behind a turn far slower than the flood.
    connection.setInboxHeld(true);
    game.keepsAll = false;
    LogCapture log;
    // Free memory the process kept from earlier would hide growth.
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
    QVERIFY2(resetPeakMemory(), "the peak of resident memory cannot be reset");
    const qint64 before = processMemory("VmRSS");
    QVERIFY(before > 0);
    server.startFlood();
    QTRY_COMPARE_WITH_TIMEOUT(state.status(), ConnectionStatus::reconnecting, 60'000);
    const qint64 grown = processMemory("VmHWM") - before;
    const qint64 waiting = connection.pendingMessages();
    qInfo("%s: %lld messages waited; resident memory grew by %.1f MiB at most (bound %lld MiB)",
          QTest::currentDataTag(), static_cast<long long>(waiting), double(grown) / (1024.0 * 1024.0),
          static_cast<long long>(MUDConnection::kMaxInboxBytes / (1024 * 1024)));
    QCOMPARE(Session::connLines(log),
             QStringList {QStringLiteral("[Conn] connection lost: ") + MUDConnection::overloadedText()});
    QVERIFY(connection.pendingBytes() <= MUDConnection::kMaxInboxBytes);
    QVERIFY(waiting >= MUDConnection::kMaxInboxBytes / (2 * MUDConnection::kInboxEntryBytes));
    QVERIFY2(grown <= 2 * MUDConnection::kMaxInboxBytes, qPrintable(QString::number(grown)));
    QTRY_VERIFY(server.cutOff());

    // Handled in order, then the memory goes back.
    connection.setInboxHeld(false);
    QTRY_COMPARE_WITH_TIMEOUT(connection.pendingMessages(), 0, 60'000);
    QCOMPARE(game.count, 1 + waiting);
    QCOMPARE(game.last, QString::fromUtf8(payload));
    const qint64 kept = processMemory("VmRSS") - before;
    qInfo("%s: %.1f MiB kept once handled", QTest::currentDataTag(), double(kept) / (1024.0 * 1024.0));
    QVERIFY2(kept <= MUDConnection::kMaxInboxBytes / 4, qPrintable(QString::number(kept)));

    scheduler.advance(MUDConnection::reconnectDelay(0, 0.0));
    QTRY_COMPARE(state.status(), ConnectionStatus::connected);
    QCOMPARE(server.accepted(), 2);
    QCOMPARE(Session::connLines(log).size(), 1);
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

// A server that closes with 1009 itself sent nothing too big: the line says the server
// closed, not that the client's bound was passed.
void TestConnectionFailures::theServersOwnTooMuchDataCloseIsNotOurLimit()
{
    Session s;
    QVERIFY(s.listened);
    QVERIFY(s.connectAndGreet());
    LogCapture log;
    QVERIFY(s.server.sendClose(QWebSocketProtocol::CloseCodeTooMuchData));
    QTRY_COMPARE(s.state->status(), ConnectionStatus::reconnecting);
    const QStringList lines = Session::connLines(log);
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines.first().startsWith(QLatin1String("[Conn] connection lost: ")), qPrintable(lines.first()));
    QVERIFY2(!lines.first().contains(MUDConnection::tooBigText()), qPrintable(lines.first()));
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

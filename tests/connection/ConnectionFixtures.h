#pragma once

// The fixtures of the connection's tests: a game that takes every message, a session
// against the scripted server on virtual time, and a server that floods its client.
#include "connection/ConnectionState.h"
#include "connection/MUDConnection.h"
#include "core/FakeClock.h"
#include "support/LogCapture.h"
#include "support/ScriptedServer.h"
#include "support/TempSettings.h"
#include "support/WebSocketWire.h"

#include <QHash>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include <memory>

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

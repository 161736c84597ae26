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

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

// The game: every message reaches it.
class InGame final : public QObject, public ServerPromptInterceptor {
public:
    void intercept(const QString& rawText) override
    {
        ++count;
        last = rawText.left(40);
        if (keepsAll)
            seen << last;
        if (onMessage)
            onMessage(rawText);
    }
    AuthPhase authPhase() const override { return AuthPhase::inGame; }
    QStringList seen;
    qsizetype count = 0;
    QString last;
    // Off, a flood is only counted.
    bool keepsAll = true;
    std::function<void(const QString&)> onMessage;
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

    // After a failure: the first retry connects, and the next message reaches the game.
    bool nextMessageAfterReconnection()
    {
        scheduler.advance(MUDConnection::reconnectDelay(0, 0.0));
        const QString text = QStringLiteral("You are in a quiet room.");
        return QTest::qWaitFor([&] {
            return state->status() == ConnectionStatus::connected && server.openConnectionCount() == 1;
        }) && server.sendText(text) && QTest::qWaitFor([&] { return !shown.isEmpty() && shown.last() == text; });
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

// What a flood of text sends: `messages` frames of `payloadBytes` each. A message with
// room carries its number (eight digits at its start, the rest "x"), a message of one byte
// a letter that runs from "a" to "z", so that the client can tell they came in order.
struct FloodText {
    static constexpr qsizetype kNumberDigits = 8;

    qsizetype payloadBytes = 0;
    qint64 messages = 0;

    // Whether `text` is the flood's message number `index`, whole.
    bool isMessage(qint64 index, const QString& text) const
    {
        if (payloadBytes < kNumberDigits)
            return text == letters(index, payloadBytes);
        return text.size() == payloadBytes && text.startsWith(number(index))
            && (payloadBytes == kNumberDigits || text.back() == QLatin1Char('x'));
    }
    static QString number(qint64 index) { return QStringLiteral("%1").arg(index, kNumberDigits, 10, QLatin1Char('0')); }
    static QString letters(qint64 index, qsizetype count)
    {
        return QString(count, QChar(u'a' + static_cast<char16_t>(index % 26)));
    }
};

// A server that greets, then floods the client, written only while the system takes it
// (the flood must not pile up here instead): with one frame over and over, or with the
// messages of a FloodText. For pings it stops reading, so that their answers can only
// pile up in the client; text waits until the test starts it. Later connections it serves
// normally.
class Flooder final : public QObject {
public:
    enum class Start { atOnce, onRequest };

    Flooder(const QByteArray& frame, Start start, qint64 maxBytes)
        : m_frameBytes(frame.size())
        , m_maxFrames((maxBytes + frame.size() - 1) / frame.size())
        , m_start(start)
    {
        fillBatch([&frame](qint64) { return frame; });
        listenForClients();
    }

    explicit Flooder(const FloodText& text)
        : m_text(text)
        , m_maxFrames(text.messages)
        , m_start(Start::onRequest)
    {
        const auto frame = [&text](qint64 index) {
            QByteArray payload(text.payloadBytes, 'x');
            if (text.payloadBytes < FloodText::kNumberDigits)
                payload = FloodText::letters(index, text.payloadBytes).toLatin1();
            return wswire::encodeFrame(wswire::Text, payload);
        };
        m_frameBytes = frame(0).size();
        // Whole rounds of the letters, so that every batch starts at "a".
        fillBatch(frame, text.payloadBytes == 1 ? 26 : 1);
        listenForClients();
    }

    bool listen() { return m_server.listen(QHostAddress::LocalHost); }
    quint16 port() const { return m_server.serverPort(); }
    int accepted() const { return m_accepted; }
    qint64 bytesSent() const { return m_sent; }
    // Whether every frame was written.
    bool finished() const { return m_framesSent >= m_maxFrames && m_batchAt == m_batchEnd; }
    // Whether the flood ended because the client's socket did.
    bool cutOff() const { return m_cutOff; }
    void startFlood()
    {
        m_started = true;
        sendBatch();
    }

private:
    static constexpr qsizetype kBatchBytes = 64 * 1024;

    void fillBatch(const std::function<QByteArray(qint64)>& frame, qint64 multipleOf = 1)
    {
        do {
            m_batch += frame(m_framesPerBatch);
            ++m_framesPerBatch;
        } while (m_batch.size() < kBatchBytes || m_framesPerBatch % multipleOf != 0);
    }

    void listenForClients()
    {
        QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                ++m_accepted;
                QObject::connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket); });
            }
        });
    }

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
                // The next batch once the system has taken the last.
                QObject::connect(socket, &QTcpSocket::bytesWritten, this, [this] {
                    if (m_flooded && m_flooded->bytesToWrite() == 0)
                        sendBatch();
                });
                QObject::connect(socket, &QTcpSocket::disconnected, this, [this] { m_cutOff = !finished(); });
                if (m_start == Start::atOnce) {
                    // From here on nothing more is read: the client's answers stay in the
                    // kernel and then in the client.
                    socket->setReadBufferSize(1);
                    startFlood();
                }
            }
        }
        buffer.clear();
    }

    // Writes the next piece of at most kBatchBytes: a large frame goes out in pieces, so
    // that this side never holds more than one piece of it unsent.
    void sendBatch()
    {
        if (!m_started || !m_flooded || m_flooded->state() != QAbstractSocket::ConnectedState || finished()
            || m_flooded->bytesToWrite() > 0)
            return;
        if (m_batchAt == m_batchEnd) {
            const qint64 frames = std::min(m_framesPerBatch, m_maxFrames - m_framesSent);
            if (m_text && m_text->payloadBytes >= FloodText::kNumberDigits) {
                const qsizetype header = m_frameBytes - m_text->payloadBytes;
                for (qint64 i = 0; i < frames; ++i) {
                    const QByteArray digits = FloodText::number(m_framesSent + i).toLatin1();
                    std::copy(digits.cbegin(), digits.cend(), m_batch.begin() + i * m_frameBytes + header);
                }
            }
            m_framesSent += frames;
            m_batchAt = 0;
            m_batchEnd = frames * m_frameBytes;
        }
        const qint64 piece = std::min<qint64>(kBatchBytes, m_batchEnd - m_batchAt);
        const qint64 written = m_flooded->write(m_batch.constData() + m_batchAt, piece);
        m_batchAt += std::max<qint64>(written, 0);
        m_sent += std::max<qint64>(written, 0);
    }

    QTcpServer m_server;
    std::optional<FloodText> m_text;
    QByteArray m_batch;
    qint64 m_frameBytes = 0;
    qint64 m_framesPerBatch = 0;
    qint64 m_maxFrames = 0;
    qint64 m_framesSent = 0;
    // The part of the batch still to write.
    qint64 m_batchAt = 0;
    qint64 m_batchEnd = 0;
    QPointer<QTcpSocket> m_flooded;
    QHash<QTcpSocket*, QByteArray> m_buffers;
    qint64 m_sent = 0;
    Start m_start = Start::atOnce;
    int m_accepted = 0;
    bool m_started = false;
    bool m_cutOff = false;
};

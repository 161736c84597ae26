#include "connection/MUDConnection.h"

#include "connection/ConnectionState.h"
#include "connection/MarkupNormalizer.h"
#include "core/Logging.h"
#include "core/UpdateBatch.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QSslError>
#include <QStringDecoder>
#include <QTcpSocket>
#include <QWebSocket>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

using namespace std::chrono_literals;

namespace {
constexpr std::chrono::milliseconds kFirstReconnectDelay = 500ms;
constexpr std::chrono::milliseconds kMaxReconnectDelay = 30s;
// Doubling from 0.5 s passes the 30 s cap after this many attempts.
constexpr int kLastDoublingAttempt = 6;

// Hands the heap's free pages back to the system where the allocator keeps them.
void giveBackFreeMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}
} // namespace

MUDConnection::MUDConnection(ConnectionState& connectionState, Scheduler& scheduler, QObject* parent)
    : AuthTransport(parent)
    , m_state(connectionState)
    , m_scheduler(scheduler)
    , m_jitter([] { return QRandomGenerator::system()->generateDouble(); })
{
    m_nextTurn.setSingleShot(true);
    m_nextTurn.setInterval(0);
    QObject::connect(&m_nextTurn, &QTimer::timeout, this, [this] {
        m_turnClock.invalidate();
        if (m_inbox.empty() || m_inboxHeld)
            return;
        startTurn();
        drainInbox();
    });
}

MUDConnection::~MUDConnection()
{
    disconnect(false);
    // Sockets still closing die with us; nothing they report may reach a half-destroyed
    // connection.
    for (QWebSocket* socket : findChildren<QWebSocket*>(Qt::FindDirectChildrenOnly))
        socket->QObject::disconnect(this);
}

bool MUDConnection::isConnected() const
{
    return m_socket && m_state.status() != ConnectionStatus::disconnected;
}

void MUDConnection::connect()
{
    const std::optional<QUrl> url = m_state.url();
    if (!url) {
        m_state.setLastError(tr("Invalid URL"));
        return;
    }
    const ConnectionStatus previous = m_state.status();
    if (previous == ConnectionStatus::reconnecting
        || (previous == ConnectionStatus::disconnected && m_reconnectAttempts > 0))
        m_isReconnecting = true;
    m_state.setStatus(ConnectionStatus::connecting);
    m_state.setLastError(std::nullopt);
    if (previous != ConnectionStatus::reconnecting)
        m_reconnectAttempts = 0;

    ++m_socketGeneration;
    releaseSocket();
    // Nothing of the old socket's text may glue onto the new one's.
    clearInbox();
    m_parser.reset();

    auto* socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
    // Qt would take messages of up to 2 GiB, handled whole on this thread.
    socket->setMaxAllowedIncomingMessageSize(kMaxIncomingMessageBytes);
    socket->setMaxAllowedIncomingFrameSize(kMaxIncomingMessageBytes);
    m_socket = socket;
    m_certificateErrors.clear();
    wireSocket(socket, m_socketGeneration);
    socket->open(*url);
    send(QString());
    startKeepAlive();
    watchOpening(m_socketGeneration);
}

void MUDConnection::disconnect(bool userInitiated)
{
    ++m_socketGeneration;
    clearInbox();
    cancelTask(m_scheduler, m_keepAliveTask);
    cancelTask(m_scheduler, m_openDeadline);
    stopPongWatch();
    if (QWebSocket* socket = m_socket) {
        m_socket = nullptr;
        m_outbox.clear();
        // Still wired: its end arrives with an old generation and is only logged.
        socket->close(QWebSocketProtocol::CloseCodeGoingAway);
    }
    m_state.setStatus(ConnectionStatus::disconnected);
    if (userInitiated) {
        m_isReconnecting = false;
        m_reconnectAttempts = 0;
        m_state.setLastError(std::nullopt);
    }
}

void MUDConnection::send(const QString& text)
{
    if (!m_socket)
        return;
    // Until the handshake is done the socket would drop what it is given.
    if (!m_outbox.isEmpty() || m_socket->state() != QAbstractSocket::ConnectedState) {
        m_outbox.append(text);
        return;
    }
    m_socket->sendTextMessage(text);
}

void MUDConnection::checkConnection()
{
    switch (m_state.status()) {
    case ConnectionStatus::disconnected:
    case ConnectionStatus::connecting:
        return;
    case ConnectionStatus::reconnecting:
        connect();
        return;
    case ConnectionStatus::connected:
        break;
    }
    if (!m_socket)
        return;
    m_socket->ping();
    if (m_scheduler.isPending(m_pongDeadline))
        return;
    const quint64 generation = m_socketGeneration;
    m_pongDeadline = m_scheduler.schedule(kPongTimeout, this, [this, generation] {
        m_pongDeadline = {};
        handleFailure(generation, backgroundLossText());
    });
}

void MUDConnection::addInterceptor(ServerPromptInterceptor* interceptor, QObject* lifetime)
{
    Q_ASSERT(interceptor && lifetime);
    m_interceptors.append({QPointer<QObject>(lifetime), interceptor});
}

std::chrono::milliseconds MUDConnection::reconnectDelay(int attempt, double jitterSeconds)
{
    const int doublings = std::clamp(attempt, 0, kLastDoublingAttempt);
    const std::chrono::milliseconds base = std::min(kFirstReconnectDelay * (1 << doublings), kMaxReconnectDelay);
    const double jitter = std::clamp(std::isfinite(jitterSeconds) ? jitterSeconds : 0.0, 0.0, 1.0);
    return base + std::chrono::milliseconds(std::llround(jitter * 1000.0));
}

QString MUDConnection::backgroundLossText()
{
    return tr("Connection lost while in the background.");
}

QString MUDConnection::tooBigText()
{
    return tr("The server sent a message larger than %1 MiB.").arg(kMaxIncomingMessageBytes / (1024 * 1024));
}

QString MUDConnection::overloadedText()
{
    return tr("The server sent messages faster than they could be shown.");
}

QString MUDConnection::notReadingText()
{
    return tr("The server stopped reading what was sent to it.");
}

QString MUDConnection::reconnectingText(int attempt)
{
    return tr("Reconnecting (%1/%2)...").arg(attempt).arg(kMaxReconnectAttempts);
}

void MUDConnection::wireSocket(QWebSocket* socket, quint64 generation)
{
    QObject::connect(socket, &QWebSocket::connected, this, [this, generation] { onSocketConnected(generation); });
    QObject::connect(socket, &QWebSocket::textMessageReceived, this,
                     [this, generation](const QString& text) { onMessage(generation, text); });
    QObject::connect(socket, &QWebSocket::binaryMessageReceived, this,
                     [this, generation](const QByteArray& bytes) { onBinaryMessage(generation, bytes); });
    QObject::connect(socket, &QWebSocket::pong, this, [this, generation] { onPong(generation); });
    QObject::connect(socket, &QWebSocket::connected, this, [this, generation, socket] {
        watchUnsentBytes(socket, generation);
    });
    QObject::connect(socket, &QWebSocket::bytesWritten, this, [this, generation] { checkUnsentBytes(generation); });
    QObject::connect(socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this,
                     [this, generation, socket] { onSocketEnded(generation, socket); });
    QObject::connect(socket, &QWebSocket::disconnected, this,
                     [this, generation, socket] { onSocketEnded(generation, socket); });
    // Never ignored; kept for the log line of the failure that follows.
    QObject::connect(socket, &QWebSocket::sslErrors, this, [this, generation](const QList<QSslError>& errors) {
        if (generation != m_socketGeneration)
            return;
        for (const QSslError& error : errors)
            m_certificateErrors.append(error.errorString());
    });
}

void MUDConnection::onSocketConnected(quint64 generation)
{
    if (generation != m_socketGeneration || !m_socket)
        return;
    const QStringList pending = std::exchange(m_outbox, {});
    for (const QString& text : pending)
        m_socket->sendTextMessage(text);
}

namespace {

// Qt closes with 1009 itself, giving one of its own reasons, when a frame or a message
// passes the bounds set on the socket; a server may close with the same code for reasons
// of its own, which are not ours to explain.
bool closedForTooMuchData(const QWebSocket& socket)
{
    if (socket.closeCode() != QWebSocketProtocol::CloseCodeTooMuchData)
        return false;
    static const std::array kOwnReasons {
        std::pair {"QWebSocketDataProcessor", "Received message is too big."},
        std::pair {"QWebSocketFrame", "Maximum framesize exceeded."},
    };
    const QString reason = socket.closeReason();
    return std::any_of(kOwnReasons.cbegin(), kOwnReasons.cend(), [&reason](const auto& own) {
        return reason == QLatin1StringView(own.second)
            || reason == QCoreApplication::translate(own.first, own.second);
    });
}

} // namespace

void MUDConnection::onSocketEnded(quint64 generation, QWebSocket* socket)
{
    const bool current = socket == m_socket;
    QString message = socket->error() != QAbstractSocket::UnknownSocketError
        ? socket->errorString()
        : tr("The server closed the connection.");
    if (closedForTooMuchData(*socket))
        message = tooBigText();
    // The background check's ping failed: the player is told why in its words.
    if (current && m_scheduler.isPending(m_pongDeadline))
        message = backgroundLossText();
    handleFailure(generation, message);
    if (!current) {
        // A closed or replaced socket reports its end once, then goes.
        socket->QObject::disconnect(this);
        socket->deleteLater();
    }
}

void MUDConnection::onMessage(quint64 generation, const QString& text)
{
    if (generation != m_socketGeneration)
        return;
    receive(generation, text);
}

void MUDConnection::onBinaryMessage(quint64 generation, const QByteArray& bytes)
{
    if (generation != m_socketGeneration)
        return;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return;
    receive(generation, text);
}

void MUDConnection::onPong(quint64 generation)
{
    if (generation == m_socketGeneration)
        stopPongWatch();
}

void MUDConnection::watchUnsentBytes(QWebSocket* socket, quint64 generation)
{
    // Qt answers pings inside the socket and tells no one, so what arrives is watched on
    // the transport underneath: each read may have queued answers to write.
    for (QTcpSocket* transport : socket->findChildren<QTcpSocket*>())
        QObject::connect(transport, &QIODevice::readyRead, this, [this, generation] { checkUnsentBytes(generation); });
}

void MUDConnection::checkUnsentBytes(quint64 generation)
{
    if (generation != m_socketGeneration || !m_socket || m_socket->bytesToWrite() <= kMaxUnsentBytes)
        return;
    handleFailure(generation, notReadingText());
}

qint64 MUDConnection::inboxCost(const QString& text)
{
    // The capacity, not the size: what the string really keeps allocated.
    return kInboxEntryBytes + qint64(text.capacity()) * qint64(sizeof(QChar));
}

namespace {

// What the inbox keeps of a received message. One put together from frames has grown by
// doubling, and the UTF-8 decoder allocates a character for each byte: either may keep as
// much room again as the text, or more. A waiting message keeps only its text.
QString heldCopy(const QString& text)
{
    if (text.capacity() - text.size() <= MUDConnection::kInboxSpareCharacters)
        return text;
    QString copy = text;
    // Shared with the socket's own string, so this allocates the text's size anew.
    copy.squeeze();
    return copy;
}

} // namespace

void MUDConnection::receive(quint64 generation, const QString& text)
{
    QString held = heldCopy(text);
    const qint64 cost = inboxCost(held);
    // Past the bound the server is faster than we can ever be: what waits is still
    // handled in order, this socket's later messages never are. A message alone in the
    // inbox is always taken: the socket's own limit already bounds it.
    if (!m_inbox.empty() && m_inboxBytes + cost > kMaxInboxBytes) {
        handleFailure(generation, overloadedText());
        return;
    }
    m_inboxBytes += cost;
    m_inboxPeakBytes = std::max(m_inboxPeakBytes, m_inboxBytes);
    m_inbox.push_back(std::move(held));
    if (!m_turnClock.isValid())
        startTurn();
    drainInbox();
}

void MUDConnection::startTurn()
{
    // The turn ends when the posted call runs.
    m_turnClock.start();
    m_handledThisTurn = false;
    continueNextTurn();
}

void MUDConnection::setInboxHeld(bool held)
{
    m_inboxHeld = held;
    if (!held && !m_inbox.empty())
        continueNextTurn();
}

void MUDConnection::drainInbox()
{
    // A handler may run a nested event loop; the outer drain goes on afterwards.
    if (m_draining || m_inboxHeld)
        return;
    const QPointer<MUDConnection> self(this);
    m_draining = true;
    // The views redraw once for all the messages of this turn.
    const UpdateBatch::Scope batch;
    while (!m_inbox.empty()) {
        // At least one message a turn, however slow the last one was.
        if (m_handledThisTurn && std::chrono::nanoseconds(m_turnClock.nsecsElapsed()) >= m_messageBudget)
            break;
        m_handledThisTurn = true;
        m_inboxBytes -= inboxCost(m_inbox.front());
        const QString text = std::move(m_inbox.front());
        m_inbox.pop_front();
        handleMessage(text);
        if (!self)
            return;
    }
    m_draining = false;
    if (m_inbox.empty())
        releaseInboxMemory();
}

void MUDConnection::continueNextTurn()
{
    // A zero timer, not a posted call: the event loop runs timers only once nothing else
    // waits, after input and drawing, and then all that are due together. A chain of
    // posted calls would keep every other timer (animations, time-outs) waiting until
    // the inbox is empty.
    if (!m_nextTurn.isActive())
        m_nextTurn.start();
}

void MUDConnection::clearInbox()
{
    m_inbox.clear();
    m_inboxBytes = 0;
    releaseInboxMemory();
}

void MUDConnection::releaseInboxMemory()
{
    if (m_inboxPeakBytes < kInboxReleaseBytes)
        return;
    m_inboxPeakBytes = 0;
    m_inbox.shrink_to_fit();
    giveBackFreeMemory();
}

void MUDConnection::handleMessage(const QString& raw)
{
    // Hooks and interceptors may reconnect, disconnect or even drop this connection.
    const QPointer<MUDConnection> self(this);
    if (m_state.status() == ConnectionStatus::connecting) {
        cancelTask(m_scheduler, m_openDeadline);
        m_state.setStatus(ConnectionStatus::connected);
        m_reconnectAttempts = 0;
        if (m_isReconnecting) {
            m_isReconnecting = false;
            m_state.setLastRecoveredAt(m_scheduler.clock().now());
            if (m_onReconnect)
                m_onReconnect();
            if (!self)
                return;
        }
    }
    // Every message is parsed, even one the interceptors consume, so the parser's
    // carry-over sees them all.
    const QList<ServerEvent> events = m_parser.parse(normalizeServerMessage(raw));
    const bool consumed = runInterceptors(raw);
    if (!self || consumed)
        return;
    if (m_onRawHTML) {
        m_onRawHTML(raw);
        if (!self)
            return;
    }
    if (!events.isEmpty() && m_onServerEvent)
        m_onServerEvent(events);
}

bool MUDConnection::runInterceptors(const QString& raw)
{
    const QPointer<MUDConnection> self(this);
    const QList<InterceptorEntry> interceptors = m_interceptors;
    for (const InterceptorEntry& entry : interceptors) {
        if (!entry.lifetime)
            continue;
        const bool wasInGame = entry.interceptor->authPhase() == AuthPhase::inGame;
        entry.interceptor->intercept(raw);
        if (!self)
            return true;
        if (!entry.lifetime)
            continue;
        if (entry.interceptor->authPhase() == AuthPhase::inGame) {
            // Once per game entry in the default log; for every game message only on request.
            if (wasInGame)
                qCDebug(lcAuthGame, "[Auth] intercept → passthrough (inGame)");
            else
                qCInfo(lcAuth, "[Auth] intercept → passthrough (inGame)");
            continue;
        }
        if (wasInGame)
            continue;
        return true;
    }
    m_interceptors.removeIf([](const InterceptorEntry& entry) { return entry.lifetime.isNull(); });
    return false;
}

void MUDConnection::startKeepAlive()
{
    cancelTask(m_scheduler, m_keepAliveTask);
    m_keepAliveTask = m_scheduler.scheduleRepeating(kKeepAliveInterval, this, [this] { keepAliveTick(); });
}

void MUDConnection::keepAliveTick()
{
    if (!m_isKeepAliveSafe || m_isKeepAliveSafe())
        send(QString());
}

void MUDConnection::handleFailure(quint64 generation, const QString& message)
{
    if (generation != m_socketGeneration) {
        qCInfo(lcConn, "[Conn] ignoring failure from a closed socket (gen %llu)",
               static_cast<unsigned long long>(generation));
        return;
    }
    logFailure(message);
    ++m_socketGeneration;
    releaseSocket();
    m_state.setStatus(ConnectionStatus::disconnected);
    m_state.setLastError(message);
    scheduleReconnect();
}

void MUDConnection::logFailure(const QString& message) const
{
    // The reconnecting text replaces the reason on screen at once; the log keeps it.
    // Reasons are the platform's or our own texts: no credential is ever part of one.
    QString line = m_state.status() == ConnectionStatus::connected ? QStringLiteral("[Conn] connection lost: ")
                                                                    : QStringLiteral("[Conn] connection attempt failed: ");
    line += message;
    if (!m_certificateErrors.isEmpty())
        line += QStringLiteral(" (certificate: ") + m_certificateErrors.join(QStringLiteral("; ")) + u')';
    qCWarning(lcConn).noquote() << line;
}

void MUDConnection::scheduleReconnect()
{
    const int attempt = m_reconnectAttempts;
    if (attempt >= kMaxReconnectAttempts) {
        m_state.setStatus(ConnectionStatus::disconnected);
        m_state.setLastError(tr("Unable to reach server. Please try again later."));
        return;
    }
    m_reconnectAttempts = attempt + 1;
    const std::chrono::milliseconds delay = reconnectDelay(attempt, m_jitter ? m_jitter() : 0.0);
    m_state.setStatus(ConnectionStatus::reconnecting);
    m_state.setLastError(reconnectingText(attempt + 1));
    const quint64 generation = m_socketGeneration;
    m_scheduler.schedule(delay, this, [this, generation] {
        if (generation == m_socketGeneration && m_state.status() == ConnectionStatus::reconnecting)
            connect();
    });
}

void MUDConnection::releaseSocket()
{
    stopPongWatch();
    cancelTask(m_scheduler, m_openDeadline);
    m_outbox.clear();
    QWebSocket* socket = m_socket;
    m_socket = nullptr;
    if (!socket)
        return;
    // A failed or replaced socket is cut off at once; its late signals never arrive.
    socket->QObject::disconnect(this);
    socket->abort();
    socket->deleteLater();
}

void MUDConnection::stopPongWatch()
{
    cancelTask(m_scheduler, m_pongDeadline);
}

void MUDConnection::watchOpening(quint64 generation)
{
    // A server that accepts and never answers would otherwise leave us connecting for
    // ever: Qt's socket has no time limit of its own here.
    cancelTask(m_scheduler, m_openDeadline);
    m_openDeadline = m_scheduler.schedule(kOpenTimeout, this, [this, generation] {
        m_openDeadline = {};
        if (m_state.status() == ConnectionStatus::connecting)
            handleFailure(generation, tr("The server did not answer."));
    });
}

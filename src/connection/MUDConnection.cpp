#include "connection/MUDConnection.h"

#include "connection/ConnectionState.h"
#include "connection/MarkupNormalizer.h"
#include "core/Logging.h"
#include "core/UpdateBatch.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QWebSocketProtocol>

#include <algorithm>
#include <initializer_list>
#include <cmath>
#include <utility>


using namespace std::chrono_literals;

namespace {
constexpr std::chrono::milliseconds kFirstReconnectDelay = 500ms;
constexpr std::chrono::milliseconds kMaxReconnectDelay = 30s;
// Doubling from 0.5 s passes the 30 s cap after this many attempts.
constexpr int kLastDoublingAttempt = 6;

} // namespace

MUDConnection::MUDConnection(ConnectionState& connectionState, Scheduler& scheduler, QObject* parent)
    : AuthTransport(parent)
    , m_state(connectionState)
    , m_scheduler(scheduler)
    , m_inbox({kMaxInboxBytes, kInboxEntryBytes, kInboxSpareCharacters, kMaxIncomingMessageBytes})
    , m_reader(m_inbox, {kMaxIncomingMessageBytes, kMaxUnsentBytes, kInboxReleaseBytes})
    , m_jitter([] { return QRandomGenerator::system()->generateDouble(); })
{
    m_nextTurn.setSingleShot(true);
    m_nextTurn.setInterval(0);
    QObject::connect(&m_nextTurn, &QTimer::timeout, this, [this] {
        m_turnClock.invalidate();
        if (m_inbox.size() == 0 || m_inboxHeld)
            return;
        startTurn();
        drainInbox();
    });
    wireReader();
}

MUDConnection::~MUDConnection()
{
    disconnect(false);
    // Sockets still closing die with us: the reader ends them and its thread, and nothing
    // they report reaches a half-destroyed connection.
    m_reader.QObject::disconnect(this);
}

bool MUDConnection::isConnected() const
{
    return m_hasSocket && m_state.status() != ConnectionStatus::disconnected;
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

    const quint64 replaced = m_socketGeneration++;
    releaseSocket(replaced);
    // Nothing of the old socket's text may glue onto the new one's.
    clearInbox();
    m_parser.reset();

    m_hasSocket = true;
    m_certificateErrors.clear();
    m_reader.open(m_socketGeneration, *url);
    send(QString());
    startKeepAlive();
    watchOpening(m_socketGeneration);
}

void MUDConnection::disconnect(bool userInitiated)
{
    const quint64 closing = m_socketGeneration++;
    clearInbox();
    cancelTask(m_scheduler, m_keepAliveTask);
    cancelTask(m_scheduler, m_openDeadline);
    stopPongWatch();
    if (std::exchange(m_hasSocket, false)) {
        // Its end arrives with an old generation and is only logged.
        m_reader.close(closing, QWebSocketProtocol::CloseCodeGoingAway);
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
    if (m_hasSocket)
        m_reader.send(m_socketGeneration, text);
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
    if (!m_hasSocket)
        return;
    m_reader.ping(m_socketGeneration);
    if (!m_scheduler.isPending(m_pongDeadline))
        watchPong(m_socketGeneration);
}

void MUDConnection::watchPong(quint64 generation)
{
    cancelTask(m_scheduler, m_pongDeadline);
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

QString MUDConnection::unreadableText()
{
    return tr("The client refused text from the server that it could not read.");
}

QString MUDConnection::notReadingText()
{
    return tr("The server stopped reading what was sent to it.");
}

QString MUDConnection::reconnectingText(int attempt)
{
    return tr("Reconnecting (%1/%2)...").arg(attempt).arg(kMaxReconnectAttempts);
}

void MUDConnection::wireReader()
{
    QObject::connect(&m_reader, &SocketReader::messagesWaiting, this, &MUDConnection::onMessagesWaiting);
    QObject::connect(&m_reader, &SocketReader::pong, this, &MUDConnection::onPong);
    QObject::connect(&m_reader, &SocketReader::ended, this, &MUDConnection::onSocketEnded);
    QObject::connect(&m_reader, &SocketReader::stoppedReading, this,
                     [this](quint64 generation) { handleFailure(generation, notReadingText()); });
    // Never ignored; kept for the log line of the failure that follows.
    QObject::connect(&m_reader, &SocketReader::sslErrors, this, [this](quint64 generation, const QStringList& errors) {
        if (generation == m_socketGeneration)
            m_certificateErrors.append(errors);
    });
}

namespace {

// Qt closes by itself, giving one of its own reasons, when a frame or a message passes the
// bounds set on the socket (1009) or holds text it cannot decode (1007); a server may close
// with the same codes for reasons of its own, which are not ours to explain.
bool closedByQt(const SocketEnd& end, QWebSocketProtocol::CloseCode code,
                std::initializer_list<std::pair<const char*, const char*>> ownReasons)
{
    if (end.closeCode != code)
        return false;
    return std::any_of(ownReasons.begin(), ownReasons.end(), [&end](const auto& own) {
        return end.closeReason == QLatin1StringView(own.second)
            || end.closeReason == QCoreApplication::translate(own.first, own.second);
    });
}

bool closedForTooMuchData(const SocketEnd& end)
{
    return closedByQt(end, QWebSocketProtocol::CloseCodeTooMuchData,
                      {{"QWebSocketDataProcessor", "Received message is too big."},
                       {"QWebSocketFrame", "Maximum framesize exceeded."}});
}

bool closedOnUnreadableText(const SocketEnd& end)
{
    return closedByQt(end, QWebSocketProtocol::CloseCodeWrongDatatype,
                      {{"QWebSocketDataProcessor", "Invalid UTF-8 code encountered."}});
}

} // namespace

void MUDConnection::onSocketEnded(quint64 generation, const SocketEnd& end)
{
    const bool current = generation == m_socketGeneration && m_hasSocket;
    QString message = end.error.value_or(tr("The server closed the connection."));
    if (closedForTooMuchData(end))
        message = tooBigText();
    else if (closedOnUnreadableText(end))
        message = unreadableText();
    // The background check's ping failed: the player is told why in its words.
    if (current && m_scheduler.isPending(m_pongDeadline))
        message = backgroundLossText();
    handleFailure(generation, message);
}

void MUDConnection::onPong(quint64 generation)
{
    if (generation == m_socketGeneration)
        stopPongWatch();
}

qint64 MUDConnection::inboxCost(const QString& text)
{
    return MessageInbox::cost(text, kInboxEntryBytes);
}

void MUDConnection::onMessagesWaiting()
{
    m_inbox.wakeHandled();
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
    if (!held && m_inbox.size() > 0)
        continueNextTurn();
}

void MUDConnection::drainInbox()
{
    // A handler may run a nested event loop; the outer drain goes on afterwards.
    if (m_draining || m_inboxHeld)
        return;
    const QPointer<MUDConnection> self(this);
    m_draining = true;
    bool handled = false;
    // The views redraw once for all the messages of this turn.
    const UpdateBatch::Scope batch;
    for (;;) {
        // At least one message a turn, however slow the last one was.
        if (m_handledThisTurn && std::chrono::nanoseconds(m_turnClock.nsecsElapsed()) >= m_messageBudget)
            break;
        std::optional<QString> text = m_inbox.take();
        if (!text)
            break;
        m_handledThisTurn = true;
        handled = true;
        handleMessage(*text);
        if (!self)
            return;
        // Counted until here: the inbox and the message in hand stay within the bound.
        text.reset();
        m_inbox.finishHandling();
    }
    m_draining = false;
    // Messages keep arriving, so the link lives, though a pong may wait behind them unread.
    if (handled && m_scheduler.isPending(m_pongDeadline))
        watchPong(m_socketGeneration);
    if (m_inbox.size() > 0)
        continueNextTurn();
    else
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
    m_inbox.reset(m_socketGeneration);
    releaseInboxMemory();
}

void MUDConnection::releaseInboxMemory()
{
    if (m_inbox.releaseMemoryIfEmpty(kInboxReleaseBytes))
        MessageInbox::giveBackFreeMemory();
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
    const quint64 failed = m_socketGeneration++;
    // What already waits is still handled; nothing more of this socket is taken.
    m_inbox.setGeneration(m_socketGeneration);
    releaseSocket(failed);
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

void MUDConnection::releaseSocket(quint64 generation)
{
    stopPongWatch();
    cancelTask(m_scheduler, m_openDeadline);
    // A failed or replaced socket is cut off at once; its late signals never arrive.
    if (std::exchange(m_hasSocket, false))
        m_reader.abort(generation);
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

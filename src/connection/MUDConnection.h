#pragma once

#include "connection/AuthTransport.h"
#include "connection/HTMLResponseParser.h"
#include "connection/MessageInbox.h"
#include "connection/ServerEvent.h"
#include "connection/ServerPromptInterceptor.h"
#include "connection/SocketReader.h"
#include "core/Clock.h"

#include <QElapsedTimer>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <chrono>
#include <concepts>
#include <functional>

class ConnectionState;

// The one link to the game server: a single WebSocket that sends lines of game text
// and receives marked-up messages. It opens and re-opens the socket, keeps it alive
// while the game allows, reconnects with a bounded back-off after a failure, and turns
// each message into server events. Every message is first offered raw to the prompt
// interceptors (the sign-in flow); what they let through goes to onServerEvent. The
// status and the player-visible message live in the shared ConnectionState.
//
// Each socket has a generation number; signals of a socket that was replaced, failed
// or closed carry an old one and change nothing.
//
// The socket is read on a thread of its own (SocketReader), the one part of the client
// off the main thread; everything here runs on the main thread. Messages read wait in an
// inbox and are handled in arrival order for at most kMessageBudget per turn of the event
// loop (at least one each turn); the rest follow in the next turn, so the window keeps
// drawing. Opening a new socket or disconnecting empties the inbox: nothing of an old
// socket is handled after that.
//
// Nothing the server does may grow memory without bound, and nothing it sends within the
// message limit is lost: the inbox holds at most kMaxInboxBytes, and the socket is read
// only while the largest message would still fit, so the server is slowed down to the
// client's pace. A pong waiting unread behind messages is no lost link while messages
// keep being handled. Text the
// server does not read (Qt answers every ping by itself) may wait to be written up to
// kMaxUnsentBytes; past that the socket is given up like a failed one and the usual
// reconnection follows.
class MUDConnection final : public AuthTransport {
    Q_OBJECT
public:
    static constexpr int kMaxReconnectAttempts = 10;
    static constexpr std::chrono::seconds kKeepAliveInterval {60};
    // How long a ping may go unanswered before the link counts as lost.
    static constexpr std::chrono::seconds kPongTimeout {10};
    // How long a new socket may stay without a first message before the attempt fails.
    static constexpr std::chrono::seconds kOpenTimeout {30};
    // The largest message and frame the socket takes: a paged block is delivered at
    // 1 MiB and a data frame's carry-over ends at 64 KiB, so nothing real comes near.
    // A larger one closes the socket as too big, and the usual reconnection follows.
    static constexpr qint64 kMaxIncomingMessageBytes = 4 * 1024 * 1024;
    // What received messages waiting or being handled may take: about two of the largest.
    // Each counts what it holds (inboxCost), so that a flood of empty or one-character
    // messages is held to it as well as one of large messages. Once the largest would no
    // longer fit, the socket is not read until there is room: no message is refused.
    static constexpr qint64 kMaxInboxBytes = 16 * 1024 * 1024;
    // A waiting message's own share besides its characters: its place in the queue, the
    // string's header and the allocator's rounding (about 56 bytes with glibc).
    static constexpr qint64 kInboxEntryBytes = 64;
    // Room beyond its text a waiting message may keep (the decoder's rounding, not worth
    // a copy); one that keeps more waits as a copy squeezed to its text.
    static constexpr qsizetype kInboxSpareCharacters = 64;
    // Once an inbox that held this much is empty again, its memory goes back to the
    // system: the allocator would keep the many small blocks of a flood for itself.
    static constexpr qint64 kInboxReleaseBytes = 1024 * 1024;
    // Bytes waiting to be written to a server that reads nothing.
    static constexpr qint64 kMaxUnsentBytes = 1024 * 1024;
    // How long one turn of the event loop may spend on received messages.
    static constexpr std::chrono::milliseconds kMessageBudget {8};

    using ServerEventHandler = std::function<void(const QList<ServerEvent>&)>;
    using RawTextHandler = std::function<void(const QString&)>;
    using ReconnectHandler = std::function<void()>;
    using KeepAlivePolicy = std::function<bool()>;
    // A jitter in seconds, 0 to 1.
    using JitterSource = std::function<double()>;

    MUDConnection(ConnectionState& connectionState, Scheduler& scheduler, QObject* parent = nullptr);
    ~MUDConnection() override;

    ConnectionState& connectionState() const { return m_state; }

    bool isConnected() const override;
    void connect() override;
    void disconnect(bool userInitiated) override;
    void send(const QString& text) override;
    // On return to the foreground: reconnect at once while reconnecting, or ping the
    // server while connected.
    void checkConnection();

    // Receives the events of each message the interceptors let through; never an
    // empty list.
    void setOnServerEvent(ServerEventHandler handler) { m_onServerEvent = std::move(handler); }
    void setOnRawHTML(RawTextHandler handler) { m_onRawHTML = std::move(handler); }
    // Called on the first message after a successful reconnection, before the
    // interceptors see it.
    void setOnReconnect(ReconnectHandler handler) { m_onReconnect = std::move(handler); }
    // Asked on every keep-alive tick; without a policy every tick sends.
    void setIsKeepAliveSafe(KeepAlivePolicy policy) { m_isKeepAliveSafe = std::move(policy); }
    void setJitterSource(JitterSource source) { m_jitter = std::move(source); }
    // Tests shorten it (zero: one message per turn).
    void setMessageBudget(std::chrono::nanoseconds budget) { m_messageBudget = budget; }
    // Tests hold the inbox to let messages pile up as behind a slow turn; releasing it
    // goes on in order.
    void setInboxHeld(bool held);
    // Messages received and not yet handled.
    qsizetype pendingMessages() const { return m_inbox.size(); }
    // Their size, counted as kMaxInboxBytes counts.
    qint64 pendingBytes() const { return m_inbox.bytes(); }
    // Whether the socket is left unread until the inbox has room.
    bool isReadingPaused() const { return m_inbox.isReaderWaiting(); }
    // What one waiting message counts: kInboxEntryBytes and the UTF-16 it has allocated.
    static qint64 inboxCost(const QString& text);

    // Interceptors are offered messages in the order added; one is dropped once its
    // lifetime object is destroyed.
    void addInterceptor(ServerPromptInterceptor* interceptor, QObject* lifetime);
    template <typename T>
        requires std::derived_from<T, QObject> && std::derived_from<T, ServerPromptInterceptor>
    void addInterceptor(T* interceptor)
    {
        addInterceptor(interceptor, interceptor);
    }

    int reconnectAttempts() const { return m_reconnectAttempts; }
    bool isReconnecting() const { return m_isReconnecting; }
    quint64 socketGeneration() const { return m_socketGeneration; }

    // min(0.5 s × 2^attempt, 30 s) plus the jitter.
    static std::chrono::milliseconds reconnectDelay(int attempt, double jitterSeconds);
    // "Reconnecting (n/10)..."
    static QString reconnectingText(int attempt);
    // What the player reads when the background check finds the link gone.
    static QString backgroundLossText();
    // Why a socket closed on a message over the limit.
    static QString tooBigText();
    // Why a socket was closed on text Qt could not decode.
    static QString unreadableText();
    // Why a socket was given up when the server stopped reading.
    static QString notReadingText();

private:
    struct InterceptorEntry {
        QPointer<QObject> lifetime;
        ServerPromptInterceptor* interceptor;
    };

    void wireReader();
    void onSocketEnded(quint64 generation, const SocketEnd& end);
    void onPong(quint64 generation);
    void onMessagesWaiting();
    void startTurn();
    void drainInbox();
    void continueNextTurn();
    void clearInbox();
    void releaseInboxMemory();
    void handleMessage(const QString& raw);
    bool runInterceptors(const QString& raw);
    void startKeepAlive();
    void keepAliveTick();
    void handleFailure(quint64 generation, const QString& message);
    void logFailure(const QString& message) const;
    void scheduleReconnect();
    void releaseSocket(quint64 generation);
    void stopPongWatch();
    void watchPong(quint64 generation);
    void watchOpening(quint64 generation);

    ConnectionState& m_state;
    Scheduler& m_scheduler;
    MessageInbox m_inbox;
    // After the inbox: it is stopped, and its thread ended, before the inbox goes.
    SocketReader m_reader;
    // Whether the current generation has a socket.
    bool m_hasSocket = false;
    TaskHandle m_keepAliveTask;
    TaskHandle m_pongDeadline;
    // Armed by connect for its socket's generation; the first message ends it.
    TaskHandle m_openDeadline;
    int m_reconnectAttempts = 0;
    ServerEventHandler m_onServerEvent;
    RawTextHandler m_onRawHTML;
    ReconnectHandler m_onReconnect;
    QList<InterceptorEntry> m_interceptors;
    KeepAlivePolicy m_isKeepAliveSafe;
    JitterSource m_jitter;
    HTMLResponseParser m_parser;
    // What the current socket's certificate check reported, for the failure's log line.
    QStringList m_certificateErrors;
    std::chrono::nanoseconds m_messageBudget = kMessageBudget;
    // Runs from the first message of a turn; invalid between turns.
    QElapsedTimer m_turnClock;
    // Fires the next turn's share of the inbox (a zero timer; see continueNextTurn).
    QTimer m_nextTurn;
    bool m_draining = false;
    bool m_inboxHeld = false;
    bool m_handledThisTurn = false;
    bool m_isReconnecting = false;
    quint64 m_socketGeneration = 0;
};

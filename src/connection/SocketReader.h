#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QUrl>

#include <atomic>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>

class MessageInbox;
class SocketThreadSide;

// How a socket ended, in its own words.
struct SocketEnd {
    // The socket's error string, when it reported an error.
    std::optional<QString> error;
    int closeCode = 0;
    QString closeReason;
};

// The game server's WebSockets, read on a thread of their own. Every message read goes
// into the inbox; while the inbox is full the reading thread waits inside the delivery of
// the message, so nothing more is read from the socket and TCP slows the server down to
// the client's pace. Qt's socket has no pause of its own, which is why it has a thread.
//
// The main thread drives each socket by its generation (open, send, ping, close, abort);
// commands run in order, and those that write (send, ping) run even while the thread waits
// for room, so the player's lines and the keep-alive still go out during a flood. What a
// socket reports comes back as signals on the main thread, tagged with its generation.
// Destroying the reader closes every socket and ends the thread; it never hangs on a
// waiting delivery. Each socket is made, used and destroyed on the reading thread, the
// ones still ending when the reader goes as well.
class SocketReader final : public QObject {
    Q_OBJECT
public:
    struct Limits {
        // The largest message and frame a socket takes.
        qint64 maxMessageBytes = 0;
        // Bytes that may wait to be written before the server counts as not reading.
        qint64 maxUnsentBytes = 0;
        // Once this much was delivered, the thread gives free memory back when idle:
        // what it frees last (the socket's copy of a message) outlives the main thread's
        // own release.
        qint64 releaseBytes = 0;
    };

    SocketReader(MessageInbox& inbox, Limits limits, QObject* parent = nullptr);
    ~SocketReader() override;

    void open(quint64 generation, const QUrl& url);
    // Text given before the handshake is done is sent once it is.
    void send(quint64 generation, const QString& text);
    void ping(quint64 generation);
    // Closes with the code; the socket's end is still reported.
    void close(quint64 generation, int code);
    // Cuts the socket off at once; nothing more of it is reported.
    void abort(quint64 generation);

Q_SIGNALS:
    // Messages were added to the inbox; told once until the inbox's wakeHandled.
    void messagesWaiting();
    void pong(quint64 generation);
    void sslErrors(quint64 generation, const QStringList& errors);
    // Once per socket, unless it was aborted first.
    void ended(quint64 generation, const SocketEnd& end);
    // What waits to be written passed Limits::maxUnsentBytes.
    void stoppedReading(quint64 generation);

private:
    friend class SocketThreadSide;
    // Watches the sockets on their thread, whose parent threadSide() is.
    friend class TestSocketReader;

    struct Command {
        enum class Kind { open, send, ping, close, abort, shutdown };
        Kind kind = Kind::send;
        quint64 generation = 0;
        QString text;
        QUrl url;
        int code = 0;
    };

    void enqueue(Command command);
    void startThread();
    // Thread side: the next command to run; none when the queue is empty, or when its front
    // ends the socket `delivering` (endsDelivery set), which must first return from its
    // delivery.
    std::optional<Command> nextCommand(std::optional<quint64> delivering, bool& endsDelivery);
    // Thread side: reports to the main thread.
    void post(std::function<void()> report);
    void postPong(quint64 generation);
    QObject* threadSide() const;

    MessageInbox& m_inbox;
    const Limits m_limits;
    QThread m_thread;
    // Lives on m_thread; created with it and deleted once it has ended.
    SocketThreadSide* m_side = nullptr;
    std::mutex m_commandsMutex;
    std::deque<Command> m_commands;
    bool m_runPosted = false;
    std::atomic<bool> m_pongPosted {false};
    std::atomic<quint64> m_pongGeneration {0};
    std::atomic<bool> m_stopping {false};
};

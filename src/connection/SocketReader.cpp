#include "connection/SocketReader.h"

#include "connection/MessageInbox.h"

#include <QCoreApplication>
#include <QSslError>
#include <QStringDecoder>
#include <QTcpSocket>
#include <QWebSocket>

#include <map>
#include <utility>

namespace {
// Room in the socket's read buffer beyond the largest frame's payload: its header. Qt reads
// a frame only once it is whole in the buffer, so the buffer must hold the largest.
constexpr qint64 kFrameHeaderRoom = 64 * 1024;
} // namespace

// The reader's part on its own thread: the sockets, their signals and the commands.
class SocketThreadSide final : public QObject {
public:
    explicit SocketThreadSide(SocketReader& reader)
        : m_reader(reader)
    {
    }

    // Runs the queued commands from the thread's event loop.
    void runPosted()
    {
        {
            const std::lock_guard lock(m_reader.m_commandsMutex);
            m_reader.m_runPosted = false;
        }
        runCommands(std::nullopt);
    }

private:
    struct Socket {
        QWebSocket* socket = nullptr;
        // Text given before the handshake was done.
        QStringList outbox;
        bool toldNotReading = false;
    };
    using Command = SocketReader::Command;

    // False when a command that ends `delivering` is next: it waits until that socket has
    // returned from the delivery on the stack.
    bool runCommands(std::optional<quint64> delivering)
    {
        bool endsDelivery = false;
        while (std::optional<Command> command = m_reader.nextCommand(delivering, endsDelivery))
            execute(*command);
        return !endsDelivery;
    }

    void execute(const Command& command)
    {
        switch (command.kind) {
        case Command::Kind::open:
            open(command.generation, command.url);
            return;
        case Command::Kind::send:
            send(command.generation, command.text);
            return;
        case Command::Kind::ping:
            if (QWebSocket* socket = socketOf(command.generation)) {
                socket->ping();
                flushIfLive(command.generation, socket);
            }
            return;
        case Command::Kind::close:
            if (Socket* entry = find(command.generation)) {
                entry->outbox.clear();
                QWebSocket* socket = entry->socket;
                // Still wired: its end is reported like any other, and may be before close()
                // returns.
                socket->close(QWebSocketProtocol::CloseCode(command.code));
                flushIfLive(command.generation, socket);
            }
            return;
        case Command::Kind::abort:
            drop(command.generation);
            return;
        case Command::Kind::shutdown:
            shutdown();
            return;
        }
    }

    void open(quint64 generation, const QUrl& url)
    {
        const SocketReader::Limits& limits = m_reader.m_limits;
        auto* socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
        // Qt would take messages of up to 2 GiB.
        socket->setMaxAllowedIncomingMessageSize(limits.maxMessageBytes);
        socket->setMaxAllowedIncomingFrameSize(limits.maxMessageBytes);
        // Otherwise a read takes all the system has received, however much that is.
        socket->setReadBufferSize(limits.maxMessageBytes + kFrameHeaderRoom);
        m_sockets[generation] = Socket {socket, {}, false};
        wire(socket, generation);
        socket->open(url);
    }

    void wire(QWebSocket* socket, quint64 generation)
    {
        QObject::connect(socket, &QWebSocket::connected, this, [this, generation, socket] {
            // Qt answers pings inside the socket and tells no one, so what arrives is
            // watched on the transport underneath: each read may have queued answers.
            for (QTcpSocket* transport : socket->findChildren<QTcpSocket*>())
                QObject::connect(transport, &QIODevice::readyRead, this, [this, generation] { checkUnsent(generation); });
            flushOutbox(generation);
        });
        QObject::connect(socket, &QWebSocket::textMessageReceived, this,
                         [this, generation](const QString& text) { deliver(generation, text); });
        QObject::connect(socket, &QWebSocket::binaryMessageReceived, this, [this, generation](const QByteArray& bytes) {
            QStringDecoder decoder(QStringDecoder::Utf8,
                                   QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
            const QString text = decoder.decode(bytes);
            if (!decoder.hasError())
                deliver(generation, text);
        });
        QObject::connect(socket, &QWebSocket::pong, this, [this, generation] { m_reader.postPong(generation); });
        QObject::connect(socket, &QWebSocket::bytesWritten, this, [this, generation] { checkUnsent(generation); });
        QObject::connect(socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this,
                         [this, generation, socket] { end(generation, socket); });
        QObject::connect(socket, &QWebSocket::disconnected, this,
                         [this, generation, socket] { end(generation, socket); });
        QObject::connect(socket, &QWebSocket::sslErrors, this, [this, generation](const QList<QSslError>& errors) {
            QStringList texts;
            for (const QSslError& error : errors)
                texts << error.errorString();
            m_reader.post([reader = &m_reader, generation, texts] { Q_EMIT reader->sslErrors(generation, texts); });
        });
    }

    static void flushIfOpen(QWebSocket& socket)
    {
        const QAbstractSocket::SocketState state = socket.state();
        if (state == QAbstractSocket::ConnectedState || state == QAbstractSocket::ClosingState)
            socket.flush();
    }

    // A call that writes to or closes a socket may end it before it returns (its error and
    // disconnected signals run end(), which erases its entry), so no pointer into m_sockets
    // is kept across one: the socket is held by itself and its entry found again
    // afterwards. An ended socket is only deleted later, so that pointer stays good.
    Socket* find(quint64 generation)
    {
        const auto it = m_sockets.find(generation);
        return it == m_sockets.end() ? nullptr : &it->second;
    }

    QWebSocket* socketOf(quint64 generation)
    {
        const Socket* entry = find(generation);
        return entry ? entry->socket : nullptr;
    }

    // Whether `socket` is still the live socket of `generation`.
    bool isLive(quint64 generation, const QWebSocket* socket)
    {
        const Socket* entry = find(generation);
        return entry && entry->socket == socket;
    }

    void flushIfLive(quint64 generation, QWebSocket* socket)
    {
        if (isLive(generation, socket))
            flushIfOpen(*socket);
    }

    void send(quint64 generation, const QString& text)
    {
        Socket* entry = find(generation);
        if (!entry)
            return;
        QWebSocket* socket = entry->socket;
        // Until the handshake is done the socket would drop what it is given.
        if (!entry->outbox.isEmpty() || socket->state() != QAbstractSocket::ConnectedState) {
            entry->outbox.append(text);
            return;
        }
        socket->sendTextMessage(text);
        // Written now: this may run while the thread waits for room, with no event loop.
        flushIfLive(generation, socket);
        checkUnsent(generation);
    }

    void flushOutbox(quint64 generation)
    {
        Socket* entry = find(generation);
        if (!entry)
            return;
        QWebSocket* socket = entry->socket;
        const QStringList pending = std::exchange(entry->outbox, {});
        for (const QString& text : pending) {
            if (!isLive(generation, socket))
                return;
            socket->sendTextMessage(text);
        }
        checkUnsent(generation);
    }

    // Runs inside the socket's delivery of a message: until the inbox has room for the
    // largest message this waits, and so does the socket's reading.
    void deliver(quint64 generation, const QString& text)
    {
        MessageInbox& inbox = m_reader.m_inbox;
        if (generation != inbox.generation())
            return;
        if (inbox.offer(generation, text) == MessageInbox::Offer::takenWake)
            m_reader.post([reader = &m_reader] { Q_EMIT reader->messagesWaiting(); });
        m_deliveredBytes += qint64(text.capacity()) * qint64(sizeof(QChar));
        if (m_deliveredBytes >= m_reader.m_limits.releaseBytes && !std::exchange(m_releasePosted, true))
            QMetaObject::invokeMethod(this, [this] { releaseWhenIdle(); }, Qt::QueuedConnection);
        inbox.waitForRoom(generation, [this, generation] { return runCommands(generation); });
    }

    // Runs once the delivery has returned and the socket has let go of its copies; what
    // the main thread frees, it gives back itself.
    void releaseWhenIdle()
    {
        m_releasePosted = false;
        m_deliveredBytes = 0;
        MessageInbox::giveBackFreeMemory();
    }

    void checkUnsent(quint64 generation)
    {
        Socket* entry = find(generation);
        if (!entry || entry->toldNotReading || entry->socket->bytesToWrite() <= m_reader.m_limits.maxUnsentBytes)
            return;
        entry->toldNotReading = true;
        m_reader.post([reader = &m_reader, generation] { Q_EMIT reader->stoppedReading(generation); });
    }

    // Error and disconnection both end a socket; the first is reported.
    void end(quint64 generation, QWebSocket* socket)
    {
        SocketEnd ended;
        if (socket->error() != QAbstractSocket::UnknownSocketError)
            ended.error = socket->errorString();
        ended.closeCode = socket->closeCode();
        ended.closeReason = socket->closeReason();
        m_reader.post([reader = &m_reader, generation, ended] { Q_EMIT reader->ended(generation, ended); });
        socket->QObject::disconnect(this);
        socket->deleteLater();
        if (Socket* entry = find(generation); entry && entry->socket == socket)
            m_sockets.erase(generation);
    }

    void drop(quint64 generation)
    {
        Socket* entry = find(generation);
        if (!entry)
            return;
        QWebSocket* socket = entry->socket;
        m_sockets.erase(generation);
        socket->QObject::disconnect(this);
        socket->abort();
        socket->deleteLater();
    }

    void shutdown()
    {
        // Taken out first: nothing a socket does from here finds an entry.
        const std::map<quint64, Socket> sockets = std::exchange(m_sockets, {});
        for (const auto& [generation, entry] : sockets) {
            entry.socket->QObject::disconnect(this);
            // A close said just before goes out first.
            flushIfOpen(*entry.socket);
            entry.socket->abort();
        }
        // Sockets die on this thread, those that ended and wait for their deleteLater too:
        // once handed to the main thread below they would be destroyed there.
        qDeleteAll(findChildren<QWebSocket*>(Qt::FindDirectChildrenOnly));
        // Handed back, so that the main thread may delete it once the thread has ended.
        if (const QCoreApplication* application = QCoreApplication::instance())
            moveToThread(application->thread());
        QThread::currentThread()->quit();
    }

    SocketReader& m_reader;
    std::map<quint64, Socket> m_sockets;
    // Delivered since free memory was last given back.
    qint64 m_deliveredBytes = 0;
    bool m_releasePosted = false;
};

SocketReader::SocketReader(MessageInbox& inbox, Limits limits, QObject* parent)
    : QObject(parent)
    , m_inbox(inbox)
    , m_limits(limits)
{
    m_thread.setObjectName(QStringLiteral("socket reader"));
}

SocketReader::~SocketReader()
{
    if (!m_side)
        return;
    m_stopping.store(true);
    // A delivery waiting for room gives up; then the sockets close and the thread ends.
    m_inbox.close();
    enqueue({Command::Kind::shutdown, 0, {}, {}, 0});
    m_thread.wait();
    delete m_side;
}

void SocketReader::open(quint64 generation, const QUrl& url)
{
    enqueue({Command::Kind::open, generation, {}, url, 0});
}

void SocketReader::send(quint64 generation, const QString& text)
{
    enqueue({Command::Kind::send, generation, text, {}, 0});
}

void SocketReader::ping(quint64 generation)
{
    enqueue({Command::Kind::ping, generation, {}, {}, 0});
}

void SocketReader::close(quint64 generation, int code)
{
    enqueue({Command::Kind::close, generation, {}, {}, code});
}

void SocketReader::abort(quint64 generation)
{
    enqueue({Command::Kind::abort, generation, {}, {}, 0});
}

void SocketReader::startThread()
{
    m_side = new SocketThreadSide(*this);
    m_side->moveToThread(&m_thread);
    m_thread.start();
}

void SocketReader::enqueue(Command command)
{
    if (!m_side) {
        // Nothing to close before the first socket.
        if (command.kind != Command::Kind::open)
            return;
        startThread();
    }
    bool post = false;
    {
        const std::lock_guard lock(m_commandsMutex);
        m_commands.push_back(std::move(command));
        post = !std::exchange(m_runPosted, true);
    }
    // A delivery waiting for room runs the command meanwhile.
    m_inbox.interrupt();
    if (post)
        QMetaObject::invokeMethod(m_side, [side = m_side] { side->runPosted(); }, Qt::QueuedConnection);
}

std::optional<SocketReader::Command> SocketReader::nextCommand(std::optional<quint64> delivering, bool& endsDelivery)
{
    const std::lock_guard lock(m_commandsMutex);
    if (m_commands.empty())
        return std::nullopt;
    const Command& next = m_commands.front();
    if (delivering) {
        endsDelivery = next.kind == Command::Kind::shutdown
            || ((next.kind == Command::Kind::close || next.kind == Command::Kind::abort) && next.generation == *delivering);
        if (endsDelivery)
            return std::nullopt;
    }
    Command command = std::move(m_commands.front());
    m_commands.pop_front();
    return command;
}

void SocketReader::post(std::function<void()> report)
{
    if (m_stopping.load())
        return;
    QMetaObject::invokeMethod(this, std::move(report), Qt::QueuedConnection);
}

QObject* SocketReader::threadSide() const
{
    return m_side;
}

void SocketReader::postPong(quint64 generation)
{
    // One report however many pongs come before the main thread takes it.
    m_pongGeneration.store(generation);
    if (m_pongPosted.exchange(true))
        return;
    post([this] {
        m_pongPosted.store(false);
        Q_EMIT pong(m_pongGeneration.load());
    });
}

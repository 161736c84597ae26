/*
 * Serves scripted HTTP replies on loopback. Each accepted socket gets its own buffer; onReadyRead
 * waits for the blank line that ends the headers, then for Content-Length bytes of body, then
 * records the request and picks a reply: a queued one first, else the responder's, else a 404. A
 * reply is sent at once by answer(), parked in m_held until releaseHeld(), or sent as headers now
 * with its body doled out by trickle(). Parked sockets sit behind QPointer, because a peer may
 * disconnect and the socket may be deleted in the meantime.
 */
#include "support/FakeHttpService.h"

#include <QTcpSocket>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace {

constexpr QByteArrayView kHeaderEnd = "\r\n\r\n";

// A loopback port bound for the rest of the process and never listened on: a connection
// to it is refused, and no other socket is given it. A port merely closed again could be
// taken by a test running alongside, whose service would then answer this one's calls.
quint16 reservedRefusingPort()
{
    // SOCK_CLOEXEC keeps child processes from inheriting the reserved port.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return 0;
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel choose a port, and getsockname then reads back which one it chose;
    // any failure returns 0.
    address.sin_port = 0;
    socklen_t length = sizeof(address);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0
        || ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return 0;
    // The socket stays open (and the port taken) until the process ends.
    return ntohs(address.sin_port);
}

} // namespace

FakeHttpService::FakeHttpService(QObject* parent)
    : QObject(parent)
{
    connect(&m_server, &QTcpServer::newConnection, this, &FakeHttpService::onConnection);
}

bool FakeHttpService::listen()
{
    // Port 0 asks the system for a free port, which port() then reports.
    return m_server.listen(QHostAddress::LocalHost, 0);
}

QUrl FakeHttpService::baseUrl() const
{
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(QStringLiteral("127.0.0.1"));
    url.setPort(port());
    url.setPath(QStringLiteral("/api/v1"));
    return url;
}

QUrl FakeHttpService::refusingBaseUrl()
{
    // The port is reserved on the first call; every later call in the process reuses it.
    static const quint16 s_port = reservedRefusingPort();
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(QStringLiteral("127.0.0.1"));
    url.setPort(s_port);
    url.setPath(QStringLiteral("/api/v1"));
    return url;
}

void FakeHttpService::onConnection()
{
    // Takes every pending connection, since one signal may cover several.
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        // Parenting each socket to the service means any sockets still open are deleted with it.
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            // Drops any partial request, so a closed socket leaves no buffer behind.
            m_buffers.remove(socket);
            socket->deleteLater();
        });
    }
}

void FakeHttpService::onReadyRead(QTcpSocket* socket)
{
    QByteArray& buffer = m_buffers[socket];
    // Bytes arrive in pieces, so they accumulate until a whole request is present.
    buffer += socket->readAll();
    const qsizetype headerEnd = buffer.indexOf(kHeaderEnd);
    if (headerEnd < 0) {
        // With no header end yet, a buffer past the limit is answered 413 instead of waiting
        // forever.
        if (buffer.size() > kMaxRequestBytes) {
            buffer.clear();
            answer(socket, Reply {413, {}, false, false});
        }
        return;
    }
    Request request;
    // Lines are split on \n only; the trimming below removes the \r.
    const QList<QByteArray> headerLines = buffer.left(headerEnd).split('\n');
    // For example, "POST /api/v1/x HTTP/1.1" gives the method POST and the path /api/v1/x.
    const QList<QByteArray> requestLine = headerLines.value(0).trimmed().split(' ');
    request.method = requestLine.value(0);
    request.path = requestLine.value(1);
    for (qsizetype i = 1; i < headerLines.size(); ++i) {
        const QByteArray& line = headerLines.at(i);
        const qsizetype colon = line.indexOf(':');
        // colon > 0 skips lines that have no name before the colon.
        if (colon > 0)
            request.headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
    }
    bool lengthOk = false;
    // A missing header counts as a zero-length body; a non-numeric one fails lengthOk and gets a
    // 413.
    const qsizetype length = request.headers.value("content-length", "0").toLongLong(&lengthOk);
    const qsizetype bodyStart = headerEnd + kHeaderEnd.size();
    if (!lengthOk || length < 0 || length > kMaxRequestBytes || headerEnd > kMaxRequestBytes) {
        buffer.clear();
        answer(socket, Reply {413, {}, false, false});
        return;
    }
    // The body is incomplete, so the buffer is kept until the next readyRead.
    if (buffer.size() - bodyStart < length)
        return;
    request.body = buffer.mid(bodyStart, length);
    // Clearing the buffer discards any bytes after the declared body.
    buffer.clear();
    if (m_recording)
        m_requests.append(request);
    Reply reply {404, {}, false, false};
    if (!m_replies.isEmpty())
        reply = m_replies.dequeue();
    else if (m_responder)
        reply = m_responder(request);
    // Holding applies to the first request whose path matches, after which the path is cleared.
    if (!m_holdNextPath.isEmpty() && request.path == m_holdNextPath) {
        reply.held = true;
        m_holdNextPath.clear();
    }
    // trickled is checked first, so a reply marked both trickled and held is trickled.
    if (reply.trickled) {
        QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + " Scripted\r\n";
        head += "Content-Type: application/json\r\n";
        head += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n\r\n";
        socket->write(head);
        socket->flush();
        // Nothing more goes out on this socket until trickle() is called.
        m_trickling.append({QPointer<QTcpSocket>(socket), reply.body});
    } else if (reply.held)
        m_held.append({QPointer<QTcpSocket>(socket), reply});
    else
        answer(socket, reply);
}

void FakeHttpService::releaseHeld()
{
    if (m_held.isEmpty())
        return;
    auto [socket, reply] = m_held.takeFirst();
    // A socket that disconnected in the meantime reads as null through QPointer, and its reply is
    // discarded.
    if (socket)
        answer(socket, reply);
}

bool FakeHttpService::trickle(int bytes)
{
    // Front entries whose socket is gone or whose body is fully sent are removed, so the first
    // entry that remains always has bytes to send.
    while (!m_trickling.isEmpty() && (!m_trickling.first().first || m_trickling.first().second.isEmpty()))
        m_trickling.removeFirst();
    if (m_trickling.isEmpty())
        return false;
    auto& [socket, rest] = m_trickling.first();
    // For example, trickle(3) on a 10-byte body sends 3 bytes and leaves 7; it returns true even
    // on the call that sends the last bytes.
    socket->write(rest.left(bytes));
    socket->flush();
    rest.remove(0, bytes);
    return true;
}

void FakeHttpService::answer(QTcpSocket* socket, const Reply& reply)
{
    // abort() closes the connection at once and sends nothing.
    if (reply.dropped) {
        socket->abort();
        return;
    }
    QByteArray response = "HTTP/1.1 " + QByteArray::number(reply.status) + " Scripted\r\n";
    response += "Content-Type: application/json\r\n";
    response += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
    if (!reply.location.isEmpty())
        response += "Location: " + reply.location + "\r\n";
    // Connection: close together with disconnectFromHost below gives each connection exactly one
    // exchange.
    response += "Connection: close\r\n\r\n";
    response += reply.body;
    socket->write(response);
    socket->flush();
    socket->disconnectFromHost();
}

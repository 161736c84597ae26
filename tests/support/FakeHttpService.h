#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QQueue>
#include <QTcpServer>
#include <QUrl>

#include <functional>

class QTcpSocket;

// A small HTTP service on 127.0.0.1 for client tests and tools: answers each POST with
// the next scripted reply (status, body, a held reply released later, or a dropped
// connection), or with what its responder makes of the request once none is queued,
// and records what it was sent. It never reaches the network.
class FakeHttpService final : public QObject {
    Q_OBJECT
public:
    struct Reply {
        int status = 200;
        QByteArray body;
        // Kept until release(); lets a test time a call out or end it late.
        bool held = false;
        // The connection is closed without an answer.
        bool dropped = false;
        // The status line and headers go out at once, the body only as trickle() sends
        // it: a reply whose bytes keep moving without ever finishing in time.
        bool trickled = false;
        // Sent as the Location header when not empty (redirect replies).
        QByteArray location;
    };

    struct Request {
        QByteArray method;
        QByteArray path;
        QHash<QByteArray, QByteArray> headers; // names lower-cased
        QByteArray body;
    };

    using Responder = std::function<Reply(const Request& request)>;

    // A request longer than this is answered 413 and not kept.
    static constexpr qsizetype kMaxRequestBytes = 1024 * 1024;

    explicit FakeHttpService(QObject* parent = nullptr);

    bool listen();
    quint16 port() const { return m_server.serverPort(); }
    // http://127.0.0.1:<port>/api/v1
    QUrl baseUrl() const;
    // A port on which nothing listens: a connection to it is refused.
    static QUrl refusingBaseUrl();

    void enqueue(Reply reply) { m_replies.enqueue(std::move(reply)); }
    void enqueueJson(const QByteArray& body, int status = 200) { enqueue({status, body, false, false}); }
    // Answers every request no queued reply takes (404 without one).
    void respondWith(Responder responder) { m_responder = std::move(responder); }
    // The next request for `path` gets its answer as usual, held until releaseHeld(): a
    // slow answer among quick ones. Empty: none is held.
    void holdNext(const QByteArray& path) { m_holdNextPath = path; }
    // Whether requests are kept for requests(): a long-running tool keeps none.
    void setRecording(bool recording) { m_recording = recording; }

    const QList<Request>& requests() const { return m_requests; }
    int heldCount() const { return static_cast<int>(m_held.size()); }
    // Sends the oldest held reply.
    void releaseHeld();
    // Sends the next bytes of the oldest trickled reply's body; false when none is left.
    bool trickle(int bytes = 1);

private:
    void onConnection();
    void onReadyRead(QTcpSocket* socket);
    void answer(QTcpSocket* socket, const Reply& reply);

    QTcpServer m_server;
    QQueue<Reply> m_replies;
    Responder m_responder;
    bool m_recording = true;
    QByteArray m_holdNextPath;
    QList<Request> m_requests;
    QHash<QTcpSocket*, QByteArray> m_buffers;
    QList<std::pair<QPointer<QTcpSocket>, Reply>> m_held;
    QList<std::pair<QPointer<QTcpSocket>, QByteArray>> m_trickling;
};

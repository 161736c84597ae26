#include "connection/MessageInbox.h"
#include "connection/SocketReader.h"
#include "support/ScriptedServer.h"

#include <QTest>
#include <QThread>
#include <QWebSocket>

#include <memory>
#include <mutex>

namespace {

// Small enough that a short burst fills it and the reading thread waits for room.
constexpr qint64 kInboxBytes = 4096;
constexpr qint64 kInboxEntryBytes = 64;
constexpr qsizetype kInboxSpareCharacters = 64;
constexpr qsizetype kLargestMessage = 1024;
constexpr qint64 kMaxMessageBytes = 2 * kLargestMessage;
constexpr qint64 kMaxUnsentBytes = 1024 * 1024;
constexpr qint64 kReleaseBytes = 1024 * 1024;
constexpr int kBurstMessages = 200;
constexpr int kGoingAway = 1001;

// The threads the watched sockets were destroyed on, written on the reading thread.
struct SocketDeaths {
    std::mutex mutex;
    QList<QThread*> threads;
};

// A socket reader over a small inbox, against a scripted server on loopback.
struct Harness {
    Harness()
    {
        QVERIFY(server.listen());
        QObject::connect(reader.get(), &SocketReader::ended, &context,
                         [this](quint64 generation, const SocketEnd&) { ended << generation; });
    }

    // Opens the next socket, which the inbox now takes messages of.
    quint64 open()
    {
        const quint64 generation = ++latest;
        inbox.reset(generation);
        reader->open(generation, server.url());
        return generation;
    }

    // As the connection does: the inbox stops taking the socket's messages first, which
    // lets a delivery waiting for room go.
    void close(quint64 generation)
    {
        inbox.reset(0);
        reader->close(generation, kGoingAway);
    }

    void abort(quint64 generation)
    {
        inbox.reset(0);
        reader->abort(generation);
    }

    bool openAndGreet()
    {
        server.greetWith({ScriptedMessage::text(QStringLiteral("welcome"))});
        open();
        return QTest::qWaitFor([&] { return inbox.size() == 1; });
    }

    // A burst larger than the inbox: the reader stops inside a delivery.
    bool fillTheInbox()
    {
        QStringList burst;
        for (int i = 1; i <= kBurstMessages; ++i)
            burst << QStringLiteral("flood %1").arg(i);
        return server.sendTexts(burst) && QTest::qWaitFor([&] { return inbox.isReaderWaiting(); });
    }

    // The server has the reader's answer to a line sent after everything before it.
    bool roundTrip(quint64 generation)
    {
        const QString marker = QStringLiteral("marker %1").arg(++markers);
        reader->send(generation, marker);
        return QTest::qWaitFor([&] { return server.receivedTexts().contains(marker); });
    }

    ScriptedServer server;
    MessageInbox inbox {{kInboxBytes, kInboxEntryBytes, kInboxSpareCharacters, kLargestMessage}};
    std::unique_ptr<SocketReader> reader =
        std::make_unique<SocketReader>(inbox, SocketReader::Limits {kMaxMessageBytes, kMaxUnsentBytes, kReleaseBytes});
    QObject context;
    QList<quint64> ended;
    quint64 latest = 0;
    int markers = 0;
};

} // namespace

// The reading thread ends each socket once, whatever the socket reports while it is being
// closed or written to, and every socket dies on that thread.
class TestSocketReader final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void closeEndsTheSocketOnce_data();
    void closeEndsTheSocketOnce();
    void aServerGoneWhileTheReaderWaitsEndsTheSocketOnce();
    void everySocketDiesOnTheReadingThread_data();
    void everySocketDiesOnTheReadingThread();

private:
    // Watches the sockets the reader has now: once the commands given so far have run.
    static void watchSockets(SocketReader& reader, SocketDeaths& deaths);
    static QThread* readingThread(SocketReader& reader) { return &reader.m_thread; }
};

enum class CloseWhen { connected, beforeTheHandshake, rightAfterOpening, whileTheReaderWaits };

void TestSocketReader::closeEndsTheSocketOnce_data()
{
    QTest::addColumn<CloseWhen>("when");
    QTest::addRow("connected") << CloseWhen::connected;
    QTest::addRow("before the handshake") << CloseWhen::beforeTheHandshake;
    QTest::addRow("in the pass that opened it") << CloseWhen::rightAfterOpening;
    QTest::addRow("while the reader waits for room") << CloseWhen::whileTheReaderWaits;
}

// Closing a socket reports its end before close() returns (its disconnected signal, or its
// error before the handshake); what follows the close must not touch what that end freed.
void TestSocketReader::closeEndsTheSocketOnce()
{
    QFETCH(CloseWhen, when);
    Harness h;
    quint64 generation = 0;
    switch (when) {
    case CloseWhen::connected:
        QVERIFY(h.openAndGreet());
        generation = h.latest;
        break;
    case CloseWhen::beforeTheHandshake:
        h.server.setStalling(true);
        generation = h.open();
        QTRY_COMPARE(h.server.acceptedCount(), 1);
        break;
    case CloseWhen::rightAfterOpening:
        generation = h.open();
        break;
    case CloseWhen::whileTheReaderWaits:
        QVERIFY(h.openAndGreet());
        generation = h.latest;
        QVERIFY(h.fillTheInbox());
        break;
    }
    h.reader->send(generation, QStringLiteral("look"));
    h.close(generation);
    // Commands for the ended socket find nothing.
    h.reader->send(generation, QStringLiteral("after the close"));
    h.reader->ping(generation);
    h.reader->close(generation, kGoingAway);
    QTRY_COMPARE(h.ended, QList<quint64> {generation});
    if (when == CloseWhen::connected || when == CloseWhen::whileTheReaderWaits)
        QTRY_COMPARE(h.server.lastCloseCode(), std::optional<quint16>(kGoingAway));

    // The reader goes on with the next socket.
    h.server.setStalling(false);
    QVERIFY(h.openAndGreet());
    QVERIFY(h.roundTrip(h.latest));
    QCOMPARE(h.ended, QList<quint64> {generation});
    QVERIFY(!h.server.receivedTexts().contains(QStringLiteral("after the close")));
}

// Lines and pings given while the reader waits inside a delivery run there, with no event
// loop to notice that the server has gone: the writes fail, which ends the socket from
// inside the send.
void TestSocketReader::aServerGoneWhileTheReaderWaitsEndsTheSocketOnce()
{
    Harness h;
    QVERIFY(h.openAndGreet());
    const quint64 generation = h.latest;
    QVERIFY(h.fillTheInbox());
    QVERIFY(h.server.dropConnection());
    int lines = 0;
    QVERIFY(QTest::qWaitFor([&] {
        h.reader->send(generation, QStringLiteral("line %1").arg(++lines));
        h.reader->ping(generation);
        return !h.ended.isEmpty();
    }));
    QCOMPARE(h.ended, QList<quint64> {generation});
    // What was read before stays readable, and the waiting delivery lets go.
    while (h.inbox.take())
        h.inbox.finishHandling();
    QVERIFY(h.openAndGreet());
    QVERIFY(h.roundTrip(h.latest));
    QCOMPARE(h.ended, QList<quint64> {generation});
}

enum class Last { open, closed, closedBeforeTheHandshake, aborted, droppedByTheServer, replaced };

void TestSocketReader::everySocketDiesOnTheReadingThread_data()
{
    QTest::addColumn<Last>("last");
    QTest::addRow("open") << Last::open;
    QTest::addRow("closed in the same pass") << Last::closed;
    QTest::addRow("closed before the handshake in the same pass") << Last::closedBeforeTheHandshake;
    QTest::addRow("aborted in the same pass") << Last::aborted;
    QTest::addRow("dropped by the server") << Last::droppedByTheServer;
    QTest::addRow("replaced in the same pass") << Last::replaced;
}

// As a window closes, the connection closes its socket and destroys the reader in one go.
void TestSocketReader::everySocketDiesOnTheReadingThread()
{
    QFETCH(Last, last);
    Harness h;
    SocketDeaths deaths;
    if (last == Last::closedBeforeTheHandshake) {
        h.server.setStalling(true);
        h.open();
        QTRY_COMPARE(h.server.acceptedCount(), 1);
    } else {
        QVERIFY(h.openAndGreet());
    }
    const quint64 generation = h.latest;
    watchSockets(*h.reader, deaths);
    QThread* const thread = readingThread(*h.reader);
    int sockets = 1;
    switch (last) {
    case Last::open:
        break;
    case Last::closed:
    case Last::closedBeforeTheHandshake:
        h.close(generation);
        break;
    case Last::aborted:
        h.abort(generation);
        break;
    case Last::droppedByTheServer:
        QVERIFY(h.server.dropConnection());
        QTRY_COMPARE(h.ended, QList<quint64> {generation});
        break;
    case Last::replaced:
        h.abort(generation);
        h.open();
        watchSockets(*h.reader, deaths);
        ++sockets;
        break;
    }
    h.reader.reset();
    const std::lock_guard lock(deaths.mutex);
    QCOMPARE(deaths.threads.size(), sockets);
    for (QThread* diedOn : std::as_const(deaths.threads))
        QCOMPARE(diedOn, thread);
}

void TestSocketReader::watchSockets(SocketReader& reader, SocketDeaths& deaths)
{
    QObject* side = reader.threadSide();
    // Queued behind the commands given so far, which have run once this returns.
    QMetaObject::invokeMethod(
        side,
        [side, &deaths] {
            for (QWebSocket* socket : side->findChildren<QWebSocket*>(Qt::FindDirectChildrenOnly)) {
                if (socket->property("watched").toBool())
                    continue;
                socket->setProperty("watched", true);
                // Direct: told on the thread that destroys it, whichever that is. Its own
                // context: the reader cuts the socket's connections to its side.
                QObject::connect(
                    socket, &QObject::destroyed, socket,
                    [&deaths] {
                        const std::lock_guard lock(deaths.mutex);
                        deaths.threads << QThread::currentThread();
                    },
                    Qt::DirectConnection);
            }
        },
        Qt::BlockingQueuedConnection);
}

QTEST_GUILESS_MAIN(TestSocketReader)
#include "TestSocketReader.moc"

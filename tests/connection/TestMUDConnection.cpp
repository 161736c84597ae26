/*
 * Tests MUDConnection against ScriptedServer on loopback, with a FakeScheduler giving virtual time
 * to the reconnection, opening, keep-alive and pong timers. Harness wires the connection to a
 * ConnectionState and to a FakeInterceptor that stands in for sign-in. It also records event
 * batches, raw messages and error texts, so each case can check what the game side saw. Socket
 * traffic still runs on the real event loop, so the cases wait with QTRY_ and qWaitFor for network
 * effects but move timers only by advancing the scheduler. The cases cover the opening handshake,
 * the interceptor's phase rule, parser buffers per socket, backoff with jitter, user disconnects,
 * socket replacement, keep-alive and the background connection check.
 */
#include "connection/ConnectionState.h"
#include "connection/MUDConnection.h"
#include "core/FakeClock.h"
#include "support/LogCapture.h"
#include "support/ScriptedServer.h"
#include "support/TempSettings.h"

#include <QTest>

#include <memory>

using namespace std::chrono_literals;

namespace {

// Stands in for the sign-in flow: records what it sees and moves its phase as told.
class FakeInterceptor final : public QObject, public ServerPromptInterceptor {
public:
    // Records every message first and then runs the optional hook, so a hook can change the phase
    // or reconnect after the message is already counted in seen.
    void intercept(const QString& rawText) override
    {
        seen << rawText;
        if (onIntercept)
            onIntercept(rawText);
    }
    AuthPhase authPhase() const override { return phase; }

    // Starts in checking, a phase in which messages are consumed rather than delivered.
    AuthPhase phase = AuthPhase::checking;
    std::function<void(const QString&)> onIntercept;
    QStringList seen;
};

// A connection to a scripted server on loopback, with virtual time for its timers.
struct Harness {
    Harness()
    {
        QVERIFY(server.listen());
        state = std::make_unique<ConnectionState>(settings.settings(),
                                                  ServerEndpoint {QStringLiteral("127.0.0.1"), server.port()});
        connection = std::make_unique<MUDConnection>(*state, scheduler);
        // Zero jitter makes the first reconnection delay exactly 500 ms, the step the cases
        // advance by.
        connection->setJitterSource([] { return 0.0; });
        connection->addInterceptor(&interceptor);
        connection->setOnServerEvent([this](const QList<ServerEvent>& events) { batches << events; });
        connection->setOnRawHTML([this](const QString& raw) { raw_ << raw; });
        // Only errors that are set are recorded; clearing the error to nullopt leaves errors
        // unchanged.
        state->observeLastError(&observerContext, [this](const std::optional<QString>& error) {
            if (error)
                errors << *error;
        });
    }

    // Connects and waits for the first message (which the interceptor sees) and for
    // the server to have read the opening empty frame.
    bool connectAndGreet(const QString& greeting = QStringLiteral("welcome"))
    {
        server.greetWith({ScriptedMessage::text(greeting)});
        // Counts the texts received so far, so the wait below needs one more: this socket's
        // opening empty frame.
        const qsizetype received = server.receivedTexts().size();
        connection->connect();
        // Both conditions are needed: connected follows from the greeting, while the server's
        // count shows that the opening frame arrived, which later comparisons of receivedTexts
        // rely on.
        return QTest::qWaitFor([&] {
            return state->status() == ConnectionStatus::connected && server.receivedTexts().size() > received;
        });
    }

    // Everything the server had sent before this call has been handled once it returns.
    bool roundTrip()
    {
        const qsizetype before = interceptor.seen.size();
        // Numbered markers stay unique across calls, so a marker from an earlier round trip cannot
        // satisfy this wait.
        const QString marker = QStringLiteral("marker %1").arg(++markers);
        if (!server.sendText(marker))
            return false;
        // Messages on one socket arrive in order, so once the marker reaches the interceptor,
        // everything sent before it has been handled.
        return QTest::qWaitFor([&] { return interceptor.seen.size() > before && interceptor.seen.last() == marker; });
    }

    ScriptedServer server;
    TempSettings settings;
    FakeScheduler scheduler;
    FakeInterceptor interceptor;
    QObject observerContext;
    std::unique_ptr<ConnectionState> state;
    std::unique_ptr<MUDConnection> connection;
    QList<QList<ServerEvent>> batches;
    QStringList raw_;
    QStringList errors;
    int markers = 0;
};

} // namespace

class TestMUDConnection final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void opensWithAnEmptyFrameAndConnectsOnTheFirstMessage()
    {
        Harness h;
        h.connection->connect();
        // A send made right after connect is held until the handshake and goes out after the
        // opening empty frame, as the received list below shows.
        h.connection->send(QStringLiteral("look"));
        QCOMPARE(h.state->status(), ConnectionStatus::connecting);
        // isConnected is already true during connecting, while the status waits for the first
        // server message.
        QVERIFY(h.connection->isConnected());
        QTRY_COMPARE(h.server.receivedTexts(), (QStringList {QString(), QStringLiteral("look")}));
        QCOMPARE(h.server.requestPaths(), QStringList {QStringLiteral("/echo")});
        // The handshake alone does not make it connected.
        QCOMPARE(h.state->status(), ConnectionStatus::connecting);

        QVERIFY(h.server.sendText(QStringLiteral("login:")));
        // The first server message, even one the interceptor consumes, is what moves the status to
        // connected.
        QTRY_COMPARE(h.state->status(), ConnectionStatus::connected);
        // The sign-in flow (checking) consumed it.
        QCOMPARE(h.interceptor.seen, QStringList {QStringLiteral("login:")});
        QVERIFY(h.batches.isEmpty());
        QVERIFY(h.raw_.isEmpty());
        // The first connect is not a reconnection, so the attempt counter stays at zero.
        QCOMPARE(h.connection->reconnectAttempts(), 0);
    }

    void sendWithoutSocketDoesNothing()
    {
        Harness h;
        h.connection->send(QStringLiteral("look"));
        QVERIFY(!h.connection->isConnected());
        // The server saw no connection at all, so send does not open one.
        QCOMPARE(h.server.connectionCount(), 0);
    }

    void invalidUrlChangesNothingElse()
    {
        Harness h;
        // The space makes the host unusable in a URL, so connect fails before any socket is made.
        h.state->setHost(QStringLiteral("bad host"));
        const quint64 generation = h.connection->socketGeneration();
        h.connection->connect();
        QCOMPARE(h.state->lastError(), std::optional(QStringLiteral("Invalid URL")));
        QCOMPARE(h.state->status(), ConnectionStatus::disconnected);
        // The generation counts sockets, and it is unchanged because no socket was created.
        QCOMPARE(h.connection->socketGeneration(), generation);
        QVERIFY(!h.connection->isConnected());
    }

    // Whether a message reaches the game follows the interceptor's phase before and
    // after it saw the message.
    void interceptorPhaseRule_data()
    {
        QTest::addColumn<AuthPhase>("before");
        QTest::addColumn<AuthPhase>("after");
        QTest::addColumn<bool>("delivered");
        QTest::addColumn<bool>("passthroughLogged");
        QTest::addRow("checking consumes") << AuthPhase::checking << AuthPhase::checking << false << false;
        QTest::addRow("sign-in steps consume") << AuthPhase::signIn << AuthPhase::entering << false << false;
        // A message is delivered when the phase is inGame before or after the interceptor saw it;
        // only the move into inGame writes the passthrough log line.
        QTest::addRow("the message that enters the game") << AuthPhase::entering << AuthPhase::inGame << true << true;
        // Each game message is noted only in the in-game category, off by default.
        QTest::addRow("in the game") << AuthPhase::inGame << AuthPhase::inGame << true << false;
        QTest::addRow("the message that leaves the game") << AuthPhase::inGame << AuthPhase::fork << true << false;
    }
    void interceptorPhaseRule()
    {
        QFETCH(AuthPhase, before);
        QFETCH(AuthPhase, after);
        QFETCH(bool, delivered);
        QFETCH(bool, passthroughLogged);
        Harness h;
        // connectAndGreet has already put "welcome" into seen, which is why the wait below is for
        // two entries.
        QVERIFY(h.connectAndGreet());
        h.interceptor.phase = before;
        // The hook changes the phase during interception, so the after column decides delivery
        // only if the connection reads the phase again afterwards, as the entering-to-inGame row
        // requires.
        h.interceptor.onIntercept = [&](const QString&) { h.interceptor.phase = after; };
        LogCapture log;
        QVERIFY(h.server.sendText(QStringLiteral("You are in a quiet room.")));
        QTRY_COMPARE(h.interceptor.seen.size(), 2);
        QCOMPARE(h.interceptor.seen.last(), QStringLiteral("You are in a quiet room."));
        // A delivered message gives exactly one event batch and one raw callback carrying the
        // unchanged text.
        QCOMPARE(h.batches.size(), delivered ? 1 : 0);
        QCOMPARE(h.raw_, delivered ? QStringList {QStringLiteral("You are in a quiet room.")} : QStringList {});
        QCOMPARE(log.lines().contains(QStringLiteral("[Auth] intercept → passthrough (inGame)")), passthroughLogged);
    }

    void withoutInterceptorsEverythingIsDelivered()
    {
        // Built without Harness so that no interceptor is registered at all.
        ScriptedServer server;
        QVERIFY(server.listen());
        TempSettings settings;
        FakeScheduler scheduler;
        ConnectionState state(settings.settings(), ServerEndpoint {QStringLiteral("127.0.0.1"), server.port()});
        MUDConnection connection(state, scheduler);
        int batches = 0;
        connection.setOnServerEvent([&](const QList<ServerEvent>& events) {
            QVERIFY(!events.isEmpty());
            ++batches;
        });
        server.greetWith({ScriptedMessage::text(QStringLiteral("welcome"))});
        connection.connect();
        // With no interceptor, even the greeting is delivered, in a non-empty batch.
        QTRY_COMPARE(batches, 1);
    }

    void emptyEventListIsNeverDelivered()
    {
        Harness h;
        QVERIFY(h.connectAndGreet());
        h.interceptor.phase = AuthPhase::inGame;
        // An empty text yields no events: its raw text is reported, but no batch is sent for it.
        QVERIFY(h.server.sendText(QString()));
        QVERIFY(h.roundTrip());
        QCOMPARE(h.raw_.size(), 2); // the empty message and the marker
        // Only the marker produced a batch, so an empty event list never reaches setOnServerEvent.
        QCOMPARE(h.batches.size(), 1);
        QVERIFY(!h.batches.first().isEmpty());
    }

    // An unfinished data frame is carried to the next message of the same socket,
    // never onto the first message of a new one.
    void newSocketStartsWithEmptyParserBuffers()
    {
        Harness h;
        QVERIFY(h.connectAndGreet());
        h.interceptor.phase = AuthPhase::inGame;
        // The head is an unfinished data frame; its JSON value and closing tag come only in the
        // tail.
        const QString head = QStringLiteral("<data type='$worldtime'>{\"hour\":");
        const QString tail = QStringLiteral("9,\"weather\":\"fog\"}</data>");
        const auto hasWorldTime = [&] {
            for (const QList<ServerEvent>& batch : std::as_const(h.batches)) {
                for (const ServerEvent& event : batch) {
                    if (event.kind() == ServerEvent::Kind::worldTime)
                        return true;
                }
            }
            return false;
        };

        QVERIFY(h.server.sendText(head));
        QVERIFY(h.server.sendText(tail));
        QTRY_VERIFY(hasWorldTime());
        // The head alone stayed in the parser buffer, and only head plus tail formed a batch.
        QCOMPARE(h.batches.size(), 1); // the unfinished frame alone gave no batch

        h.batches.clear();
        QVERIFY(h.server.sendText(head));
        QTRY_COMPARE(h.interceptor.seen.last(), head);
        // The second head is buffered, and then the socket drops before its tail arrives.
        QVERIFY(h.server.dropConnection());
        QTRY_COMPARE(h.state->status(), ConnectionStatus::reconnecting);
        h.server.greetWith({ScriptedMessage::text(tail)});
        // 500 ms is the first reconnection delay under the harness's zero jitter.
        h.scheduler.advance(500ms);
        QTRY_COMPARE(h.interceptor.seen.last(), tail);
        QVERIFY(!h.batches.isEmpty());
        // The tail, arriving on the new socket, is parsed on its own and gives other events, never
        // the world time that only head plus tail would make.
        QVERIFY(!hasWorldTime());
    }

    void binaryFramesAreTextWhenValidUtf8()
    {
        Harness h;
        QVERIFY(h.connectAndGreet());
        h.interceptor.phase = AuthPhase::inGame;
        QVERIFY(h.server.sendBinary(QStringLiteral("héllo").toUtf8()));
        // These bytes are not valid UTF-8, so the frame is dropped, leaving only the valid binary
        // frame and the marker in raw_.
        QVERIFY(h.server.sendBinary(QByteArray("bad \xff\xfe bytes")));
        QVERIFY(h.roundTrip());
        QCOMPARE(h.raw_, (QStringList {QStringLiteral("héllo"), QStringLiteral("marker 1")}));
    }

    void reconnectsAfterADropAndReportsTheRecovery()
    {
        Harness h;
        QVERIFY(h.connectAndGreet());
        h.interceptor.phase = AuthPhase::inGame;
        QStringList order;
        h.connection->setOnReconnect([&] { order << QStringLiteral("reconnect"); });
        h.interceptor.onIntercept = [&](const QString& raw) { order << raw; };

        QVERIFY(h.server.dropConnection());
        QTRY_COMPARE(h.state->status(), ConnectionStatus::reconnecting);
        // Counting starts at 1 of 10 as soon as the first reconnection is scheduled.
        QCOMPARE(h.state->lastError(), std::optional(QStringLiteral("Reconnecting (1/10)...")));
        QCOMPARE(h.errors.size(), 2); // the socket's own error text first
        QVERIFY(!h.connection->isConnected());
        // Attempt 1 with zero jitter is due after 500 ms.
        QCOMPARE(h.scheduler.nextDueInMs(), 500);

        h.server.greetWith({ScriptedMessage::text(QStringLiteral("welcome back"))});
        h.scheduler.advance(500ms);
        // Advancing the scheduler opens the new socket at once, and connected then waits for its
        // greeting.
        QCOMPARE(h.state->status(), ConnectionStatus::connecting);
        QCOMPARE(h.connection->reconnectAttempts(), 1);
        QTRY_COMPARE(h.state->status(), ConnectionStatus::connected);
        // The reconnect callback runs before the new socket's first message reaches the
        // interceptor.
        QCOMPARE(order, (QStringList {QStringLiteral("reconnect"), QStringLiteral("welcome back")}));
        // lastRecoveredAt is taken from the scheduler's virtual clock, so it equals the fake time
        // exactly.
        QCOMPARE(h.state->lastRecoveredAt(), std::optional(h.scheduler.clock().now()));
        QCOMPARE(h.connection->reconnectAttempts(), 0);
        QVERIFY(!h.connection->isReconnecting());
        QCOMPARE(h.server.connectionCount(), 2);
        // Each socket sent its own opening empty frame.
        QTRY_COMPARE(h.server.receivedTexts(), (QStringList {QString(), QString()}));
    }

    void reconnectDelay_data()
    {
        QTest::addColumn<int>("attempt");
        QTest::addColumn<double>("jitter");
        QTest::addColumn<qint64>("delayMs");
        // Base delays double from 500 ms and are capped at 30000 ms from the seventh attempt on;
        // jitter adds up to 1000 ms on top, so full jitter adds exactly 1000.
        const qint64 bases[] = {500, 1000, 2000, 4000, 8000, 16000, 30000, 30000, 30000, 30000};
        for (int n = 0; n < 10; ++n) {
            QTest::addRow("attempt %d, no jitter", n + 1) << n << 0.0 << bases[n];
            QTest::addRow("attempt %d, full jitter", n + 1) << n << 1.0 << bases[n] + 1000;
        }
        // Attempt 1000 stays at the cap: 30000 plus half of 1000 gives 30500.
        QTest::addRow("far beyond the cap") << 1000 << 0.5 << qint64(30500);
    }
    void reconnectDelay()
    {
        QFETCH(int, attempt);
        QFETCH(double, jitter);
        QFETCH(qint64, delayMs);
        QCOMPARE(MUDConnection::reconnectDelay(attempt, jitter).count(), delayMs);
    }

    // Ten refused attempts, then the give-up text; a manual connect starts afresh.
    void backOffGivesUpAfterTenAttempts()
    {
        Harness h;
        QList<double> jitters {0.25, 1.0, 0.0, 0.5, 0.75, 0.1, 0.9, 0.3, 0.6, 0.05};
        // Each attempt takes the next jitter from the list, in order, and zero once the list is
        // used up.
        h.connection->setJitterSource([&] { return jitters.isEmpty() ? 0.0 : jitters.takeFirst(); });
        // Each delay is the base plus jitter times 1000: attempt 1 is 500 + 250 = 750, attempt 2
        // is 1000 + 1000 = 2000, attempt 7 is 30000 + 900 = 30900.
        const QList<qint64> expected {750, 2000, 2000, 4500, 8750, 16100, 30900, 30300, 30600, 30050};
        h.server.setRefusing(true);
        h.connection->connect();
        QList<qint64> delays;
        for (int attempt = 1; attempt <= 10; ++attempt) {
            const QString text = QStringLiteral("Reconnecting (%1/10)...").arg(attempt);
            QTRY_COMPARE(h.state->lastError(), std::optional(text));
            QCOMPARE(h.state->status(), ConnectionStatus::reconnecting);
            delays << h.scheduler.nextDueInMs();
            // Advancing by exactly the due time fires the attempt, which sets the status to
            // connecting until the refusal arrives.
            h.scheduler.advance(std::chrono::milliseconds(h.scheduler.nextDueInMs()));
            QCOMPARE(h.state->status(), ConnectionStatus::connecting);
        }
        QCOMPARE(delays, expected);
        QTRY_COMPARE(h.state->lastError(), std::optional(QStringLiteral("Unable to reach server. Please try again later.")));
        QCOMPARE(h.state->status(), ConnectionStatus::disconnected);
        QCOMPARE(h.connection->reconnectAttempts(), 10);
        // No reconnection timer remains after the tenth failure.
        QCOMPARE(h.scheduler.pendingCount(), 1); // only the keep-alive timer

        // A manual retry counts as a reconnection and starts a fresh series.
        int reconnects = 0;
        h.connection->setOnReconnect([&] { ++reconnects; });
        h.server.setRefusing(false);
        QVERIFY(h.connectAndGreet());
        // The callback, the reset counter and the recovery time together show that the series of
        // ten was replaced rather than continued.
        QCOMPARE(reconnects, 1);
        QCOMPARE(h.connection->reconnectAttempts(), 0);
        QVERIFY(h.state->lastRecoveredAt().has_value());
    }

    void systemJitterStaysWithinASecond()
    {
        Harness h;
        // The harness's connection never connects in this case; fresh is a second connection on
        // the same state that keeps its default jitter source.
        h.connection->setJitterSource({});
        MUDConnection fresh(*h.state, h.scheduler);
        h.server.setRefusing(true);
        fresh.connect();
        QTRY_COMPARE(h.state->status(), ConnectionStatus::reconnecting);
        const qint64 due = h.scheduler.nextDueInMs();
        // With a first base of 500 ms and jitter below one second, the due time must lie between
        // 500 and 1500.
        QVERIFY2(due >= 500 && due <= 1500, qPrintable(QString::number(due)));
    }

    void userDisconnectClosesWithGoingAway()
    {
        Harness h;
        QVERIFY(h.connectAndGreet());
        LogCapture log;
        // A stale error is set first to show that a user disconnect clears it.
        h.state->setLastError(QStringLiteral("old message"));
        h.connection->disconnect(true);
        QCOMPARE(h.state->status(), ConnectionStatus::disconnected);
        QCOMPARE(h.state->lastError(), std::nullopt);
        QVERIFY(!h.connection->isConnected());
        // 1001 is the WebSocket going-away close code; the test waits for it because the close
        // reaches the server asynchronously.
        QTRY_COMPARE(h.server.lastCloseCode(), std::optional<quint16>(1001));
        // The closed socket's end arrives late, with its old generation.
        QTRY_VERIFY(log.lines().contains(QStringLiteral("[Conn] ignoring failure from a closed socket (gen 1)")));
        QCOMPARE(h.state->status(), ConnectionStatus::disconnected);
        QCOMPARE(h.state->lastError(), std::nullopt);
        // No keep-alive or reconnection timer is left after a user disconnect.
        QCOMPARE(h.scheduler.pendingCount(), 0);
    }

    void disconnectBeforeTheHandshakeSendsNothing()
    {
        Harness h;
        h.connection->connect();
        // Queued before the handshake, and thrown away together with the socket on disconnect.
        h.connection->send(QStringLiteral("secret"));
        h.connection->disconnect(true);
        QCOMPARE(h.state->status(), ConnectionStatus::disconnected);
        QCOMPARE(h.scheduler.pendingCount(), 0);
        // What waited for the handshake went with the socket.
        QVERIFY(h.connectAndGreet());
        QVERIFY(!h.server.receivedTexts().contains(QStringLiteral("secret")));
        QCOMPARE(h.connection->reconnectAttempts(), 0);
    }

    void reconnectionBlockAfterDisconnectDoesNothing()
    {
        Harness h;
        QVERIFY(h.connectAndGreet());
        QVERIFY(h.server.dropConnection());
        QTRY_COMPARE(h.state->status(), ConnectionStatus::reconnecting);
        h.connection->disconnect(true);
        // Two seconds pass the 500 ms reconnection delay, yet no new connection is made because
        // disconnect cancelled it.
        h.scheduler.advance(2s);
        QCOMPARE(h.state->status(), ConnectionStatus::disconnected);
        QCOMPARE(h.connection->reconnectAttempts(), 0);
        QCOMPARE(h.server.connectionCount(), 1);
    }

    // The sign-in flow reconnects while handling a message: the rest of the old
    // socket's messages are dropped and the new socket's all arrive, in order.
    void socketReplacedWhileHandlingAMessage()
    {
        Harness h;
        h.server.greetWith({ScriptedMessage::text(QStringLiteral("old 1")), ScriptedMessage::text(QStringLiteral("old 2")),
                            ScriptedMessage::text(QStringLiteral("old 3"))});
        // Each accepted client sets the greeting for the next one, so the second socket sends new
        // 1 to new 3.
        connect(&h.server, &ScriptedServer::clientConnected, this, [&] {
            h.server.greetWith({ScriptedMessage::text(QStringLiteral("new 1")), ScriptedMessage::text(QStringLiteral("new 2")),
                                ScriptedMessage::text(QStringLiteral("new 3"))});
        });
        bool reconnected = false;
        // std::exchange lets only the first intercepted message call connect, which replaces the
        // socket in the middle of handling "old 1".
        h.interceptor.onIntercept = [&](const QString&) {
            if (!std::exchange(reconnected, true))
                h.connection->connect();
        };
        h.connection->connect();
        QTRY_COMPARE(h.interceptor.seen.size(), 4);
        // old 2 and old 3 were already sent on the first socket, but they are dropped because that
        // socket is no longer current.
        QCOMPARE(h.interceptor.seen, (QStringList {QStringLiteral("old 1"), QStringLiteral("new 1"), QStringLiteral("new 2"),
                                                   QStringLiteral("new 3")}));
        QCOMPARE(h.connection->socketGeneration(), quint64(2));
        QCOMPARE(h.state->status(), ConnectionStatus::connected);
        // The replaced socket is closed, leaving one open connection on the server.
        QTRY_COMPARE(h.server.openConnectionCount(), 1);
    }

    void keepAlive_data()
    {
        QTest::addColumn<int>("policy"); // -1 none, 0 refuses, 1 allows
        QTest::addColumn<bool>("sent");
        QTest::addRow("no policy") << -1 << true;
        QTest::addRow("not in the game") << 0 << false;
        QTest::addRow("in the game") << 1 << true;
    }
    void keepAlive()
    {
        QFETCH(int, policy);
        QFETCH(bool, sent);
        Harness h;
        // Without a policy the keep-alive is always sent; with one, it is sent only when the
        // policy returns true, which here means only in the inGame phase.
        if (policy >= 0)
            h.connection->setIsKeepAliveSafe([&] { return h.interceptor.authPhase() == AuthPhase::inGame; });
        h.interceptor.phase = policy == 1 ? AuthPhase::inGame : AuthPhase::signIn;
        QVERIFY(h.connectAndGreet());
        // Together the two advances cover 60 s of virtual time; the expected lists allow at most
        // one keep-alive, seen as an extra empty frame after the opening one.
        h.scheduler.advance(59s);
        h.scheduler.advance(1s);
        // The marker is sent last and awaited, so any keep-alive sent before it has reached the
        // server when the lists are compared.
        h.connection->send(QStringLiteral("marker"));
        QTRY_VERIFY(h.server.receivedTexts().contains(QStringLiteral("marker")));
        const QStringList expected = sent ? QStringList {QString(), QString(), QStringLiteral("marker")}
                                          : QStringList {QString(), QStringLiteral("marker")};
        QCOMPARE(h.server.receivedTexts(), expected);
    }

    void keepAliveWithoutSocketSendsNothing()
    {
        Harness h;
        QVERIFY(h.connectAndGreet());
        QVERIFY(h.server.dropConnection());
        QTRY_COMPARE(h.state->status(), ConnectionStatus::reconnecting);
        h.server.setRefusing(true);
        // The keep-alive timer keeps running across the failure but has no socket.
        QVERIFY(h.scheduler.pendingCount() == 2);
        // After disconnect(false), 120 s against a refusing server add no frame beyond the first
        // socket's opening one.
        h.connection->disconnect(false);
        h.scheduler.advance(120s);
        QCOMPARE(h.server.receivedTexts(), QStringList {QString()});
    }

    void checkConnectionIdleStatuses()
    {
        Harness h;
        // With no socket, checkConnection leaves the status at disconnected.
        h.connection->checkConnection();
        QCOMPARE(h.state->status(), ConnectionStatus::disconnected);
        // The server completes the handshake but never sends a message, so the connection stays in
        // connecting.
        h.server.setSilent(true);
        h.connection->connect();
        QTRY_COMPARE(h.server.connectionCount(), 1);
        h.connection->checkConnection();
        QCOMPARE(h.state->status(), ConnectionStatus::connecting);
        QTRY_COMPARE(h.server.receivedTexts().size(), 1);
        // No ping is sent while still connecting, and no new socket is opened.
        QCOMPARE(h.server.pingCount(), 0);
        QCOMPARE(h.server.connectionCount(), 1);
    }

    void checkConnectionWhileReconnectingConnectsAtOnce()
    {
        Harness h;
        QVERIFY(h.connectAndGreet());
        QVERIFY(h.server.dropConnection());
        QTRY_COMPARE(h.state->status(), ConnectionStatus::reconnecting);
        // A reconnecting status makes checkConnection open a socket at once instead of waiting for
        // the scheduled attempt.
        h.connection->checkConnection();
        QCOMPARE(h.state->status(), ConnectionStatus::connecting);
        QTRY_COMPARE(h.server.connectionCount(), 2);
        QTRY_COMPARE(h.state->status(), ConnectionStatus::connected);
        // The pending reconnection finds a newer socket and does nothing.
        h.scheduler.advance(2s);
        QCOMPARE(h.server.connectionCount(), 2);
        QCOMPARE(h.state->status(), ConnectionStatus::connected);
    }

    void checkConnectionPingAnswered()
    {
        Harness h;
        QVERIFY(h.connectAndGreet());
        // On a connected socket, checkConnection sends one ping.
        h.connection->checkConnection();
        QTRY_COMPARE(h.server.pingCount(), 1);
        // The round trip gives the answer time to arrive before the pong deadline passes below.
        QVERIFY(h.roundTrip());
        h.scheduler.advance(MUDConnection::kPongTimeout);
        QCOMPARE(h.state->status(), ConnectionStatus::connected);
        QCOMPARE(h.server.connectionCount(), 1);
    }

    void checkConnectionPingUnanswered()
    {
        Harness h;
        QVERIFY(h.connectAndGreet());
        h.server.setSilent(true);
        h.connection->checkConnection();
        QTRY_COMPARE(h.server.pingCount(), 1);
        // The deadline is exact: one millisecond before kPongTimeout the connection still counts
        // as connected, and the last millisecond triggers the loss.
        h.scheduler.advance(MUDConnection::kPongTimeout - 1ms);
        QCOMPARE(h.state->status(), ConnectionStatus::connected);
        h.errors.clear();
        h.scheduler.advance(1ms);
        QCOMPARE(h.state->status(), ConnectionStatus::reconnecting);
        // A missed pong reports the background loss instead of a socket error, and then starts
        // attempt 1.
        QCOMPARE(h.errors, (QStringList {QStringLiteral("Connection lost while in the background."),
                                         QStringLiteral("Reconnecting (1/10)...")}));
        // The abandoned socket is closed.
        QTRY_COMPARE(h.server.openConnectionCount(), 0);
    }

    // A socket error while the background ping waits is the background loss the player
    // is told about, not the socket's own words.
    void checkConnectionSocketErrorDuringThePing()
    {
        Harness h;
        QVERIFY(h.connectAndGreet());
        h.server.setSilent(true);
        h.connection->checkConnection();
        QTRY_COMPARE(h.server.pingCount(), 1);
        h.errors.clear();
        QVERIFY(h.server.dropConnection());
        QTRY_COMPARE(h.state->status(), ConnectionStatus::reconnecting);
        // Both texts come from MUDConnection's own functions, so the test does not repeat their
        // wording.
        QCOMPARE(h.errors, (QStringList {MUDConnection::backgroundLossText(), MUDConnection::reconnectingText(1)}));

        // Without a ping in flight a drop shows the socket's own text.
        h.server.setSilent(false);
        // The pending reconnection fires within this second and reaches a server that answers
        // again.
        h.scheduler.advance(1s);
        QTRY_COMPARE(h.state->status(), ConnectionStatus::connected);
        h.errors.clear();
        QVERIFY(h.server.dropConnection());
        QTRY_COMPARE(h.state->status(), ConnectionStatus::reconnecting);
        QCOMPARE(h.errors.size(), 2);
        // Only the first text is checked against the background one; the socket's exact wording is
        // not compared.
        QVERIFY(h.errors.first() != MUDConnection::backgroundLossText());
    }

    // A server that accepts and then stays silent, before or after the handshake: after
    // 30 s without a first message the attempt fails and the reconnection begins.
    void openingTimesOut_data()
    {
        QTest::addColumn<bool>("handshake");
        QTest::addRow("silent before the handshake") << false;
        QTest::addRow("silent after the handshake") << true;
    }
    void openingTimesOut()
    {
        QFETCH(bool, handshake);
        Harness h;
        // Stalling keeps the server from completing the handshake; silent lets it complete and
        // then sends nothing.
        h.server.setStalling(!handshake);
        h.server.setSilent(handshake);
        h.connection->connect();
        QTRY_COMPARE(h.server.acceptedCount(), 1);
        if (handshake)
            QTRY_COMPARE(h.server.receivedTexts(), QStringList {QString()});
        // One millisecond short of kOpenTimeout the attempt is still connecting; the last
        // millisecond fails it.
        h.scheduler.advance(MUDConnection::kOpenTimeout - 1ms);
        QCOMPARE(h.state->status(), ConnectionStatus::connecting);
        h.errors.clear();
        h.scheduler.advance(1ms);
        QCOMPARE(h.state->status(), ConnectionStatus::reconnecting);
        QCOMPARE(h.errors, (QStringList {QStringLiteral("The server did not answer."), MUDConnection::reconnectingText(1)}));
        // A timed-out opening counts as the first failed attempt, just like a dropped connection.
        QCOMPARE(h.connection->reconnectAttempts(), 1);

        // The reconnection reaches a server that answers now.
        h.server.setStalling(false);
        h.server.setSilent(false);
        h.server.greetWith({ScriptedMessage::text(QStringLiteral("welcome"))});
        // reconnectDelay(0, 0) is the 500 ms of attempt 1 without jitter.
        h.scheduler.advance(MUDConnection::reconnectDelay(0, 0));
        QTRY_COMPARE(h.state->status(), ConnectionStatus::connected);
        QCOMPARE(h.connection->reconnectAttempts(), 0);
    }

    // The limit belongs to its socket: the first message, a disconnect or a newer
    // connect ends it.
    void openingLimitEndsWithItsSocket()
    {
        Harness h;
        QVERIFY(h.connectAndGreet());
        // After the first message the opening limit no longer applies, even over twice its length.
        h.scheduler.advance(MUDConnection::kOpenTimeout * 2);
        QCOMPARE(h.state->status(), ConnectionStatus::connected);

        h.server.setSilent(true);
        h.connection->connect();
        // A disconnect right after connect ends that socket's limit, so no timeout error follows.
        h.connection->disconnect(true);
        h.scheduler.advance(MUDConnection::kOpenTimeout * 2);
        QCOMPARE(h.state->status(), ConnectionStatus::disconnected);
        QCOMPARE(h.state->lastError(), std::nullopt);

        // Traced: connect at 0 s and again at 20 s; at 40 s the second socket is only 20 s old and
        // still connecting, and at 50 s it reaches 30 s and fails.
        h.connection->connect();
        h.scheduler.advance(20s);
        h.connection->connect();
        h.scheduler.advance(20s);
        QCOMPARE(h.state->status(), ConnectionStatus::connecting);
        h.scheduler.advance(10s);
        QCOMPARE(h.state->status(), ConnectionStatus::reconnecting);
    }
};

QTEST_GUILESS_MAIN(TestMUDConnection)
#include "TestMUDConnection.moc"

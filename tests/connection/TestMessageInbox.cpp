#include "connection/ConnectionState.h"
#include "connection/MUDConnection.h"
#include "core/FakeClock.h"
#include "support/ScriptedServer.h"
#include "support/TempSettings.h"

#include <QTest>
#include <QTimer>

#include <algorithm>
#include <memory>

using namespace std::chrono_literals;

namespace {

// Sees every message the connection handles and the turn of the event loop it came in.
class TurnRecorder final : public QObject, public ServerPromptInterceptor {
public:
    TurnRecorder()
    {
        // A zero timer fires once per pass of the event loop.
        m_ticker.setInterval(0);
        QObject::connect(&m_ticker, &QTimer::timeout, this, [this] { ++turn; });
        m_ticker.start();
    }
    void intercept(const QString& rawText) override
    {
        seen << rawText;
        turns << turn;
        if (onIntercept)
            onIntercept(rawText);
    }
    AuthPhase authPhase() const override { return AuthPhase::inGame; }

    QStringList seen;
    QList<int> turns;
    int turn = 0;
    std::function<void(const QString&)> onIntercept;

private:
    QTimer m_ticker;
};

// A connection in the game to a scripted server on loopback.
struct Harness {
    Harness()
    {
        QVERIFY(server.listen());
        state = std::make_unique<ConnectionState>(settings.settings(),
                                                  ServerEndpoint {QStringLiteral("127.0.0.1"), server.port()});
        connection = std::make_unique<MUDConnection>(*state, scheduler);
        connection->setJitterSource([] { return 0.0; });
        connection->addInterceptor(&recorder);
        connection->setOnServerEvent([this](const QList<ServerEvent>& events) { batches << events; });
    }

    bool connect()
    {
        server.greetWith({ScriptedMessage::text(QStringLiteral("welcome"))});
        connection->connect();
        return QTest::qWaitFor([&] { return state->status() == ConnectionStatus::connected; });
    }

    static QStringList numbered(const QString& prefix, int count)
    {
        QStringList texts;
        for (int i = 1; i <= count; ++i)
            texts << QStringLiteral("%1 %2").arg(prefix).arg(i);
        return texts;
    }

    // Sends the texts as one burst: the frames are written before the client reads.
    bool burst(const QStringList& texts)
    {
        for (const QString& text : texts) {
            if (!server.sendText(text))
                return false;
        }
        return true;
    }

    bool hasWorldTime() const
    {
        for (const QList<ServerEvent>& batch : batches) {
            for (const ServerEvent& event : batch) {
                if (event.kind() == ServerEvent::Kind::worldTime)
                    return true;
            }
        }
        return false;
    }

    ScriptedServer server;
    TempSettings settings;
    FakeScheduler scheduler;
    TurnRecorder recorder;
    std::unique_ptr<ConnectionState> state;
    std::unique_ptr<MUDConnection> connection;
    QList<QList<ServerEvent>> batches;
};

} // namespace

// Under a flood the connection hands messages on a few at a time, one turn of the event
// loop after another, in order and complete; a socket that is replaced or closed leaves
// nothing behind to be handled later.
class TestMessageInbox final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void burstIsSpreadOverTurnsInOrder();
    void budgetTakesSeveralMessagesPerTurn();
    void replacedSocketLeavesNothingQueued();
    void disconnectDropsWhatWaits();
};

void TestMessageInbox::burstIsSpreadOverTurnsInOrder()
{
    Harness h;
    QVERIFY(h.connect());
    // No time at all: one message per turn, whatever the machine's speed.
    h.connection->setMessageBudget(0ns);
    h.recorder.seen.clear();
    h.recorder.turns.clear();
    const QStringList texts = Harness::numbered(QStringLiteral("line"), 200);
    QVERIFY(h.burst(texts));
    QTRY_COMPARE(h.recorder.seen.size(), texts.size());
    QCOMPARE(h.recorder.seen, texts);
    QCOMPARE(h.batches.size(), 1 + texts.size()); // the greeting, then every line
    // Every message came in a turn of its own: other work ran between any two.
    for (qsizetype i = 1; i < h.recorder.turns.size(); ++i)
        QVERIFY2(h.recorder.turns.at(i) > h.recorder.turns.at(i - 1), qPrintable(QString::number(i)));
    QCOMPARE(h.connection->pendingMessages(), 0);
}

void TestMessageInbox::budgetTakesSeveralMessagesPerTurn()
{
    Harness h;
    QVERIFY(h.connect());
    // A budget no test machine exhausts: a burst read at once is handled at once.
    h.connection->setMessageBudget(1h);
    h.recorder.seen.clear();
    h.recorder.turns.clear();
    const QStringList texts = Harness::numbered(QStringLiteral("line"), 50);
    QVERIFY(h.burst(texts));
    QTRY_COMPARE(h.recorder.seen.size(), texts.size());
    QCOMPARE(h.recorder.seen, texts);
    // Messages read together are handled together: no turn is wasted on waiting.
    QVERIFY(std::adjacent_find(h.recorder.turns.cbegin(), h.recorder.turns.cend()) != h.recorder.turns.cend());
}

// A reconnection decided while a burst waits: the old socket's queued messages are never
// handled, its unfinished frame never meets the new socket's text, and the new socket's
// messages all arrive, in order.
void TestMessageInbox::replacedSocketLeavesNothingQueued()
{
    Harness h;
    h.connection->setMessageBudget(0ns);
    const QString head = QStringLiteral("<data type='$worldtime'>{\"hour\":");
    const QString tail = QStringLiteral("9,\"weather\":\"fog\"}</data>");
    QStringList old = Harness::numbered(QStringLiteral("old"), 30);
    old.insert(2, head);
    QList<ScriptedMessage> oldGreeting;
    for (const QString& text : std::as_const(old))
        oldGreeting << ScriptedMessage::text(text);
    h.server.greetWith(oldGreeting);
    const QStringList fresh {tail, QStringLiteral("new 1"), QStringLiteral("new 2")};
    connect(&h.server, &ScriptedServer::clientConnected, this, [&] {
        QList<ScriptedMessage> freshGreeting;
        for (const QString& text : fresh)
            freshGreeting << ScriptedMessage::text(text);
        h.server.greetWith(freshGreeting);
    });
    bool reconnected = false;
    h.recorder.onIntercept = [&](const QString& text) {
        if (text == QLatin1String("old 3") && !std::exchange(reconnected, true))
            h.connection->connect();
    };
    h.connection->connect();
    QTRY_COMPARE(h.recorder.seen.size(), 4 + fresh.size());
    QCOMPARE(h.recorder.seen, (QStringList {QStringLiteral("old 1"), QStringLiteral("old 2"), head,
                                            QStringLiteral("old 3")} + fresh));
    QVERIFY(!h.hasWorldTime());
    // Whatever the new socket sends next comes straight after; nothing old in between.
    QVERIFY(h.server.sendText(QStringLiteral("new 3")));
    QTRY_COMPARE(h.recorder.seen.last(), QStringLiteral("new 3"));
    QCOMPARE(h.recorder.seen.size(), 5 + fresh.size());
    QCOMPARE(h.connection->pendingMessages(), 0);
}

void TestMessageInbox::disconnectDropsWhatWaits()
{
    Harness h;
    QVERIFY(h.connect());
    h.connection->setMessageBudget(0ns);
    h.recorder.seen.clear();
    h.recorder.onIntercept = [&](const QString& text) {
        if (text == QLatin1String("line 5"))
            h.connection->disconnect(true);
    };
    QVERIFY(h.burst(Harness::numbered(QStringLiteral("line"), 40)));
    QTRY_COMPARE(h.recorder.seen.size(), 5);
    QCOMPARE(h.connection->pendingMessages(), 0);
    QCOMPARE(h.recorder.seen, Harness::numbered(QStringLiteral("line"), 5));
    QCOMPARE(h.state->status(), ConnectionStatus::disconnected);
}

QTEST_MAIN(TestMessageInbox)
#include "TestMessageInbox.moc"

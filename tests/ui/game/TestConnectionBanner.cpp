#include "ui/game/RoomViewFixture.h"

#include "connection/MUDConnection.h"
#include "support/ScriptedServer.h"
#include "ui/game/ConnectionBanner.h"
#include "ui/kit/Announcer.h"

#include <QTest>

// What a screen reader hears of the connection banner while the real connection drops
// and retries against a server that refuses it for a while: the drop once, however many
// retries fail (each passes through "lost" on its way to the next), and the return once.
class TestConnectionBanner final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void aDropIsSpokenOnceHoweverManyRetries_data();
    void aDropIsSpokenOnceHoweverManyRetries();
};

void TestConnectionBanner::aDropIsSpokenOnceHoweverManyRetries_data()
{
    QTest::addColumn<int>("failedRetries");
    QTest::addRow("back at the first retry") << 0;
    QTest::addRow("back at the fifth retry") << 4;
}

void TestConnectionBanner::aDropIsSpokenOnceHoweverManyRetries()
{
    QFETCH(int, failedRetries);
    ScriptedServer server;
    QVERIFY(server.listen());
    server.greetWith({ScriptedMessage::text(QStringLiteral("Welcome."))});
    RoomViewFixture f;
    f.connection.setPort(server.port());
    MUDConnection connection(f.connection, f.sample.scheduler);
    connection.setJitterSource([] { return 0.0; });
    connection.connect();
    QTRY_COMPARE(f.connection.status(), ConnectionStatus::connected);
    f.view->show();
    Announcer* announcer = f.view->announcer();
    const auto spokenSince = [&f, announcer](qsizetype from) {
        f.sample.scheduler.advance(Announcer::kGatherDelay + Announcer::kMostHeld);
        return announcer->utterances().mid(from);
    };
    const qsizetype before = spokenSince(0).size();

    server.setRefusing(true);
    QVERIFY(server.dropConnection());
    for (int attempt = 0; attempt <= failedRetries; ++attempt) {
        // The failure is in; the next retry goes when its time comes.
        QTRY_COMPARE(f.connection.status(), ConnectionStatus::reconnecting);
        if (attempt == failedRetries)
            server.setRefusing(false);
        f.sample.scheduler.advance(MUDConnection::reconnectDelay(attempt, 0.0));
        QCOMPARE(f.connection.status(), ConnectionStatus::connecting);
    }
    QTRY_COMPARE(f.connection.status(), ConnectionStatus::connected);
    QCOMPARE(spokenSince(before), (QStringList {QStringLiteral("Reconnecting…"), QStringLiteral("Back online.")}));
    QCOMPARE(server.connectionCount(), 2);
}

QTEST_MAIN(TestConnectionBanner)
#include "TestConnectionBanner.moc"

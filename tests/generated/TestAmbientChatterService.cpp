/*
 * Drives AmbientChatterService through a real GeneratedContentClient that points at a scripted
 * local HTTP service. A FakeScheduler shared by both stands in for time, so cooldowns are stepped
 * by hand rather than waited out. Every test starts from fresh objects made in init, and cleanup
 * destroys the service, then the client, then the HTTP service. The tick helper appends each
 * spoken line to m_spoken, and the installed picker always answers 0 while counting its calls.
 * That keeps the order of lines fixed, and a count of zero proves that no line was chosen.
 */
#include "core/FakeClock.h"
#include "generated/AmbientChatterService.h"
#include "support/FakeHttpService.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <memory>

using namespace std::chrono_literals;

// Ambient lines: the first tick only fetches, batches rotate, an empty fetch pauses a
// key for five minutes, one fetch per key at a time, and nothing in combat.
class TestAmbientChatterService final : public QObject {
    Q_OBJECT

private:
    // Shared by the client and the service; advance() moves both their timers at once.
    FakeScheduler m_scheduler;
    std::unique_ptr<FakeHttpService> m_http;
    std::unique_ptr<GeneratedContentClient> m_client;
    std::unique_ptr<AmbientChatterService> m_service;
    // Each entry is (character id, line), in the order the speak callback ran.
    QList<std::pair<QString, QString>> m_spoken;
    // Counts picker calls; quietTicks needs zero to show a tick stopped before choosing anything.
    int m_picks = 0;

    static AmbientNPC npc(const QString& id, const QString& keyword)
    {
        // Roles are always {"trainer"}, so keys rebuilt in the tests use that role alongside the
        // keyword.
        return {id, keyword, QStringLiteral("a ") + keyword, {QStringLiteral("trainer")}, std::nullopt};
    }

    static QByteArray lines(int count)
    {
        QJsonArray array;
        for (int i = 0; i < count; ++i)
            array.append(QStringLiteral("line %1").arg(i));
        return QJsonDocument(QJsonObject {{QStringLiteral("lines"), array}, {QStringLiteral("cached"), false},
                                 {QStringLiteral("model"), QStringLiteral("m")}})
            .toJson();
    }

    // No room description is passed, and the room defaults to "Hall", which is part of every key.
    void tick(const QList<AmbientNPC>& npcs, const QString& title = QStringLiteral("Hall"), bool inCombat = false)
    {
        m_service->tick(npcs, title, std::nullopt, inCombat, m_client.get(),
            [this](const QString& id, const QString& line) { m_spoken.append({id, line}); });
    }

private Q_SLOTS:
    void init()
    {
        m_http = std::make_unique<FakeHttpService>();
        QVERIFY(m_http->listen());
        m_client = std::make_unique<GeneratedContentClient>(std::optional(m_http->baseUrl()), m_scheduler);
        m_service = std::make_unique<AmbientChatterService>(m_scheduler);
        m_spoken.clear();
        m_picks = 0;
        // Whatever int the picker is handed, it answers 0, so with one character the choice never
        // varies.
        m_service->setPicker([this](int) {
            ++m_picks;
            return 0;
        });
    }

    void cleanup()
    {
        m_service.reset();
        m_client.reset();
        m_http.reset();
    }

    void keysAndRotation()
    {
        // The key is the lowercased keyword, the lowercased roles sorted and joined by commas,
        // then the lowercased title, all separated by '|'; "Trainer","a" becomes "a,trainer".
        QCOMPARE(AmbientChatterService::chatterKey(QStringLiteral("Guard"), {QStringLiteral("Trainer"), QStringLiteral("a")},
                     QStringLiteral("Gate")),
            QStringLiteral("guard|a,trainer|gate"));
        const QStringList batch {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
        // The results fit the cursor taken modulo the batch size, with the next cursor one past
        // the index: 25 % 3 = 1 gives "b" and 2; -1 wraps to index 2, giving "c" and 3.
        QCOMPARE(AmbientChatterService::nextLine(batch, 25), std::optional(std::pair {QStringLiteral("b"), qint64(2)}));
        QCOMPARE(AmbientChatterService::nextLine(batch, -1), std::optional(std::pair {QStringLiteral("c"), qint64(3)}));
        QVERIFY(!AmbientChatterService::nextLine({}, 0));
    }

    void firstTickFetchesThenLinesRotate()
    {
        m_http->enqueueJson(lines(12));
        const QList<AmbientNPC> npcs {npc(QStringLiteral("n1"), QStringLiteral("guard"))};
        // The first tick for a key only starts the fetch, so nothing is spoken yet.
        tick(npcs);
        QVERIFY(m_spoken.isEmpty());
        // The reply arrives through the event loop, so the check polls until the batch is stored.
        QTRY_COMPARE(m_service->batchCount(), 1);
        const QJsonObject body = QJsonDocument::fromJson(m_http->requests().constFirst().body).object();
        QCOMPARE(body.value(QStringLiteral("count")).toInt(), 12);
        QCOMPARE(body.value(QStringLiteral("roomTitle")).toString(), QStringLiteral("Hall"));
        for (int i = 0; i < 13; ++i)
            tick(npcs);
        QCOMPARE(m_spoken.size(), 13);
        QCOMPARE(m_spoken.at(0), std::pair(QStringLiteral("n1"), QStringLiteral("line 0")));
        QCOMPARE(m_spoken.at(11).second, QStringLiteral("line 11"));
        QCOMPARE(m_spoken.at(12).second, QStringLiteral("line 0"));
        QCOMPARE(m_http->requests().size(), 1);
        // The same character in another room has a batch of its own.
        tick(npcs, QStringLiteral("Yard"));
        QCOMPARE(m_spoken.size(), 13);
    }

    void oneFetchPerKeyAndCooldownAfterEmpty()
    {
        // The third field holds the reply until releaseHeld, so the fetch stays in flight; its
        // body has no lines.
        m_http->enqueue({200, lines(0), true, false});
        const QList<AmbientNPC> npcs {npc(QStringLiteral("n1"), QStringLiteral("guard"))};
        tick(npcs);
        QTRY_COMPARE(m_http->heldCount(), 1);
        // A tick while the key is in flight must not send again; the count of 1 at the end proves
        // it.
        tick(npcs);
        const QString key = AmbientChatterService::chatterKey(QStringLiteral("guard"), {QStringLiteral("trainer")}, QStringLiteral("Hall"));
        QVERIFY(m_service->isInFlight(key));
        m_http->releaseHeld();
        // The empty answer both ends the fetch and starts the cooldown for that key.
        QTRY_VERIFY(!m_service->isInFlight(key));
        QVERIFY(m_service->isCooling(key));
        tick(npcs);
        // At exactly kCooldown the key still counts as cooling, so this tick sends nothing.
        m_scheduler.advance(AmbientChatterService::kCooldown);
        tick(npcs);
        // Gives any request that did start a turn to reach the service before the count.
        QTest::qWait(0);
        QCOMPARE(m_http->requests().size(), 1);
        m_http->enqueueJson(lines(2));
        // One second past the cooldown, the next tick fetches again, but only fetches.
        m_scheduler.advance(1s);
        tick(npcs);
        QTRY_COMPARE(m_service->batchCount(), 1);
        QCOMPARE(m_http->requests().size(), 2);
        QVERIFY(m_spoken.isEmpty());
    }

    void failureCoolsDown()
    {
        // Replaces the client with one whose connections are refused, so the fetch fails rather
        // than coming back empty.
        m_client = std::make_unique<GeneratedContentClient>(std::optional(FakeHttpService::refusingBaseUrl()), m_scheduler);
        tick({npc(QStringLiteral("n1"), QStringLiteral("guard"))});
        const QString key = AmbientChatterService::chatterKey(QStringLiteral("guard"), {QStringLiteral("trainer")}, QStringLiteral("Hall"));
        QTRY_VERIFY(m_service->isCooling(key));
    }

    void quietTicks_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("inCombat");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("withNPCs");
        // Each row leaves exactly one reason for a tick to stay quiet.
        QTest::addRow("disabled") << false << false << "Hall" << true;
        QTest::addRow("in combat") << true << true << "Hall" << true;
        QTest::addRow("no title") << true << false << "" << true;
        QTest::addRow("no characters") << true << false << "Hall" << false;
    }
    void quietTicks()
    {
        QFETCH(bool, enabled);
        QFETCH(bool, inCombat);
        QFETCH(QString, title);
        QFETCH(bool, withNPCs);
        m_service->setEnabled(enabled);
        tick(withNPCs ? QList {npc(QStringLiteral("n1"), QStringLiteral("guard"))} : QList<AmbientNPC> {}, title, inCombat);
        QCOMPARE(m_picks, 0);
        // Zero pending calls shows that no fetch was started either.
        QCOMPARE(m_client->pendingCount(), 0);
    }

    void fullBatchesAreEmptied()
    {
        QList<AmbientNPC> npcs;
        // kMaxKeys + 1 distinct keys, each fetched one at a time. A single batch at the end means
        // the store was emptied when full and only the newest batch kept.
        for (int i = 0; i <= AmbientChatterService::kMaxKeys; ++i) {
            m_http->enqueueJson(lines(1));
            tick({npc(QString::number(i), QStringLiteral("npc%1").arg(i))});
            // Waiting for each reply keeps the fetches from overlapping.
            QTRY_COMPARE(m_client->pendingCount(), 0);
        }
        QCOMPARE(m_service->batchCount(), 1);
    }

    void eligibleFigures()
    {
        SceneNPC talker;
        talker.id = QStringLiteral("a");
        talker.canTalk = true;
        talker.spriteInfo = SpriteManager::SpriteInfo {};
        SceneNPC mute = talker;
        mute.id = QStringLiteral("b");
        mute.canTalk = false;
        SceneNPC unseen = talker;
        unseen.id = QStringLiteral("c");
        unseen.spriteInfo.reset();
        // Only a character that can talk and has sprite info is kept; the input order has the
        // eligible one in the middle.
        const QList<SceneNPC> eligible = AmbientChatterService::eligibleNPCs({mute, talker, unseen});
        QCOMPARE(eligible.size(), 1);
        QCOMPARE(eligible.constFirst().id, QStringLiteral("a"));
    }
};

// Runs the tests without a GUI application.
QTEST_GUILESS_MAIN(TestAmbientChatterService)
#include "TestAmbientChatterService.moc"

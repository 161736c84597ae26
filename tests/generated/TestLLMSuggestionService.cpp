/*
 * Tests the service that turns a room context into generated action chips. Time moves only when a
 * test advances a fake scheduler, and answers come from a fake HTTP server. Each test gets a new
 * server, client and service from init. Answers are queued on the server before refresh is called,
 * and settle then runs out the debounce and waits until the client has nothing pending. An answer
 * queued as held stays open until it is released, so a test can change rooms or destroy the
 * service while its request is out.
 */
#include "core/FakeClock.h"
#include "generated/LLMSuggestionService.h"
#include "support/FakeHttpService.h"

#include <QTest>

#include <memory>

using namespace std::chrono_literals;

// Generated chips for the current room: the debounce, the cache by room context, stale
// answers dropped, failures not cached, and a service gone mid-request.
class TestLLMSuggestionService final : public QObject {
    Q_OBJECT

private:
    // The one scheduler given to both client and service; nothing timed happens until a test
    // advances it.
    FakeScheduler m_scheduler;
    std::unique_ptr<FakeHttpService> m_http;
    std::unique_ptr<GeneratedContentClient> m_client;
    std::unique_ptr<LLMSuggestionService> m_service;

    // Every room gets the same two exits, so rooms built here differ in their cache keys only by
    // title.
    static RoomContext room(const QString& title)
    {
        RoomContext context;
        context.roomTitle = title;
        context.exits = {QStringLiteral("N"), QStringLiteral("E")};
        return context;
    }

    // One-chip answer body whose label is always "L", which is why tests compare commands alone.
    static QByteArray answer(const QString& command)
    {
        return QStringLiteral(R"({"suggestions":[{"label":"L","command":"%1"}],"cached":false,"model":"m"})")
            .arg(command)
            .toUtf8();
    }

    // Lets the debounce run out and waits for the request's answer.
    void settle()
    {
        m_scheduler.advance(LLMSuggestionService::kDebounce);
        // QTRY_COMPARE spins the event loop, so the fake server's reply has been handled before
        // this returns.
        QTRY_COMPARE(m_client->pendingCount(), 0);
    }

    QStringList commands() const
    {
        QStringList list;
        for (const ActionSuggestion& s : m_service->suggestions.get())
            list.append(s.command);
        return list;
    }

private Q_SLOTS:
    void init()
    {
        m_http = std::make_unique<FakeHttpService>();
        QVERIFY(m_http->listen());
        m_client = std::make_unique<GeneratedContentClient>(std::optional(m_http->baseUrl()), m_scheduler);
        m_service = std::make_unique<LLMSuggestionService>(m_scheduler);
    }

    void cleanup()
    {
        // The service goes first, then the client, then the server the client talks to.
        m_service.reset();
        m_client.reset();
        m_http.reset();
    }

    void cacheKey_data()
    {
        QTest::addColumn<bool>("same");
        QTest::addColumn<QString>("other");
        QTest::addRow("reordered lists") << true << "reordered";
        QTest::addRow("letter case") << false << "case";
    }
    // The key sorts exits, characters and each role list but keeps letter case. Exits N,E become
    // "E,N", and roles trainer,Shopkeeper become "Shopkeeper+trainer" because capitals sort first,
    // so both orders give one key. "Guard" against "guard" gives a different key.
    void cacheKey()
    {
        QFETCH(bool, same);
        QFETCH(QString, other);
        RoomContext a;
        a.roomTitle = QStringLiteral("Hall");
        a.exits = {QStringLiteral("N"), QStringLiteral("E")};
        a.npcs = {QStringLiteral("guard"), QStringLiteral("cat")};
        a.npcRoles = {{QStringLiteral("guard"), {QStringLiteral("trainer"), QStringLiteral("Shopkeeper")}}};
        a.roomDescription = QStringLiteral("Dusty.");
        RoomContext b = a;
        if (other == QLatin1String("reordered")) {
            b.exits = {QStringLiteral("E"), QStringLiteral("N")};
            b.npcs = {QStringLiteral("cat"), QStringLiteral("guard")};
            b.npcRoles = {{QStringLiteral("guard"), {QStringLiteral("Shopkeeper"), QStringLiteral("trainer")}}};
        } else {
            b.npcs = {QStringLiteral("Guard"), QStringLiteral("cat")};
        }
        QCOMPARE(LLMSuggestionService::cacheKey(a) == LLMSuggestionService::cacheKey(b), same);
        QCOMPARE(LLMSuggestionService::cacheKey(a),
            QStringLiteral("Hall|exits:E,N|npcs:cat,guard|objs:|feat:|roles:guard=Shopkeeper+trainer|desc:Dusty."));
        // An empty context still yields every labelled section, with an empty title before the
        // first bar.
        QCOMPARE(LLMSuggestionService::cacheKey({}), QStringLiteral("|exits:|npcs:|objs:|feat:|roles:|desc:"));
    }

    void burstMakesOneRequest()
    {
        m_http->enqueueJson(answer(QStringLiteral("look")));
        m_service->refresh(room(QStringLiteral("A")), m_client.get());
        // Loading shows at once, before the debounce has run out.
        QVERIFY(m_service->isLoading);
        m_scheduler.advance(200ms);
        m_service->refresh(room(QStringLiteral("A")), m_client.get());
        m_scheduler.advance(400ms);
        // At 600 ms after the first call no request has started yet; settle then lets a single
        // request through for both calls.
        QCOMPARE(m_client->pendingCount(), 0);
        settle();
        QCOMPARE(m_http->requests().size(), 1);
        QCOMPARE(commands(), QStringList {QStringLiteral("look")});
        QVERIFY(!m_service->isLoading);
        // The same room again comes from the cache, at once and without a request.
        m_service->refresh(room(QStringLiteral("A")), m_client.get());
        QCOMPARE(commands(), QStringList {QStringLiteral("look")});
        // A cache hit sets the chips directly and leaves nothing on the scheduler.
        QCOMPARE(m_scheduler.pendingCount(), 0);
    }

    void returningToARoomAsksAgain()
    {
        m_http->enqueueJson(answer(QStringLiteral("look")));
        m_http->enqueueJson(answer(QStringLiteral("read sign")));
        m_http->enqueueJson(answer(QStringLiteral("get key")));
        m_service->refresh(room(QStringLiteral("A")), m_client.get());
        settle();
        m_service->refresh(room(QStringLiteral("B")), m_client.get());
        // Changing rooms clears the old room's chips at once, before B's answer is in.
        QVERIFY(m_service->suggestions->isEmpty());
        settle();
        // Back in A after B, a new request goes out, and its answer, the third, replaces the
        // first.
        m_service->refresh(room(QStringLiteral("A")), m_client.get());
        settle();
        QCOMPARE(m_http->requests().size(), 3);
        QCOMPARE(commands(), QStringList {QStringLiteral("get key")});
    }

    void staleAnswerIsDropped()
    {
        // A's answer is held by the server until released.
        m_http->enqueue({200, answer(QStringLiteral("look")), true, false});
        m_http->enqueueJson(answer(QStringLiteral("read sign")));
        m_service->refresh(room(QStringLiteral("A")), m_client.get());
        m_scheduler.advance(LLMSuggestionService::kDebounce);
        QTRY_COMPARE(m_http->heldCount(), 1);
        // B becomes current while A's answer is still out; once released, that late answer is
        // neither shown nor stored under A's key.
        m_service->refresh(room(QStringLiteral("B")), m_client.get());
        m_http->releaseHeld();
        settle();
        QCOMPARE(commands(), QStringList {QStringLiteral("read sign")});
        QVERIFY(!m_service->isCached(LLMSuggestionService::cacheKey(room(QStringLiteral("A")))));
    }

    void emptyAnswerCachedFailureNot()
    {
        // A status of 500 with an empty body still leaves A cached, so the next refresh schedules
        // nothing.
        m_http->enqueueJson("", 500);
        m_service->refresh(room(QStringLiteral("A")), m_client.get());
        settle();
        QVERIFY(m_service->isCached(LLMSuggestionService::cacheKey(room(QStringLiteral("A")))));
        m_service->refresh(room(QStringLiteral("A")), m_client.get());
        QCOMPARE(m_scheduler.pendingCount(), 0);

        // An unreadable body clears the chips and the loading flag but caches nothing, so
        // refreshing B asks again and takes the queued "look", the third request in all.
        m_http->enqueueJson("garbage");
        m_http->enqueueJson(answer(QStringLiteral("look")));
        m_service->refresh(room(QStringLiteral("B")), m_client.get());
        settle();
        QVERIFY(m_service->suggestions->isEmpty());
        QVERIFY(!m_service->isLoading);
        QVERIFY(!m_service->isCached(LLMSuggestionService::cacheKey(room(QStringLiteral("B")))));
        m_service->refresh(room(QStringLiteral("B")), m_client.get());
        settle();
        QCOMPARE(commands(), QStringList {QStringLiteral("look")});
        QCOMPARE(m_http->requests().size(), 3);
    }

    void fullCacheIsEmptied()
    {
        // The loop adds one room more than the limit. Sizes climb 1, 2 and on up to
        // kMaxCacheEntries, then the next entry empties the cache and is stored alone, leaving
        // size 1.
        for (int i = 0; i <= LLMSuggestionService::kMaxCacheEntries; ++i) {
            m_http->enqueueJson(answer(QStringLiteral("look")));
            m_service->refresh(room(QString::number(i)), m_client.get());
            settle();
            QCOMPARE(m_service->cacheSize(), i < LLMSuggestionService::kMaxCacheEntries ? i + 1 : 1);
        }
        // The newest room must be the one kept after the clear.
        QVERIFY(m_service->isCached(LLMSuggestionService::cacheKey(room(QStringLiteral("50")))));
    }

    void serviceGoneMidRequestDoesNothing()
    {
        // Held, so the request is still out when the service is destroyed.
        m_http->enqueue({200, answer(QStringLiteral("look")), true, false});
        m_service->refresh(room(QStringLiteral("A")), m_client.get());
        m_scheduler.advance(LLMSuggestionService::kDebounce);
        QTRY_COMPARE(m_http->heldCount(), 1);
        m_service.reset();
        m_http->releaseHeld();
        // The client still finishes the request on its own, with no service left to take the
        // answer.
        QTRY_COMPARE(m_client->pendingCount(), 0);
    }
};

QTEST_GUILESS_MAIN(TestLLMSuggestionService)
#include "TestLLMSuggestionService.moc"

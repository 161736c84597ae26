/*
 * Tests a chat with one character: the chatprompts tables, texts built from the target's name,
 * hint symbols, and the conversation's send and ask cycle against a fake HTTP server. A
 * conversation gets a client only through its factory, which builds one on the fake server's
 * address and the test's scheduler. A conversation made with an empty factory has no service at
 * all. Answers are queued on the server before each send, and a held answer keeps a request open
 * so tests can queue questions or close the conversation meanwhile.
 */
#include "core/FakeClock.h"
#include "generated/ChatPrompts.h"
#include "generated/NPCChatConversation.h"
#include "support/FakeHttpService.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <memory>

// A conversation with a character: the prompt tables, what a send sends (trimmed, cut
// to 500 characters, with the last 12 real lines), no-reply lines, one send at a time, and
// questions asked meanwhile going one by one, in turn.
class TestNPCChatConversation final : public QObject {
    Q_OBJECT

private:
    FakeScheduler m_scheduler;
    std::unique_ptr<FakeHttpService> m_http;

    static QStringList keys(const QList<ChatPrompt>& prompts)
    {
        QStringList list;
        for (const ChatPrompt& p : prompts)
            list.append(p.key);
        return list;
    }

    // Reads m_http when called rather than when made, and gives the client the parent the
    // conversation passes in.
    NPCChatConversation::ClientFactory factory()
    {
        return [this](QObject* parent) {
            return new GeneratedContentClient(std::optional(m_http->baseUrl()), m_scheduler, parent);
        };
    }

    static NPCChatTarget guard()
    {
        NPCChatTarget target;
        target.keyword = QStringLiteral("guard");
        target.name = QStringLiteral("guard");
        return target;
    }

    static QByteArray reply(const QString& text)
    {
        return QJsonDocument(QJsonObject {{QStringLiteral("reply"), text}, {QStringLiteral("npcName"), QStringLiteral("g")},
                                 {QStringLiteral("cached"), false}, {QStringLiteral("model"), QStringLiteral("m")}})
            .toJson();
    }

private Q_SLOTS:
    void init()
    {
        m_http = std::make_unique<FakeHttpService>();
        QVERIFY(m_http->listen());
    }

    void openingPrompts_data()
    {
        QTest::addColumn<QStringList>("roles");
        QTest::addColumn<bool>("quest");
        QTest::addColumn<QStringList>("expected");
        // No roles and no quest give the three plain questions. Both roles and a quest put sell,
        // train and work first, then who. "Shopkeeper" and "shopkeeper " match no role, so roles
        // must match exactly.
        QTest::addRow("plain") << QStringList {} << false << QStringList {"who", "place", "advice"};
        QTest::addRow("all") << QStringList {"trainer", "shopkeeper"} << true << QStringList {"sell", "train", "work", "who"};
        QTest::addRow("case differs") << QStringList {"Shopkeeper", "shopkeeper "} << false << QStringList {"who", "place", "advice"};
    }
    void openingPrompts()
    {
        QFETCH(QStringList, roles);
        QFETCH(bool, quest);
        QFETCH(QStringList, expected);
        QCOMPARE(keys(chatprompts::openingPrompts(roles, quest)), expected);
    }

    void followUps_data()
    {
        QTest::addColumn<QStringList>("roles");
        QTest::addColumn<QStringList>("asked");
        QTest::addColumn<bool>("more");
        QTest::addColumn<QStringList>("expected");
        const QStringList everything {"What do you sell?", "What can you teach me?", "Any work for me?", "Who are you?",
            "What is this place?", "Any advice for me?"};
        // Follow-ups drop questions already asked, matched by their text. After "Who are you?"
        // come more, place, advice and bye; with all six asked, only bye is left, or more and bye.
        QTest::addRow("after who") << QStringList {} << QStringList {"Who are you?"} << true << QStringList {"more", "place", "advice", "bye"};
        QTest::addRow("all asked, no more") << QStringList {"shopkeeper"} << everything << false << QStringList {"bye"};
        QTest::addRow("all asked, more") << QStringList {} << everything << true << QStringList {"more", "bye"};
        // With both roles and only who asked, sell, train, place and advice are all unasked. Yet
        // only sell and train appear: four keys come back in all, with the role prompts ahead.
        QTest::addRow("five survivors") << QStringList {"shopkeeper", "trainer"} << QStringList {"Who are you?"} << true
                                        << QStringList {"more", "sell", "train", "bye"};
    }
    void followUps()
    {
        QFETCH(QStringList, roles);
        QFETCH(QStringList, asked);
        QFETCH(bool, more);
        QFETCH(QStringList, expected);
        QCOMPARE(keys(chatprompts::followUpPrompts(roles, false, QSet<QString>(asked.cbegin(), asked.cend()), more)), expected);
    }

    void textsFromTheName()
    {
        NPCChatConversation chat(guard(), {});
        // The title capitalizes the name's first letter; the opening line and placeholder use the
        // name as given.
        QCOMPARE(chat.title(), QStringLiteral("Guard"));
        QCOMPARE(chat.openingLine(), QStringLiteral("You approach guard."));
        QCOMPARE(chat.inputPlaceholder(), QStringLiteral("Say something to guard…"));
        QCOMPARE(chat.noReplyLine(), QStringLiteral("Guard says nothing."));
        NPCChatTarget nameless = guard();
        nameless.name.clear();
        // An empty name leaves the no-reply line starting with its space.
        QCOMPARE(NPCChatConversation(nameless, {}).noReplyLine(), QStringLiteral(" says nothing."));
    }

    void hintSymbols_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("symbol");
        QTest::addRow("go") << "go" << "figure.walk";
        QTest::addRow("look") << "look" << "eye";
        QTest::addRow("quest") << "quest" << "scroll";
        // Kinds match in exact case, so "Go" falls to the same default symbol as an unknown kind.
        QTest::addRow("Go") << "Go" << "arrow.right";
        QTest::addRow("other") << "dance" << "arrow.right";
    }
    void hintSymbols()
    {
        QFETCH(QString, kind);
        QFETCH(QString, symbol);
        QCOMPARE(NPCChatConversation::hintSymbol(kind), symbol);
    }

    void lookHintsOnlyToOwnTargets()
    {
        const QList<ActionableTarget> targets {{QStringLiteral("look"), QStringLiteral("statue"), QStringLiteral("Statue")}};
        // A look hint is followable only when its target is among the given targets; a go hint is
        // followable with none matching.
        QVERIFY(NPCChatConversation::isFollowableHint({QStringLiteral("look"), QStringLiteral("statue"), {}}, targets));
        QVERIFY(!NPCChatConversation::isFollowableHint({QStringLiteral("look"), QStringLiteral("door"), {}}, targets));
        QVERIFY(NPCChatConversation::isFollowableHint({QStringLiteral("go"), QStringLiteral("north"), {}}, targets));
    }

    void sendAndReply()
    {
        m_http->enqueueJson(reply(QStringLiteral("  Halt.")));
        NPCChatConversation chat(guard(), factory());
        // A blank message is refused before any client is made.
        QVERIFY(!chat.send(QStringLiteral(" \n ")));
        QVERIFY(!chat.hasClient());
        // Leading spaces are trimmed and 600 characters cut to 500, both in the shown line and in
        // playerMessage.
        QVERIFY(chat.send(QStringLiteral("  ") + QString(600, QLatin1Char('x'))));
        QCOMPARE(chat.lines().constFirst().text, QString(500, QLatin1Char('x')));
        QVERIFY(chat.isSending());
        // While a send is out there are no suggested prompts, and another send or submit is
        // refused.
        QVERIFY(!chat.suggestedPrompts());
        QVERIFY(!chat.send(QStringLiteral("again")));
        QVERIFY(!chat.canSubmit(QStringLiteral("again")));
        QTRY_VERIFY(!chat.isSending());
        QCOMPARE(chat.lines().size(), 2);
        // The reply is shown untrimmed.
        QCOMPARE(chat.lines().at(1).text, QStringLiteral("  Halt."));
        const QJsonObject body = QJsonDocument::fromJson(m_http->requests().constFirst().body).object();
        // The player's message goes as playerMessage, not in the history, so the first request
        // carries an empty history.
        QCOMPARE(body.value(QStringLiteral("history")).toArray().size(), 0);
        QCOMPARE(body.value(QStringLiteral("playerMessage")).toString(), QString(500, QLatin1Char('x')));
        // The free text matched none of the prompt questions, so who is still offered, after more.
        QCOMPARE(keys(*chat.suggestedPrompts()), (QStringList {"more", "who", "place", "bye"}));
    }

    void emptyReplyIsPlaceholder()
    {
        m_http->enqueueJson(reply(QString()));
        NPCChatConversation chat(guard(), factory());
        QVERIFY(chat.send(QStringLiteral("Who are you?")));
        QTRY_VERIFY(!chat.isSending());
        QCOMPARE(chat.lines().last().text, QStringLiteral("Guard says nothing."));
        QVERIFY(chat.lines().last().isPlaceholder);
        // After the placeholder, "Who are you?" is gone and the more key is not offered, unlike
        // after the real reply in sendAndReply.
        QCOMPARE(keys(*chat.suggestedPrompts()), (QStringList {"place", "advice", "bye"}));
    }

    void historyKeepsTwelveRealLines()
    {
        QList<NPCChatLine> lines;
        for (int i = 0; i < 20; ++i)
            lines.append({QUuid::createUuid(), i % 2 == 0, QString::number(i), i == 5 || i == 11 || i == 19, {}});
        const QList<ChatTurn> history = NPCChatConversation::historyOf(lines);
        // The real lines are 0 to 18 without 5 and 11, which makes 17. The last twelve are 6 to 10
        // and 12 to 18, so 18, being even, is the player's and 7 the character's.
        QCOMPARE(history.size(), 12);
        QCOMPARE(history.constFirst().text, QStringLiteral("6"));
        QCOMPARE(history.constLast().text, QStringLiteral("18"));
        QCOMPARE(history.constLast().role, QStringLiteral("player"));
        QCOMPARE(history.at(1).role, QStringLiteral("npc"));
    }

    // Questions asked while an answer is awaited wait their turn and each goes as its own
    // line, in order, once the answer before it is in, with that answer in its history.
    void questionsAskedMeanwhileGoInTurn()
    {
        // The first answer is held; the third body is not valid JSON, so its question ends in the
        // no-reply line.
        m_http->enqueue({200, reply(QStringLiteral("Halt.")), true, false});
        m_http->enqueueJson(reply(QStringLiteral("You may.")));
        m_http->enqueueJson(QByteArray("{broken"));
        NPCChatConversation chat(guard(), factory());
        // When idle, a question goes out at once and does not wait.
        QVERIFY(chat.ask(QStringLiteral("Hi")));
        QVERIFY(chat.isSending());
        QVERIFY(chat.waiting().isEmpty());
        // Waiting questions are trimmed; a blank one is refused.
        QVERIFY(chat.ask(QStringLiteral(" Yo \n")));
        QVERIFY(!chat.ask(QStringLiteral("  ")));
        QVERIFY(chat.ask(QStringLiteral("May I <b>pass</b>?")));
        QCOMPARE(chat.waiting(), (QStringList {QStringLiteral("Yo"), QStringLiteral("May I <b>pass</b>?")}));
        // Each waiting question sits in curly quotes, joined by a middle dot, with markup kept as
        // typed.
        QCOMPARE(chat.waitingLine(), QStringLiteral("Waiting to ask: “Yo” · “May I <b>pass</b>?”"));
        QVERIFY(!chat.suggestedPrompts());
        // Waiting questions are not lines until they are sent.
        QCOMPARE(chat.lines().size(), 1);
        QTRY_COMPARE(m_http->heldCount(), 1);
        QCOMPARE(m_http->requests().size(), 1);

        m_http->releaseHeld();
        // Each answer lets the next waiting question go as its own line, so three questions and
        // three answers make six.
        QTRY_COMPARE(chat.lines().size(), 6);
        QTRY_VERIFY(!chat.isSending());
        QVERIFY(chat.waiting().isEmpty());
        QCOMPARE(chat.waitingLine(), QString());
        QStringList texts;
        for (const NPCChatLine& line : chat.lines())
            texts << line.text;
        QCOMPARE(texts, (QStringList {"Hi", "Halt.", "Yo", "You may.", "May I <b>pass</b>?", "Guard says nothing."}));
        QCOMPARE(m_http->requests().size(), 3);
        QStringList sent;
        QList<int> historySizes;
        for (const FakeHttpService::Request& request : m_http->requests()) {
            const QJsonObject body = QJsonDocument::fromJson(request.body).object();
            sent << body.value(QStringLiteral("playerMessage")).toString();
            historySizes << static_cast<int>(body.value(QStringLiteral("history")).toArray().size());
        }
        QCOMPARE(sent, (QStringList {"Hi", "Yo", "May I <b>pass</b>?"}));
        // Each request carries every earlier line: none, then Hi and Halt., then those two with Yo
        // and You may.
        QCOMPARE(historySizes, (QList<int> {0, 2, 4}));
        // Prompts return once nothing is out or waiting.
        QVERIFY(chat.suggestedPrompts());
    }

    // The queue is bounded without losing a word: a question past it is refused and
    // stays with the player; once one has gone, it is taken.
    void aFullQueueRefusesWithoutLosing()
    {
        m_http->enqueue({200, reply(QStringLiteral("Halt.")), true, false});
        NPCChatConversation chat(guard(), factory());
        // The first question goes at once, so the queue can still take kMaxWaiting more.
        QVERIFY(chat.ask(QStringLiteral("first")));
        for (int n = 0; n < NPCChatConversation::kMaxWaiting; ++n)
            QVERIFY(chat.ask(QStringLiteral("waiting %1").arg(n)));
        QVERIFY(!chat.canAsk(QStringLiteral("one more")));
        QVERIFY(!chat.ask(QStringLiteral("one more")));
        QCOMPARE(chat.waiting().size(), NPCChatConversation::kMaxWaiting);
        // The refused question is put nowhere; the queue keeps its size.
        QVERIFY(!chat.canSubmit(QStringLiteral("one more")));
        QTRY_COMPARE(m_http->heldCount(), 1);
        // Held answers for the rest, so the queue moves one step at a time.
        for (int n = 0; n < NPCChatConversation::kMaxWaiting; ++n)
            m_http->enqueue({200, reply(QStringLiteral("Halt.")), true, false});
        m_http->releaseHeld();
        // Releasing the first answer sends the oldest waiting question, whose answer is held
        // again. The queue shrinks by one and has room.
        QTRY_COMPARE(chat.waiting().size(), NPCChatConversation::kMaxWaiting - 1);
        QVERIFY(chat.canAsk(QStringLiteral("one more")));
        QVERIFY(chat.ask(QStringLiteral("one more")));
        QCOMPARE(chat.waiting().constLast(), QStringLiteral("one more"));
    }

    // Without a service to ask, every answer is the no-reply line at once: nothing waits.
    void withoutAServiceNothingWaits()
    {
        NPCChatConversation chat(guard(), {});
        QVERIFY(chat.ask(QStringLiteral("Hi")));
        QVERIFY(chat.ask(QStringLiteral("Yo")));
        QVERIFY(!chat.isSending());
        QVERIFY(chat.waiting().isEmpty());
        // Each question is answered at once by the no-reply line: Hi, no reply, Yo, no reply.
        QCOMPARE(chat.lines().size(), 4);
        QCOMPARE(chat.lines().at(2).text, QStringLiteral("Yo"));
    }

    void closingMidRequestIsSafe()
    {
        m_http->enqueue({200, reply(QStringLiteral("Hi")), true, false});
        auto chat = std::make_unique<NPCChatConversation>(guard(), factory());
        QVERIFY(chat->send(QStringLiteral("Hello")));
        // The second question waits behind the held first answer.
        QVERIFY(chat->ask(QStringLiteral("And then?")));
        QTRY_COMPARE(m_http->heldCount(), 1);
        chat.reset();
        m_http->releaseHeld();
        // Lets queued events run after the release.
        QTest::qWait(0);
        // With the conversation gone, the waiting question never goes out.
        QCOMPARE(m_http->requests().size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestNPCChatConversation)
#include "TestNPCChatConversation.moc"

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
// to 500 characters, with the last 12 real lines), no-reply lines, one send at a time.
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
        QTest::addRow("after who") << QStringList {} << QStringList {"Who are you?"} << true << QStringList {"more", "place", "advice", "bye"};
        QTest::addRow("all asked, no more") << QStringList {"shopkeeper"} << everything << false << QStringList {"bye"};
        QTest::addRow("all asked, more") << QStringList {} << everything << true << QStringList {"more", "bye"};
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
        QCOMPARE(chat.title(), QStringLiteral("Guard"));
        QCOMPARE(chat.openingLine(), QStringLiteral("You approach guard."));
        QCOMPARE(chat.inputPlaceholder(), QStringLiteral("Say something to guard…"));
        QCOMPARE(chat.noReplyLine(), QStringLiteral("Guard says nothing."));
        NPCChatTarget nameless = guard();
        nameless.name.clear();
        QCOMPARE(NPCChatConversation(nameless, {}).noReplyLine(), QStringLiteral(" says nothing."));
    }

    void hintSymbols_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("symbol");
        QTest::addRow("go") << "go" << "figure.walk";
        QTest::addRow("look") << "look" << "eye";
        QTest::addRow("quest") << "quest" << "scroll";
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
        QVERIFY(NPCChatConversation::isFollowableHint({QStringLiteral("look"), QStringLiteral("statue"), {}}, targets));
        QVERIFY(!NPCChatConversation::isFollowableHint({QStringLiteral("look"), QStringLiteral("door"), {}}, targets));
        QVERIFY(NPCChatConversation::isFollowableHint({QStringLiteral("go"), QStringLiteral("north"), {}}, targets));
    }

    void sendAndReply()
    {
        m_http->enqueueJson(reply(QStringLiteral("  Halt.")));
        NPCChatConversation chat(guard(), factory());
        QVERIFY(!chat.send(QStringLiteral(" \n ")));
        QVERIFY(!chat.hasClient());
        QVERIFY(chat.send(QStringLiteral("  ") + QString(600, QLatin1Char('x'))));
        QCOMPARE(chat.lines().constFirst().text, QString(500, QLatin1Char('x')));
        QVERIFY(chat.isSending());
        QVERIFY(!chat.suggestedPrompts());
        QVERIFY(!chat.send(QStringLiteral("again")));
        QVERIFY(!chat.canSubmit(QStringLiteral("again")));
        QTRY_VERIFY(!chat.isSending());
        QCOMPARE(chat.lines().size(), 2);
        QCOMPARE(chat.lines().at(1).text, QStringLiteral("  Halt."));
        const QJsonObject body = QJsonDocument::fromJson(m_http->requests().constFirst().body).object();
        QCOMPARE(body.value(QStringLiteral("history")).toArray().size(), 0);
        QCOMPARE(body.value(QStringLiteral("playerMessage")).toString(), QString(500, QLatin1Char('x')));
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
        QCOMPARE(keys(*chat.suggestedPrompts()), (QStringList {"place", "advice", "bye"}));
    }

    void historyKeepsTwelveRealLines()
    {
        QList<NPCChatLine> lines;
        for (int i = 0; i < 20; ++i)
            lines.append({QUuid::createUuid(), i % 2 == 0, QString::number(i), i == 5 || i == 11 || i == 19, {}});
        const QList<ChatTurn> history = NPCChatConversation::historyOf(lines);
        QCOMPARE(history.size(), 12);
        QCOMPARE(history.constFirst().text, QStringLiteral("6"));
        QCOMPARE(history.constLast().text, QStringLiteral("18"));
        QCOMPARE(history.constLast().role, QStringLiteral("player"));
        QCOMPARE(history.at(1).role, QStringLiteral("npc"));
    }

    void closingMidRequestIsSafe()
    {
        m_http->enqueue({200, reply(QStringLiteral("Hi")), true, false});
        auto chat = std::make_unique<NPCChatConversation>(guard(), factory());
        QVERIFY(chat->send(QStringLiteral("Hello")));
        QTRY_COMPARE(m_http->heldCount(), 1);
        chat.reset();
        m_http->releaseHeld();
        QTest::qWait(0);
    }
};

QTEST_GUILESS_MAIN(TestNPCChatConversation)
#include "TestNPCChatConversation.moc"

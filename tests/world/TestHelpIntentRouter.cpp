#include "world/HelpIntentRouter.h"

#include <QTest>

class TestHelpIntentRouter final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void rawValues();
    void unknownRawValues_data();
    void unknownRawValues();
    void routing_data();
    void routing();
    void routingClearsPendingAfterWritingTheRequest();
    void routingWithoutPendingIntentDoesNothing();
};

void TestHelpIntentRouter::rawValues()
{
    const QStringList expected {"character", "score", "inventory", "equipment", "skills", "quests", "daily",
                                "map",       "friends", "guild",   "mail",      "group",  "blocked"};
    QCOMPARE(qsizetype(allHelpUIIntents().size()), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        const HelpUIIntent intent = allHelpUIIntents()[size_t(i)];
        QCOMPARE(helpUIIntentRawValue(intent), expected[i]);
        QCOMPARE(helpUIIntentFromRawValue(expected[i]), std::optional(intent));
        QCOMPARE(qHash(intent), qHash(expected[i]));
    }
}

void TestHelpIntentRouter::unknownRawValues_data()
{
    QTest::addColumn<QString>("raw");
    QTest::addRow("capitalised") << "Inventory";
    QTest::addRow("empty") << "";
    QTest::addRow("padded") << " map";
    QTest::addRow("other word") << "bank";
}

void TestHelpIntentRouter::unknownRawValues()
{
    QFETCH(QString, raw);
    QCOMPARE(helpUIIntentFromRawValue(raw), std::nullopt);
}

// Every intent routes to exactly one request (or none, for the map) and one tab.
void TestHelpIntentRouter::routing_data()
{
    QTest::addColumn<QString>("intent");
    QTest::addColumn<int>("tab"); // 0 for none
    QTest::addColumn<QString>("request");

    const auto row = [](const char* intent, int tab, const char* request) {
        QTest::addRow("%s", intent) << QString::fromLatin1(intent) << tab << QString::fromLatin1(request);
    };
    row("character", 1, "characterSection");
    row("score", 1, "characterSection");
    row("inventory", 1, "characterSection");
    row("equipment", 1, "characterSection");
    row("skills", 1, "characterSection");
    row("quests", 0, "questLog");
    row("daily", 0, "questLog");
    row("map", 0, "");
    row("friends", 4, "socialSection");
    row("guild", 4, "socialSection");
    row("mail", 4, "socialSection");
    row("group", 0, "groupPanel");
    row("blocked", 4, "blockedList");
}

void TestHelpIntentRouter::routing()
{
    QFETCH(QString, intent);
    QFETCH(int, tab);
    QFETCH(QString, request);

    HelpIntentRouter router;
    const HelpUIIntent posted = *helpUIIntentFromRawValue(intent);
    router.setPendingIntent(posted);
    const std::optional<HelpRailTab> front = router.route();

    QCOMPARE(front ? int(*front) : 0, tab);
    QCOMPARE(router.pendingIntent(), std::nullopt);
    QCOMPARE(router.characterSection(),
             request == "characterSection" ? std::optional(posted) : std::optional<HelpUIIntent>());
    QCOMPARE(router.socialSection(), request == "socialSection" ? std::optional(posted) : std::optional<HelpUIIntent>());
    QCOMPARE(router.questLogRequested(), request == "questLog");
    QCOMPARE(router.groupPanelRequested(), request == "groupPanel");
    QCOMPARE(router.blockedListRequested(), request == "blockedList");
    QCOMPARE(router.composerSeed(), std::nullopt);
}

void TestHelpIntentRouter::routingClearsPendingAfterWritingTheRequest()
{
    HelpIntentRouter router;
    QObject context;
    QStringList order;
    router.observeCharacterSection(&context, [&](const std::optional<HelpUIIntent>& section) {
        order << QStringLiteral("section=%1").arg(section ? helpUIIntentRawValue(*section) : QStringLiteral("none"));
    });
    router.observePendingIntent(&context, [&](const std::optional<HelpUIIntent>& intent) {
        order << QStringLiteral("pending=%1").arg(intent ? helpUIIntentRawValue(*intent) : QStringLiteral("none"));
    });

    router.setPendingIntent(HelpUIIntent::score);
    router.route();
    // Posting the same intent again routes again.
    router.setPendingIntent(HelpUIIntent::score);
    router.route();

    QCOMPARE(order, QStringList({"pending=score", "section=score", "pending=none", "pending=score", "section=score",
                                 "pending=none"}));
}

void TestHelpIntentRouter::routingWithoutPendingIntentDoesNothing()
{
    HelpIntentRouter router;
    int changes = 0;
    connect(&router, &ObservableObject::willChange, this, [&changes] { ++changes; });
    QCOMPARE(router.route(), std::nullopt);
    QCOMPARE(changes, 0);
}

QTEST_GUILESS_MAIN(TestHelpIntentRouter)
#include "TestHelpIntentRouter.moc"

/*
 * Checks the help-intent router. It covers the raw string of each intent and its round trip, and
 * how route() turns a posted pending intent into at most one request field plus an optional rail
 * tab. It also checks the order in which observers see those writes. Tests post intents with
 * setPendingIntent, then either call route() by hand or let routePostedIntents route from its own
 * reaction, while readers reset their requests from their observer callbacks.
 * routingFromReactions_data reuses the routing_data table, so both paths are held to the same
 * expected tabs and requests.
 */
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
    // Sharing the table means the reaction-driven path must agree, row by row, with what a direct
    // route() call produces.
    void routingFromReactions_data() { routing_data(); }
    void routingFromReactions();
    void laterObserversNeverSeeTheRoutedIntent();
    void composerSeedReaderKeepsItsReset();
};

void TestHelpIntentRouter::rawValues()
{
    // The list order must match allHelpUIIntents(), since index i of each is compared; reordering
    // either side fails even if the sets agree.
    const QStringList expected {"character", "score", "inventory", "equipment", "skills", "quests", "daily",
                                "map",       "friends", "guild",   "mail",      "group",  "blocked"};
    QCOMPARE(qsizetype(allHelpUIIntents().size()), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        const HelpUIIntent intent = allHelpUIIntents()[size_t(i)];
        QCOMPARE(helpUIIntentRawValue(intent), expected[i]);
        QCOMPARE(helpUIIntentFromRawValue(expected[i]), std::optional(intent));
        // The hash of an intent must equal the hash of its raw string.
        QCOMPARE(qHash(intent), qHash(expected[i]));
    }
}

void TestHelpIntentRouter::unknownRawValues_data()
{
    // Parsing is exact: a different case, an empty string, surrounding whitespace or an unlisted
    // word all give nullopt.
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

    // Each row is named after its intent, so a failure names the intent that misrouted; an empty
    // request string means no request field is set.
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
    // The map sets no request and no tab, yet route() must still clear the pending intent, as the
    // check on pendingIntent below requires for every row.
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
    // Every row's intent is one of the raw values listed in rawValues, so the optional holds a
    // value here.
    const HelpUIIntent posted = *helpUIIntentFromRawValue(intent);
    router.setPendingIntent(posted);
    const std::optional<HelpRailTab> front = router.route();

    // route() returns the tab to bring to the front or nullopt, and the table writes nullopt as 0;
    // for example, quests gives nullopt, which compares as 0.
    QCOMPARE(front ? int(*front) : 0, tab);
    QCOMPARE(router.pendingIntent(), std::nullopt);
    // Only the field named by the row's request may hold a value: section requests store the
    // posted intent itself, flag requests are bools, and every other field, composerSeed included,
    // must stay empty or false.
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
    // Both observers append to one list, so the test sees the relative order of the router's
    // writes.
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

    // Each route() writes the section request before clearing pending. The second post of the same
    // intent fires the section observer again, even though the section still held score from the
    // first route.
    QCOMPARE(order, QStringList({"pending=score", "section=score", "pending=none", "pending=score", "section=score",
                                 "pending=none"}));
}

void TestHelpIntentRouter::routingWithoutPendingIntentDoesNothing()
{
    HelpIntentRouter router;
    int changes = 0;
    // willChange counts any write, so zero shows that route() with nothing pending neither writes
    // a request nor rewrites the empty pending value.
    connect(&router, &ObservableObject::willChange, this, [&changes] { ++changes; });
    QCOMPARE(router.route(), std::nullopt);
    QCOMPARE(changes, 0);
}

// The root view routes from its reaction to the posted intent and each reader resets
// its request from its own reaction: every reset holds, and each reader acts once.
void TestHelpIntentRouter::routingFromReactions()
{
    QFETCH(QString, intent);
    QFETCH(int, tab);
    QFETCH(QString, request);

    HelpIntentRouter router;
    QObject rootView;
    QObject readers;
    QList<int> fronts;
    QStringList acted;
    // routePostedIntents routes each posted intent from its own reaction and reports the front
    // tab, so no explicit route() call follows.
    router.routePostedIntents(&rootView, [&](HelpRailTab front) { fronts << int(front); });
    // A reader acts only on a set value and clears it from inside its callback; the early return
    // keeps a later empty value from being recorded as an action.
    router.observeCharacterSectionStored(&readers, [&](const std::optional<HelpUIIntent>& section) {
        if (!section)
            return;
        acted << "characterSection=" + helpUIIntentRawValue(*section);
        router.setCharacterSection(std::nullopt);
    });
    router.observeSocialSectionStored(&readers, [&](const std::optional<HelpUIIntent>& section) {
        if (!section)
            return;
        acted << "socialSection=" + helpUIIntentRawValue(*section);
        router.setSocialSection(std::nullopt);
    });
    // flagReader builds a bool reader from a name and a pointer-to-member setter, so the three
    // flag readers share one body. name and reset are captured by copy because they are parameters
    // of flagReader, which has returned by the time the reader runs.
    const auto flagReader = [&](const char* name, void (HelpIntentRouter::*reset)(bool)) {
        return [&, name, reset](const bool& requested) {
            if (!requested)
                return;
            acted << QString::fromLatin1(name);
            (router.*reset)(false);
        };
    };
    router.observeQuestLogRequestedStored(&readers, flagReader("questLog", &HelpIntentRouter::setQuestLogRequested));
    router.observeGroupPanelRequestedStored(&readers,
                                            flagReader("groupPanel", &HelpIntentRouter::setGroupPanelRequested));
    router.observeBlockedListRequestedStored(&readers,
                                             flagReader("blockedList", &HelpIntentRouter::setBlockedListRequested));

    // This post is the only trigger: routing, reading and every reset all happen inside this call.
    router.setPendingIntent(*helpUIIntentFromRawValue(intent));

    // Rows with tab 0 expect no front report at all; for example, group routes to groupPanel with
    // fronts left empty.
    QCOMPARE(fronts, tab ? QList<int> {tab} : QList<int> {});
    QStringList expected;
    // Section requests are recorded with the intent appended, as in socialSection=guild, and flag
    // requests by name only; the map row expects no action.
    if (request.endsWith("Section"))
        expected << request + "=" + intent;
    else if (!request.isEmpty())
        expected << request;
    QCOMPARE(acted, expected);
    // After every reaction has run, the pending intent and all requests must be empty again,
    // showing that each reader's reset holds.
    QCOMPARE(router.pendingIntent(), std::nullopt);
    QCOMPARE(router.characterSection(), std::nullopt);
    QCOMPARE(router.socialSection(), std::nullopt);
    QVERIFY(!router.questLogRequested());
    QVERIFY(!router.groupPanelRequested());
    QVERIFY(!router.blockedListRequested());
}

// Observers told after the routing reaction see the intent already cleared, never the
// value the reaction has just consumed; an intent posted before the root view subscribes
// is routed at once.
void TestHelpIntentRouter::laterObserversNeverSeeTheRoutedIntent()
{
    HelpIntentRouter router;
    // The intent is posted before routePostedIntents subscribes, and the subscription routes it at
    // once: guild gives tab 4 and the social section.
    router.setPendingIntent(HelpUIIntent::guild);
    QObject rootView;
    QList<int> fronts;
    router.routePostedIntents(&rootView, [&](HelpRailTab front) { fronts << int(front); });
    QCOMPARE(fronts, QList<int> {4});
    QCOMPARE(router.socialSection(), std::optional(HelpUIIntent::guild));
    QCOMPARE(router.pendingIntent(), std::nullopt);

    QObject later;
    QStringList seen;
    // An observer registered after the routing reaction is told only after that reaction has
    // cleared pending. It therefore sees none, never score, and the value it is passed equals what
    // the getter returns at that moment.
    router.observePendingIntentStored(&later, [&](const std::optional<HelpUIIntent>& intent) {
        seen << (intent ? helpUIIntentRawValue(*intent) : QStringLiteral("none"));
        QCOMPARE(router.pendingIntent(), intent);
    });
    router.setPendingIntent(HelpUIIntent::score);
    QCOMPARE(seen, QStringList {"none"});
    QCOMPARE(router.characterSection(), std::optional(HelpUIIntent::score));
    // fronts accumulates across posts: 4 from guild, then 1 from score.
    QCOMPARE(fronts, (QList<int> {4, 1}));
}

// The game screen puts the seed into its field and clears it from its reaction.
void TestHelpIntentRouter::composerSeedReaderKeepsItsReset()
{
    HelpIntentRouter router;
    QObject gameScreen;
    QStringList field;
    // The reader appends the seed with a trailing space and clears it in its own callback; the
    // asserts show the seed is taken exactly once and the reset holds.
    router.observeComposerSeedStored(&gameScreen, [&](const std::optional<QString>& seed) {
        if (!seed)
            return;
        field << *seed + " ";
        router.setComposerSeed(std::nullopt);
    });
    router.setComposerSeed(QStringLiteral("guild invite"));
    QCOMPARE(field, QStringList {"guild invite "});
    QCOMPARE(router.composerSeed(), std::nullopt);
}

// Runs the tests with a core application object and no GUI.
QTEST_GUILESS_MAIN(TestHelpIntentRouter)
#include "TestHelpIntentRouter.moc"

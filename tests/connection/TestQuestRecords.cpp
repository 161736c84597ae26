/*
 * Tests the quest, achievement, daily objective and tutorial records. Table-driven rows name a
 * record type, give JSON and say whether the decoder must accept it; decode looks up the decoder
 * by that type name. The remaining slots check the optional tutorial target, the keys and values
 * written by toJson, how a quest entry's id is formed, the split of quests into ongoing and
 * finished, and the count of unlocked achievements.
 */
#include "connection/QuestRecords.h"

#include "RecordTestKit.h"

#include <QTest>

namespace {
// The default description "d" lets rows that only care about name and state still build complete
// entries.
QuestEntry quest(const QString& name, const QString& state, const QString& description = QStringLiteral("d"))
{
    return QuestEntry {name, state, description};
}

// Keeps the list order, so comparisons check order as well as membership.
QStringList names(const QList<QuestEntry>& quests)
{
    QStringList out;
    for (const QuestEntry& q : quests)
        out << q.name;
    return out;
}
} // namespace

class TestQuestRecords final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The rows show that unknown keys are ignored, while a missing required key, a null list or a
    // value of the wrong JSON type rejects the whole record. In the "entry without description"
    // row, one bad entry among good ones is enough to reject it.
    void decode_data()
    {
        addDecodeColumns();
        const char* q = "CharacterQuests";
        addDecodeRow(q, "empty active", R"({"active":[]})", true);
        addDecodeRow(q, "entries and unknown keys", R"({"active":[{"name":"Lost Ring","state":"ongoing","description":"Find it","giver":"x"}],"total":1})", true);
        addDecodeRow(q, "no active", "{}", false);
        addDecodeRow(q, "active null", R"({"active":null})", false);
        addDecodeRow(q, "entry without description", R"({"active":[{"name":"a","state":"ongoing","description":"d"},{"name":"b","state":"complete"}]})", false);
        addDecodeRow(q, "state as number", R"({"active":[{"name":"a","state":1,"description":"d"}]})", false);

        const char* a = "CharacterAchievements";
        addDecodeRow(a, "empty list", R"({"achievements":[]})", true);
        addDecodeRow(a, "entries and unknown key", R"({"achievements":[{"id":"first-kill","name":"First blood","description":"Win a fight","unlocked":true,"icon":"x"}]})", true);
        addDecodeRow(a, "no achievements", "{}", false);
        addDecodeRow(a, "unlocked as string", R"({"achievements":[{"id":"a","name":"n","description":"d","unlocked":"true"}]})", false);
        addDecodeRow(a, "unlocked as 1", R"({"achievements":[{"id":"a","name":"n","description":"d","unlocked":1}]})", false);
        addDecodeRow(a, "unlocked null", R"({"achievements":[{"id":"a","name":"n","description":"d","unlocked":null}]})", false);

        const char* d = "DailyObjective";
        addDecodeRow(d, "full", R"({"kind":2,"objective":"Slay 5 rats","done":false})", true);
        addDecodeRow(d, "unknown key", R"({"kind":2,"objective":"o","done":true,"reward":10})", true);
        addDecodeRow(d, "no done", R"({"kind":2,"objective":"o"})", false);
        addDecodeRow(d, "kind as string", R"({"kind":"2","objective":"o","done":true})", false);
        addDecodeRow(d, "done as 0", R"({"kind":2,"objective":"o","done":0})", false);

        const char* t = "TutorialStep";
        addDecodeRow(t, "without target", R"({"step":"move","index":1,"count":5,"instruction":"Walk north","done":false})", true);
        // An explicit null target is accepted like an absent one.
        addDecodeRow(t, "target null", R"({"step":"move","index":1,"count":5,"instruction":"i","target":null,"done":false})", true);
        addDecodeRow(t, "with target, unknown key", R"({"step":"move","index":1,"count":5,"instruction":"i","target":"north","done":false,"hint":"h"})", true);
        addDecodeRow(t, "target as number", R"({"step":"move","index":1,"count":5,"instruction":"i","target":3,"done":false})", false);
        addDecodeRow(t, "no instruction", R"({"step":"move","index":1,"count":5,"done":false})", false);
        // A fractional number is rejected where an integer index is expected.
        addDecodeRow(t, "index fractional", R"({"step":"move","index":1.5,"count":5,"instruction":"i","done":false})", false);
        addDecodeRow(t, "done as string", R"({"step":"move","index":1,"count":5,"instruction":"i","done":"no"})", false);
    }
    void decode()
    {
        // The keys must match the type names used in decode_data exactly, or the row finds no
        // decoder.
        checkDecodeRow({
            {QStringLiteral("CharacterQuests"), decoderOf<CharacterQuests>()},
            {QStringLiteral("CharacterAchievements"), decoderOf<CharacterAchievements>()},
            {QStringLiteral("DailyObjective"), decoderOf<DailyObjective>()},
            {QStringLiteral("TutorialStep"), decoderOf<TutorialStep>()},
        });
    }

    void tutorialTarget()
    {
        const auto without = decodeJson<TutorialStep>(R"({"step":"s","index":1,"count":2,"instruction":"i","done":false})");
        const auto withNull = decodeJson<TutorialStep>(R"({"step":"s","index":1,"count":2,"instruction":"i","target":null,"done":false})");
        const auto with = decodeJson<TutorialStep>(R"({"step":"s","index":1,"count":2,"instruction":"i","target":"north","done":false})");
        QVERIFY(without && withNull && with);
        QVERIFY(!without->target);
        // Absent and null targets decode to equal records.
        QCOMPARE(*without, *withNull);
        QCOMPARE(with->target, QStringLiteral("north"));
        // A set target makes the records unequal, so equality takes the target into account.
        QVERIFY(!(*with == *without));
    }

    void encoding()
    {
        const CharacterQuests quests {{quest(QStringLiteral("Lost Ring"), QStringLiteral("ongoing"))}};
        const QJsonObject entry = quests.toJson().value(QStringLiteral("active")).toArray().first().toObject();
        // QJsonObject keeps its keys sorted, so this checks the exact set of written keys in
        // alphabetical order, not the order of writing.
        QCOMPARE(entry.keys(), QStringList({"description", "name", "state"}));
        const DailyObjective daily {3, QStringLiteral("o"), true};
        QCOMPARE(DailyObjective::fromJson(daily.toJson()), daily);
        const Achievement achievement {QStringLiteral("a"), QStringLiteral("n"), QStringLiteral("d"), true};
        // Unlocked is written as a JSON bool, which the decoder needs because it rejects 1 and
        // "true".
        QCOMPARE(achievement.toJson().value(QStringLiteral("unlocked")), QJsonValue(true));
    }

    void questIdentity()
    {
        // The id joins name and state with '|', and the description takes no part in it.
        QCOMPARE(quest(QStringLiteral("Lost Ring"), QStringLiteral("ongoing")).id(), QStringLiteral("Lost Ring|ongoing"));
        QCOMPARE(quest(QStringLiteral("a"), QStringLiteral("ongoing"), QStringLiteral("one")).id(),
                 quest(QStringLiteral("a"), QStringLiteral("ongoing"), QStringLiteral("two")).id());
        // The same name in another state gives a different id.
        QVERIFY(quest(QStringLiteral("a"), QStringLiteral("ongoing")).id() != quest(QStringLiteral("a"), QStringLiteral("complete")).id());
    }

    void ongoingAndFinished_data()
    {
        QTest::addColumn<QList<QuestEntry>>("active");
        QTest::addColumn<QStringList>("ongoing");
        QTest::addColumn<QStringList>("finished");
        QTest::addRow("empty") << QList<QuestEntry> {} << QStringList {} << QStringList {};
        // Only the exact state "ongoing" counts as ongoing; every other state, including
        // "complete" and "failed", is finished, and both lists keep the input order.
        QTest::addRow("mixed, order kept")
            << QList<QuestEntry> {quest("a", "ongoing"), quest("b", "complete"), quest("c", "ongoing"), quest("d", "failed")}
            << QStringList({"a", "c"}) << QStringList({"b", "d"});
        // "Ongoing", "ongoing " with a trailing space and the empty state all land in finished, so
        // there is no case folding or trimming.
        QTest::addRow("case and blanks matter")
            << QList<QuestEntry> {quest("a", "Ongoing"), quest("b", "ongoing "), quest("c", "")}
            << QStringList {} << QStringList({"a", "b", "c"});
    }
    void ongoingAndFinished()
    {
        QFETCH(QList<QuestEntry>, active);
        QFETCH(QStringList, ongoing);
        QFETCH(QStringList, finished);
        const CharacterQuests quests {active};
        QCOMPARE(names(quests.ongoingQuests()), ongoing);
        QCOMPARE(names(quests.finishedQuests()), finished);
    }

    void unlockedCount()
    {
        auto a = [](bool unlocked) { return Achievement {QStringLiteral("i"), QStringLiteral("n"), QStringLiteral("d"), unlocked}; };
        // A default-constructed record has no achievements and counts 0.
        QCOMPARE(CharacterAchievements {}.unlockedCount(), 0);
        QCOMPARE((CharacterAchievements {{a(false), a(false)}}).unlockedCount(), 0);
        QCOMPARE((CharacterAchievements {{a(true), a(false), a(true)}}).unlockedCount(), 2);
    }
};

QTEST_GUILESS_MAIN(TestQuestRecords)
#include "TestQuestRecords.moc"

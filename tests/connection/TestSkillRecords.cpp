/*
 * Tests the skill records: decoding and defaults for the skill list, single skill entries and
 * level-up data, the fields encoding writes, entry identity, grouping skills by category, and the
 * set of known spell names. One helper builds an entry from category, name and percent. Another
 * flattens grouped results into strings, so each grouping row can state the expected order
 * compactly.
 */
#include "connection/SkillRecords.h"

#include "RecordTestKit.h"

#include <QTest>

namespace {
// Only category, name and percent are set. Every other field keeps its default.
SkillEntry entry(const QString& category, const QString& name, qint64 percent)
{
    SkillEntry e;
    e.category = category;
    e.name = name;
    e.percent = percent;
    return e;
}

// "category: name percent, ..." per group, one string per group.
QStringList describe(const QList<SkillGroup>& groups)
{
    // One string per group, with names and percents joined without a separator. For example, a
    // "skill" group holding d at 90 and b at 75 gives "skill:d90,b75".
    QStringList out;
    for (const SkillGroup& g : groups) {
        QStringList names;
        for (const SkillEntry& e : g.entries)
            names << e.name + QString::number(e.percent);
        out << g.category + u':' + names.join(u',');
    }
    return out;
}
} // namespace

class TestSkillRecords final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void decode_data()
    {
        addDecodeColumns();
        const char* s = "CharacterSkills";
        // Every field of the skill list is optional, so an empty object decodes.
        addDecodeRow(s, "empty object", "{}", true);
        addDecodeRow(s, "all null", R"({"skillPoints":null,"abilityPoints":null,"hasSpellData":null,"skills":null})", true);
        addDecodeRow(s, "full", R"({"skillPoints":3,"abilityPoints":1,"hasSpellData":true,"skills":[{"name":"kick","percent":40,"rating":"fair","category":"skill","canPractice":true,"command":"kick","target":"enemy","when":"fighting"}]})", true);
        addDecodeRow(s, "unknown key", R"({"trains":4})", true);
        addDecodeRow(s, "hasSpellData as 1", R"({"hasSpellData":1})", false);
        addDecodeRow(s, "skillPoints as string", R"({"skillPoints":"3"})", false);
        addDecodeRow(s, "skills as object", R"({"skills":{}})", false);
        // The empty first entry is valid on its own, but the second entry's string percent fails
        // the whole list.
        addDecodeRow(s, "one bad entry", R"({"skills":[{},{"percent":"50"}]})", false);

        const char* e = "SkillEntry";
        addDecodeRow(e, "empty object", "{}", true);
        // Null is accepted for each of these keys: the defaulted ones fall back to their defaults
        // and the optional ones stay unset.
        addDecodeRow(e, "null optionals and defaults", R"({"name":null,"category":null,"command":null,"target":null,"when":null})", true);
        addDecodeRow(e, "canPractice as 1", R"({"canPractice":1})", false);
        addDecodeRow(e, "percent as string", R"({"percent":"50"})", false);
        addDecodeRow(e, "command as number", R"({"command":5})", false);
        addDecodeRow(e, "not an object", "[]", false);

        const char* l = "LevelUpData";
        // level is the only required key. The point counts default and unknown keys such as bonus
        // are ignored.
        addDecodeRow(l, "level only", R"({"level":6})", true);
        addDecodeRow(l, "all keys", R"({"level":6,"skillPoints":2,"abilityPoints":1,"bonus":"x"})", true);
        addDecodeRow(l, "null defaults", R"({"level":6,"skillPoints":null,"abilityPoints":null})", true);
        addDecodeRow(l, "no level", R"({"skillPoints":2})", false);
        addDecodeRow(l, "level null", R"({"level":null})", false);
        addDecodeRow(l, "level as string", R"({"level":"6"})", false);
        addDecodeRow(l, "abilityPoints as bool", R"({"level":6,"abilityPoints":false})", false);
    }
    void decode()
    {
        checkDecodeRow({
            {QStringLiteral("CharacterSkills"), decoderOf<CharacterSkills>()},
            {QStringLiteral("SkillEntry"), decoderOf<SkillEntry>()},
            {QStringLiteral("LevelUpData"), decoderOf<LevelUpData>()},
        });
    }

    void defaults()
    {
        const auto skills = decodeJson<CharacterSkills>("{}");
        QVERIFY(skills);
        QCOMPARE(skills->skillPoints, 0);
        QCOMPARE(skills->abilityPoints, 0);
        QVERIFY(!skills->hasSpellData);
        QVERIFY(skills->skills.isEmpty());
        QVERIFY(skills->groupedByCategory().isEmpty());
        // Without spell data there is no spell set at all, as opposed to an empty one.
        QVERIFY(!skills->knownSpellNames());

        const auto e = decodeJson<SkillEntry>(R"({"category":null})");
        QVERIFY(e);
        QCOMPARE(e->name, QString());
        QCOMPARE(e->percent, 0);
        QCOMPARE(e->rating, QString());
        // A null category falls back to "skill" rather than to an empty string.
        QCOMPARE(e->category, QStringLiteral("skill"));
        QVERIFY(!e->canPractice);
        QVERIFY(!e->command && !e->target && !e->when);
        // The id joins category and name with a bar, so an empty name leaves a trailing bar.
        QCOMPARE(e->id(), QStringLiteral("skill|"));

        const auto level = decodeJson<LevelUpData>(R"({"level":6})");
        // Both point counts default to 0 when only level is sent.
        QCOMPARE(*level, (LevelUpData {6, 0, 0}));
    }

    void encoding()
    {
        // Defaulted fields are always written; optional ones only with a value.
        const QJsonObject json = SkillEntry {}.toJson();
        // The five defaulted fields are name, percent, rating, category and canPractice. The
        // optional command, target and when are left out.
        QCOMPARE(json.size(), 5);
        QCOMPARE(json.value(QStringLiteral("category")).toString(), QStringLiteral("skill"));
        QVERIFY(!json.contains(QStringLiteral("command")));
        // All four list fields are written even at their defaults, and likewise all three level-up
        // fields below.
        QCOMPARE(CharacterSkills {}.toJson().size(), 4);
        QCOMPARE(LevelUpData {}.toJson().size(), 3);
    }

    void identity()
    {
        QCOMPARE(entry(QStringLiteral("spell"), QStringLiteral("magic missile"), 10).id(), QStringLiteral("spell|magic missile"));
        // Percent is not part of the id, so the same skill at different percents shares one id.
        QCOMPARE(entry(QStringLiteral("spell"), QStringLiteral("a"), 10).id(), entry(QStringLiteral("spell"), QStringLiteral("a"), 90).id());
    }

    void groupedByCategory_data()
    {
        QTest::addColumn<QList<SkillEntry>>("skills");
        QTest::addColumn<QStringList>("expected");
        // Groups are ordered by comparing category strings code point by code point.
        QTest::addRow("categories ascending")
            << QList<SkillEntry> {entry("spell", "fireball", 50), entry("ability", "sneak", 20), entry("weapon", "sword", 30)}
            << QStringList({"ability:sneak20", "spell:fireball50", "weapon:sword30"});
        // Comparison is case-sensitive and uppercase sorts before lowercase, so "Skill" forms its
        // own group ahead of "ability".
        QTest::addRow("capital Skill apart, first")
            << QList<SkillEntry> {entry("skill", "kick", 10), entry("Skill", "bash", 20), entry("ability", "hide", 5)}
            << QStringList({"Skill:bash20", "ability:hide5", "skill:kick10"});
        // Within a group, entries are ordered by percent from high to low, and entries with equal
        // percents keep their input order (a before c).
        QTest::addRow("percent descending, ties stable")
            << QList<SkillEntry> {entry("skill", "a", 40), entry("skill", "b", 75), entry("skill", "c", 40), entry("skill", "d", 90)}
            << QStringList({"skill:d90,b75,a40,c40"});
        QTest::addRow("interleaved categories")
            << QList<SkillEntry> {entry("spell", "x", 1), entry("skill", "y", 2), entry("spell", "z", 3)}
            << QStringList({"skill:y2", "spell:z3,x1"});
        // Categories are not trimmed, so "spell " is a separate group and sorts after "spell".
        QTest::addRow("no trimming") << QList<SkillEntry> {entry("spell ", "x", 1), entry("spell", "y", 2)}
                                     << QStringList({"spell:y2", "spell :x1"});
        // é is above every ASCII letter in code point order, so it comes after both Zorn and
        // zauber.
        QTest::addRow("code point order beyond ASCII")
            << QList<SkillEntry> {entry("zauber", "a", 1), entry("\u00e9lan", "b", 1), entry("Zorn", "c", 1)}
            << QStringList({"Zorn:c1", "zauber:a1", "\u00e9lan:b1"});
    }
    void groupedByCategory()
    {
        QFETCH(QList<SkillEntry>, skills);
        QFETCH(QStringList, expected);
        CharacterSkills s;
        s.skills = skills;
        QCOMPARE(describe(s.groupedByCategory()), expected);
    }

    void knownSpellNames_data()
    {
        QTest::addColumn<bool>("hasSpellData");
        QTest::addColumn<QList<SkillEntry>>("skills");
        QTest::addColumn<std::optional<QStringList>>("expected"); // sorted
        // Only the exact category "spell" counts, so "Spell" shield and the kick skill are
        // excluded. Names are lowercased, so Fireball and FIREBALL merge into one. light at 1 is
        // dropped while heal at 2 is kept.
        const QList<SkillEntry> spells = {entry("spell", "Fireball", 50), entry("spell", "light", 1),
                                          entry("spell", "heal", 2), entry("Spell", "shield", 90),
                                          entry("skill", "kick", 80), entry("spell", "FIREBALL", 60)};
        QTest::addRow("with spell data") << true << spells << std::optional<QStringList>({"fireball", "heal"});
        QTest::addRow("without spell data") << false << spells << std::optional<QStringList>();
        QTest::addRow("spell data, no spells") << true << QList<SkillEntry> {entry("skill", "kick", 80)}
                                               << std::optional<QStringList>(QStringList {});
        // A negative percent does not make a spell known.
        QTest::addRow("negative percent") << true << QList<SkillEntry> {entry("spell", "curse", -5)}
                                          << std::optional<QStringList>(QStringList {});
    }
    void knownSpellNames()
    {
        QFETCH(bool, hasSpellData);
        QFETCH(QList<SkillEntry>, skills);
        QFETCH(std::optional<QStringList>, expected);
        CharacterSkills s;
        s.hasSpellData = hasSpellData;
        s.skills = skills;
        const std::optional<QSet<QString>> known = s.knownSpellNames();
        // Comparing has_value first keeps an absent result apart from an empty set.
        QCOMPARE(known.has_value(), expected.has_value());
        if (known) {
            // A QSet has no order, so its values are sorted before comparing with the expected
            // lists, which are written sorted.
            QStringList names = known->values();
            names.sort();
            QCOMPARE(names, *expected);
        }
    }
};

// The records need no windowing, so the test runs without a GUI application object.
QTEST_GUILESS_MAIN(TestSkillRecords)
#include "TestSkillRecords.moc"

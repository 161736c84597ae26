/*
 * Checks the pure rule functions behind the Score, Skills and crafting screens, passing plain
 * values in and comparing the text, fractions, tints, symbols and commands that come out. Score
 * tests build groups from sample character records and read them back through small helpers that
 * flatten group titles and row labels or find a group by title. Crafting tests build recipes from
 * one helper that fills fixed fields and varies only the known, craftable, needs and skill inputs.
 */
#include "ui/character/CraftingRules.h"

#include "StatRecords.h"
#include "ui/character/ScoreRules.h"
#include "ui/character/SkillRules.h"
#include "ui/kit/StandardColor.h"
#include "ui/kit/Theme.h"

#include <QTest>

namespace {

// Group titles in order, so tests can compare the whole group sequence at once.
QStringList titles(const QList<ScoreRules::Group>& groups)
{
    QStringList out;
    for (const ScoreRules::Group& group : groups)
        out << group.title;
    return out;
}

// Falls back to the value when a row has no label, as the "ready" row does, so such rows still
// appear in the list.
QStringList labels(const ScoreRules::Group& group)
{
    QStringList out;
    for (const ScoreRules::Row& row : group.rows)
        out << (row.label.isEmpty() ? row.value : row.label);
    return out;
}

// Returns the first group with that title; qFatal ends the run when none matches, so a missing
// group cannot reach a comparison.
const ScoreRules::Group& groupTitled(const QList<ScoreRules::Group>& groups, const QString& title)
{
    for (const ScoreRules::Group& group : groups) {
        if (group.title == title)
            return group;
    }
    qFatal("no group %s", qPrintable(title));
}

// Id, name and quality are fixed; needs and skill default to a typical pair so each test can blank
// one or both.
CraftRecipe recipe(bool known, bool canCraft, const QString& needs = QStringLiteral("iron bar x2"),
                   const QString& skill = QStringLiteral("smithing"))
{
    CraftRecipe out;
    out.id = QStringLiteral("iron_sword");
    out.name = QStringLiteral("iron sword");
    out.needs = needs;
    out.skill = skill;
    out.quality = QStringLiteral("fine");
    out.known = known;
    out.canCraft = canCraft;
    return out;
}

} // namespace

// The decisions of the Score, Skills and crafting screens, without widgets.
class TestCharacterRules final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void pointsText_data();
    void pointsText();
    void callToActionNeedsPositivePoints();
    void vitals_data();
    void vitals();
    void attributeFraction();
    void scoreGroupsAndRows();
    void scoreOptionalRows();
    void categoryTitles_data();
    void categoryTitles();
    void skillBars_data();
    void skillBars();
    void craftDetailAndName();
    void craftStatus_data();
    void craftStatus();
    void craftCommands();
};

void TestCharacterRules::pointsText_data()
{
    QTest::addColumn<qint64>("skill");
    QTest::addColumn<qint64>("ability");
    QTest::addColumn<QString>("text");
    // Each part is singular or plural by its count, and the parts are joined by " + ". Counts of
    // zero or below are dropped, so with nothing to spend two spaces are left between "have" and
    // "to".
    QTest::newRow("one skill") << qint64(1) << qint64(0) << "You have 1 skill point to spend";
    QTest::newRow("both plural") << qint64(3) << qint64(2) << "You have 3 skill points + 2 ability points to spend";
    QTest::newRow("one ability") << qint64(0) << qint64(1) << "You have 1 ability point to spend";
    QTest::newRow("mixed") << qint64(2) << qint64(1) << "You have 2 skill points + 1 ability point to spend";
    QTest::newRow("negative skill left out") << qint64(-4) << qint64(2) << "You have 2 ability points to spend";
    QTest::newRow("none") << qint64(0) << qint64(0) << "You have  to spend";
}

void TestCharacterRules::pointsText()
{
    QFETCH(qint64, skill);
    QFETCH(qint64, ability);
    QFETCH(QString, text);
    QCOMPARE(ScoreRules::pointsToSpendText(skill, ability), text);
}

void TestCharacterRules::callToActionNeedsPositivePoints()
{
    // True only when at least one value is present and above zero; absent and negative values both
    // count as nothing.
    QVERIFY(!ScoreRules::showsCallToAction(std::nullopt, 0));
    QVERIFY(!ScoreRules::showsCallToAction(-3, -1));
    QVERIFY(!ScoreRules::showsCallToAction(std::nullopt, std::nullopt));
    QVERIFY(ScoreRules::showsCallToAction(2, std::nullopt));
    QVERIFY(ScoreRules::showsCallToAction(std::nullopt, 1));
}

void TestCharacterRules::vitals_data()
{
    QTest::addColumn<qint64>("current");
    QTest::addColumn<qint64>("maximum");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("fraction");
    QTest::newRow("part") << qint64(45) << qint64(60) << "45/60" << 0.75;
    // Text caps the current value at a positive maximum (70 of 60 reads "60/60"), but leaves both
    // numbers raw when the maximum is zero or negative. The fraction is 0 in those cases and for a
    // negative current value.
    QTest::newRow("over the maximum") << qint64(70) << qint64(60) << "60/60" << 1.0;
    QTest::newRow("zero maximum") << qint64(70) << qint64(0) << "70/0" << 0.0;
    QTest::newRow("negative maximum") << qint64(5) << qint64(-10) << "5/-10" << 0.0;
    QTest::newRow("negative value") << qint64(-5) << qint64(60) << "-5/60" << 0.0;
    // Both values at the qint64 maximum must still give exactly 1.0.
    QTest::newRow("extremes") << std::numeric_limits<qint64>::max() << std::numeric_limits<qint64>::max()
                              << "9223372036854775807/9223372036854775807" << 1.0;
}

void TestCharacterRules::vitals()
{
    QFETCH(qint64, current);
    QFETCH(qint64, maximum);
    QFETCH(QString, text);
    QFETCH(double, fraction);
    QCOMPARE(ScoreRules::vitalText(current, maximum), text);
    QCOMPARE(ScoreRules::vitalFraction(current, maximum), fraction);
}

void TestCharacterRules::attributeFraction()
{
    // 40 gives 0.4, so the scale is out of 100, clamped to the range 0 to 1.
    QCOMPARE(ScoreRules::attributeFraction(130), 1.0);
    QCOMPARE(ScoreRules::attributeFraction(40), 0.4);
    QCOMPARE(ScoreRules::attributeFraction(-20), 0.0);
}

void TestCharacterRules::scoreGroupsAndRows()
{
    CharacterScore score = sampleScore();
    // Strength, first of the seven values, is 130, which tests that the row text stays raw while
    // its fraction is capped at 1.0.
    score.attributes = CharacterAttributes {130, 12, 14, 9, 16, 11, 8};
    // A wealth string is passed, so a Wealth group appears between Level and Vitals.
    const QList<ScoreRules::Group> groups = ScoreRules::groups(score, QStringLiteral("12 gold"));
    QCOMPARE(titles(groups), (QStringList {"Identity", "Level", "Wealth", "Vitals", "Attributes", "Status"}));

    const ScoreRules::Group& identity = groupTitled(groups, "Identity");
    QCOMPARE(labels(identity), (QStringList {"Name", "Title", "Race", "Gender", "Alignment"}));
    QCOMPARE(identity.rows[2].value, "Half Elf");
    QCOMPARE(identity.rows[4].value, "Evil (-500)");
    QCOMPARE(labels(groupTitled(groups, "Level")), (QStringList {"Level", "Experience", "To next level"}));
    QCOMPARE(groupTitled(groups, "Wealth").rows[0].identifier, "score_purse");

    const ScoreRules::Group& vitals = groupTitled(groups, "Vitals");
    QCOMPARE(labels(vitals), (QStringList {"HP", "Mana", "End"}));
    // Each vital row carries its own theme tint, in the order HP, mana, endurance.
    QCOMPARE(vitals.rows[0].tint, Theme::health());
    QCOMPARE(vitals.rows[1].tint, Theme::mana());
    QCOMPARE(vitals.rows[2].tint, Theme::positive());

    const ScoreRules::Group& attributes = groupTitled(groups, "Attributes");
    QCOMPARE(attributes.rows.size(), 7);
    QCOMPARE(attributes.rows[0].identifier, "attr_strength");
    QCOMPARE(attributes.rows[0].value, "130");
    QCOMPARE(attributes.rows[0].fraction, 1.0);
    QCOMPARE(attributes.rows[4].identifier, "attr_brains");
    QCOMPARE(attributes.rows[6].identifier, "attr_divine");

    const ScoreRules::Group& status = groupTitled(groups, "Status");
    QCOMPARE(labels(status), (QStringList {"Age", "Position", "Playing time"}));
    QCOMPARE(status.rows[0].value, "1 years");
    QCOMPARE(status.rows[1].value, "Standing");
    QCOMPARE(status.rows[2].value, "3 days");
}

void TestCharacterRules::scoreOptionalRows()
{
    CharacterScore score = sampleScore();
    // expToLevel at 0 turns the last Level row into a gold "ready" row with no label. Deaths and
    // flags add rows to Status, the flags joined by ", ".
    score.expToLevel = 0;
    score.deaths = 0;
    score.flags = {QStringLiteral("poisoned"), QStringLiteral("blind")};
    // No wealth string here, so the Wealth group is left out, as is Attributes.
    QList<ScoreRules::Group> groups = ScoreRules::groups(score, std::nullopt);
    QCOMPARE(titles(groups), (QStringList {"Identity", "Level", "Vitals", "Status"}));
    const ScoreRules::Row ready = groupTitled(groups, "Level").rows.last();
    QCOMPARE(ready.kind, ScoreRules::RowKind::ready);
    QCOMPARE(ready.value, "Ready to advance!");
    QCOMPARE(ready.tint, Theme::gold());
    QCOMPARE(labels(groupTitled(groups, "Level")), (QStringList {"Level", "Experience", "Ready to advance!"}));
    const ScoreRules::Group& status = groupTitled(groups, "Status");
    QCOMPARE(labels(status), (QStringList {"Age", "Position", "Playing time", "Deaths", "Conditions"}));
    QCOMPARE(status.rows[3].value, "0");
    QCOMPARE(status.rows[3].identifier, "score_deaths");
    QCOMPARE(status.rows[4].value, "poisoned, blind");

    score.expToLevel = 1;
    // An empty but present string still yields a Wealth group, so the group depends on the
    // optional holding a value, not on the text.
    groups = ScoreRules::groups(score, QString());
    QCOMPARE(titles(groups), (QStringList {"Identity", "Level", "Wealth", "Vitals", "Status"}));
    QCOMPARE(groupTitled(groups, "Level").rows.last().value, "1");
    // A negative experience count counts as ready too.
    score.expToLevel = -3;
    QCOMPARE(ScoreRules::groups(score, std::nullopt)[1].rows.last().kind, ScoreRules::RowKind::ready);
}

void TestCharacterRules::categoryTitles_data()
{
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("title");
    // The four lower-case keys map to fixed titles. Any other word is title-cased word by word,
    // and the match is case-sensitive, so "Spell" is not treated as "spell".
    QTest::newRow("skill") << "skill" << "Skills";
    QTest::newRow("spell") << "spell" << "Spells";
    QTest::newRow("weapon") << "weapon" << "Weapon Proficiencies";
    QTest::newRow("ability") << "ability" << "Abilities";
    QTest::newRow("other") << "bardic" << "Bardic";
    QTest::newRow("capital Spell is not spell") << "Spell" << "Spell";
    QTest::newRow("words") << "dark ARTS" << "Dark Arts";
}

void TestCharacterRules::categoryTitles()
{
    QFETCH(QString, category);
    QFETCH(QString, title);
    QCOMPARE(SkillRules::categoryTitle(category), title);
}

void TestCharacterRules::skillBars_data()
{
    QTest::addColumn<qint64>("percent");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("fraction");
    QTest::addColumn<QColor>("tint");
    // The text stays raw while the fraction is capped to the range 0 to 1. The tint is gold from
    // 100 up, positive from 50 to 99 and mana below 50.
    QTest::newRow("full") << qint64(100) << "100%" << 1.0 << Theme::gold();
    QTest::newRow("over") << qint64(150) << "150%" << 1.0 << Theme::gold();
    QTest::newRow("99") << qint64(99) << "99%" << 0.99 << Theme::positive();
    QTest::newRow("50") << qint64(50) << "50%" << 0.5 << Theme::positive();
    QTest::newRow("49") << qint64(49) << "49%" << 0.49 << Theme::mana();
    QTest::newRow("negative") << qint64(-5) << "-5%" << 0.0 << Theme::mana();
}

void TestCharacterRules::skillBars()
{
    QFETCH(qint64, percent);
    QFETCH(QString, text);
    QFETCH(double, fraction);
    QFETCH(QColor, tint);
    QCOMPARE(SkillRules::percentText(percent), text);
    QCOMPARE(SkillRules::barFraction(percent), fraction);
    QCOMPARE(SkillRules::barTint(percent), tint);
}

void TestCharacterRules::craftDetailAndName()
{
    // Needs and skill are joined by a spaced middle dot, and an empty part is dropped with its
    // separator.
    QCOMPARE(CraftingRules::detailLine(recipe(true, true)), "iron bar x2  ·  smithing");
    QCOMPARE(CraftingRules::detailLine(recipe(true, true, QString())), "smithing");
    QCOMPARE(CraftingRules::detailLine(recipe(true, true, "ore", QString())), "ore");
    QCOMPARE(CraftingRules::detailLine(recipe(true, true, QString(), QString())), "");
    // Only the first character is upper-cased, a non-ASCII letter included, and the rest is left
    // as given.
    QCOMPARE(CraftingRules::displayName("iron sword"), "Iron sword");
    QCOMPARE(CraftingRules::displayName("élan BLADE"), "Élan BLADE");
    QCOMPARE(CraftingRules::displayName(""), "");
}

void TestCharacterRules::craftStatus_data()
{
    QTest::addColumn<bool>("known");
    QTest::addColumn<bool>("canCraft");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("symbol");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("ready") << true << true << "Quality: fine" << "sparkles" << StandardColor::green();
    QTest::newRow("missing") << true << false << "Missing materials" << "shippingbox" << Theme::textSecondary();
    QTest::newRow("unknown") << false << false << "Not learned — find its recipe" << "lock.fill"
                             << StandardColor::orange();
    // An unlearned recipe shows the locked status even when the server says it can be crafted.
    QTest::newRow("unknown yet craftable") << false << true << "Not learned — find its recipe" << "lock.fill"
                                           << StandardColor::orange();
}

void TestCharacterRules::craftStatus()
{
    QFETCH(bool, known);
    QFETCH(bool, canCraft);
    QFETCH(QString, text);
    QFETCH(QString, symbol);
    QFETCH(QColor, colour);
    const CraftRecipe r = recipe(known, canCraft);
    QCOMPARE(CraftingRules::status(r), (CraftingRules::Status {text, symbol, colour}));
    // The button follows the server's verdict alone.
    QCOMPARE(CraftingRules::canCraft(r), canCraft);
}

void TestCharacterRules::craftCommands()
{
    // A recipe yields the craft command with its id followed by a "crafting" line; an id of only
    // spaces yields no commands at all.
    QCOMPARE(CraftingRules::commands(recipe(true, true)), (QStringList {"craft iron_sword", "crafting"}));
    CraftRecipe nameless = recipe(true, true);
    nameless.id = QStringLiteral("  ");
    QVERIFY(CraftingRules::commands(nameless).isEmpty());
}

QTEST_MAIN(TestCharacterRules)
#include "TestCharacterRules.moc"

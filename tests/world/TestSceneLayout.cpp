/*
 * Tests SceneLayout's helpers: hashing names to fractions, size classes, grouping NPCs into stacks
 * under a limit and a focus, counting hidden NPCs and assigning label lanes. It also tests
 * SceneNPC matching and SceneSlot's slot positions and transition offsets. Helpers build SceneNPC
 * values with a default keyword, print stacks as id and count, and compare slot lists within 1e-9
 * so that sums such as 0.15 + 0.0875 * i still match.
 */
#include "world/SceneLayout.h"
#include "world/SceneSlot.h"

#include <QTest>

#include <cmath>
#include <limits>

namespace {
// Lists of different sizes never match; otherwise each x and y must agree within 1e-9.
bool sameSlots(const QList<SceneSlot>& actual, const QList<SceneSlot>& expected)
{
    if (actual.size() != expected.size())
        return false;
    for (qsizetype i = 0; i < actual.size(); ++i) {
        if (std::abs(actual[i].x - expected[i].x) > 1e-9 || std::abs(actual[i].y - expected[i].y) > 1e-9)
            return false;
    }
    return true;
}

SceneNPC npc(const QString& id, const QString& title,
             SceneNPC::TransitionState state = SceneNPC::TransitionState::present(), const QString& keyword = {})
{
    SceneNPC figure;
    figure.id = id;
    // Without an explicit keyword the lower-cased title is used, so npc("r1", "A Rat") gets the
    // keyword "a rat".
    figure.keyword = keyword.isEmpty() ? title.toLower() : keyword;
    figure.title = title;
    figure.transitionState = state;
    return figure;
}

// "id×count" per stack.
QStringList describeStacks(const QList<NPCStack>& stacks)
{
    QStringList out;
    for (const NPCStack& stack : stacks)
        out << QStringLiteral("%1x%2").arg(stack.id()).arg(stack.count);
    return out;
}

QString describe(const QList<SceneSlot>& layout)
{
    QStringList parts;
    for (const SceneSlot& s : layout)
        parts << QStringLiteral("(%1, %2)").arg(s.x).arg(s.y);
    return parts.join(QStringLiteral(" "));
}
} // namespace

class TestSceneLayout final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void stableFraction_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("expected");
        // An empty string maps to exactly 0.0.
        QTest::addRow("empty text") << QString() << 0.0;
        QTest::addRow("abc") << QStringLiteral("abc") << 0.433931;
    }

    void stableFraction()
    {
        QFETCH(QString, text);
        QFETCH(double, expected);
        QCOMPARE(SceneLayout::stableFraction(text), expected);
    }

    // Each value must lie in [0, 1) and be equal for a separately built copy of the string, so it
    // depends only on the text; the names include non-ASCII letters and spaces.
    void stableFractionIsInRangeAndRepeatable()
    {
        for (const QString& name : {QStringLiteral("guard"), QStringLiteral("Ælfric"), QStringLiteral("a b c")}) {
            const double value = SceneLayout::stableFraction(name);
            QVERIFY(value >= 0 && value < 1);
            QCOMPARE(SceneLayout::stableFraction(QString(name)), value);
        }
        // Changing the last character changes the result.
        QVERIFY(SceneLayout::stableFraction(QStringLiteral("abd")) != SceneLayout::stableFraction(QStringLiteral("abc")));
    }

    // Expected classes run from 0 to 3: duck and rat give 0, goblin and wolf 1, bear, ogre and cow
    // 3, and names with no listed word 2. Titles are split at anything that is not a letter, so a
    // hyphen, "!" or a digit ends a word, and case is ignored. The last listed title word decides,
    // and the keyword counts only when no title word is listed.
    void sizeClass_data()
    {
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("expected");
        QTest::addRow("later title word decides: giant rat") << "rat" << "a giant rat" << 0;
        QTest::addRow("later title word decides: rat ogre") << "ogre" << "the Rat Ogre" << 3;
        QTest::addRow("goblin warrior is medium") << "warrior" << "a goblin warrior" << 1;
        QTest::addRow("hyphen splits half-ogre") << "brute" << "a half-ogre" << 3;
        QTest::addRow("keyword decides without a title word") << "cow" << "Bessie" << 3;
        QTest::addRow("title words come before the keyword") << "rat" << "a big bear" << 3;
        QTest::addRow("no listed word") << "guard" << "the town guard" << 2;
        QTest::addRow("case and punctuation") << "x" << "THE DUCK!" << 0;
        QTest::addRow("digits cut words") << "x" << "wolf2" << 1;
        QTest::addRow("empty") << "" << "" << 2;
    }

    void sizeClass()
    {
        QFETCH(QString, keyword);
        QFETCH(QString, title);
        QFETCH(int, expected);
        QCOMPARE(SceneLayout::sizeClass(keyword, title), expected);
    }

    // NPCs group by title, ignoring case. A group forms one stack only with three or more members,
    // while two alike stay as separate stacks. Stacks keep the order of first appearance. The
    // stack id comes from a representative: a present member matching the focus (CAPT matches
    // keyword captain), otherwise the first present member, then the first one not leaving, then
    // the first one.
    void stacks_data()
    {
        using State = SceneNPC::TransitionState;
        QTest::addColumn<QList<SceneNPC>>("npcs");
        QTest::addColumn<std::optional<QString>>("focus");
        QTest::addColumn<int>("maxCount");
        QTest::addColumn<QStringList>("expected");
        const std::optional<QString> none;
        const QList<SceneNPC> threeGuards {npc("g1", "a guard"), npc("g2", "a guard"), npc("g3", "a guard")};
        QTest::addRow("three of one title: one stack") << threeGuards << none << 6 << QStringList {"g1x3"};
        QTest::addRow("two of one title: two stacks")
            << QList<SceneNPC> {npc("g1", "a guard"), npc("g2", "a guard")} << none << 6 << QStringList {"g1x1", "g2x1"};
        QTest::addRow("titles differing in case form one group")
            << QList<SceneNPC> {npc("r1", "A Rat"), npc("c", "a cat"), npc("r2", "a rat"), npc("r3", "A RAT")} << none
            << 6 << QStringList {"r1x3", "cx1"};
        QTest::addRow("representative: first present")
            << QList<SceneNPC> {npc("g1", "guard", State::entering(Direction::north)),
                                npc("g2", "guard", State::leaving(Direction::south)), npc("g3", "guard")}
            << none << 6 << QStringList {"g3x3"};
        QTest::addRow("representative: first not leaving")
            << QList<SceneNPC> {npc("g1", "guard", State::leaving(Direction::south)),
                                npc("g2", "guard", State::entering(Direction::north)),
                                npc("g3", "guard", State::entering(Direction::east))}
            << none << 6 << QStringList {"g2x3"};
        QTest::addRow("representative: first of all leaving")
            << QList<SceneNPC> {npc("g1", "guard", State::leaving(Direction::south)),
                                npc("g2", "guard", State::leaving(Direction::north)),
                                npc("g3", "guard", State::leaving(Direction::east))}
            << none << 6 << QStringList {"g1x3"};
        QTest::addRow("representative: present member matching the focus")
            << QList<SceneNPC> {npc("g1", "guard", State::present(), "guard"),
                                npc("g2", "guard", State::present(), "captain"),
                                npc("g3", "guard", State::present(), "captain")}
            << std::optional<QString>("CAPT") << 6 << QStringList {"g2x3"};
        QList<SceneNPC> seven;
        for (int i = 1; i <= 7; ++i)
            seven.append(npc(QStringLiteral("n%1").arg(i), QStringLiteral("npc %1").arg(i)));
        // Seven single stacks with a limit of six: a focus beyond the limit takes the last kept
        // place (n7 replaces n6), while a focus already inside it leaves the first six.
        QTest::addRow("limit keeps the focus in view")
            << seven << std::optional<QString>("npc 7") << 6 << QStringList {"n1x1", "n2x1", "n3x1", "n4x1", "n5x1", "n7x1"};
        QTest::addRow("focus within the limit")
            << seven << std::optional<QString>("npc 2") << 6 << QStringList {"n1x1", "n2x1", "n3x1", "n4x1", "n5x1", "n6x1"};
        QTest::addRow("limit without focus") << seven << none << 2 << QStringList {"n1x1", "n2x1"};
        // The expected list is computed by stackNPCs itself with a limit of 7, so the row checks
        // that a limit of 0 gives the same unlimited result.
        QTest::addRow("limit 0 keeps all") << seven << none << 0 << describeStacks(SceneLayout::stackNPCs(seven, none, 7));
        QTest::addRow("no characters") << QList<SceneNPC> {} << none << 6 << QStringList {};
    }

    void stacks()
    {
        QFETCH(QList<SceneNPC>, npcs);
        QFETCH(std::optional<QString>, focus);
        QFETCH(int, maxCount);
        QFETCH(QStringList, expected);
        QCOMPARE(describeStacks(SceneLayout::stackNPCs(npcs, focus, maxCount)), expected);
    }

    // hiddenNPCCount takes the stacked members off the total and floors the result at zero: 7 - (3
    // + 1) = 3, 2 - 4 gives 0, and with no stacks all 5 are hidden. The last check sums qint64 max
    // and 1 and must still give 0.
    void hiddenCount()
    {
        const QList<NPCStack> stacks {{npc("a", "a"), 3}, {npc("b", "b"), 1}};
        QCOMPARE(SceneLayout::hiddenNPCCount(7, stacks), 3);
        QCOMPARE(SceneLayout::hiddenNPCCount(2, stacks), 0);
        QCOMPARE(SceneLayout::hiddenNPCCount(5, {}), 5);
        QCOMPARE(SceneLayout::hiddenNPCCount(5, {{npc("a", "a"), std::numeric_limits<qint64>::max()},
                                                 {npc("b", "b"), 1}}),
                 0);
    }

    void figureMatching()
    {
        // matches looks for the query inside the lower-cased keyword or title, so "guard" and
        // "cityg" match "Guard" and "The Cityguard".
        const SceneNPC guard = npc("g", "The Cityguard", SceneNPC::TransitionState::present(), "Guard");
        QVERIFY(guard.matches("guard"));
        QVERIFY(guard.matches("cityg"));
        QVERIFY(!guard.matches("Guard")); // callers lower-case the query
        QVERIFY(!guard.matches("rat"));
    }

    // assignLabelLanes gives each label a lane index so that labels that would collide sit on
    // different lanes. Extents are x ± halfWidth and need more than a 4-point gap to be clear: 100
    // and 143 with half-widths 20 leave 3 points and get lanes 0 and 1, while 145 leaves 5 and
    // shares lane 0. Labels whose ys differ by 0.12 do not collide.
    void labelLanes_data()
    {
        QTest::addColumn<QList<double>>("xs");
        QTest::addColumn<QList<double>>("halfWidths");
        QTest::addColumn<QList<double>>("ys");
        QTest::addColumn<QList<int>>("expected");
        QTest::addRow("same place: lanes 0 and 1") << QList<double> {100, 100} << QList<double> {20, 20}
                                                   << QList<double> {0.5, 0.5} << QList<int> {0, 1};
        QTest::addRow("0.12 apart in height: both lane 0")
            << QList<double> {100, 100} << QList<double> {20, 20} << QList<double> {0.5, 0.62} << QList<int> {0, 0};
        QTest::addRow("far apart in x: both lane 0")
            << QList<double> {100, 145} << QList<double> {20, 20} << QList<double> {0.5, 0.5} << QList<int> {0, 0};
        QTest::addRow("the 4-point gap counts")
            << QList<double> {100, 143} << QList<double> {20, 20} << QList<double> {0.5, 0.5} << QList<int> {0, 1};
        QTest::addRow("ordered by x, not by input")
            << QList<double> {200, 100, 150} << QList<double> {40, 40, 40} << QList<double> {0.5, 0.5, 0.5}
            << QList<int> {0, 0, 1};
        // 0 and 10 overlap and get lanes 0 and 1; 200 is clear of both and reuses lane 0.
        QTest::addRow("a freed lane is reused")
            << QList<double> {0, 10, 200} << QList<double> {20, 20, 20} << QList<double> {0.5, 0.5, 0.5}
            << QList<int> {0, 1, 0};
        // Only the first two labels, as many as the shortest list holds, are compared, yet the
        // result keeps an entry for each x, and the third gets lane 0.
        QTest::addRow("shortest list limits; the rest lane 0")
            << QList<double> {100, 100, 100} << QList<double> {20, 20} << QList<double> {0.5, 0.5, 0.5}
            << QList<int> {0, 1, 0};
        QTest::addRow("empty") << QList<double> {} << QList<double> {} << QList<double> {} << QList<int> {};
    }

    void labelLanes()
    {
        QFETCH(QList<double>, xs);
        QFETCH(QList<double>, halfWidths);
        QFETCH(QList<double>, ys);
        QFETCH(QList<int>, expected);
        QCOMPARE(SceneLayout::assignLabelLanes(xs, halfWidths, ys), expected);
    }

    // npcSlots gives no slots for zero or negative counts, and its flag picks a compact
    // arrangement, e.g. four compact slots in two rows at y 0.4 and 0.62. pcSlots spaces slots
    // 0.17 apart at y 0.7. centeredRow centres a row on 0.5 at y 0.84 with 0.16 spacing, while
    // nine slots spread evenly from 0.15 to 0.85.
    void slotLayouts_data()
    {
        QTest::addColumn<QList<SceneSlot>>("actual");
        QTest::addColumn<QList<SceneSlot>>("expected");
        QTest::addRow("npc 0") << SceneSlot::npcSlots(0, false) << QList<SceneSlot> {};
        QTest::addRow("npc -3") << SceneSlot::npcSlots(-3, true) << QList<SceneSlot> {};
        QTest::addRow("npc 1") << SceneSlot::npcSlots(1, true) << QList<SceneSlot> {{0.7, 0.5}};
        QTest::addRow("npc 2") << SceneSlot::npcSlots(2, false) << QList<SceneSlot> {{0.6, 0.46}, {0.84, 0.56}};
        QTest::addRow("npc 3 compact") << SceneSlot::npcSlots(3, true)
                                       << QList<SceneSlot> {{0.54, 0.46}, {0.66, 0.56}, {0.78, 0.46}};
        QTest::addRow("npc 5") << SceneSlot::npcSlots(5, false)
                               << QList<SceneSlot> {{0.52, 0.4}, {0.68, 0.4}, {0.84, 0.4}, {0.48, 0.62}, {0.78, 0.62}};
        QTest::addRow("npc 4 compact") << SceneSlot::npcSlots(4, true)
                                       << QList<SceneSlot> {{0.52, 0.4}, {0.78, 0.4}, {0.48, 0.62}, {0.72, 0.62}};
        QTest::addRow("pc 0") << SceneSlot::pcSlots(0) << QList<SceneSlot> {};
        QTest::addRow("pc 1") << SceneSlot::pcSlots(1) << QList<SceneSlot> {{0.62, 0.7}};
        QTest::addRow("pc 3") << SceneSlot::pcSlots(3) << QList<SceneSlot> {{0.52, 0.7}, {0.69, 0.7}, {0.86, 0.7}};
        QTest::addRow("row 0") << SceneSlot::centeredRow(0) << QList<SceneSlot> {};
        QTest::addRow("row 1") << SceneSlot::centeredRow(1) << QList<SceneSlot> {{0.5, 0.84}};
        QTest::addRow("row 3: spacing 0.16") << SceneSlot::centeredRow(3)
                                             << QList<SceneSlot> {{0.34, 0.84}, {0.5, 0.84}, {0.66, 0.84}};
        QList<SceneSlot> nine;
        for (int i = 0; i < 9; ++i)
            nine.append({0.15 + 0.0875 * i, 0.84});
        QTest::addRow("row 9: spacing 0.0875") << SceneSlot::centeredRow(9) << nine;

        const SceneSlot middle {0.4, 0.5};
        // From (0.4, 0.5), north moves y to 0.26 and west moves x to 0.26. The diagonals shift y
        // by 0.17 and move x to 0.6 eastward or 0.3 westward, while enter and exit leave the slot
        // unchanged. The clamped rows stop x at 0.72 and 0.06 and y at 0.08 and 0.92.
        const auto offset = [](const SceneSlot& slot, Direction direction) {
            return QList<SceneSlot> {SceneSlot::transitionOffset(slot, direction)};
        };
        QTest::addRow("east is clamped") << offset({0.7, 0.5}, Direction::east) << QList<SceneSlot> {{0.72, 0.5}};
        QTest::addRow("enter stays") << offset({0.7, 0.5}, Direction::enter) << QList<SceneSlot> {{0.7, 0.5}};
        QTest::addRow("exit stays") << offset(middle, Direction::exit) << QList<SceneSlot> {middle};
        QTest::addRow("north") << offset(middle, Direction::north) << QList<SceneSlot> {{0.4, 0.26}};
        QTest::addRow("up is clamped") << offset({0.4, 0.2}, Direction::up) << QList<SceneSlot> {{0.4, 0.08}};
        QTest::addRow("down is clamped") << offset({0.4, 0.8}, Direction::down) << QList<SceneSlot> {{0.4, 0.92}};
        QTest::addRow("west") << offset(middle, Direction::west) << QList<SceneSlot> {{0.26, 0.5}};
        QTest::addRow("west is clamped") << offset({0.1, 0.5}, Direction::west) << QList<SceneSlot> {{0.06, 0.5}};
        QTest::addRow("northeast") << offset(middle, Direction::northeast) << QList<SceneSlot> {{0.6, 0.33}};
        QTest::addRow("northwest") << offset(middle, Direction::northwest) << QList<SceneSlot> {{0.3, 0.33}};
        QTest::addRow("southeast") << offset(middle, Direction::southeast) << QList<SceneSlot> {{0.6, 0.67}};
        QTest::addRow("southwest") << offset(middle, Direction::southwest) << QList<SceneSlot> {{0.3, 0.67}};
    }

    void slotLayouts()
    {
        QFETCH(QList<SceneSlot>, actual);
        QFETCH(QList<SceneSlot>, expected);
        // On failure the actual slots are printed as "(x, y)" pairs so that they can be compared
        // with the row by eye.
        QVERIFY2(sameSlots(actual, expected), qPrintable(describe(actual)));
    }
};

QTEST_GUILESS_MAIN(TestSceneLayout)
#include "TestSceneLayout.moc"

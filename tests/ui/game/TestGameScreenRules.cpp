/*
 * Checks the pure layout and status rules behind the game screen: scene height, objective chip
 * choice, health tone and percent, status strip contents and order, band scrolling and the
 * connection banner. Most checks are data-driven, with one row per case and a slot that fetches
 * the columns and compares a single call. Each rule is called with plain values and no widgets, so
 * the test runs without a GUI.
 */
#include "ui/game/GameScreenRules.h"

#include <QTest>

using namespace gamescreen;
using Kind = StatusItem::Kind;

namespace {

// Builds a CharacterProgress where only the bands are required. The defaults are level 3 with 40
// of 100 XP and no streak, so a row names only the fields it is about.
CharacterProgress progress(std::optional<qint64> food, std::optional<qint64> drink, qint64 level = 3,
                           qint64 into = 40, qint64 forLevel = 100, std::optional<qint64> streak = std::nullopt)
{
    CharacterProgress p;
    p.level = level;
    p.xpIntoLevel = into;
    p.xpForLevel = forLevel;
    p.foodband = food;
    p.drinkband = drink;
    p.streak = streak;
    return p;
}

// Reduces the strip to its kinds, so one comparison checks both which items appear and their
// order.
QList<Kind> kinds(const QList<StatusItem>& items)
{
    QList<Kind> out;
    for (const StatusItem& item : items)
        out << item.kind;
    return out;
}

} // namespace

class TestGameScreenRules final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void sceneHeight_data();
    void sceneHeight();
    void objectiveChipPrecedence();
    void health_data();
    void health();
    void stripItemsAndOrder();
    void bandScroll_data();
    void bandScroll();
    void banner_data();
    void banner();
};

// Expanding the log halves the height in both rows (480 to 240, 300 to 150). A narrow area gives
// its width of 300 instead of 480. Empty and negative sizes both give 0.
void TestGameScreenRules::sceneHeight_data()
{
    QTest::addColumn<QSize>("area");
    QTest::addColumn<bool>("expanded");
    QTest::addColumn<int>("height");
    QTest::newRow("wide") << QSize(1000, 800) << false << 480;
    QTest::newRow("wide, log expanded") << QSize(1000, 800) << true << 240;
    QTest::newRow("narrow caps at the width") << QSize(300, 800) << false << 300;
    QTest::newRow("narrow, log expanded") << QSize(300, 800) << true << 150;
    QTest::newRow("empty") << QSize(0, 0) << false << 0;
    QTest::newRow("invalid size") << QSize(-5, -5) << true << 0;
}

void TestGameScreenRules::sceneHeight()
{
    QFETCH(QSize, area);
    QFETCH(bool, expanded);
    QFETCH(int, height);
    QCOMPARE(sceneMinimumHeight(area, expanded), height);
}

// A quest that is not "done" wins, so the first, finished errand is skipped for "The lost ring".
// With no quests, or only finished ones, an open daily objective shows with the calendar icon. A
// completed objective, or none at all, falls back to the plain "Quests" chip.
void TestGameScreenRules::objectiveChipPrecedence()
{
    CharacterQuests quests;
    quests.active = {{QStringLiteral("Old errand"), QStringLiteral("done"), {}},
                     {QStringLiteral("The lost ring"), QStringLiteral("ongoing"), {}}};
    const DailyObjective open {1, QStringLiteral("Slay 3 rats"), false};
    const DailyObjective done {1, QStringLiteral("Slay 3 rats"), true};
    QCOMPARE(objectiveChip(quests, open), (ObjectiveChip {"scroll", "The lost ring"}));
    QCOMPARE(objectiveChip(std::nullopt, open), (ObjectiveChip {"calendar", "Daily: Slay 3 rats"}));
    CharacterQuests finished;
    finished.active = {quests.active.first()};
    QCOMPARE(objectiveChip(finished, open), (ObjectiveChip {"calendar", "Daily: Slay 3 rats"}));
    QCOMPARE(objectiveChip(std::nullopt, done), (ObjectiveChip {"scroll", "Quests"}));
    QCOMPARE(objectiveChip(std::nullopt, std::nullopt), (ObjectiveChip {"scroll", "Quests"}));
}

// The tone thresholds are inclusive: 36/60 (exactly 0.6) is already warning and 18/60 (exactly
// 0.3) is already bad. Percents round to the nearest whole, away from zero: 61/60 gives 101.67, so
// 102; -5/60 gives -8.33, so -8; 1/200 gives 0.5, so 1; 1/300 gives 0.33, so 0. A zero maximum
// gives the good tone and 0 %.
void TestGameScreenRules::health_data()
{
    QTest::addColumn<qint64>("hp");
    QTest::addColumn<qint64>("maxHp");
    QTest::addColumn<int>("tone");
    QTest::addColumn<qint64>("percent");
    QTest::newRow("exactly 0.6 is gold") << qint64(36) << qint64(60) << int(Tone::warning) << qint64(60);
    QTest::newRow("exactly 0.3 is red") << qint64(18) << qint64(60) << int(Tone::bad) << qint64(30);
    QTest::newRow("above full") << qint64(61) << qint64(60) << int(Tone::good) << qint64(102);
    QTest::newRow("below zero") << qint64(-5) << qint64(60) << int(Tone::bad) << qint64(-8);
    QTest::newRow("half rounds away from zero") << qint64(1) << qint64(200) << int(Tone::bad) << qint64(1);
    QTest::newRow("a third of a percent") << qint64(1) << qint64(300) << int(Tone::bad) << qint64(0);
    QTest::newRow("no maximum") << qint64(5) << qint64(0) << int(Tone::good) << qint64(0);
    // The largest qint64 hp over a maximum of 1 expects exactly 1000000000000, not a value wrapped
    // by scaling to percent.
    QTest::newRow("huge values")
        << std::numeric_limits<qint64>::max() << qint64(1) << int(Tone::good) << qint64(1000000000000);
}

void TestGameScreenRules::health()
{
    QFETCH(qint64, hp);
    QFETCH(qint64, maxHp);
    QFETCH(int, tone);
    QFETCH(qint64, percent);
    QCOMPARE(int(healthTone(hp, maxHp)), tone);
    QCOMPARE(healthPercent(hp, maxHp), percent);
}

void TestGameScreenRules::stripItemsAndOrder()
{
    // The fields are hp 50 of 60 and endurance 20 of 40, as the "HP:50/60" and "EP:20/40" texts
    // confirm. Food band 2 and drink band 3 give the urgent items, and the progress has level 4
    // and a streak of 2.
    StatusInput input {50, 60, 20, 40, progress(2, 3, 4, 10, 100, 2), QStringLiteral("oskvale")};
    QList<StatusItem> items = statusItems(input);
    QCOMPARE(kinds(items), (QList<Kind> {Kind::hungerUrgent, Kind::thirstUrgent, Kind::health, Kind::endurance,
                                         Kind::level, Kind::streak, Kind::zone}));
    QCOMPARE(items.at(0).text, "Very hungry");
    QCOMPARE(items.at(1).text, "Dehydrated");
    QCOMPARE(items.at(2).text, "HP:50/60");
    QCOMPARE(items.at(3).text, "EP:20/40");
    QCOMPARE(items.at(4).text, "L4");
    QCOMPARE(items.at(5).text, "2");

    // Mild bands sit after the vitals; no maxima, no level, a streak of 1, no zone.
    input = {5, 0, 5, 0, progress(1, 1, 0, 10, 100, 1), QString()};
    items = statusItems(input);
    QCOMPARE(kinds(items), (QList<Kind> {Kind::hungerMild, Kind::thirstMild}));
    QCOMPARE(items.at(0).text, "Hungry");
    QCOMPARE(int(items.at(0).tone), int(Tone::warning));
    // The maxima stay zero here. With no food band, drink band 0 and an XP span of 0, the strip is
    // empty even though the level is 2.
    input.progress = progress(std::nullopt, 0, 2, 5, 0);
    QVERIFY(statusItems(input).isEmpty());
    // The fraction is clamped to 0..1, so 150/100 gives 1 and -3/100 gives 0.
    QCOMPARE(levelFraction(150, 100), 1.0);
    QCOMPARE(levelFraction(-3, 100), 0.0);
    QCOMPARE(levelFraction(25, 100), 0.25);
}

void TestGameScreenRules::bandScroll_data()
{
    QTest::addColumn<std::optional<qint64>>("before");
    QTest::addColumn<std::optional<qint64>>("after");
    QTest::addColumn<bool>("scrolls");
    const std::optional<qint64> none;
    // Only a rise scrolls into view. From no band, 3 scrolls while 1 does not, and losing the band
    // or keeping it never scrolls.
    QTest::newRow("1 to 2") << std::optional<qint64>(1) << std::optional<qint64>(2) << true;
    QTest::newRow("3 to 2") << std::optional<qint64>(3) << std::optional<qint64>(2) << false;
    QTest::newRow("none to 3") << none << std::optional<qint64>(3) << true;
    QTest::newRow("3 to none") << std::optional<qint64>(3) << none << false;
    QTest::newRow("none to 1") << none << std::optional<qint64>(1) << false;
    QTest::newRow("2 to 2") << std::optional<qint64>(2) << std::optional<qint64>(2) << false;
}

void TestGameScreenRules::bandScroll()
{
    QFETCH(std::optional<qint64>, before);
    QFETCH(std::optional<qint64>, after);
    QFETCH(bool, scrolls);
    QCOMPARE(bandScrollsIntoView(before, after), scrolls);
}

// Connecting and reconnecting show regardless of the error flag. A disconnect shows "lost" only
// with an error. "Back online" lasts while the recovery is under 8000 ms old: 7900 shows it and
// 8000 does not. It still shows after a quit without error.
void TestGameScreenRules::banner_data()
{
    QTest::addColumn<ConnectionStatus>("status");
    QTest::addColumn<bool>("error");
    QTest::addColumn<qint64>("recoveredAgoMs");
    QTest::addColumn<int>("banner");
    // -1 is the sentinel that banner() turns into "no recovery".
    const qint64 never = -1;
    QTest::newRow("connecting") << ConnectionStatus::connecting << true << qint64(100) << int(Banner::connecting);
    QTest::newRow("reconnecting") << ConnectionStatus::reconnecting << false << never << int(Banner::reconnecting);
    QTest::newRow("lost") << ConnectionStatus::disconnected << true << qint64(100) << int(Banner::lost);
    QTest::newRow("up") << ConnectionStatus::connected << false << never << int(Banner::none);
    QTest::newRow("recovered 7.9 s ago") << ConnectionStatus::connected << false << qint64(7900)
                                         << int(Banner::backOnline);
    QTest::newRow("recovered 8 s ago") << ConnectionStatus::connected << false << qint64(8000) << int(Banner::none);
    QTest::newRow("quit without error") << ConnectionStatus::disconnected << false << never << int(Banner::none);
    QTest::newRow("quit soon after a recovery") << ConnectionStatus::disconnected << false << qint64(2000)
                                                << int(Banner::backOnline);
}

void TestGameScreenRules::banner()
{
    QFETCH(ConnectionStatus, status);
    QFETCH(bool, error);
    QFETCH(qint64, recoveredAgoMs);
    QFETCH(int, banner);
    // A fixed UTC instant keeps each row's recovery age exact, whatever the real clock says.
    const QDateTime now(QDate(2026, 1, 1), QTime(12, 0), Qt::UTC);
    const std::optional<QDateTime> recovered =
        recoveredAgoMs < 0 ? std::nullopt : std::optional<QDateTime>(now.addMSecs(-recoveredAgoMs));
    QCOMPARE(int(chooseBanner(status, error, recovered, now)), banner);
}

QTEST_GUILESS_MAIN(TestGameScreenRules)
#include "TestGameScreenRules.moc"

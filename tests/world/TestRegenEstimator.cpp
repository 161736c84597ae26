/*
 * Checks RegenEstimator, which turns timestamped hit-point samples into a smoothed hit points per
 * second rate and predicts the time until full health. Samples come through observe, which always
 * records the latest point but changes the rate only for rises spaced within the tested limits.
 * secondsUntilFull reads that rate. The last test feeds prompts through WorldState and uses its
 * estimate as the delay of a PlannedNudge.
 */
#include "world/RegenEstimator.h"

#include "core/FakeClock.h"
#include "support/TempSettings.h"
#include "world/PlannedNudge.h"
#include "world/WorldState.h"

#include <QTest>

namespace {
// A fixed UTC start makes every sample time reproducible, and at() offsets it by whole
// milliseconds.
const QDateTime kStart(QDate(2026, 2, 1), QTime(8, 0), Qt::UTC);

QDateTime at(double seconds)
{
    return kStart.addMSecs(qRound64(seconds * 1000));
}
} // namespace

class TestRegenEstimator final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // One sample gives no rate, so no estimate is possible. A rise of 10 over 10 s gives 1.0. The
    // next rise of 10 over 5 s gives 2.0, and the expected 1.5 is the mean of the old and new
    // rates.
    void smoothsRisingSamples()
    {
        RegenEstimator regen;
        regen.observe(50, at(0));
        QCOMPARE(regen.hpPerSecond, 0.0);
        QCOMPARE(regen.secondsUntilFull(50, 100), std::nullopt);
        regen.observe(60, at(10));
        QCOMPARE(regen.hpPerSecond, 1.0);
        regen.observe(70, at(15));
        QCOMPARE(regen.hpPerSecond, 1.5);
    }

    // A gap under 1 s or over 600 s, a fall, or no change leaves the rate at zero, and both ends
    // of the range count. For example, 20 points in 1 s gives 20.0 and 60 points in 600 s gives
    // 0.1. Every row still expects lastHp and lastAt to advance.
    void samplesOutsideTheRulesOnlyMoveForward_data()
    {
        QTest::addColumn<qint64>("nextHp");
        QTest::addColumn<double>("gap");
        QTest::addColumn<double>("rate");
        QTest::addRow("half a second") << qint64(80) << 0.5 << 0.0;
        QTest::addRow("601 s") << qint64(80) << 601.0 << 0.0;
        QTest::addRow("exactly 1 s") << qint64(80) << 1.0 << 20.0;
        QTest::addRow("exactly 600 s") << qint64(120) << 600.0 << 0.1;
        QTest::addRow("a fall") << qint64(40) << 10.0 << 0.0;
        QTest::addRow("no change") << qint64(60) << 10.0 << 0.0;
    }

    void samplesOutsideTheRulesOnlyMoveForward()
    {
        QFETCH(qint64, nextHp);
        QFETCH(double, gap);
        QFETCH(double, rate);
        RegenEstimator regen;
        regen.observe(60, at(0));
        regen.observe(nextHp, at(gap));
        QCOMPARE(regen.hpPerSecond, rate);
        QCOMPARE(regen.lastHp, std::optional<qint64>(nextHp));
        QCOMPARE(regen.lastAt, std::optional<QDateTime>(at(gap)));
    }

    // The fall to 40 keeps the 1.0 rate but becomes the new base. The rise of 30 over 10 s gives
    // 3.0, which averages with 1.0 to the expected 2.0.
    void aFallKeepsTheRateAndMeasuresFromTheLowPoint()
    {
        RegenEstimator regen;
        regen.observe(50, at(0));
        regen.observe(60, at(10)); // 1.0 per second
        regen.observe(40, at(20));
        QCOMPARE(regen.hpPerSecond, 1.0);
        regen.observe(70, at(30)); // 3.0 per second from 40
        QCOMPARE(regen.hpPerSecond, 2.0);
    }

    // The difference between the two extremes does not fit in qint64, yet the test expects a
    // positive rate.
    void extremeHitPointsDoNotOverflow()
    {
        RegenEstimator regen;
        regen.observe(std::numeric_limits<qint64>::min(), at(0));
        regen.observe(std::numeric_limits<qint64>::max(), at(10));
        QVERIFY(regen.hpPerSecond > 0);
    }

    // For example, 400 missing points at 2 per second gives 200 s. Half a second is raised to the
    // 60 s floor, and 100000 s is lowered to the 43200 s cap. Full or overfull health, a zero
    // maximum or a zero rate gives no estimate.
    void timeToFullHealth_data()
    {
        QTest::addColumn<double>("rate");
        QTest::addColumn<qint64>("hp");
        QTest::addColumn<qint64>("maxHp");
        QTest::addColumn<std::optional<double>>("expected");
        QTest::addRow("plain") << 2.0 << qint64(100) << qint64(500) << std::optional<double>(200);
        QTest::addRow("raised to a minute") << 2.0 << qint64(499) << qint64(500) << std::optional<double>(60);
        QTest::addRow("lowered to twelve hours") << 0.001 << qint64(400) << qint64(500) << std::optional<double>(43200);
        QTest::addRow("full health") << 2.0 << qint64(500) << qint64(500) << std::optional<double>();
        QTest::addRow("above the maximum") << 2.0 << qint64(600) << qint64(500) << std::optional<double>();
        QTest::addRow("no maximum") << 2.0 << qint64(0) << qint64(0) << std::optional<double>();
        QTest::addRow("no rate") << 0.0 << qint64(10) << qint64(500) << std::optional<double>();
    }

    void timeToFullHealth()
    {
        QFETCH(double, rate);
        QFETCH(qint64, hp);
        QFETCH(qint64, maxHp);
        QFETCH(std::optional<double>, expected);
        RegenEstimator regen;
        regen.hpPerSecond = rate;
        QCOMPARE(regen.secondsUntilFull(hp, maxHp), expected);
    }

    // The shell's wounds reminder takes the estimate as its delay.
    void aWoundsNudgeFiresWhenHealed()
    {
        FakeScheduler scheduler;
        TempSettings settings;
        WorldState world {scheduler, settings.settings()};
        // Going from 80 to 100 in ten seconds gives 2 points per second, so the 400 missing points
        // take the expected 200 s.
        world.handle({PromptEvent {80, 500, 0, 0, 0, 0}});
        scheduler.advance(std::chrono::seconds(10));
        world.handle({PromptEvent {100, 500, 0, 0, 0, 0}});
        const std::optional<double> after = world.secondsUntilFullHealth();
        QVERIFY(after);
        const PlannedNudge wounds {QStringLiteral("wounds"), QStringLiteral("Your wounds have healed."), *after};
        QCOMPARE(wounds, (PlannedNudge {"wounds", "Your wounds have healed.", 200.0}));
        // Equality also compares the delay, so the same text with a 60 s delay is a different
        // nudge.
        QVERIFY(!(wounds == PlannedNudge {"wounds", "Your wounds have healed.", 60.0}));
    }
};

// The moc include is needed because the Q_OBJECT test class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestRegenEstimator)
#include "TestRegenEstimator.moc"

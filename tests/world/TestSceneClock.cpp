/*
 * Checks SceneClock, which maps wall-clock instants to scene seconds counted from the instant it
 * was built with. Each test builds a clock at kOrigin and reads now() at offsets made by at().
 * Pauses from setActive and short freezes from hitch are taken off scene time, and a QSignalSpy on
 * willChange shows which calls change state. shared() is checked to return one instance.
 */
#include "world/SceneClock.h"

#include <QSignalSpy>
#include <QTest>

#include <cmath>

namespace {
const QDateTime kOrigin(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC);

QDateTime at(double seconds)
{
    // Offsets are rounded to whole milliseconds, so at(5.04) lies exactly 5040 ms past the origin.
    return kOrigin.addMSecs(qRound64(seconds * 1000));
}

bool near(double a, double b)
{
    return std::abs(a - b) < 1e-9;
}
} // namespace

class TestSceneClock final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void runsWithTheWallClock()
    {
        SceneClock clock(kOrigin);
        QCOMPARE(clock.now(at(0)), 0.0);
        QCOMPARE(clock.now(at(1)), 1.0);
        // Instants before the origin clamp to 0 rather than going negative.
        QCOMPARE(clock.now(at(-5)), 0.0);
    }

    void standsStillWhilePaused()
    {
        SceneClock clock(kOrigin);
        QSignalSpy will(&clock, &ObservableObject::willChange);
        clock.setActive(false, at(10));
        QCOMPARE(clock.now(at(10)), 10.0);
        QCOMPARE(clock.now(at(25)), 10.0);
        clock.setActive(false, at(20)); // a second start keeps the first one
        clock.setActive(true, at(40));
        QCOMPARE(clock.now(at(40)), 10.0);
        QCOMPARE(clock.now(at(41)), 11.0);
        // Only the first pause and the resume emitted willChange; the repeated pause at 20 did
        // not.
        QCOMPARE(will.count(), 2);

        clock.setActive(true, at(50)); // not paused: nothing happens
        QCOMPARE(will.count(), 2);
        // The 30 s spent paused, from 10 to 40, are taken off, so wall second 50 reads as scene
        // second 20.
        QCOMPARE(clock.now(at(50)), 20.0);
    }

    void hitchFreezesForItsDuration()
    {
        SceneClock clock(kOrigin);
        clock.hitch(at(5), 0.08);
        QCOMPARE(clock.now(at(5)), 5.0);
        QCOMPARE(clock.now(at(5.04)), 5.0);
        QCOMPARE(clock.now(at(5.08)), 5.0);
        QVERIFY(near(clock.now(at(6.08)), 6.0));
    }

    void overlappingHitchesMerge()
    {
        SceneClock clock(kOrigin);
        clock.hitch(at(5), 0.08);
        clock.hitch(at(5.05), 0.08);
        QCOMPARE(clock.now(at(5.12)), 5.0);
        // The freeze lasts 0.13 s, not 0.16 s.
        QVERIFY(near(clock.now(at(6.13)), 6.0));

        // A later hitch folds the finished one and records itself.
        clock.hitch(at(10), 0.5);
        // The hitch at 10 is over by 10.5, so both freezes count: 10.5 - 0.13 - 0.5 = 10 - 0.13.
        QVERIFY(near(clock.now(at(10.5)), 10.0 - 0.13));
        QVERIFY(near(clock.now(at(11.5)), 11.0 - 0.13));
    }

    void ignoredHitches()
    {
        SceneClock clock(kOrigin);
        QSignalSpy will(&clock, &ObservableObject::willChange);
        clock.hitch(at(1), 0);
        clock.hitch(at(1), -1);
        clock.setActive(false, at(2));
        clock.hitch(at(3), 1);
        // Hitches of zero or negative length, and any hitch while paused, are dropped; only the
        // pause emitted willChange.
        QCOMPARE(will.count(), 1);
        clock.setActive(true, at(4));
        // 2 s before the pause plus 1 s after resuming at 4 gives 3, with no hitch time taken off.
        QCOMPARE(clock.now(at(5)), 3.0);
    }

    void pauseInsideAHitchFoldsTheElapsedPart()
    {
        SceneClock clock(kOrigin);
        clock.hitch(at(5), 0.08);
        clock.setActive(false, at(5.03));
        QCOMPARE(clock.now(at(5.03)), 5.0);
        QCOMPARE(clock.now(at(8)), 5.0);
        clock.setActive(true, at(10));
        QCOMPARE(clock.now(at(10)), 5.0);
        // The hitch's unexpired 0.05 s was dropped: time runs on at once.
        QVERIFY(near(clock.now(at(10.05)), 5.05));
    }

    void sharedIsOneInstance()
    {
        QCOMPARE(&SceneClock::shared(), &SceneClock::shared());
    }
};

QTEST_GUILESS_MAIN(TestSceneClock)
#include "TestSceneClock.moc"

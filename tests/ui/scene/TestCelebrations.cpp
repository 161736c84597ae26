#include "ui/scene/CelebrationOverlay.h"
#include "ui/scene/CelebrationSystem.h"

#include "core/FakeClock.h"

#include <QTest>

#include <cmath>

using namespace std::chrono_literals;

namespace {

// A celebration system whose scene time the test sets, with removals and landings on the
// fake scheduler's wall clock.
struct Celebrations {
    FakeScheduler scheduler;
    double sceneTime = 10;
    CelebrationSystem system {[this] { return sceneTime; }, scheduler};
    QList<qint64> landings;

    Celebrations()
    {
        QObject::connect(&system, &CelebrationSystem::orbLandingSeqChanged, &system,
                         [this](qint64 seq) { landings << seq; });
    }
    // Wall and scene time move together.
    void advance(std::chrono::milliseconds by)
    {
        scheduler.advance(by);
        sceneTime += static_cast<double>(by.count()) / 1000.0;
    }
};

bool near(double a, double b)
{
    return std::abs(a - b) < 1e-9;
}

} // namespace

// Reward particles: the budget, the orbs and their landings, the lives on scene and wall
// time, and the drawing as pure functions of age.
class TestCelebrations final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void particleBudget_data();
    void particleBudget();
    void glowIgnoresTheBudgetAndFades();
    void orbCounts_data();
    void orbCounts();
    void orbsLandWithAPulse();
    void reducedMotionAndNoPillTarget();
    void pruningBeforeLandingIsNotCounted();
    void burstOpacityAndFall();
    void orbPositions();
    void overlayRunsOnlyWhileThereIsSomethingToDraw();
};

void TestCelebrations::particleBudget_data()
{
    QTest::addColumn<int>("alive");
    QTest::addColumn<int>("granted");
    QTest::addRow("30 alive: 30 left") << 30 << 30;
    QTest::addRow("60 alive: none") << 60 << 0;
    QTest::addRow("none alive: all 44") << 0 << 44;
}

void TestCelebrations::particleBudget()
{
    QFETCH(int, alive);
    QFETCH(int, granted);
    Celebrations c;
    if (alive > 0)
        c.system.spawn(alive, false, {100, 100}, 84);
    c.advance(100ms);
    const qint64 idBefore = c.system.lastId();
    c.system.spawn(44, false, {200, 100}, 84);
    QCOMPARE(c.system.lastId(), idBefore + 1); // the id is used up either way
    QCOMPARE(c.system.bursts().size(), (alive > 0 ? 1 : 0) + (granted > 0 ? 1 : 0));
    if (granted > 0)
        QCOMPARE(c.system.bursts().last().count, granted);
    QCOMPARE(c.system.liveParticleCount(c.sceneTime), alive + granted);
    // Removed 0.95 s (wall time) after each was spawned.
    c.advance(850ms);
    QCOMPARE(c.system.bursts().size(), granted > 0 ? 1 : 0);
    c.advance(100ms);
    QVERIFY(c.system.bursts().isEmpty());
}

void TestCelebrations::glowIgnoresTheBudgetAndFades()
{
    Celebrations c;
    c.system.spawn(60, false, {0, 0}, 84);
    c.system.spawn(44, true, {50, 50}, 84);
    QCOMPARE(c.system.glows().size(), 1);
    const CelebrationSystem::Glow glow = c.system.glows().first();
    QVERIFY(near(*CelebrationOverlay::glowOpacity(glow, glow.spawnTime), 0.55));
    QVERIFY(std::abs(*CelebrationOverlay::glowOpacity(glow, glow.spawnTime + 0.36) - 0.275) < 1e-3);
    QVERIFY(!CelebrationOverlay::glowOpacity(glow, glow.spawnTime + CelebrationSystem::kGlowLife));
    c.advance(769ms);
    QCOMPARE(c.system.glows().size(), 1);
    c.advance(1ms);
    QVERIFY(c.system.glows().isEmpty());
}

void TestCelebrations::orbCounts_data()
{
    QTest::addColumn<qint64>("amount");
    QTest::addColumn<int>("orbs");
    QTest::addRow("0") << qint64(0) << 3;
    QTest::addRow("399") << qint64(399) << 3;
    QTest::addRow("400") << qint64(400) << 4;
    QTest::addRow("800") << qint64(800) << 5;
    QTest::addRow("1199") << qint64(1199) << 5;
    QTest::addRow("1200") << qint64(1200) << 6;
    QTest::addRow("100000") << qint64(100000) << 6;
    QTest::addRow("-1") << qint64(-1) << 3;
    QTest::addRow("-399") << qint64(-399) << 3;
    QTest::addRow("-400 (held at three)") << qint64(-400) << 3;
    QTest::addRow("-1000 (held at three)") << qint64(-1000) << 3;
    QTest::addRow("lowest") << std::numeric_limits<qint64>::min() << 3;
    QTest::addRow("highest") << std::numeric_limits<qint64>::max() << 6;
}

void TestCelebrations::orbCounts()
{
    QFETCH(qint64, amount);
    QFETCH(int, orbs);
    QCOMPARE(CelebrationSystem::orbCount(amount), orbs);
    Celebrations c;
    c.system.setXpPillTarget(QPointF(300, 500));
    c.system.launchOrbs(amount, false, {10, 10});
    QCOMPARE(c.system.orbFlights().size(), 1);
    QCOMPARE(c.system.orbFlights().first().count, orbs);
    // The last orb arrives (and the landing is counted) at (n − 1) · 0.07 + 0.65 s.
    const int landsAt = (orbs - 1) * 70 + 650;
    c.advance(std::chrono::milliseconds(landsAt - 1));
    QVERIFY(c.landings.isEmpty());
    c.advance(1ms);
    QCOMPARE(c.landings, QList<qint64> {1});
}

void TestCelebrations::orbsLandWithAPulse()
{
    Celebrations c;
    c.system.setXpPillTarget(QPointF(300, 500));
    c.system.launchOrbs(120, false, {10, 10});
    // A later move of the pill does not steer the flight.
    c.system.setXpPillTarget(QPointF(0, 0));
    QCOMPARE(c.system.orbFlights().first().target, QPointF(300, 500));
    c.advance(789ms);
    QCOMPARE(c.system.orbLandingSeq(), 0);
    c.advance(1ms);
    QCOMPARE(c.system.orbLandingSeq(), 1);
    QCOMPARE(c.system.lastLandingStyle(), CelebrationSystem::LandingStyle::pulse);
    QVERIFY(c.system.orbFlights().isEmpty());
    QVERIFY(!c.system.hasContent());
}

void TestCelebrations::reducedMotionAndNoPillTarget()
{
    Celebrations c;
    c.system.launchOrbs(120, true, {10, 10});
    QVERIFY(c.landings.isEmpty()); // no pill: nothing at all
    c.system.setXpPillTarget(QPointF(300, 500));
    c.system.launchOrbs(120, true, {10, 10});
    QCOMPARE(c.landings, QList<qint64> {1}); // at once, nothing flown
    QCOMPARE(c.system.lastLandingStyle(), CelebrationSystem::LandingStyle::fade);
    QVERIFY(c.system.orbFlights().isEmpty());
}

void TestCelebrations::pruningBeforeLandingIsNotCounted()
{
    Celebrations c;
    c.system.setXpPillTarget(QPointF(300, 500));
    c.system.launchOrbs(50, false, {10, 10});
    // Scene time races past the flight's life (wall time has not): the next spawn's
    // prune takes it, and its landing finds nothing to count.
    c.sceneTime += 2;
    c.system.spawn(10, false, {0, 0}, 52);
    QVERIFY(c.system.orbFlights().isEmpty());
    c.advance(1s);
    QVERIFY(c.landings.isEmpty());
    QCOMPARE(c.system.orbLandingSeq(), 0);
}

void TestCelebrations::burstOpacityAndFall()
{
    const CelebrationSystem::Burst burst {1, {100, 100}, 5.0, 44, 84};
    QCOMPARE(CelebrationOverlay::burstOpacity(0.45), 1.0);
    QVERIFY(near(CelebrationOverlay::burstOpacity(0.675), 0.5));
    QCOMPARE(CelebrationOverlay::burstParticles(burst, 5.0 + 0.9).size(), 0);
    QCOMPARE(CelebrationOverlay::burstParticles(burst, 4.9).size(), 0);
    // At age 0 every particle sits on the origin; at u = 0.75 each has fallen 12.375
    // points below its point on the circle and flown most of the way out.
    const QList<CelebrationOverlay::Particle> start = CelebrationOverlay::burstParticles(burst, 5.0);
    QCOMPARE(start.size(), 44);
    QCOMPARE(start.first().centre, QPointF(100, 100));
    const QList<CelebrationOverlay::Particle> late = CelebrationOverlay::burstParticles(burst, 5.675);
    const double out = 1 - std::pow(0.25, 3);
    const double reach0 = 84 * 0.75 * out; // particle 0: no hash offsets
    const double jitter0 = -0.5 * M_PI / 44;
    QVERIFY(std::abs(late.first().centre.x() - (100 + reach0 * std::cos(jitter0))) < 1e-9);
    QVERIFY(std::abs(late.first().centre.y() - (100 + reach0 * std::sin(jitter0) + 12.375)) < 1e-9);
    QVERIFY(late.first().square);
    QVERIFY(!late.at(1).square);
    for (const CelebrationOverlay::Particle& particle : late)
        QVERIFY(particle.side >= 2.5 && particle.side <= 4.48);
}

void TestCelebrations::orbPositions()
{
    const CelebrationSystem::OrbFlight flight {1, {0, 200}, {400, 200}, 3, 0.0};
    // At 0.07 s orb 0 is about a tenth of the way (p ≈ 0.108) and orb 1 just leaving.
    const QList<QPointF> early = CelebrationOverlay::orbPositions(flight, 0.07);
    QCOMPARE(early.size(), 2);
    QCOMPARE(early.at(1), QPointF(0, 200));
    const double p = 0.07 / 0.65;
    const double e = p * p * (3 - 2 * p);
    const QPointF c0(200 - 26, 130);
    const QPointF expected = (1 - e) * (1 - e) * QPointF(0, 200) + 2 * (1 - e) * e * c0 + e * e * QPointF(400, 200);
    QVERIFY(QLineF(early.first(), expected).length() < 1e-9);
    // Orb 1 follows the unshifted control point: half-way it is on the middle line.
    const QList<QPointF> middle = CelebrationOverlay::orbPositions(flight, 0.07 + 0.325);
    QVERIFY(std::abs(middle.at(1).x() - 200) < 1e-9);
    QVERIFY(middle.at(1).y() < 200); // it arcs upward
    QCOMPARE(CelebrationOverlay::orbPositions(flight, flight.life() + 0.01).size(), 0);
}

void TestCelebrations::overlayRunsOnlyWhileThereIsSomethingToDraw()
{
    Celebrations c;
    CelebrationOverlay overlay(c.system, c.scheduler);
    overlay.setApplicationActive(true);
    QVERIFY(!overlay.isAnimating());
    QVERIFY(overlay.testAttribute(Qt::WA_TransparentForMouseEvents));
    c.system.spawn(16, false, {10, 10}, 52);
    QVERIFY(overlay.isAnimating());
    overlay.setApplicationActive(false);
    QVERIFY(!overlay.isAnimating());
    overlay.setApplicationActive(true);
    QVERIFY(overlay.isAnimating());
    c.advance(950ms);
    QVERIFY(!c.system.hasContent());
    QVERIFY(!overlay.isAnimating());
}

QTEST_MAIN(TestCelebrations)
#include "TestCelebrations.moc"

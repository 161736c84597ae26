/*
 * Checks GhostHealthBar, a bar whose fill shows a percentage and whose lighter ghost trails behind
 * it after a drop. The static fillColor and shownPercent are checked against a table of colour
 * bands and clamped inputs. The other tests build a bar on their own FakeScheduler, so animation
 * moves only when the test advances it, and they fix the motion preference with a ScopedChoice
 * that lasts for the test. A drop eases the fill down and lets the ghost drain after it, a rise
 * moves the ghost at once, and reduced motion shows the new value straight away. A grabbed image
 * and a gallery screenshot check how the bar is drawn.
 */
#include "core/FakeClock.h"
#include "support/ScreenTest.h"
#include "ui/kit/GhostHealthBar.h"
#include "ui/kit/MotionCurve.h"
#include "ui/kit/MotionPreference.h"
#include "ui/kit/StandardColor.h"
#include "ui/kit/Theme.h"

#include <QHBoxLayout>
#include <QTest>
#include <QVBoxLayout>

using namespace std::chrono_literals;

namespace {

// At this width there is one pixel per percent, so a 30 percent fill should end near x = 30 in
// drawsFillOverGhostOverTrack.
constexpr int kWidth = 100;
constexpr int kHeight = 8;

// The first column, from the left, whose colour differs from the one at x = 1.
int edgeOf(const QImage& picture, int from)
{
    // Samples the middle row so the outline along the top and bottom edges is not what gets
    // compared; the colour at column from is the reference.
    const int y = picture.height() / 2;
    const QColor start = picture.pixelColor(from, y);
    for (int x = from; x < picture.width(); ++x) {
        if (picture.pixelColor(x, y) != start)
            return x;
    }
    // If nothing changes before the right edge, as for a bar filled to the end, the result is the
    // image width.
    return picture.width();
}

bool near(qreal a, qreal b)
{
    // Eased positions are compared with a 0.01 tolerance rather than exactly.
    return std::abs(a - b) < 0.01;
}

} // namespace

class TestGhostHealthBar final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { screentest::useStableFonts(); }

    void colours_data()
    {
        QTest::addColumn<std::optional<qint64>>("percent");
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<qint64>("shown");
        // The bands are: above 50 green, 21 to 50 yellow, 20 and below red. No value draws as 0 in
        // red, and shownPercent clamps to 0..100, so 150 shows 100 and -5 shows 0.
        QTest::addRow("none") << std::optional<qint64>() << StandardColor::red() << 0LL;
        QTest::addRow("full") << std::optional<qint64>(100) << StandardColor::green() << 100LL;
        QTest::addRow("above full") << std::optional<qint64>(150) << StandardColor::green() << 100LL;
        QTest::addRow("51") << std::optional<qint64>(51) << StandardColor::green() << 51LL;
        QTest::addRow("50") << std::optional<qint64>(50) << StandardColor::yellow() << 50LL;
        QTest::addRow("21") << std::optional<qint64>(21) << StandardColor::yellow() << 21LL;
        QTest::addRow("20") << std::optional<qint64>(20) << StandardColor::red() << 20LL;
        QTest::addRow("0") << std::optional<qint64>(0) << StandardColor::red() << 0LL;
        QTest::addRow("negative") << std::optional<qint64>(-5) << StandardColor::red() << 0LL;
        // The most negative qint64 must still clamp to 0 and read red.
        QTest::addRow("lowest") << std::optional<qint64>(std::numeric_limits<qint64>::min()) << StandardColor::red() << 0LL;
    }

    void colours()
    {
        QFETCH(std::optional<qint64>, percent);
        QFETCH(QColor, colour);
        QFETCH(qint64, shown);
        QCOMPARE(GhostHealthBar::fillColor(percent), colour);
        QCOMPARE(GhostHealthBar::shownPercent(percent), shown);
    }

    void aNewBarShowsNoGhost()
    {
        FakeScheduler scheduler;
        GhostHealthBar bar(70, kWidth, kHeight, nullptr, scheduler);
        QCOMPARE(bar.size(), QSize(kWidth, kHeight));
        // A new bar's ghost target equals its percent, so nothing trails.
        QCOMPARE(bar.drain().ghost, 70);
        QCOMPARE(bar.shownFill(), 70.0);
        QCOMPARE(bar.shownGhost(), 70.0);
        QVERIFY(!bar.isAnimating());
        QCOMPARE(bar.accessibleDescription(), QStringLiteral("70 percent"));
        // No value draws an empty bar.
        GhostHealthBar empty(std::nullopt, kWidth, kHeight, nullptr, scheduler);
        QCOMPARE(empty.shownFill(), 0.0);
        QCOMPARE(empty.shownGhost(), 0.0);
    }

    void aDropDrainsTheGhost()
    {
        const MotionPreference::ScopedChoice motionOn(false);
        FakeScheduler scheduler;
        GhostHealthBar bar(80, kWidth, kHeight, nullptr, scheduler);
        bar.setPercent(30);
        // drain() reports the new target of 30 straight away, while the drawn ghost still sits at
        // 80.
        QCOMPARE(bar.drain().ghost, 30);
        QCOMPARE(GhostHealthBar::fillColor(bar.percent()), StandardColor::yellow());
        QVERIFY(bar.isAnimating());
        QCOMPARE(bar.shownGhost(), 80.0);

        // The fill has shrunk after 0.1 s, ease-out; the ghost is still on its way.
        scheduler.advance(50ms);
        // At 50 ms the fill is halfway through its ease-out, so it is drawn at 80 minus 50 times
        // the curve's value at 0.5.
        const qreal eased = 80 - 50 * MotionCurve::easeOut(GhostHealthBar::kFillDuration).valueAt(0.5);
        QVERIFY(near(bar.shownFill(), eased));
        scheduler.advance(50ms);
        QCOMPARE(bar.shownFill(), 30.0);
        // At 100 ms the fill has arrived, but the ghost has moved less than 10 of its 50 points.
        QVERIFY(bar.shownGhost() > 70);
        scheduler.advance(200ms);
        const qreal halfway = 80 - 50 * MotionCurve::easeInOut(GhostHealthBar::kDrainDuration).valueAt(0.5);
        QVERIFY(near(bar.shownGhost(), halfway));
        // Ease-in-out is symmetric, so its midpoint value is 0.5 and the ghost sits at 80 - 25 =
        // 55.
        QVERIFY(near(halfway, 55));

        scheduler.advance(300ms);
        QCOMPARE(bar.shownGhost(), 30.0);
        // One more frame lets the bar see that the drain has finished and stop; no timer is left
        // pending.
        scheduler.advance(16ms);
        QVERIFY(!bar.isAnimating());
        QCOMPARE(scheduler.pendingCount(), 0);
    }

    void aRiseMovesTheGhostAtOnce()
    {
        const MotionPreference::ScopedChoice motionOn(false);
        FakeScheduler scheduler;
        GhostHealthBar bar(30, kWidth, kHeight, nullptr, scheduler);
        bar.setPercent(60);
        // On a rise the ghost jumps to 60 at once, while the fill still grows from 30 over the
        // next 100 ms.
        QCOMPARE(bar.drain().ghost, 60);
        QCOMPARE(bar.shownGhost(), 60.0);
        QCOMPARE(bar.shownFill(), 30.0);
        scheduler.advance(100ms);
        QCOMPARE(bar.shownFill(), 60.0);
        QCOMPARE(GhostHealthBar::fillColor(bar.percent()), StandardColor::green());
    }

    void aRiseDuringADrain()
    {
        const MotionPreference::ScopedChoice motionOn(false);
        FakeScheduler scheduler;
        GhostHealthBar bar(90, kWidth, kHeight, nullptr, scheduler);
        bar.setPercent(10);
        scheduler.advance(300ms);
        // 300 ms into the drain from 90 to 10, a rise to 50 moves the ghost straight to 50.
        bar.setPercent(50);
        QCOMPARE(bar.shownGhost(), 50.0);
        // An unchanged value starts nothing new.
        scheduler.advance(600ms);
        QVERIFY(!bar.isAnimating());
        bar.setPercent(50);
        QVERIFY(!bar.isAnimating());
        // A clamped change that draws the same width moves nothing either.
        bar.setPercent(100);
        scheduler.advance(700ms);
        // 150 clamps to the 100 already reached after 700 ms, so no animation starts.
        bar.setPercent(150);
        QVERIFY(!bar.isAnimating());
    }

    void reducedMotionShowsTheNewValueAtOnce()
    {
        const MotionPreference::ScopedChoice reduced(true);
        FakeScheduler scheduler;
        GhostHealthBar bar(80, kWidth, kHeight, nullptr, scheduler);
        // With motion reduced, fill and ghost both show 30 at once and no frames are scheduled.
        bar.setPercent(30);
        QCOMPARE(bar.shownFill(), 30.0);
        QCOMPARE(bar.shownGhost(), 30.0);
        QVERIFY(!bar.isAnimating());
    }

    void drawsFillOverGhostOverTrack()
    {
        const MotionPreference::ScopedChoice motionOn(false);
        FakeScheduler scheduler;
        GhostHealthBar bar(80, kWidth, kHeight, nullptr, scheduler);
        bar.setPercent(30);
        scheduler.advance(100ms);
        // After 100 ms the fill has reached 30 but the ghost is still draining, so three regions
        // show: yellow fill, grey ghost and track.
        const QImage picture = bar.grab().toImage();
        const int y = kHeight / 2;
        QCOMPARE(picture.pixelColor(10, y).rgb(), StandardColor::yellow().rgb());
        const int fillEnd = edgeOf(picture, 1);
        QVERIFY(std::abs(fillEnd - 30) <= 1);
        const QColor ghost = picture.pixelColor(40, y);
        // The ghost is a light grey, with equal red and green above 100.
        QVERIFY(ghost.red() > 100 && ghost.red() == ghost.green());
        const int ghostEnd = edgeOf(picture, fillEnd + 1);
        // The ghost's right edge lies between the new 30 and the old 80, still above 60 this early
        // in its drain.
        QVERIFY(ghostEnd > 60 && ghostEnd <= 80);
        // The outline is black.
        QCOMPARE(picture.pixelColor(0, 0).rgb(), QColor(Qt::black).rgb());
    }

    void screenshots()
    {
        const MotionPreference::ScopedChoice motionOn(false);
        FakeScheduler scheduler;
        QWidget gallery;
        gallery.setAutoFillBackground(true);
        QPalette colours = gallery.palette();
        colours.setColor(QPalette::Window, Theme::roomBackground());
        gallery.setPalette(colours);
        auto* column = new QVBoxLayout(&gallery);
        column->setContentsMargins(16, 16, 16, 16);
        column->setSpacing(10);
        // Four still bars cover no value, full, half and low; a fifth bar is then caught 200 ms
        // into a drain from 80 to 30.
        for (const std::optional<qint64> percent : {std::optional<qint64>(), std::optional<qint64>(100),
                                                    std::optional<qint64>(50), std::optional<qint64>(15)}) {
            column->addWidget(new GhostHealthBar(percent, 120, 10, &gallery, scheduler));
        }
        auto* hit = new GhostHealthBar(80, 120, 10, &gallery, scheduler);
        column->addWidget(hit);
        hit->setPercent(30);
        scheduler.advance(200ms);
        screentest::writeScreenshot(&gallery, QStringLiteral("kit_health"), QStringLiteral("none_full_half_low_draining"));
        QVERIFY_ACCESSIBLE(&gallery);
    }
};

QTEST_MAIN(TestGhostHealthBar)
#include "TestGhostHealthBar.moc"

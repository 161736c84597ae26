/*
 * Tests ProgressSpinner inside a SignInGallery, with time supplied by FakeScheduler so each step
 * is exact. The first case ties turning and pending ticks to visibility and checks the angle after
 * half a period and after a whole one. The second grabs the painted widget and counts pixels of
 * one colour, which shows that a new tint or diameter reaches the drawing.
 */
#include "SignInGallery.h"
#include "core/FakeClock.h"
#include "support/ScreenTest.h"
#include "ui/kit/ProgressSpinner.h"
#include "ui/kit/Theme.h"

#include <QTest>

// The indeterminate spinner: it turns on its scheduler's time, only while shown.
class TestProgressSpinner final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { screentest::useStableFonts(); }

    void turnsOnlyWhileShown()
    {
        FakeScheduler scheduler;
        SignInGallery gallery(120);
        // The constructor takes the tint, the diameter, the parent and the scheduler; the spinner
        // is used through the pointer that add returns.
        auto* spinner = gallery.add(new ProgressSpinner(Theme::signInAccent(), 28, nullptr, scheduler));
        QVERIFY(!spinner->isTurning());
        // Nothing is scheduled while the spinner is hidden.
        QCOMPARE(scheduler.pendingCount(), 0);

        gallery.show();
        QVERIFY(spinner->isTurning());
        QCOMPARE(spinner->angle(), 0.0);
        scheduler.advance(ProgressSpinner::kPeriod / 2);
        // Half a period is half a turn, 180 degrees, and a full period wraps back to 0.
        QCOMPARE(spinner->angle(), 180.0);
        scheduler.advance(ProgressSpinner::kPeriod / 2);
        QCOMPARE(spinner->angle(), 0.0);
        // The size hint is a square with sides of the diameter.
        QCOMPARE(spinner->sizeHint(), QSize(28, 28));
        QVERIFY(
            !screentest::writeScreenshot(&gallery, QStringLiteral("kit_spinner"), QStringLiteral("turning")).isEmpty());

        spinner->hide();
        QVERIFY(!spinner->isTurning());
        // Hiding drops the pending tick, so no scheduled work is left once the spinner is hidden.
        QCOMPARE(scheduler.pendingCount(), 0);
    }

    // The turn is drawn from pictures made once; they must follow the tint and the size.
    void aPaintedSpinnerRedrawsForANewTintAndSize()
    {
        FakeScheduler scheduler;
        SignInGallery gallery(120);
        auto* spinner = gallery.add(new ProgressSpinner(QColor(Qt::red), 28, nullptr, scheduler));
        gallery.show();
        // Counts pixels with alpha above 200 whose RGB equals the colour; QColor::rgb() leaves
        // alpha out of the comparison.
        const auto count = [spinner](const QColor& colour) {
            const QImage image = spinner->grab().toImage();
            int found = 0;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    const QColor pixel = image.pixelColor(x, y);
                    found += pixel.alpha() > 200 && pixel.rgb() == colour.rgb() ? 1 : 0;
                }
            }
            return found;
        };
        const QImage start = spinner->grab().toImage();
        QVERIFY(count(Qt::red) > 0);

        scheduler.advance(ProgressSpinner::kPeriod / 2);
        // After half a period, the picture differs from the first frame.
        QVERIFY(spinner->grab().toImage() != start);

        spinner->setTint(QColor(Qt::blue));
        // No red is left, so the tint change reached the drawing.
        QCOMPARE(count(Qt::red), 0);
        QVERIFY(count(Qt::blue) > 0);

        const int small = count(Qt::blue);
        // The diameter and the widget size both double; for example, 100 blue pixels at 28 must
        // become more than 150 at 56.
        spinner->setDiameter(56);
        spinner->resize(56, 56);
        QCOMPARE(spinner->grab().size(), QSize(56, 56));
        QVERIFY(count(Qt::blue) > small * 3 / 2);
    }
};

QTEST_MAIN(TestProgressSpinner)
#include "TestProgressSpinner.moc"

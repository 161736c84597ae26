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
        auto* spinner = gallery.add(new ProgressSpinner(Theme::signInAccent(), 28, nullptr, scheduler));
        QVERIFY(!spinner->isTurning());
        QCOMPARE(scheduler.pendingCount(), 0);

        gallery.show();
        QVERIFY(spinner->isTurning());
        QCOMPARE(spinner->angle(), 0.0);
        scheduler.advance(ProgressSpinner::kPeriod / 2);
        QCOMPARE(spinner->angle(), 180.0);
        scheduler.advance(ProgressSpinner::kPeriod / 2);
        QCOMPARE(spinner->angle(), 0.0);
        QCOMPARE(spinner->sizeHint(), QSize(28, 28));
        QVERIFY(
            !screentest::writeScreenshot(&gallery, QStringLiteral("kit_spinner"), QStringLiteral("turning")).isEmpty());

        spinner->hide();
        QVERIFY(!spinner->isTurning());
        QCOMPARE(scheduler.pendingCount(), 0);
    }
};

QTEST_MAIN(TestProgressSpinner)
#include "TestProgressSpinner.moc"

/*
 * Tests the entering screen's wait: a notice appears after a fixed patience period, Keep Waiting
 * restarts that period, hiding the screen cancels it, and Start Over returns to the screen that
 * led here. Each test builds a Screen, which sets up the shared sign-in fixture, shows an
 * EnteringView at a fixed size and waits for it to be exposed. Time moves only through the
 * fixture's scheduler, so every check can be placed at an exact millisecond.
 */
#include "CreationFixture.h"
#include "ui/kit/MotionPreference.h"
#include "ui/kit/SpireThread.h"
#include "ui/signin/EnteringView.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTest>

using namespace std::chrono_literals;
using authtest::Setup;

namespace {

struct Screen : screentest::SignInScreenFixture {
    std::unique_ptr<EnteringView> view;

    // Defaults to the creation setup, and the Start Over rows pass a different one. The view is
    // built only after setUp, because it reads the fixture's context.
    explicit Screen(Setup setup = Setup::entering)
    {
        setUp(setup);
        view = std::make_unique<EnteringView>(context, EnteringView::kPatience);
        view->resize(screentest::kScreenSize);
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    }

    QAbstractButton* button(const char* identifier) const
    {
        // Finds the button by its object name. It returns null if no button has that name, so a
        // misspelled identifier fails at the click.
        return view->findChild<QAbstractButton*>(QString::fromLatin1(identifier));
    }
    bool noticeShown() const { return view->notice()->isVisible(); }
    void picture(const QString& state)
    {
        // Pending events are handled first so the screenshot shows the view as it was last laid
        // out.
        QCoreApplication::processEvents();
        screentest::writeScreenshot(view.get(), QStringLiteral("signin_entering"), state);
    }
};

} // namespace

// The entering screen: its patience, the slow-answer notice, and leaving.
class TestEnteringView final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { screentest::useStableFonts(); }

    void noticeAfterTenSeconds();
    void keepWaitingTwiceLeavesOneTimer();
    void leavingCancelsTheWait();
    void startOverGoesBackToTheRightScreen_data();
    void startOverGoesBackToTheRightScreen();
    void decorationFollowsTheWindow();
};

void TestEnteringView::noticeAfterTenSeconds()
{
    Screen s;
    auto* title = s.view->findChild<QLabel*>(QStringLiteral("entering_title"));
    QCOMPARE(title->text(), QStringLiteral("Entering Larkspire…"));
    QVERIFY(s.view->isWaiting());
    QVERIFY(!s.noticeShown());
    // 2 s + 7999 ms puts the clock 1 ms short of the 10 s patience. The next 1 ms shows that the
    // notice arrives exactly on the boundary and not before.
    s.scheduler.advance(2s);
    s.picture(QStringLiteral("waiting"));
    s.scheduler.advance(7999ms);
    QVERIFY(!s.view->waitedTooLong());
    QVERIFY(!s.noticeShown());
    s.scheduler.advance(1ms);
    QVERIFY(s.view->waitedTooLong());
    QVERIFY(s.noticeShown());
    QVERIFY(!s.view->isWaiting());
    // It fades in over 0.3 s.
    s.scheduler.advance(150ms);
    // 150 ms + 200 ms = 350 ms, past the 0.3 s fade, so the screenshot catches the notice fully
    // shown.
    s.scheduler.advance(200ms);
    s.picture(QStringLiteral("slow_answer"));
    QVERIFY_ACCESSIBLE(s.view.get());

    QTest::mouseClick(s.button("entering_keep_waiting"), Qt::LeftButton);
    QVERIFY(!s.view->waitedTooLong());
    QVERIFY(s.view->isWaiting());
    // The notice is hidden within 400 ms of the click. 400 ms + 9600 ms = 10 s after the click, it
    // returns, so the click started a full new period.
    s.scheduler.advance(400ms);
    QVERIFY(!s.noticeShown());
    s.scheduler.advance(9600ms);
    QVERIFY(s.noticeShown());
}

void TestEnteringView::keepWaitingTwiceLeavesOneTimer()
{
    Screen s;
    s.scheduler.advance(10s);
    QVERIFY(s.view->waitedTooLong());
    s.view->keepWaiting();
    // The second keepWaiting comes at t = 13 s. Had the first timer survived, it would fire at t =
    // 20 s, which the next check rules out. The second fires at t = 23 s.
    s.scheduler.advance(3s);
    s.view->keepWaiting();
    // The first wait would have run out now; it was replaced.
    s.scheduler.advance(7s);
    QVERIFY(!s.view->waitedTooLong());
    s.scheduler.advance(3s);
    QVERIFY(s.view->waitedTooLong());
}

void TestEnteringView::leavingCancelsTheWait()
{
    Screen s;
    // The view is hidden 6 s in, partway through the period. If the timer had kept running, the 30
    // s advance would have set waitedTooLong.
    s.scheduler.advance(6s);
    s.view->hide();
    QVERIFY(!s.view->isWaiting());
    s.scheduler.advance(30s);
    QVERIFY(!s.view->waitedTooLong());
    // Coming back starts a fresh period.
    s.view->show();
    s.scheduler.advance(9s);
    QVERIFY(!s.view->waitedTooLong());
    s.scheduler.advance(1s);
    QVERIFY(s.view->waitedTooLong());
    // A screen dropped while waiting leaves nothing behind.
    s.view->keepWaiting();
    // The view is destroyed with a fresh wait pending. The later advance passes only if nothing
    // scheduled still points at it.
    s.view.reset();
    s.scheduler.advance(30s);
}

void TestEnteringView::startOverGoesBackToTheRightScreen_data()
{
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<AuthPhase>("back");
    QTest::addColumn<QString>("name");
    // Creating returns to the name phase and keeps the typed name. Signing in returns to the
    // sign-in phase with no name.
    QTest::addRow("creating") << Setup::entering << AuthPhase::name << "Ann";
    QTest::addRow("signing in") << Setup::signingIn << AuthPhase::signIn << "";
}

void TestEnteringView::startOverGoesBackToTheRightScreen()
{
    QFETCH(Setup, setup);
    QFETCH(AuthPhase, back);
    QFETCH(QString, name);
    Screen s(setup);
    s.scheduler.advance(10s);
    QTest::mouseClick(s.button("entering_start_over"), Qt::LeftButton);
    QCOMPARE(s.coordinator.phase(), AuthPhaseState::of(back));
    QCOMPARE(s.coordinator.currentUsername(), name);
    // Start Over also asks the transport to disconnect.
    QVERIFY(s.transport.take().contains(QStringLiteral("disconnect")));
}

void TestEnteringView::decorationFollowsTheWindow()
{
    // The fork test treats a choice of false as motion allowed, so the decoration would normally
    // animate here.
    const MotionPreference::ScopedChoice motionOn(false);
    Screen s;
    SpireThread* thread = s.view->thread();
    // The decoration covers the whole view and ignores the mouse, so it never takes clicks meant
    // for the buttons.
    QCOMPARE(thread->geometry(), s.view->rect());
    QVERIFY(thread->testAttribute(Qt::WA_TransparentForMouseEvents));
    thread->setActive(false);
    QVERIFY(!thread->isRunning());
    // The wait goes on while the window is in the background.
    s.scheduler.advance(10s);
    QVERIFY(s.noticeShown());
}

QTEST_MAIN(TestEnteringView)
#include "TestEnteringView.moc"

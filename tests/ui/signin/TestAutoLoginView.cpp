/*
 * Tests the automatic sign-in screen against a fixture put in the auto-login phase. AutoLogin
 * builds an AutoLoginView from the coordinator's current phase name and shows it at kWindow size.
 * Each test then drives either the coordinator or the view. It checks the progress and error
 * labels, the fitted title, the transport's recorded calls and the stored credentials, and takes
 * screenshots through shoot.
 */
#include "ScreenFixture.h"
#include "ui/signin/AutoLoginView.h"
#include "ui/signin/FittedTitle.h"

#include <QLabel>
#include <QTest>

#include <memory>

using authtest::Setup;

namespace {

// setUp must run before the view is made, because the view's constructor reads the name from the
// coordinator's phase, which the auto-login setup leaves as "Ann".
struct AutoLogin : ScreenFixture {
    std::unique_ptr<AutoLoginView> view;

    AutoLogin()
    {
        setUp(Setup::autoLogin);
        view = std::make_unique<AutoLoginView>(coordinator.phase().name, context);
        view->resize(kWindow);
        view->show();
    }

    QLabel* progress() const { return view->progressLabel(); }
    QLabel* error() const { return view->errorLabel(); }
};

} // namespace

// The automatic sign-in screen: whose sign-in runs, the coordinator's error, and the
// way out to the start screen.
class TestAutoLoginView final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs once before any test, so every screen below is built with the same font setup.
    void initTestCase() { screentest::useStableFonts(); }

    void saysWhoseSignInIsRunning();
    void theErrorLineShowsOnlyWithAnError();
    void useDifferentAccountStartsOverKeepingTheStoredCredentials();
    void longNamesWrapAndTheTitleShrinks();
};

// The progress text is "Signing in as " plus the phase's name plus "...". showPhase changes it on
// the existing view without building a new one.
void TestAutoLoginView::saysWhoseSignInIsRunning()
{
    AutoLogin screen;
    QCOMPARE(screen.view->username(), QStringLiteral("Ann"));
    QCOMPARE(screen.progress()->text(), QStringLiteral("Signing in as Ann..."));
    QCOMPARE(screen.view->findChild<FittedTitle*>(QStringLiteral("autologin_title"))->text(),
             QStringLiteral("Larkspire"));
    QVERIFY_ACCESSIBLE(screen.view.get());
    QVERIFY(shoot(screen.view.get(), QStringLiteral("autologin")));

    // Another name in the same phase.
    screen.view->showPhase(AuthPhaseState::autoLogin(QStringLiteral("Bo")));
    QCOMPARE(screen.progress()->text(), QStringLiteral("Signing in as Bo..."));
}

// The error line follows the coordinator's error message. Markup in the message is shown literally
// because the label is plain text. The layouts are settled before each geometry read, so the
// progress label's bottom edge is compared after layout has run.
void TestAutoLoginView::theErrorLineShowsOnlyWithAnError()
{
    AutoLogin screen;
    QVERIFY(!screen.error()->isVisibleTo(screen.view.get()));
    settleLayouts();
    const int progressBottom = screen.progress()->geometry().bottom();

    screen.coordinator.setErrorMessage(QStringLiteral("Reconnecting (attempt 1 of 10)… <i>hold on</i>"));
    QVERIFY(screen.error()->isVisibleTo(screen.view.get()));
    QCOMPARE(screen.error()->text(), QStringLiteral("Reconnecting (attempt 1 of 10)… <i>hold on</i>"));
    QCOMPARE(screen.error()->textFormat(), Qt::PlainText);
    QVERIFY(shoot(screen.view.get(), QStringLiteral("autologin_error")));

    screen.coordinator.setErrorMessage(std::nullopt);
    QVERIFY(!screen.error()->isVisibleTo(screen.view.get()));
    settleLayouts();
    // No room is kept for it.
    QCOMPARE(screen.progress()->geometry().bottom(), progressBottom);
}

// The switch button moves the phase to fork and reconnects, with disconnect recorded before
// connect. It drops auto-login, the pending password and the current name, but leaves the stored
// name and password as they were.
void TestAutoLoginView::useDifferentAccountStartsOverKeepingTheStoredCredentials()
{
    AutoLogin screen;
    QTest::mouseClick(screen.view->findChild<QWidget*>(QStringLiteral("autologin_switch")), Qt::LeftButton);
    QCOMPARE(screen.coordinator.phase().kind, AuthPhase::fork);
    // The stored name was already given on this socket: a fresh one starts at the
    // server's name question.
    QCOMPARE(screen.transport.take(), (QStringList {QStringLiteral("disconnect"), QStringLiteral("connect")}));
    QVERIFY(!screen.coordinator.isAutoLogin());
    QVERIFY(!screen.coordinator.hasPendingPassword());
    QCOMPARE(screen.coordinator.currentUsername(), QString());
    QCOMPARE(screen.storedCredentials(), (Credentials {QStringLiteral("Ann"), authtest::kStoredPassword}));
}

// At 200 pixels wide the long name must wrap the progress label onto more than one line. The title
// must shrink below kTitlePx but not under half of it, and QVERIFY2 prints the shown size when it
// fails.
void TestAutoLoginView::longNamesWrapAndTheTitleShrinks()
{
    AutoLogin screen;
    screen.view->showPhase(AuthPhaseState::autoLogin(QStringLiteral("Bartholomew Quillfeather of the Western Reach")));
    screen.view->resize(200, 480);
    settleLayouts();
    QVERIFY(screen.progress()->height() > screen.progress()->fontMetrics().height());
    auto* title = screen.view->findChild<FittedTitle*>(QStringLiteral("autologin_title"));
    const int shown = title->shownFont().pixelSize();
    QVERIFY2(shown < AutoLoginView::kTitlePx && shown >= AutoLoginView::kTitlePx / 2,
             qPrintable(QString::number(shown)));
    QVERIFY(shoot(screen.view.get(), QStringLiteral("autologin_narrow_long_name")));
}

QTEST_MAIN(TestAutoLoginView)
#include "TestAutoLoginView.moc"

/*
 * Checks the sign-in container view: for each authentication phase it shows one page whose object
 * name matches that phase. It keeps the same page object while only the phase payload changes, and
 * replaces it when the phase kind changes, with a cross-fade unless reduced motion is chosen. Each
 * test builds a Flow, which extends the screen fixture with a container wired to the fixture's
 * coordinator, connection state, fake scheduler and scene clock. The test drives the coordinator
 * with its own calls and inspects the view through its current page, child lookups by object name
 * and screenshots. Replaced pages are hidden at once but deleted only later, so tests that count
 * children flush deferred deletes first.
 */
#include "ScreenFixture.h"
#include "support/ScreenTest.h"
#include "ui/kit/AuthTextField.h"
#include "ui/kit/MotionPreference.h"
#include "ui/signin/AuthContainerView.h"
#include "ui/signin/ForkView.h"
#include "ui/signin/LoadingScreen.h"
#include "ui/signin/SignInScreenIds.h"
#include "ui/signin/SignInView.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include <memory>

using authtest::Setup;

// Registering Setup and AuthPhase as metatypes lets them be stored in QTest data columns and
// fetched with QFETCH.
Q_DECLARE_METATYPE(authtest::Setup)
Q_DECLARE_METATYPE(AuthPhase)

namespace {

// A container over the fixture's coordinator, shown at window size so that it fades.
struct Flow : ScreenFixture {
    // Owned by the fixture, so each test's container is destroyed with it; calling build again
    // replaces any earlier container.
    std::unique_ptr<AuthContainerView> view;

    // Passing false builds the container without showing it, which the restart case uses before
    // taking its screenshot.
    void build(bool shown = true)
    {
        // The options give the container the fake scheduler and scene clock, so a fade advances
        // only when a test advances the scheduler.
        view = std::make_unique<AuthContainerView>(coordinator, state, SignInFlowOptions {&scheduler, &sceneClock});
        view->resize(kWindow);
        if (shown)
            view->show();
    }

    // May be null, and screenName turns that into an empty string so comparisons with identifiers
    // still work.
    SignInPage* screen() const { return view->currentScreen(); }
    QString screenName() const { return screen() ? screen()->objectName() : QString(); }
    template <typename T = QWidget>
    T* find(const QString& identifier) const
    {
        // findChild searches recursively, so this also finds fields inside the current page; it
        // returns null when no child of type T has that object name.
        return view->findChild<T*>(identifier);
    }
    // Screens that left go on the next turn of the event loop.
    static void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
};

} // namespace

// The screen switch: one screen per phase case, kept while only the payload changes,
// replaced with a cross-fade when the case changes.
class TestAuthContainerView final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs once before all test functions, so every screenshot in this class is taken with the
    // same font setup.
    void initTestCase() { screentest::useStableFonts(); }

    void everyPhaseShowsItsScreen_data();
    void everyPhaseShowsItsScreen();
    void theScreenStaysWhileOnlyThePayloadChanges();
    void anotherCaseStartsAfresh();
    void aCaseChangeCrossFadesOverHalfASecond();
    void reducedMotionSwitchesAtOnce();
    void loadingCannotBeTapped();
    void theGameLeavesAnEmptyWindow();
    void theStartScreenEditsTheSharedConnectionState();
};

// Each row pairs a fixture setup with the phase it must reach and the object name of that phase's
// page; the fork row uses Setup::fresh because a fresh start lands on fork.
void TestAuthContainerView::everyPhaseShowsItsScreen_data()
{
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<AuthPhase>("phase");
    QTest::addColumn<QString>("identifier");

    const auto row = [](const char* name, Setup setup, AuthPhase phase, const char* identifier) {
        QTest::addRow("%s", name) << setup << phase << QString::fromLatin1(identifier);
    };
    row("checking", Setup::checking, AuthPhase::checking, "loading_screen");
    row("autoLogin", Setup::autoLogin, AuthPhase::autoLogin, "autologin_screen");
    row("fork", Setup::fresh, AuthPhase::fork, "fork_screen");
    row("name", Setup::naming, AuthPhase::name, "name_screen");
    row("signIn", Setup::signInForm, AuthPhase::signIn, "signin_screen");
    row("password", Setup::passwordAsked, AuthPhase::password, "password_screen");
    row("creationMenu", Setup::creationMenu, AuthPhase::creationMenu, "creation_screen");
    row("serverMenu", Setup::serverMenu, AuthPhase::serverMenu, "servermenu_screen");
    row("ageGate", Setup::ageGateDob, AuthPhase::ageGate, "agegate_screen");
    row("entering", Setup::entering, AuthPhase::entering, "entering_screen");
    row("inGame", Setup::inGame, AuthPhase::inGame, "ingame_blank");
}

void TestAuthContainerView::everyPhaseShowsItsScreen()
{
    QFETCH(Setup, setup);
    QFETCH(AuthPhase, phase);
    QFETCH(QString, identifier);

    // Built first and then walked there, as the player goes.
    Flow flow;
    flow.build();
    // setUp runs after build, so the view is already listening and creates and replaces a page at
    // each transition on the way.
    flow.setUp(setup);
    QCOMPARE(flow.coordinator.phase().kind, phase);
    QCOMPARE(flow.view->shownPhase(), phase);
    QCOMPARE(flow.screenName(), identifier);
    // The identifier function must agree with the page actually built, so the two naming paths
    // stay in step.
    QCOMPARE(signInScreenIdentifier(phase), identifier);
    // Pages replaced on the way are only hidden until deferred deletion runs, so without this
    // flush the count below would include them.
    Flow::flushDeletes();
    // Exactly one screen: the one for the phase.
    QCOMPARE(flow.view->findChildren<SignInPage*>(QString(), Qt::FindDirectChildrenOnly).size(), 1);
    QVERIFY_ACCESSIBLE(flow.view.get());

    // Built straight onto the phase, as after a restart of the window.
    Flow fresh;
    fresh.setUp(setup);
    // Set up first and built afterwards without being shown, the container must create the current
    // phase's page directly.
    fresh.build(false);
    QCOMPARE(fresh.screenName(), identifier);
    // The screenshot name takes the data tag, for example flow_signIn for the signIn row.
    QVERIFY(shoot(fresh.view.get(), QStringLiteral("flow_") + QString::fromLatin1(QTest::currentDataTag())));
}

void TestAuthContainerView::theScreenStaysWhileOnlyThePayloadChanges()
{
    Flow flow;
    flow.setUp(Setup::signInForm);
    flow.build();
    // A QPointer turns null if the page is deleted, so comparing it with the current page proves
    // that the same object survived.
    const QPointer<SignInPage> form = flow.screen();
    flow.find<QLineEdit>(QStringLiteral("login_username"))->setText(QStringLiteral("Bo"));
    flow.coordinator.signIn(QStringLiteral("Bo"), QStringLiteral("pw"));
    // The server asks about a takeover: the phase is assigned signIn again, with a question.
    flow.coordinator.intercept(QStringLiteral("Already playing! Disconnect the other (Y/N)?"));
    QCOMPARE(flow.coordinator.phase().kind, AuthPhase::signIn);
    QCOMPARE(flow.screen(), form.data());
    QVERIFY(!flow.view->isCrossFading());
    // Cancelling the takeover keeps the page as well; the name typed earlier is still there, so
    // the page was not rebuilt.
    flow.coordinator.cancelTakeover();
    QCOMPARE(flow.screen(), form.data());
    QCOMPARE(flow.find<QLineEdit>(QStringLiteral("login_username"))->text(), QStringLiteral("Bo"));
    QCOMPARE(flow.find<QLineEdit>(QStringLiteral("login_password"))->text(), QString());

    // Another menu of the server: the same screen takes the new text.
    Flow menus;
    menus.setUp(Setup::serverMenu);
    menus.build();
    const QPointer<SignInPage> menu = menus.screen();
    // The menu text reaches the phase's html payload while the kind stays serverMenu, so the page
    // is only updated.
    menus.coordinator.intercept(QStringLiteral("Pick a weapon:<br>a) Sword<br>b) Bow"));
    QCOMPARE(menus.coordinator.phase().kind, AuthPhase::serverMenu);
    QVERIFY(menus.coordinator.phase().html.contains(QLatin1String("Sword")));
    QCOMPARE(menus.screen(), menu.data());
    QVERIFY(!menus.view->isCrossFading());
}

void TestAuthContainerView::anotherCaseStartsAfresh()
{
    Flow flow;
    flow.setUp(Setup::signInForm);
    flow.build();
    const QPointer<SignInPage> first = flow.screen();
    flow.find<QLineEdit>(QStringLiteral("login_username"))->setText(QStringLiteral("Bo"));
    flow.find<QLineEdit>(QStringLiteral("login_password"))->setText(QStringLiteral("pw"));

    // goBack changes the case to fork, so the sign-in page is replaced.
    flow.coordinator.goBack();
    QCOMPARE(flow.screenName(), QStringLiteral("fork_screen"));
    // Out of sight at once, gone on the next turn.
    QVERIFY(first && first->isHidden());
    Flow::flushDeletes();
    QVERIFY(!first);

    // Returning to signIn builds a new page: both fields come back empty and the password field
    // still masks its input.
    flow.coordinator.chooseSignIn();
    QCOMPARE(flow.screenName(), QStringLiteral("signin_screen"));
    QCOMPARE(flow.find<QLineEdit>(QStringLiteral("login_username"))->text(), QString());
    QCOMPARE(flow.find<QLineEdit>(QStringLiteral("login_password"))->text(), QString());
    QCOMPARE(flow.find<QLineEdit>(QStringLiteral("login_password"))->echoMode(), QLineEdit::Password);
}

void TestAuthContainerView::aCaseChangeCrossFadesOverHalfASecond()
{
    // Reduced motion is turned off for the scope of this test, so the fade runs whatever the
    // machine's setting is.
    MotionPreference::ScopedChoice motion(false);
    Flow flow;
    flow.setUp(Setup::fresh);
    flow.build();
    QVERIFY(!flow.view->isCrossFading());

    flow.coordinator.chooseSignIn();
    QCOMPARE(flow.screenName(), QStringLiteral("signin_screen"));
    QVERIFY(flow.view->isCrossFading());
    // At the moment of the switch the outgoing page is still fully opaque.
    QCOMPARE(flow.view->outgoingOpacity(), 1.0);
    // 250 ms is half of the 500 ms fade. A linear fade would read exactly 0.5 here, which the
    // check below rejects.
    flow.scheduler.advance(std::chrono::milliseconds(250));
    // Eased out: more than half of the way after half of the time.
    QVERIFY2(flow.view->outgoingOpacity() > 0 && flow.view->outgoingOpacity() < 0.5,
             qPrintable(QString::number(flow.view->outgoingOpacity())));
    QVERIFY(shoot(flow.view.get(), QStringLiteral("flow_crossfade")));
    // The remaining 250 ms completes the fade, after which the outgoing opacity reads 0.
    flow.scheduler.advance(std::chrono::milliseconds(250));
    QVERIFY(!flow.view->isCrossFading());
    QCOMPARE(flow.view->outgoingOpacity(), 0.0);

    // The question of the same screen arrives without a fade.
    flow.coordinator.signIn(QStringLiteral("Ann"), QStringLiteral("pw"));
    flow.coordinator.intercept(QStringLiteral("Already playing! Disconnect the other (Y/N)?"));
    QVERIFY(!flow.view->isCrossFading());
}

void TestAuthContainerView::reducedMotionSwitchesAtOnce()
{
    MotionPreference::ScopedChoice motion(true);
    Flow flow;
    flow.setUp(Setup::fresh);
    flow.build();
    // Create moves from fork to name, a case change that would cross-fade if motion were on.
    flow.coordinator.chooseCreate();
    QCOMPARE(flow.screenName(), QStringLiteral("name_screen"));
    QVERIFY(!flow.view->isCrossFading());
}

void TestAuthContainerView::loadingCannotBeTapped()
{
    Flow flow;
    // Without setUp the coordinator stays in checking, and the page for checking is the loading
    // screen.
    flow.build();
    auto* loading = qobject_cast<LoadingScreen*>(flow.screen());
    QVERIFY(loading);
    QCOMPARE(loading->message(), QStringLiteral("Loading\u2026"));
    // With no buttons and no fields, the loading page offers nothing to tap.
    QVERIFY(loading->findChildren<QAbstractButton*>().isEmpty());
    QVERIFY(loading->findChildren<QLineEdit*>().isEmpty());
    QVERIFY(loading->findChild<QWidget*>(QStringLiteral("loading_spinner"))->isVisible());

    // The application's own waiting screen, before the connection exists.
    LoadingScreen initializing(QStringLiteral("Initializing\u2026"), nullptr, flow.scheduler);
    initializing.resize(ScreenFixture::kWindow);
    QCOMPARE(initializing.messageLabel()->text(), QStringLiteral("Initializing\u2026"));
    QVERIFY(shoot(&initializing, QStringLiteral("loading_initializing")));
}

void TestAuthContainerView::theGameLeavesAnEmptyWindow()
{
    Flow flow;
    flow.setUp(Setup::autoLoginNameSent);
    flow.build();
    QCOMPARE(flow.screenName(), QStringLiteral("autologin_screen"));
    // Starting from the automatic sign-in page, the game prompt moves the phase to inGame.
    flow.coordinator.intercept(authtest::kGamePrompt);
    QCOMPARE(flow.coordinator.phase().kind, AuthPhase::inGame);
    QCOMPARE(flow.screenName(), QStringLiteral("ingame_blank"));
    // The autologin page is deleted only when deferred deletes run; without this flush its labels
    // would still be found.
    Flow::flushDeletes();
    QVERIFY(flow.view->findChildren<QLabel*>().isEmpty());
    QVERIFY(flow.view->findChildren<QAbstractButton*>().isEmpty());
}

void TestAuthContainerView::theStartScreenEditsTheSharedConnectionState()
{
    Flow flow;
    flow.setUp(Setup::fresh);
    flow.build();
    auto* fork = qobject_cast<ForkView*>(flow.screen());
    QVERIFY(fork);
    // Compared by address: the fork page and the container's context refer to the fixture's own
    // state object, so edits on the start screen reach the shared state.
    QCOMPARE(&fork->connectionState(), &flow.state);
    QCOMPARE(&flow.view->context().connectionState, &flow.state);
}

// QTEST_MAIN creates the application object that these widget tests need.
QTEST_MAIN(TestAuthContainerView)
#include "TestAuthContainerView.moc"

/*
 * Drives the sign-in form as a player would and checks three things: the coordinator's phase and
 * intent, the lines the fake transport recorded, and what the form shows. Form is the per-test
 * setup. Its constructor puts the fixture into a Setup state before the view exists, and its
 * accessors look widgets up by object name. Time moves only through the fixture's scheduler, and
 * coordinator.intercept feeds server text as if it had arrived. Screenshots are written under
 * fixed names, after motion settles where a picture needs it.
 */
#include "ScreenFixture.h"
#include "support/LogCapture.h"
#include "ui/kit/AuthIconButton.h"
#include "ui/kit/AuthTextField.h"
#include "ui/kit/ProgressSpinner.h"
#include "ui/kit/SignInButton.h"
#include "ui/signin/SignInView.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <memory>

using authtest::Setup;

namespace {

// The password typed in most tests; it is distinct enough that finding it inside a captured log
// line means the password itself was written there.
const QString kPassword = QStringLiteral("hunter2-Secret");

// Owns one view per test; the default Setup::signInForm opens straight on the empty form.
struct Form : ScreenFixture {
    std::unique_ptr<SignInView> view;

    explicit Form(Setup setup = Setup::signInForm)
    {
        // setUp runs before the view is built, so the view is constructed against a coordinator
        // already in the requested state.
        setUp(setup);
        // The view is held by unique_ptr so a test can reset it and build a new one against the
        // same context, as the known-name test does.
        view = std::make_unique<SignInView>(context);
        view->resize(kWindow);
        view->show();
    }

    template <typename T = QWidget>
    T* find(const QString& identifier) const
    {
        // findChild returns null when no descendant has that object name or when the one found is
        // not a T.
        return view->findChild<T*>(identifier);
    }
    QLineEdit* name() const { return find<QLineEdit>(QStringLiteral("login_username")); }
    QLineEdit* password() const { return find<QLineEdit>(QStringLiteral("login_password")); }
    QWidget* submit() const { return find(QStringLiteral("login_submit")); }
    bool shows(const QString& identifier) const
    {
        const QWidget* widget = find(identifier);
        // isVisibleTo asks whether the widget would show whenever the view shows, which holds even
        // for widgets inside a hidden stack page of a shown view.
        return widget && widget->isVisibleTo(view.get());
    }
    // keyClicks sends a press and release per character and appends to the current text, so tests
    // clear a field first when they want to replace it.
    void type(QLineEdit* field, const QString& text) { QTest::keyClicks(field, text); }
};

} // namespace

// The sign-in form over the coordinator: what it sends, when it can, its spinner, its
// two questions and the messages it shows.
class TestSignInView final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Fixed fonts keep the written screenshots from depending on the machine's installed fonts.
    void initTestCase() { screentest::useStableFonts(); }

    void signInWaitsForANameAndAPassword();
    void submittingShowsTheSpinnerAndKeepsTheFields();
    void returnInThePasswordSendsOnlyWhenAllowed();
    void theKnownNameIsFilledInButNeverOverTypedText();
    void coordinatorMessagesShowInTheFrame();
    void anUnknownNameOffersToCreateIt();
    void tryingADifferentNameClearsOnlyThePassword();
    void moveItHereClosesTheQuestionAndSendsY();
    void cancellingTheTakeoverStartsAFreshSocket();
    void backReturnsToTheStartScreen();
    void thePasswordNeverReachesTheLog();
};

// Submit needs both fields: a name of only spaces and a tab does not count, while a password of
// one space does.
void TestSignInView::signInWaitsForANameAndAPassword()
{
    Form form;
    QVERIFY(!form.submit()->isEnabled());
    // The button's styled state is checked alongside isEnabled so its look follows its disabled
    // state.
    QVERIFY(!form.find<SpireButton>(QStringLiteral("login_submit"))->styleEnabled());
    form.type(form.name(), QStringLiteral(" \t "));
    form.type(form.password(), kPassword);
    QVERIFY(!form.submit()->isEnabled());
    // Cleared first because typing appends, and the blank name would otherwise stay in front of
    // Ann.
    form.name()->clear();
    form.type(form.name(), QStringLiteral("Ann"));
    QVERIFY(form.submit()->isEnabled());
    form.password()->clear();
    form.type(form.password(), QStringLiteral(" "));
    QVERIFY(form.submit()->isEnabled());
    QCOMPARE(form.password()->echoMode(), QLineEdit::Password);
    QVERIFY_ACCESSIBLE(form.view.get());
    QVERIFY(shoot(form.view.get(), QStringLiteral("signin_filled")));

    // The reveal toggle says what it will do.
    auto* reveal = form.find<AuthIconButton>(QStringLiteral("login_password_reveal"));
    QCOMPARE(reveal->accessibleName(), QStringLiteral("Show password"));
    // Each click flips the echo mode and swaps the accessible name to the opposite action.
    QTest::mouseClick(reveal, Qt::LeftButton);
    QCOMPARE(form.password()->echoMode(), QLineEdit::Normal);
    QCOMPARE(reveal->accessibleName(), QStringLiteral("Hide password"));
}

// Submitting shows the spinner in place of the button label, blocks further sends, and keeps both
// fields as typed until the submit timeout brings the button back.
void TestSignInView::submittingShowsTheSpinnerAndKeepsTheFields()
{
    Form form;
    form.type(form.name(), QStringLiteral("  Ann"));
    form.type(form.password(), kPassword);
    QTest::mouseClick(form.submit(), Qt::LeftButton);
    // The name as typed; the coordinator trims it and sends it first.
    QCOMPARE(form.transport.take(), QStringList {QStringLiteral("send:Ann")});
    QVERIFY(form.coordinator.isSubmitting());
    QVERIFY(!form.submit()->isEnabled());
    QVERIFY(form.view->submitSpinner()->isVisibleTo(form.view.get()));
    // While waiting, the visible label is empty but the accessible name still reads Sign in, so
    // assistive tools keep the label.
    QCOMPARE(form.find<SpireButton>(QStringLiteral("login_submit"))->text(), QString());
    QCOMPARE(form.submit()->accessibleName(), QStringLiteral("Sign in"));
    // The field keeps the leading spaces; only the sent value is trimmed.
    QCOMPARE(form.name()->text(), QStringLiteral("  Ann"));
    QCOMPARE(form.password()->text(), kPassword);
    QVERIFY(shoot(form.view.get(), QStringLiteral("signin_submitting")));
    // Pressed again while it waits: nothing more is sent.
    QTest::mouseClick(form.submit(), Qt::LeftButton);
    QTest::keyClick(form.password(), Qt::Key_Return);
    QCOMPARE(form.transport.take(), QStringList());

    // The watchdog ends the wait: the button comes back with the error above it.
    form.scheduler.advance(AuthenticationCoordinator::kSubmitTimeout);
    QVERIFY(form.submit()->isEnabled());
    QVERIFY(!form.view->submitSpinner()->isVisibleTo(form.view.get()));
    QCOMPARE(form.find<SpireButton>(QStringLiteral("login_submit"))->text(), QStringLiteral("Sign in"));
    QCOMPARE(form.find<QLabel>(QStringLiteral("auth_error"))->text(),
             QStringLiteral("The world didn't answer. Try again."));
}

// Return in the password with an empty name neither sends nor starts submitting; once a name is
// there, the same key sends the name.
void TestSignInView::returnInThePasswordSendsOnlyWhenAllowed()
{
    Form form;
    form.type(form.password(), kPassword);
    QTest::keyClick(form.password(), Qt::Key_Return);
    QCOMPARE(form.transport.take(), QStringList());
    QVERIFY(!form.coordinator.isSubmitting());
    // Return in the name never sends.
    form.type(form.name(), QStringLiteral("Ann"));
    QTest::keyClick(form.name(), Qt::Key_Return);
    QCOMPARE(form.transport.take(), QStringList());
    QTest::keyClick(form.password(), Qt::Key_Return);
    QCOMPARE(form.transport.take(), QStringList {QStringLiteral("send:Ann")});
}

void TestSignInView::theKnownNameIsFilledInButNeverOverTypedText()
{
    // With no name known to the coordinator, the name field starts empty.
    Form form(Setup::signInForm);
    QCOMPARE(form.name()->text(), QString());

    // A name the coordinator knows (here from a refused stored password).
    Form known(Setup::autoLoginNameSent);
    // The first view goes before the refusal arrives, so the next view is built after the
    // coordinator already holds the name and is back in signIn.
    known.view.reset();
    // The refusal of the stored password sends the coordinator back to the sign-in phase while
    // keeping the name auto-login sent.
    known.coordinator.intercept(QStringLiteral("Wrong password."));
    QCOMPARE(known.coordinator.phase().kind, AuthPhase::signIn);
    known.view = std::make_unique<SignInView>(known.context);
    known.view->resize(ScreenFixture::kWindow);
    known.view->show();
    QCOMPARE(known.name()->text(), QStringLiteral("Ann"));
    // Motion is settled so the screenshot shows the form at rest rather than mid-entrance.
    known.settleMotion();
    QVERIFY(shoot(known.view.get(), QStringLiteral("signin_stored_password_refused")));

    // Shown again after the player typed another name: the typed one stays.
    known.name()->setText(QStringLiteral("Bo"));
    // Hiding and showing again is where a refill from the coordinator could overwrite the field;
    // the typed Bo has to survive it.
    known.view->hide();
    known.view->show();
    QCOMPARE(known.name()->text(), QStringLiteral("Bo"));
}

// Error and notice labels follow the coordinator's optional messages and show markup literally;
// nullopt hides each label again.
void TestSignInView::coordinatorMessagesShowInTheFrame()
{
    Form form;
    form.coordinator.setErrorMessage(QStringLiteral("Wrong password <b>again</b>."));
    form.coordinator.setNoticeMessage(QStringLiteral("Verifying… this can take a minute."));
    auto* error = form.find<QLabel>(QStringLiteral("auth_error"));
    auto* notice = form.find<QLabel>(QStringLiteral("auth_notice"));
    QCOMPARE(error->text(), QStringLiteral("Wrong password <b>again</b>."));
    // PlainText format is why the b tags appear as characters instead of bold.
    QCOMPARE(error->textFormat(), Qt::PlainText);
    QCOMPARE(notice->text(), QStringLiteral("Verifying… this can take a minute."));
    QVERIFY(error->isVisibleTo(form.view.get()) && notice->isVisibleTo(form.view.get()));
    form.settleMotion();
    QVERIFY(shoot(form.view.get(), QStringLiteral("signin_messages")));
    form.coordinator.setErrorMessage(std::nullopt);
    form.coordinator.setNoticeMessage(std::nullopt);
    QVERIFY(!error->isVisibleTo(form.view.get()) && !notice->isVisibleTo(form.view.get()));
}

void TestSignInView::anUnknownNameOffersToCreateIt()
{
    // Setup::offerCreate puts the question in place of the fields, so neither input is visible.
    Form form(Setup::offerCreate);
    QCOMPARE(form.view->body(), SignInForm::Body::offerCreate);
    QVERIFY(!form.shows(QStringLiteral("login_username")));
    QVERIFY(!form.shows(QStringLiteral("login_password")));
    QCOMPARE(form.find<QLabel>(QStringLiteral("signin_offer_create"))->text(),
             QStringLiteral("No character named Anne yet."));
    QCOMPARE(form.find<SpireButton>(QStringLiteral("signin_offer_accept"))->text(), QStringLiteral("Create Anne"));
    QCOMPARE(form.find(QStringLiteral("signin_offer_accept"))->accessibleName(), QStringLiteral("Create Anne"));
    QVERIFY(form.shows(QStringLiteral("signin_offer_decline")));
    QVERIFY_ACCESSIBLE(form.view.get());
    QVERIFY(shoot(form.view.get(), QStringLiteral("signin_offer_create")));

    // Accepting answers Y, sets the intent to create and returns the body to the form.
    QTest::mouseClick(form.find(QStringLiteral("signin_offer_accept")), Qt::LeftButton);
    QCOMPARE(form.transport.take(), QStringList {QStringLiteral("send:Y")});
    QCOMPARE(form.coordinator.intent(), AuthenticationCoordinator::Intent::create);
    QCOMPARE(form.view->body(), SignInForm::Body::form);
}

void TestSignInView::tryingADifferentNameClearsOnlyThePassword()
{
    Form form(Setup::signInForm);
    form.type(form.name(), QStringLiteral("Anne"));
    form.type(form.password(), kPassword);
    QTest::mouseClick(form.submit(), Qt::LeftButton);
    // The server's confirm question is what switches the body to offerCreate.
    form.coordinator.intercept(QStringLiteral("Did I get that right, Anne (Y/N)?"));
    QCOMPARE(form.view->body(), SignInForm::Body::offerCreate);
    // Clearing the recorded events drops the name send, so take() below sees only the answer.
    form.transport.events.clear();

    // Declining answers N; the name stays for editing while the password is emptied.
    QTest::mouseClick(form.find(QStringLiteral("signin_offer_decline")), Qt::LeftButton);
    QCOMPARE(form.transport.take(), QStringList {QStringLiteral("send:N")});
    QCOMPARE(form.coordinator.phase().kind, AuthPhase::signIn);
    QCOMPARE(form.view->body(), SignInForm::Body::form);
    QCOMPARE(form.name()->text(), QStringLiteral("Anne"));
    QCOMPARE(form.password()->text(), QString());
}

void TestSignInView::moveItHereClosesTheQuestionAndSendsY()
{
    Form form(Setup::signInForm);
    form.type(form.name(), QStringLiteral("Ann"));
    form.type(form.password(), kPassword);
    QTest::mouseClick(form.submit(), Qt::LeftButton);
    // The already-playing question switches the body to the takeover question, naming the
    // character from the form.
    form.coordinator.intercept(QStringLiteral("Already playing! Disconnect the other (Y/N)?"));
    QCOMPARE(form.view->body(), SignInForm::Body::takeover);
    QCOMPARE(form.find<QLabel>(QStringLiteral("signin_takeover"))->text(),
             QStringLiteral("Ann is connected somewhere else."));
    QCOMPARE(form.find<QLabel>(QStringLiteral("signin_takeover_detail"))->text(),
             QStringLiteral("Moving the session here will disconnect the other one."));
    QVERIFY_ACCESSIBLE(form.view.get());
    QVERIFY(shoot(form.view.get(), QStringLiteral("signin_takeover")));
    // Earlier sends are dropped so only the takeover answer is compared.
    form.transport.events.clear();

    // Accepting clears the pending prompt, sends Y and restores the form with both fields intact.
    QTest::mouseClick(form.find(QStringLiteral("signin_takeover_accept")), Qt::LeftButton);
    QCOMPARE(form.coordinator.signInPrompt(), std::nullopt);
    QCOMPARE(form.transport.take(), QStringList {QStringLiteral("send:Y")});
    QCOMPARE(form.view->body(), SignInForm::Body::form);
    QCOMPARE(form.name()->text(), QStringLiteral("Ann"));
    QCOMPARE(form.password()->text(), kPassword);
}

void TestSignInView::cancellingTheTakeoverStartsAFreshSocket()
{
    Form form(Setup::takeover);
    QCOMPARE(form.view->body(), SignInForm::Body::takeover);
    // Cancel sends no answer: the socket is dropped and reopened, and the coordinator goes back to
    // signIn.
    QTest::mouseClick(form.find(QStringLiteral("signin_takeover_cancel")), Qt::LeftButton);
    // The extra parentheses keep the comma inside the brace list from splitting the macro's
    // arguments.
    QCOMPARE(form.transport.take(), (QStringList {QStringLiteral("disconnect"), QStringLiteral("connect")}));
    QCOMPARE(form.coordinator.phase().kind, AuthPhase::signIn);
    QCOMPARE(form.view->body(), SignInForm::Body::form);
}

void TestSignInView::backReturnsToTheStartScreen()
{
    Form form;
    // Back returns to the fork phase and resets the intent to undecided.
    QTest::mouseClick(form.find(QStringLiteral("auth_back")), Qt::LeftButton);
    QCOMPARE(form.coordinator.phase().kind, AuthPhase::fork);
    QCOMPARE(form.coordinator.intent(), AuthenticationCoordinator::Intent::undecided);
}

// Runs a full sign-in with the password revealed: Return sends the name, then kNameQuestion and
// the password prompt are fed so the coordinator sends the password too.
void TestSignInView::thePasswordNeverReachesTheLog()
{
    // Created before the Form so it records from the view's construction onward.
    LogCapture log;
    Form form;
    form.type(form.name(), QStringLiteral("Ann"));
    form.type(form.password(), kPassword);
    QTest::mouseClick(form.find(QStringLiteral("login_password_reveal")), Qt::LeftButton);
    QTest::keyClick(form.password(), Qt::Key_Return);
    form.coordinator.intercept(authtest::kNameQuestion);
    form.coordinator.intercept(QStringLiteral("Welcome back Ann, please enter your password: "));
    // Confirms the password really went out, so the log check covers a run where it passed through
    // the code.
    QVERIFY(form.transport.events.contains(QStringLiteral("send:") + kPassword));
    // A non-empty log ensures the loop below actually checks lines.
    QVERIFY(!log.lines().isEmpty());
    for (const QString& line : log.lines())
        QVERIFY2(!line.contains(kPassword), qPrintable(line));
}

// QTEST_MAIN creates the application and runs each private slot in declaration order.
QTEST_MAIN(TestSignInView)
#include "TestSignInView.moc"

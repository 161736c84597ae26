/*
 * Tests the password step of sign-in in two ways: the rule checks and the title text are called
 * directly, and a live view is built on the shared sign-in fixture so typing, Return, the submit
 * button and the reveal button can be driven. Each test makes its own Screen, which puts the
 * fixture in the password-asked phase, builds the view from that phase's name, forwards later
 * phase changes to it and shows it. What the view sends is read back from the fixture's transport
 * as "send:" lines, and screenshots are taken after the layout settles.
 */
#include "CreationFixture.h"
#include "support/LogCapture.h"
#include "ui/kit/AuthIconButton.h"
#include "ui/kit/AuthScreen.h"
#include "ui/kit/AuthTextField.h"
#include "ui/kit/ProgressSpinner.h"
#include "ui/kit/MotionPreference.h"
#include "ui/kit/SignInButton.h"
#include "ui/signin/PasswordRules.h"
#include "ui/signin/PasswordView.h"

#include <QLineEdit>
#include <QTest>

using authtest::Setup;

namespace {

using Met = QList<bool>;

struct Screen : screentest::SignInScreenFixture {
    std::unique_ptr<PasswordView> view;

    Screen()
    {
        // Must come before the view is built, because the view's constructor reads the name from
        // the coordinator's current phase.
        setUp(Setup::passwordAsked);
        view = std::make_unique<PasswordView>(context, coordinator.phase().name);
        // titleCarriesTheName depends on this: it changes the phase through the coordinator and
        // expects the view's title to follow.
        forwardPhases(view.get());
        show(view.get());
    }

    QLineEdit* field() const { return view->findChild<QLineEdit*>(QStringLiteral("creation_password")); }
    AuthIconButton* reveal() const
    {
        return view->findChild<AuthIconButton*>(QStringLiteral("creation_password_reveal"));
    }
    // Each row counts as met only when its accessible description is exactly "met", so the list
    // has the same order and shape as the Met rows in rules_data.
    Met shownRules() const
    {
        Met met;
        for (const QWidget* row : view->ruleRows())
            met << (row->accessibleDescription() == QLatin1String("met"));
        return met;
    }
    // Clearing first makes each call replace the text rather than append to it, so a test can move
    // from "abcde" to "abcd1".
    void type(const QString& text)
    {
        field()->clear();
        QTest::keyClicks(field(), text);
    }
    void picture(const QString& state)
    {
        // Settling first lets pending layout and repaints land before the image is written.
        settle();
        screentest::writeScreenshot(view.get(), QStringLiteral("signin_password"), state);
    }
};

} // namespace

// The password screen: the three rules, the title, reveal, and when Continue and
// Return hand the password over.
class TestPasswordView final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { screentest::useStableFonts(); }

    void rules_data();
    void rules();
    void titleCarriesTheName();
    void rulesTurnGreenAndGateContinue();
    void passwordIsSentExactlyAsTyped();
    void nothingMoreWhileSubmitting();
    void revealKeepsTheText();
};

// Each row gives the three rule results in label order: length, letter, number or symbol. For
// example, "abcde" has five characters and letters but no digit or symbol, so it gives {true,
// true, false}, and "12345" meets length and number but has no letter.
void TestPasswordView::rules_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<Met>("met");
    QTest::addRow("empty") << "" << Met {false, false, false};
    QTest::addRow("five letters") << "abcde" << Met {true, true, false};
    QTest::addRow("four letters and a digit") << "abcd1" << Met {true, true, true};
    QTest::addRow("a space counts as a symbol") << "ab cd" << Met {true, true, true};
    QTest::addRow("five digits") << "12345" << Met {true, false, true};
    QTest::addRow("spaces count towards the length") << " ab1 " << Met {true, true, true};
    QTest::addRow("four characters") << "ab1!" << Met {false, true, true};
    // Two e's, each followed by a combining accent, then one emoji: six UTF-16 code units but only
    // three visible characters, so the length rule fails, which shows that length counts
    // graphemes.
    QTest::addRow("graphemes, not code units") << "e\u0301e\u0301\U0001F600" << Met {false, true, true};
    // The accented letter counts as a letter and the apostrophe as a symbol, so all three rules
    // are met.
    QTest::addRow("accented letters") << "Zoë's" << Met {true, true, true};
}

void TestPasswordView::rules()
{
    QFETCH(QString, password);
    QFETCH(Met, met);
    const QList<PasswordRules::Rule> rules = PasswordRules::rules(password);
    QCOMPARE(rules.size(), 3);
    QCOMPARE(rules[0].label, QStringLiteral("At least 5 characters"));
    QCOMPARE(rules[1].label, QStringLiteral("Contains a letter"));
    QCOMPARE(rules[2].label, QStringLiteral("Contains a number or symbol"));
    Met got;
    for (const PasswordRules::Rule& rule : rules)
        got << rule.met;
    QCOMPARE(got, met);
    const bool all = !met.contains(false);
    // canSubmit is true exactly when every rule is met, and false whenever its second argument is
    // true, even for a password that meets all three rules.
    QCOMPARE(PasswordRules::canSubmit(password, false), all);
    QVERIFY(!PasswordRules::canSubmit(password, true));
}

void TestPasswordView::titleCarriesTheName()
{
    QCOMPARE(PasswordView::titleFor(QStringLiteral("Alys")), QStringLiteral("Guard Alys with a password"));
    // A name that looks like a placeholder is inserted as written and not expanded again.
    QCOMPARE(PasswordView::titleFor(QStringLiteral("%1")), QStringLiteral("Guard %1 with a password"));
    Screen s;
    // The fixture's own phase carries the name Ann.
    QCOMPARE(s.view->frame()->title(), QStringLiteral("Guard Ann with a password"));
    QCOMPARE(s.view->frame()->titleFace(), AuthScreen::TitleFace::brand);
    // The name comes from the phase, not the coordinator's user name.
    s.coordinator.setPhase(AuthPhaseState::password(QStringLiteral("Alys")));
    QCOMPARE(s.view->frame()->title(), QStringLiteral("Guard Alys with a password"));
}

void TestPasswordView::rulesTurnGreenAndGateContinue()
{
    // The choice holds until still goes out of scope at the end of the test, so all three
    // screenshots are taken under it.
    const MotionPreference::ScopedChoice still(true);
    Screen s;
    QCOMPARE(s.shownRules(), (Met {false, false, false}));
    QVERIFY(!s.view->submitButton()->isEnabled());
    // An inactive window has no focus widget, so focus is only required when the view's window is
    // active.
    QVERIFY(s.field()->hasFocus() || !s.view->isActiveWindow());
    s.picture(QStringLiteral("empty"));
    QVERIFY_ACCESSIBLE(s.view.get());

    s.type(QStringLiteral("abcde"));
    QCOMPARE(s.shownRules(), (Met {true, true, false}));
    QVERIFY(!s.view->submitButton()->isEnabled());
    QTest::keyClick(s.field(), Qt::Key_Return);
    // take() also drains the transport, so the next check starts empty.
    QVERIFY(!s.transport.take().contains(QStringLiteral("send:abcde")));
    s.picture(QStringLiteral("two_rules_met"));

    s.type(QStringLiteral("abcd1"));
    QCOMPARE(s.shownRules(), (Met {true, true, true}));
    QVERIFY(s.view->submitButton()->isEnabled());
    // The look is checked separately from isEnabled, so the button's style must follow its state
    // too.
    QVERIFY(s.view->submitButton()->styleEnabled());
    s.picture(QStringLiteral("all_rules_met"));
}

void TestPasswordView::passwordIsSentExactlyAsTyped()
{
    Screen s;
    const QString typed = QStringLiteral(" n3w Secret! ");
    // Capture starts before typing, so every log line from typing through sending is searched for
    // the secret.
    LogCapture log;
    s.type(typed);
    QTest::keyClick(s.field(), Qt::Key_Return);
    // Leading and trailing spaces survive: nothing is trimmed.
    QCOMPARE(s.transport.take(), QStringList {QStringLiteral("send:") + typed});
    for (const QString& line : log.lines())
        QVERIFY2(!line.contains(QStringLiteral("n3w Secret")), qPrintable(line));
}

void TestPasswordView::nothingMoreWhileSubmitting()
{
    Screen s;
    s.type(QStringLiteral("abcd1"));
    QTest::mouseClick(s.view->submitButton(), Qt::LeftButton);
    QCOMPARE(s.transport.take(), QStringList {"send:abcd1"});
    QVERIFY(s.coordinator.isSubmitting());
    QVERIFY(!s.view->submitButton()->isEnabled());
    QVERIFY(s.view->submitButton()->findChild<ProgressSpinner*>()->isVisible());
    QTest::keyClick(s.field(), Qt::Key_Return);
    // Neither Return nor a direct submit() sends a second time while the coordinator is
    // submitting.
    s.view->submit();
    QVERIFY(s.transport.take().isEmpty());
    s.picture(QStringLiteral("submitting"));
    // The watchdog gives the button back with the coordinator's message.
    s.scheduler.advance(std::chrono::seconds(15));
    QVERIFY(s.view->submitButton()->isEnabled());
    QCOMPARE(s.view->submitButton()->text(), QStringLiteral("Continue"));
    s.picture(QStringLiteral("no_answer"));
}

void TestPasswordView::revealKeepsTheText()
{
    Screen s;
    s.type(QStringLiteral("abcd1"));
    QCOMPARE(s.field()->echoMode(), QLineEdit::Password);
    QCOMPARE(s.reveal()->accessibleName(), QStringLiteral("Show password"));
    QTest::mouseClick(s.reveal(), Qt::LeftButton);
    QCOMPARE(s.field()->echoMode(), QLineEdit::Normal);
    QCOMPARE(s.field()->text(), QStringLiteral("abcd1"));
    QCOMPARE(s.reveal()->accessibleName(), QStringLiteral("Hide password"));
    s.picture(QStringLiteral("revealed"));
    // Typing while the text is revealed keeps the normal echo mode.
    s.type(QStringLiteral("abcd12"));
    QCOMPARE(s.field()->echoMode(), QLineEdit::Normal);
    // toggleReveal does what the button does, and it also leaves the text untouched.
    s.view->toggleReveal();
    QCOMPARE(s.field()->echoMode(), QLineEdit::Password);
    QCOMPARE(s.field()->text(), QStringLiteral("abcd12"));
}

QTEST_MAIN(TestPasswordView)
#include "TestPasswordView.moc"

/*
 * Checks keyboard focus and key handling of the sign-in screens in a shown, active window. Each
 * test builds a Window whose AuthContainerView runs on the fixture's coordinator and state from a
 * chosen Setup, shows it, then types or presses keys. It then checks which widget holds the focus,
 * what the transport got and the coordinator's phase. focusedNodes walks the accessibility tree,
 * so a test can check that a single node reports focus, and some tests also write screenshots.
 */
#include "ScreenFixture.h"
#include "support/ScreenTest.h"
#include "support/ShownWindow.h"
#include "ui/kit/MotionPreference.h"
#include "ui/kit/Sheet.h"
#include "ui/kit/SheetHost.h"
#include "ui/signin/AuthContainerView.h"
#include "ui/signin/ForkView.h"
#include "ui/signin/ServerSettingsSheet.h"

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <memory>

using authtest::Setup;

namespace {

// The sign-in flow in a real, active window.
struct Window : ScreenFixture {
    // Built in the constructor after setUp(setup), so the view starts from the state that setup
    // prepared.
    std::unique_ptr<AuthContainerView> flow;

    explicit Window(Setup setup)
    {
        setUp(setup);
        flow = std::make_unique<AuthContainerView>(coordinator, state, SignInFlowOptions {&scheduler, &sceneClock});
    }

    // Returns false when the window cannot be shown and made active, so tests QVERIFY it before
    // using focus.
    bool show() { return windowtest::showActive(flow.get(), kWindow); }
    // Fields are found by object name; null when the current screen has no such field.
    QLineEdit* field(const QString& identifier) const { return flow->findChild<QLineEdit*>(identifier); }
    QWidget* focused() const { return QApplication::focusWidget(); }
    // Sent to the window handle, so the key goes to whichever widget has the focus.
    void press(Qt::Key key) { QTest::keyClick(flow->windowHandle(), key); }
    // Types into the focused widget, so the focus must already be where the text belongs.
    void type(const QString& text) { QTest::keyClicks(focused(), text); }
};

// The names of every node of the accessibility tree under `node` that says it has the
// focus, as a screen reader asks.
QStringList focusedNodes(QAccessibleInterface* node)
{
    QStringList found;
    // A null or invisible node adds nothing, and its children are not visited.
    if (!node || node->state().invisible)
        return found;
    if (node->state().focused)
        found << node->text(QAccessible::Name);
    for (int i = 0; i < node->childCount(); ++i)
        found << focusedNodes(node->child(i));
    return found;
}

} // namespace

// Needed so the Qt::Key column can be stored in test data and read by QFETCH.
Q_DECLARE_METATYPE(Qt::Key)

// Focus and keys of the sign-in screens, which only a real window shows faithfully.
class TestSignInFocus final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { MotionPreference::instance().setChoice(true); }

    void theFormFocusesTheFirstEmptyField();
    void returnInTheNameMovesOnAndReturnInThePasswordSends();
    void tryingADifferentNameFocusesTheName();
    void returnInTheHostMovesToThePort();
    void theStartScreenStartsOnItsFirstChoice_data();
    void theStartScreenStartsOnItsFirstChoice();
    void theFormReportsOneFocusedNode();
};

void TestSignInFocus::theFormFocusesTheFirstEmptyField()
{
    Window empty(Setup::fresh);
    QVERIFY(empty.show());
    empty.coordinator.chooseSignIn();
    QTRY_COMPARE(empty.focused(), empty.field(QStringLiteral("login_username")));

    // A name the coordinator knows is filled in, and the password has the focus.
    Window known(Setup::autoLoginNameSent);
    // A rejected password after the stored name was sent leads to the form with that name filled
    // in.
    known.coordinator.intercept(QStringLiteral("Wrong password."));
    QVERIFY(known.show());
    QCOMPARE(known.field(QStringLiteral("login_username"))->text(), QStringLiteral("Ann"));
    QTRY_COMPARE(known.focused(), known.field(QStringLiteral("login_password")));
}

void TestSignInFocus::returnInTheNameMovesOnAndReturnInThePasswordSends()
{
    Window window(Setup::signInForm);
    QVERIFY(window.show());
    QTRY_COMPARE(window.focused(), window.field(QStringLiteral("login_username")));
    window.type(QStringLiteral("Ann"));
    window.press(Qt::Key_Return);
    QCOMPARE(window.focused(), window.field(QStringLiteral("login_password")));
    // Return in the name field only moves the focus and sends nothing.
    QCOMPARE(window.transport.take(), QStringList());
    window.type(QStringLiteral("pw"));
    window.press(Qt::Key_Return);
    // Sending starts with the name alone; the password is held for the server's next question.
    QCOMPARE(window.transport.take(), QStringList {QStringLiteral("send:Ann")});
    // Neither field is cleared, and the focus stays.
    QCOMPARE(window.field(QStringLiteral("login_password"))->text(), QStringLiteral("pw"));
    QCOMPARE(window.focused(), window.field(QStringLiteral("login_password")));
}

void TestSignInFocus::tryingADifferentNameFocusesTheName()
{
    Window window(Setup::signInForm);
    QVERIFY(window.show());
    window.type(QStringLiteral("Anne"));
    window.press(Qt::Key_Return);
    window.type(QStringLiteral("pw"));
    window.press(Qt::Key_Return);
    // The confirm question for an unknown name; declining brings back the name field, keeping the
    // name and emptying the password.
    window.coordinator.intercept(QStringLiteral("Did I get that right, Anne (Y/N)?"));
    QTest::mouseClick(window.flow->findChild<QWidget*>(QStringLiteral("signin_offer_decline")), Qt::LeftButton);
    QTRY_COMPARE(window.focused(), window.field(QStringLiteral("login_username")));
    QCOMPARE(window.field(QStringLiteral("login_username"))->text(), QStringLiteral("Anne"));
    QCOMPARE(window.field(QStringLiteral("login_password"))->text(), QString());
}

void TestSignInFocus::returnInTheHostMovesToThePort()
{
    Window window(Setup::fresh);
    QVERIFY(window.show());
    auto* fork = qobject_cast<ForkView*>(window.flow->currentScreen());
    QVERIFY(fork);
    fork->openServerSettings();
    QLineEdit* host = window.field(QStringLiteral("login_server_host"));
    // Focus is set by hand, because the card does not give the host field focus in this test.
    host->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(window.focused(), host);
    window.press(Qt::Key_Return);
    QCOMPARE(window.focused(), window.field(QStringLiteral("login_server_port")));
    // Escape closes the card and commits what the port field holds.
    window.field(QStringLiteral("login_server_port"))->selectAll();
    // selectAll makes the typed text replace the port rather than add to it.
    window.type(QStringLiteral("5150"));
    window.press(Qt::Key_Escape);
    QTRY_VERIFY(!fork->isShowingServerSettings());
    QCOMPARE(window.state.port(), 5150);
}

void TestSignInFocus::theStartScreenStartsOnItsFirstChoice_data()
{
    QTest::addColumn<Qt::Key>("key");
    // Each key that should make the fork screen's focused choice.
    QTest::addRow("return") << Qt::Key_Return;
    QTest::addRow("keypad enter") << Qt::Key_Enter;
    QTest::addRow("space") << Qt::Key_Space;
}

void TestSignInFocus::theStartScreenStartsOnItsFirstChoice()
{
    QFETCH(Qt::Key, key);
    Window window(Setup::fresh);
    QVERIFY(window.show());
    QVERIFY(qobject_cast<ForkView*>(window.flow->currentScreen()));
    QTRY_VERIFY(window.focused());
    QCOMPARE(window.focused()->objectName(), QStringLiteral("fork_create"));
    QCOMPARE(window.coordinator.phase().kind, AuthPhase::fork);
    QVERIFY_ACCESSIBLE(window.flow.get());
    // The focused choice lies fully inside the view, not clipped by it.
    QVERIFY(window.flow->rect().contains(
        QRect(window.focused()->mapTo(window.flow.get(), QPoint(0, 0)), window.focused()->size())));
    QVERIFY(!screentest::writeScreenshot(window.flow.get(), QStringLiteral("signin_keyboard"),
                                         QStringLiteral("start_on_first_choice"))
                 .isEmpty());
    // The key alone, with nothing clicked or focused by hand, makes the choice.
    if (key == Qt::Key_Enter)
        QTest::keyClick(window.flow->windowHandle(), key, Qt::KeypadModifier);
    else
        window.press(key);
    QTRY_COMPARE(window.coordinator.phase().kind, AuthPhase::name);
    // Tab goes on to the second choice.
    Window again(Setup::fresh);
    QVERIFY(again.show());
    QTRY_VERIFY(again.focused());
    again.press(Qt::Key_Tab);
    QCOMPARE(again.focused()->objectName(), QStringLiteral("fork_signin"));
}

void TestSignInFocus::theFormReportsOneFocusedNode()
{
    Window window(Setup::signInForm);
    QVERIFY(window.show());
    QTRY_COMPARE(window.focused(), window.field(QStringLiteral("login_username")));
    QAccessibleInterface* root = QAccessible::queryAccessibleInterface(window.flow.get());
    // The accessible name of the focused name field, and no other node marked focused.
    QCOMPARE(focusedNodes(root), QStringList {QStringLiteral("Character name")});
    window.press(Qt::Key_Return);
    QCOMPARE(window.focused(), window.field(QStringLiteral("login_password")));
    QCOMPARE(focusedNodes(root), QStringList {QStringLiteral("Password")});
    // Tab on to the reveal toggle: still one, the toggle.
    window.press(Qt::Key_Tab);
    QCOMPARE(window.focused()->objectName(), QStringLiteral("login_password_reveal"));
    // Tabbing on from the password leaves a single focused node, the reveal toggle.
    QCOMPARE(focusedNodes(root).size(), 1);
    QVERIFY_ACCESSIBLE(window.flow.get());
    QVERIFY(!screentest::writeScreenshot(window.flow.get(), QStringLiteral("signin_keyboard"),
                                         QStringLiteral("form_reveal_focused"))
                 .isEmpty());
}

QTEST_MAIN(TestSignInFocus)
#include "TestSignInFocus.moc"

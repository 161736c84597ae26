/*
 * Tests the compact command line: its object names and accessible labels, what a submit sends and
 * leaves in the field, focus requests and reports, binding to a host's published focus flag, and
 * password masking that follows the world. Fixture places the view below a second line edit in one
 * window, so focus has somewhere else to go. field and send are found by object name once the view
 * is built. Tests that depend on focus show and activate the window first.
 */
#include "ui/game/CompactInputView.h"

#include "world/SampleWorld.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

struct Fixture {
    QWidget window;
    // Member initialisers run in declaration order, so the view exists before field and send
    // search its children.
    CompactInputView* view = new CompactInputView(&window);
    QLineEdit* elsewhere = new QLineEdit(&window);
    // field and send stay null if the object names change. identifiers checks for that first.
    QLineEdit* field = view->findChild<QLineEdit*>(QStringLiteral("game_command_compact"));
    QToolButton* send = view->findChild<QToolButton*>(QStringLiteral("command_send_compact"));

    Fixture()
    {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(elsewhere);
        layout->addWidget(view);
        elsewhere->setObjectName(QStringLiteral("elsewhere"));
    }

    bool showActive()
    {
        window.show();
        window.activateWindow();
        // Returns false when the window never becomes active, and the caller fails the test on it.
        return QTest::qWaitForWindowActive(&window);
    }
};

} // namespace

class TestCompactInputView final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void identifiers();
    void submit_data();
    void submit();
    void typingAndReturn();
    void focusRequestsAndReports();
    void hostFlagIsResetAfterTheFocusMoves();
    void passwordModeMasks();
    void followsTheWorldsPasswordMode();
};

void TestCompactInputView::identifiers()
{
    Fixture f;
    QVERIFY(f.field);
    QVERIFY(f.send);
    QCOMPARE(f.field->placeholderText(), "cmd");
    QVERIFY(!f.field->accessibleName().isEmpty());
    QVERIFY(!f.send->accessibleName().isEmpty());
    QVERIFY(!f.send->icon().isNull());
}

void TestCompactInputView::submit_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("byButton");
    QTest::addColumn<QStringList>("submitted");
    QTest::addColumn<QString>("left");

    QTest::addRow("return") << "look" << false << QStringList {"look"} << "";
    QTest::addRow("send button") << "look" << true << QStringList {"look"} << "";
    // Leading and trailing spaces are trimmed before the command is sent.
    QTest::addRow("trimmed") << "  kill rat " << false << QStringList {"kill rat"} << "";
    // A field holding only spaces sends nothing and keeps its text, by Return or by the button.
    QTest::addRow("only spaces stay") << "   " << false << QStringList() << "   ";
    QTest::addRow("only spaces, button") << "   " << true << QStringList() << "   ";
    // Each line-break character becomes a space and the ends are trimmed: "say hi\r\nquit\n" is
    // sent as "say hi  quit", with two spaces.
    QTest::addRow("pasted line breaks become spaces") << "say hi\r\nquit\n" << false << QStringList {"say hi  quit"}
                                                      << "";
}

void TestCompactInputView::submit()
{
    QFETCH(QString, typed);
    QFETCH(bool, byButton);
    QFETCH(QStringList, submitted);
    QFETCH(QString, left);

    Fixture f;
    QSignalSpy spy(f.view, &CompactInputView::commandSubmitted);
    f.view->setCommandText(typed);
    if (byButton)
        QTest::mouseClick(f.send, Qt::LeftButton);
    else
        f.view->submit();
    QStringList got;
    for (const QList<QVariant>& call : spy)
        got << call.first().toString();
    QCOMPARE(got, submitted);
    QCOMPARE(f.view->commandText(), left);
}

void TestCompactInputView::typingAndReturn()
{
    Fixture f;
    QVERIFY(f.showActive());
    QSignalSpy spy(f.view, &CompactInputView::commandSubmitted);
    f.field->setFocus();
    QTest::keyClicks(f.field, "north");
    QTest::keyClick(f.field, Qt::Key_Return);
    QCOMPARE(spy.size(), 1);
    QCOMPARE(spy.first().first().toString(), "north");
    QCOMPARE(f.field->text(), "");
}

void TestCompactInputView::focusRequestsAndReports()
{
    Fixture f;
    QVERIFY(f.showActive());
    f.elsewhere->setFocus();
    QTRY_VERIFY(f.elsewhere->hasFocus());
    QSignalSpy focus(f.view, &CompactInputView::focusChanged);
    QSignalSpy signal(f.view, &CompactInputView::focusSignalChanged);

    // A request of false moves no focus and reports nothing.
    f.view->setFocusSignal(false);
    QVERIFY(!f.field->hasFocus());
    QCOMPARE(focus.size(), 0);

    // A request of true focuses the field. The view then sets its flag back to false and emits
    // that change exactly once.
    f.view->setFocusSignal(true);
    QTRY_VERIFY(f.field->hasFocus());
    QVERIFY(f.view->isInputFocused());
    QCOMPARE(f.view->focusSignal(), false);
    QCOMPARE(signal.size(), 1);
    QCOMPARE(signal.first().first().toBool(), false);
    QCOMPARE(focus.size(), 1);
    QCOMPARE(focus.first().first().toBool(), true);

    QTest::mouseClick(f.elsewhere, Qt::LeftButton);
    // The test waits until the focus report turns false after focus leaves for the other field.
    f.elsewhere->setFocus(Qt::MouseFocusReason);
    QTRY_COMPARE(focus.size(), 2);
    QCOMPARE(focus.last().first().toBool(), false);
    QVERIFY(!f.view->isInputFocused());
}

// The host's flag, bound to the view: the view's reset must survive the host's store,
// and an observer of the host told after the view sees only the reset.
void TestCompactInputView::hostFlagIsResetAfterTheFocusMoves()
{
    Fixture f;
    QVERIFY(f.showActive());
    f.elsewhere->setFocus();
    QTRY_VERIFY(f.elsewhere->hasFocus());

    // The flag starts as true before the view binds to it.
    Published<bool> composeFocus {nullptr, true};
    f.view->followFocusSignal(composeFocus);
    // Set before binding: not a request.
    QVERIFY(f.elsewhere->hasFocus());

    QObject host;
    QList<bool> hostSaw;
    // The host registers after the view, so it is told about a store only after the view has
    // reacted.
    composeFocus.observeStored(&host, [&](const bool& value) { hostSaw << value; });
    // Storing true makes the view take focus and reset the flag, so the host only ever sees false.
    composeFocus = true;
    QCOMPARE(composeFocus.get(), false);
    QCOMPARE(hostSaw, QList<bool> {false});
    QTRY_VERIFY(f.field->hasFocus());
    QVERIFY(f.view->isInputFocused());

    // Storing false is no request: the field keeps its focus and the host sees false again.
    composeFocus = false;
    QCOMPARE(hostSaw, (QList<bool> {false, false}));
    QVERIFY(f.field->hasFocus());
}

// While the server asks for a password the field shows no clear text.
void TestCompactInputView::passwordModeMasks()
{
    Fixture f;
    f.view->setPasswordMode(true);
    f.view->setCommandText("hunter2");
    QCOMPARE(f.field->echoMode(), QLineEdit::Password);
    QVERIFY(!f.field->displayText().contains("hunter2"));
    QSignalSpy spy(f.view, &CompactInputView::commandSubmitted);
    f.view->submit();
    QCOMPARE(spy.size(), 1);
    // The signal carries the clear text. Masking changes only what the field displays.
    QCOMPARE(spy.first().first().toString(), "hunter2");

    f.view->setPasswordMode(false);
    f.view->setCommandText("look");
    QCOMPARE(f.field->echoMode(), QLineEdit::Normal);
    QCOMPARE(f.field->displayText(), "look");
}

void TestCompactInputView::followsTheWorldsPasswordMode()
{
    SampleWorld sample({"none"});
    sample.world.passwordMode = true;
    Fixture f;
    // Following the world applies its current mode at once, and every later change is applied too.
    f.view->followPasswordMode(&sample.world);
    QCOMPARE(f.field->echoMode(), QLineEdit::Password);
    sample.world.passwordMode = false;
    QCOMPARE(f.field->echoMode(), QLineEdit::Normal);
    sample.world.passwordMode = true;
    QVERIFY(f.view->passwordMode());
}

QTEST_MAIN(TestCompactInputView)
#include "TestCompactInputView.moc"

/*
 * Checks that Return, keypad Enter and Space press the button the keyboard is on, on a real shown
 * window, after ButtonKeys::watchApplication is called once in initTestCase. Each test function
 * and row gets a fresh Controls window from init, shown active, and moves focus there with Tab
 * presses. Keys are sent to the window handle, so they take the normal focus path rather than
 * being handed to a widget. Spies on every other button show that only the focused one is pressed.
 * Without a window system the whole suite is skipped or failed in initTestCase.
 */
#include "core/FakeClock.h"
#include "support/ShownWindow.h"
#include "support/SkipOrFail.h"
#include "ui/kit/ButtonKeys.h"
#include "ui/kit/MUDSegmentedControl.h"
#include "ui/kit/MotionPreference.h"
#include "ui/kit/RoundIconButton.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace {

// A window with one control of each kind the game screen uses: a plain push button
// (outside any dialog, where Qt gives Return no meaning), a tool button, the kit's round
// icon button, a check-style toggle, the segmented control's segments, and a field.
struct Controls : QWidget {
    // Builds one control of each kind in a vertical column; the tests later find one segment as a
    // QAbstractButton named "pane_Social", so the prefix set here feeds the segments' object
    // names.
    Controls()
    {
        auto* column = new QVBoxLayout(this);
        push = add(new QPushButton(QStringLiteral("Push")), QStringLiteral("push"));
        auto* tool = new QToolButton;
        tool->setText(QStringLiteral("Tool"));
        add(tool, QStringLiteral("tool"));
        add(new RoundIconButton(QStringLiteral("gear"), QStringLiteral("Settings")), QStringLiteral("round"));
        auto* toggle = new QToolButton;
        toggle->setText(QStringLiteral("Toggle"));
        toggle->setCheckable(true);
        add(toggle, QStringLiteral("toggle"));
        // Uses this window's own scheduler member, which is already constructed when the
        // constructor body runs.
        segments = new MUDSegmentedControl(this, scheduler);
        segments->setIdPrefix(QStringLiteral("pane"));
        segments->setOptions({{1, QStringLiteral("Character"), QString()}, {4, QStringLiteral("Social"), QString()}});
        segments->setSelection(1);
        column->addWidget(segments);
        field = new QLineEdit(this);
        field->setObjectName(QStringLiteral("field"));
        column->addWidget(field);
    }

    // Names, parents and lays out a button, returning it with its own type so push keeps its
    // QPushButton pointer.
    template <typename Button>
    Button* add(Button* button, const QString& name)
    {
        button->setObjectName(name);
        button->setParent(this);
        layout()->addWidget(button);
        return button;
    }

    // findChild searches recursively, so it also reaches the segment buttons inside the segmented
    // control.
    QAbstractButton* button(const QString& name) const { return findChild<QAbstractButton*>(name); }

    FakeScheduler scheduler;
    QPushButton* push = nullptr;
    MUDSegmentedControl* segments = nullptr;
    QLineEdit* field = nullptr;
};

} // namespace

// Registers Qt::Key and Qt::KeyboardModifiers so they can be test data columns.
Q_DECLARE_METATYPE(Qt::Key)
Q_DECLARE_METATYPE(Qt::KeyboardModifiers)

// Enter, Return and Space press whatever button the keyboard is on, on a real window.
class TestButtonKeys final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // Reduced motion is on for the whole run.
        MotionPreference::instance().setChoice(true);
        ButtonKeys::watchApplication();
        if (!windowtest::hasRealWindows())
            LARKSPIRE_SKIP_OR_FAIL("needs a window system (runs under Xvfb)");
    }

    // Each row gets a new window, so focus, disabled state and relabelling from earlier rows
    // cannot leak into the next.
    void init()
    {
        m_window = new Controls;
        QVERIFY(windowtest::showActive(m_window, QSize(320, 420)));
    }
    void cleanup() { delete m_window; }

    void keysPressTheFocusedButton_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<Qt::Key>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<int>("clicks");
        const Qt::KeyboardModifiers none = Qt::NoModifier;
        // Five controls by three keys give fifteen rows, each expecting one click; the three
        // modifier rows below expect none.
        for (const char* control : {"push", "tool", "round", "toggle", "pane_Social"}) {
            QTest::addRow("%s: return", control) << QString::fromLatin1(control) << Qt::Key_Return << none << 1;
            // Keypad Enter is sent with KeypadModifier, as a real keypad reports it, and must
            // still count as a plain press.
            QTest::addRow("%s: keypad enter", control)
                << QString::fromLatin1(control) << Qt::Key_Enter << Qt::KeyboardModifiers(Qt::KeypadModifier) << 1;
            QTest::addRow("%s: space", control) << QString::fromLatin1(control) << Qt::Key_Space << none << 1;
        }
        // With a modifier the key is a shortcut, not a press.
        QTest::addRow("control return") << QStringLiteral("push") << Qt::Key_Return
                                        << Qt::KeyboardModifiers(Qt::ControlModifier) << 0;
        QTest::addRow("alt enter") << QStringLiteral("tool") << Qt::Key_Enter
                                   << Qt::KeyboardModifiers(Qt::AltModifier | Qt::KeypadModifier) << 0;
        QTest::addRow("shift return") << QStringLiteral("pane_Social") << Qt::Key_Return
                                      << Qt::KeyboardModifiers(Qt::ShiftModifier) << 0;
    }

    void keysPressTheFocusedButton()
    {
        QFETCH(QString, control);
        QFETCH(Qt::Key, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(int, clicks);
        QAbstractButton* target = m_window->button(control);
        QVERIFY(target);
        QVERIFY(tabTo(target));
        // QSignalSpy cannot be copied, so the spies are kept in a list through shared pointers.
        QList<std::shared_ptr<QSignalSpy>> others;
        for (QAbstractButton* other : m_window->findChildren<QAbstractButton*>()) {
            if (other != target)
                others << std::make_shared<QSignalSpy>(other, &QAbstractButton::clicked);
        }
        QSignalSpy clicked(target, &QAbstractButton::clicked);
        QSignalSpy picked(m_window->segments, &MUDSegmentedControl::activated);
        // The key goes to the window handle, not to the target, so it reaches the button only
        // through application focus.
        QTest::keyClick(m_window->windowHandle(), key, modifiers);
        QCOMPARE(clicked.size(), clicks);
        // For the segment, the control's activated signal must fire exactly as often as the
        // button's clicked signal.
        if (control == QLatin1String("pane_Social"))
            QCOMPARE(picked.size(), clicks);
        // Only the focused button is pressed.
        for (const auto& other : std::as_const(others))
            QCOMPARE(other->size(), 0);
    }

    // One press, five auto-repeat presses and one release must give a single click, so holding the
    // key does not repeat the action.
    void holdingEnterPressesOnce()
    {
        QAbstractButton* target = m_window->push;
        QVERIFY(tabTo(target));
        QSignalSpy clicked(target, &QAbstractButton::clicked);
        QWindow* window = m_window->windowHandle();
        QTest::simulateEvent(window, true, Qt::Key_Return, {}, QStringLiteral("\r"), false);
        for (int repeat = 0; repeat < 5; ++repeat)
            QTest::simulateEvent(window, true, Qt::Key_Return, {}, QStringLiteral("\r"), true);
        QTest::simulateEvent(window, false, Qt::Key_Return, {}, QStringLiteral("\r"), false);
        QCOMPARE(clicked.size(), 1);
    }

    // The push button's spy covers both halves: Return in the field, then Return on the disabled
    // button.
    void disabledOrUnfocusedButtonsStayUp()
    {
        QSignalSpy clicked(m_window->push, &QAbstractButton::clicked);
        // Return in the field belongs to the field.
        QVERIFY(tabTo(m_window->field));
        QSignalSpy returned(m_window->field, &QLineEdit::returnPressed);
        QTest::keyClick(m_window->windowHandle(), Qt::Key_Return);
        QCOMPARE(returned.size(), 1);
        QCOMPARE(clicked.size(), 0);
        // A button disabled under the keyboard takes nothing.
        QVERIFY(tabTo(m_window->push));
        // The button is disabled only after focus has landed on it, so the key arrives while it is
        // still the focus widget.
        m_window->push->setEnabled(false);
        QTest::keyClick(m_window->windowHandle(), Qt::Key_Return);
        QCOMPARE(clicked.size(), 0);
    }

    // Relabelling keeps the same segment widget under the keyboard: its name stays "pane_Social"
    // while its accessible name becomes the new label, and Return activates option id 4.
    void relabelledSegmentsKeepTheKeyboard()
    {
        QAbstractButton* social = m_window->button(QStringLiteral("pane_Social"));
        QVERIFY(tabTo(social));
        // An unread count changes the label while the keyboard is on the segment.
        m_window->segments->setOptions(
            {{1, QStringLiteral("Character"), QString()}, {4, QStringLiteral("Social (2)"), QStringLiteral("Social")}});
        QWidget* focus = QApplication::focusWidget();
        QVERIFY(focus);
        QCOMPARE(focus->objectName(), QStringLiteral("pane_Social"));
        QCOMPARE(focus->accessibleName(), QStringLiteral("Social (2)"));
        QSignalSpy picked(m_window->segments, &MUDSegmentedControl::activated);
        QTest::keyClick(m_window->windowHandle(), Qt::Key_Return);
        QCOMPARE(picked.size(), 1);
        QCOMPARE(picked.at(0).at(0).toInt(), 4);
    }

private:
    // Moves the keyboard to `target` with Tab presses, as a player would.
    bool tabTo(QWidget* target)
    {
        // Gives up after 20 Tab presses; false means focus never reached the target, for example
        // when it cannot take focus.
        for (int press = 0; press < 20 && QApplication::focusWidget() != target; ++press)
            QTest::keyClick(m_window->windowHandle(), Qt::Key_Tab);
        return QApplication::focusWidget() == target;
    }

    // Created in init and deleted in cleanup for every test function and row.
    Controls* m_window = nullptr;
};

QTEST_MAIN(TestButtonKeys)
#include "TestButtonKeys.moc"

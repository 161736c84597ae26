#include "SheetFixture.h"

#include "core/FakeClock.h"
#include "support/HeldBackKeys.h"
#include "support/ShownWindow.h"
#include "ui/kit/ArrowKeyNavigation.h"
#include "ui/kit/MotionPreference.h"
#include "ui/kit/SheetHost.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QVBoxLayout>

#include <optional>

namespace {

// The window of the game screen, reduced to what arrow keys meet: the scene, the
// command field, a chat field and a button. It counts the Escapes that reach it.
class GameWindow final : public QWidget {
public:
    GameWindow()
    {
        auto* column = new QVBoxLayout(this);
        scene = new QWidget(this);
        scene->setObjectName(QStringLiteral("scene"));
        scene->setMinimumSize(400, 240);
        column->addWidget(scene, 1);
        command = field(QStringLiteral("command"), column);
        chat = field(QStringLiteral("chat"), column);
        button = new QPushButton(QStringLiteral("Look"), this);
        button->setObjectName(QStringLiteral("look"));
        column->addWidget(button);
    }
    QWidget* scene = nullptr;
    QLineEdit* command = nullptr;
    QLineEdit* chat = nullptr;
    QPushButton* button = nullptr;
    int escapes = 0;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Escape)
            ++escapes;
        QWidget::keyPressEvent(event);
    }

private:
    QLineEdit* field(const QString& name, QVBoxLayout* column)
    {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(name);
        column->addWidget(edit);
        return edit;
    }
};

} // namespace

// Arrow keys pressed on a real, active window (run on a private X server).
class TestArrowKeyNavigation final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { MotionPreference::instance().setChoice(true); }

    void init()
    {
        m_moves.clear();
        m_beeps = 0;
        m_blocked.clear();
        m_window = new GameWindow;
        m_host = new SheetHost(m_window, m_scheduler);
        m_navigation = new ArrowKeyNavigation(
            m_window->scene, {[this](Direction d) { return !m_blocked.contains(d); },
                              [this](Direction d) { m_moves << d; },
                              [this] { return m_window->command->hasFocus(); }});
        m_navigation->setBeep([this] { ++m_beeps; });
        QVERIFY(windowtest::showActive(m_window, QSize(640, 480)));
        QVERIFY(m_navigation->isWatching());
        QCOMPARE(m_navigation->window(), m_window);
        focusNothing();
    }

    void cleanup() { delete m_window; }

    void arrowsWalk()
    {
        press(Qt::Key_Up);
        press(Qt::Key_Down);
        press(Qt::Key_Left);
        press(Qt::Key_Right);
        press(Qt::Key_Up, Qt::AltModifier);
        press(Qt::Key_Down, Qt::AltModifier);
        press(Qt::Key_Left, Qt::AltModifier);
        QCOMPARE(m_moves, (QList<Direction>{Direction::north, Direction::south, Direction::west, Direction::east,
                                            Direction::up, Direction::down, Direction::west}));
        QCOMPARE(m_beeps, 0);
    }

    void modifiersLeaveKeysAlone()
    {
        press(Qt::Key_Up, Qt::ShiftModifier);
        press(Qt::Key_Up, Qt::ControlModifier);
        press(Qt::Key_Up, Qt::MetaModifier);
        QVERIFY(m_moves.isEmpty());
        // They reach the focused control: Shift+Left selects in a field.
        m_window->chat->setFocus();
        m_window->chat->setText(QStringLiteral("hello"));
        press(Qt::Key_Left, Qt::ShiftModifier);
        QCOMPARE(m_window->chat->selectedText(), QStringLiteral("o"));
        QVERIFY(m_moves.isEmpty());
    }

    void holdingAnArrowWalksOnce()
    {
        QWindow* window = m_window->windowHandle();
        QTest::simulateEvent(window, true, Qt::Key_Right, {}, QString(), false);
        for (int repeat = 0; repeat < 4; ++repeat)
            QTest::simulateEvent(window, true, Qt::Key_Right, {}, QString(), true);
        QTest::simulateEvent(window, false, Qt::Key_Right, {}, QString(), false);
        QCOMPARE(m_moves, QList<Direction>{Direction::east});
        QCOMPARE(m_beeps, 0);
    }

    void blockedWalkBeepsAndSendsNothing()
    {
        m_blocked.insert(Direction::north);
        press(Qt::Key_Up);
        QVERIFY(m_moves.isEmpty());
        QCOMPARE(m_beeps, 1);
        press(Qt::Key_Down);
        QCOMPARE(m_moves, QList<Direction>{Direction::south});
        QCOMPARE(m_beeps, 1);
    }

    void escapeReleasesAField()
    {
        m_window->chat->setFocus();
        m_window->chat->setText(QStringLiteral("hi there"));
        press(Qt::Key_Escape);
        QVERIFY(!m_window->chat->hasFocus());
        QCOMPARE(m_window->escapes, 0);
        // With no field focused, Escape reaches the window as usual.
        press(Qt::Key_Escape);
        QCOMPARE(m_window->escapes, 1);
        // And the arrows walk again.
        press(Qt::Key_Up);
        QCOMPARE(m_moves, QList<Direction>{Direction::north});
    }

    // A screen that names its command field gets Escape as the way home to it.
    void escapeComesBackToTheCommandField()
    {
        delete m_navigation;
        QLineEdit* command = m_window->command;
        m_navigation = new ArrowKeyNavigation(
            m_window->scene, {[](Direction) { return true; }, [this](Direction d) { m_moves << d; },
                              [command] { return command->hasFocus(); }, {},
                              [command] { command->setFocus(Qt::ShortcutFocusReason); }});
        m_window->chat->setFocus();
        QTRY_VERIFY(m_window->chat->hasFocus());
        QTest::keyClicks(m_window->chat, QStringLiteral("to Mara"));
        press(Qt::Key_Escape);
        QVERIFY(command->hasFocus());
        QCOMPARE(m_window->chat->text(), QStringLiteral("to Mara"));
        // From a button, reached with Tab.
        for (int tab = 0; tab < 5 && !m_window->button->hasFocus(); ++tab)
            press(Qt::Key_Tab);
        QVERIFY(m_window->button->hasFocus());
        press(Qt::Key_Escape);
        QVERIFY(command->hasFocus());
        // In the command field Escape lets go, so the arrows walk; again, it comes back.
        press(Qt::Key_Escape);
        QCOMPARE(QApplication::focusWidget(), nullptr);
        press(Qt::Key_Up);
        QCOMPARE(m_moves, QList<Direction>{Direction::north});
        press(Qt::Key_Escape);
        QVERIFY(command->hasFocus());
        QCOMPARE(m_window->escapes, 0);
    }

    // K6: the empty command field lets the arrows walk; text in any field keeps them.
    void commandFieldAndTextFields()
    {
        m_window->command->setFocus();
        QTRY_VERIFY(m_window->command->hasFocus());
        press(Qt::Key_Up);
        QCOMPARE(m_moves, QList<Direction>{Direction::north});

        QTest::keyClicks(m_window->command, QStringLiteral("look"));
        press(Qt::Key_Left);
        QCOMPARE(m_window->command->cursorPosition(), 3);
        QCOMPARE(m_moves.size(), 1);

        m_window->chat->setFocus();
        press(Qt::Key_Up);
        press(Qt::Key_Down);
        QCOMPARE(m_moves.size(), 1);
        QVERIFY(m_window->chat->hasFocus());
    }

    // A character typed while a control has the focus goes to the command field; a
    // sheet the server opens next finds the player typing there and leaves the keys in
    // the field, also when a screen reader hands the keys on late.
    void typingFromAControlKeepsTheKeys_data()
    {
        QTest::addColumn<bool>("heldBack");
        QTest::addRow("typed") << false;
        QTest::addRow("held by a screen reader") << true;
    }

    void typingFromAControlKeepsTheKeys()
    {
        QFETCH(bool, heldBack);
        delete m_navigation;
        QLineEdit* command = m_window->command;
        m_navigation = new ArrowKeyNavigation(m_window->scene, {[](Direction) { return true; },
                                                                [this](Direction d) { m_moves << d; },
                                                                [command] { return command->hasFocus(); },
                                                                [command](const QString& text) {
                                                                    command->setFocus(Qt::OtherFocusReason);
                                                                    command->insert(text);
                                                                }});
        std::optional<HeldBackKeys> held;
        if (heldBack)
            held.emplace();
        m_window->button->setFocus(Qt::TabFocusReason);
        QTest::keyClick(m_window->windowHandle(), 's');
        if (held)
            held->handOn();
        QCOMPARE(command->text(), "s");
        QVERIFY(command->hasFocus());
        m_host->present(sheetfixture::makeContent(QStringLiteral("examine"), 1), {});
        QVERIFY(command->hasFocus());
        for (const char c : {'a', 'y', ' ', 'h', 'i'})
            QTest::keyClick(m_window->windowHandle(), c);
        if (held)
            held->handOn();
        QCOMPARE(command->text(), "say hi");
        QCOMPARE(m_host->count(), 1);
    }

    void openSheetTakesNoArrows()
    {
        m_host->present(sheetfixture::makeContent(QStringLiteral("bag"), 1), {});
        press(Qt::Key_Up);
        press(Qt::Key_Left);
        QVERIFY(m_moves.isEmpty());
        QCOMPARE(m_beeps, 0);
        // Escape is the sheet's: it closes it, and the window never sees it.
        press(Qt::Key_Escape);
        QCOMPARE(m_host->count(), 0);
        QCOMPARE(m_window->escapes, 0);
        focusNothing();
        press(Qt::Key_Up);
        QCOMPARE(m_moves, QList<Direction>{Direction::north});
    }

    // A card on its way out (its keys handed back) is gone for the arrows as for Tab: in
    // the empty command field they walk. A card still open below it keeps them. Escape
    // is still the going card's: it closes it, and the keys stay where they are.
    void aGoingSheetLeavesTheArrows_data()
    {
        QTest::addColumn<bool>("overAnOpenCard");
        QTest::addRow("alone") << false;
        QTest::addRow("over an open card") << true;
    }
    void aGoingSheetLeavesTheArrows()
    {
        QFETCH(bool, overAnOpenCard);
        m_window->command->setFocus();
        // A card without a field: its keys are on the card itself, where arrows would walk.
        const QPointer<Sheet> below =
            overAnOpenCard ? m_host->present(sheetfixture::makeContent(QStringLiteral("note"), 0), {}) : nullptr;
        const QPointer<Sheet> going = m_host->present(sheetfixture::makeContent(QStringLiteral("bag"), 1), {});
        QCOMPARE(Sheet::containing(QApplication::focusWidget()), going.data());
        going->handKeysBack();
        QCOMPARE(Sheet::containing(QApplication::focusWidget()), below.data());
        QCOMPARE(QApplication::focusWidget() == m_window->command, !overAnOpenCard);
        press(Qt::Key_Up);
        press(Qt::Key_Right);
        QCOMPARE(m_moves, overAnOpenCard ? QList<Direction> {}
                                         : (QList<Direction> {Direction::north, Direction::east}));
        QVERIFY(m_window->command->text().isEmpty());
        QCOMPARE(m_beeps, 0);
        QCOMPARE(m_host->count(), overAnOpenCard ? 2 : 1);
        QWidget* keys = QApplication::focusWidget();
        press(Qt::Key_Escape);
        QVERIFY(!going || going->isClosed());
        QCOMPARE(m_host->count(), overAnOpenCard ? 1 : 0);
        QCOMPARE(QApplication::focusWidget(), keys);
        QCOMPARE(m_window->escapes, 0);
    }

    void clickOutsideAFieldFreesTheArrows()
    {
        m_window->chat->setFocus();
        m_window->chat->setText(QStringLiteral("typing"));
        click(m_window->chat, m_window->chat->rect().center());
        QVERIFY(m_window->chat->hasFocus());
        click(m_window->scene, m_window->scene->rect().center());
        QVERIFY(!m_window->chat->hasFocus());
        QCOMPARE(QApplication::focusWidget(), nullptr);
        press(Qt::Key_Left);
        QCOMPARE(m_moves, QList<Direction>{Direction::west});
        // A click on a button moves the focus there; the arrows still walk.
        m_window->chat->setFocus();
        click(m_window->button, m_window->button->rect().center());
        QVERIFY(!m_window->chat->hasFocus());
        press(Qt::Key_Right);
        QCOMPARE(m_moves, (QList<Direction>{Direction::west, Direction::east}));
    }

    void otherWindowsKeepTheirKeys()
    {
        QWidget other;
        auto* field = new QLineEdit(&other);
        QVERIFY(windowtest::showActive(&other, QSize(200, 80)));
        field->setFocus();
        QTest::keyClick(other.windowHandle(), Qt::Key_Up);
        field->clearFocus();
        QTest::keyClick(other.windowHandle(), Qt::Key_Up);
        QVERIFY(m_moves.isEmpty());
        QCOMPARE(m_beeps, 0);
    }

    void watchFollowsTheView()
    {
        m_window->scene->hide();
        QVERIFY(!m_navigation->isWatching());
        press(Qt::Key_Up);
        QVERIFY(m_moves.isEmpty());
        m_window->scene->show();
        m_window->scene->show();
        QVERIFY(m_navigation->isWatching());
        focusNothing();
        press(Qt::Key_Up);
        QCOMPARE(m_moves, QList<Direction>{Direction::north});
        delete m_navigation;
        press(Qt::Key_Up);
        QCOMPARE(m_moves.size(), 1);
    }

private:
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::keyClick(m_window->windowHandle(), key, modifiers);
    }

    void click(QWidget* widget, QPoint at)
    {
        QTest::mouseClick(m_window->windowHandle(), Qt::LeftButton, {}, widget->mapTo(m_window, at));
    }

    void focusNothing()
    {
        if (QWidget* focus = QApplication::focusWidget())
            focus->clearFocus();
        QCOMPARE(QApplication::focusWidget(), nullptr);
    }

    FakeScheduler m_scheduler;
    GameWindow* m_window = nullptr;
    SheetHost* m_host = nullptr;
    QPointer<ArrowKeyNavigation> m_navigation;
    QList<Direction> m_moves;
    QSet<Direction> m_blocked;
    int m_beeps = 0;
};

QTEST_MAIN(TestArrowKeyNavigation)
#include "TestArrowKeyNavigation.moc"

#include "support/SkipOrFail.h"
#include "ui/game/RoomViewFixture.h"

#include "support/ShownWindow.h"
#include "ui/game/CompactInputView.h"
#include "ui/game/OutputLogCanvas.h"
#include "ui/game/OutputLogView.h"
#include "ui/kit/SheetHost.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTest>

// Arrow keys on the shown game screen: they walk while no text field holds the focus
// or the command field is empty, and stay in the field once it holds typed text.
class TestRoomViewKeys final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void arrowsWalkUnlessTheCommandFieldHoldsText();
    void startsInTheCommandField();
    void lettersTypedOnAButtonLandInTheCommandField();
    void tabReachesTheLogAndLettersStillLandInTheCommandField();
    void closingASheetReturnsTheFocus();
    void aHiddenScreensSheetLeavesTheKeyboardAlone();
    void escapeBackKeepsTheDraft();
};

namespace {

QLineEdit* commandField(RoomViewFixture& f)
{
    return f.view->commandField()->findChild<QLineEdit*>(QStringLiteral("game_command_compact"));
}

QAbstractButton* helpButton(RoomViewFixture& f)
{
    return f.view->findChild<QAbstractButton*>(QStringLiteral("help_button"));
}

// A real key press with the character it types, routed by the window.
void type(QWidget* view, char character)
{
    QTest::keyClick(view->windowHandle(), character);
}

} // namespace

void TestRoomViewKeys::init()
{
    if (!windowtest::hasRealWindows())
        LARKSPIRE_SKIP_OR_FAIL("needs a window system (runs under Xvfb)");
}

void TestRoomViewKeys::arrowsWalkUnlessTheCommandFieldHoldsText()
{
    RoomViewFixture f;
    QVERIFY(windowtest::showActive(f.view.get(), QSize(720, 860)));
    const QList<Direction> exits = f.world().currentExits;
    QVERIFY(!exits.isEmpty());
    const QList<std::pair<Direction, Qt::Key>> arrows {{Direction::north, Qt::Key_Up},
                                                       {Direction::south, Qt::Key_Down},
                                                       {Direction::west, Qt::Key_Left},
                                                       {Direction::east, Qt::Key_Right}};
    Qt::Key key = Qt::Key_unknown;
    for (const auto& [direction, arrow] : arrows)
        if (key == Qt::Key_unknown && exits.contains(direction))
            key = arrow;
    QVERIFY(key != Qt::Key_unknown);

    // The screen starts in the empty command field: the arrows walk from there.
    QTRY_VERIFY(f.view->commandField()->isInputFocused());
    QTest::keyClick(f.view->windowHandle(), key);
    QCOMPARE(f.transport.sent.size(), 1);
    // And from a focused button.
    helpButton(f)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(f.view->windowHandle(), key);
    QCOMPARE(f.transport.sent.size(), 2);
    f.transport.sent.removeLast();

    auto* field = f.view->commandField()->findChild<QLineEdit*>(QStringLiteral("game_command_compact"));
    QVERIFY(field);
    field->setFocus();
    QTRY_VERIFY(f.view->commandField()->isInputFocused());
    QVERIFY(f.view->state().commandFieldFocused);
    // The empty command field lets the arrows walk.
    QTest::keyClick(f.view->windowHandle(), key);
    QCOMPARE(f.transport.sent.size(), 2);
    QTest::keyClicks(field, QStringLiteral("say hi"));
    QTest::keyClick(f.view->windowHandle(), key);
    QCOMPARE(f.transport.sent.size(), 2);
}

void TestRoomViewKeys::startsInTheCommandField()
{
    {
        RoomViewFixture f;
        QVERIFY(windowtest::showActive(f.view.get(), QSize(720, 860)));
        QTRY_COMPARE(QApplication::focusWidget(), commandField(f));
    }
    // A sheet open when the screen appears keeps the focus.
    RoomViewFixture f;
    f.view->state().showHelp = true;
    QVERIFY(windowtest::showActive(f.view.get(), QSize(720, 860)));
    QVERIFY(SheetHost::isSheetOpenIn(f.view.get()));
    QCoreApplication::processEvents();
    QVERIFY(QApplication::focusWidget() != commandField(f));
    QVERIFY(Sheet::containing(QApplication::focusWidget()));
}

void TestRoomViewKeys::lettersTypedOnAButtonLandInTheCommandField()
{
    RoomViewFixture f;
    QVERIFY(windowtest::showActive(f.view.get(), QSize(720, 860)));
    QTRY_COMPARE(QApplication::focusWidget(), commandField(f));
    helpButton(f)->setFocus(Qt::TabFocusReason);
    QCOMPARE(QApplication::focusWidget(), helpButton(f));
    for (const char c : QByteArrayLiteral("look"))
        type(f.view.get(), c);
    QCOMPARE(QApplication::focusWidget(), commandField(f));
    QCOMPARE(f.view->commandField()->commandText(), "look");
    QVERIFY(f.transport.sent.isEmpty());
    QTest::keyClick(f.view->windowHandle(), Qt::Key_Return);
    QCOMPARE(f.transport.sent, QStringList {QStringLiteral("look")});

    // With nothing focused at all, the first letter is not lost either.
    commandField(f)->clearFocus();
    QCOMPARE(QApplication::focusWidget(), nullptr);
    type(f.view.get(), 'n');
    QCOMPARE(f.view->commandField()->commandText(), "n");
    // Space still presses a focused button rather than typing.
    f.view->commandField()->setCommandText(QString());
    helpButton(f)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(f.view->windowHandle(), Qt::Key_Space);
    QTRY_VERIFY(f.view->state().showHelp);
    QVERIFY(f.view->commandField()->commandText().isEmpty());
}

void TestRoomViewKeys::tabReachesTheLogAndLettersStillLandInTheCommandField()
{
    RoomViewFixture f;
    for (int i = 0; i < 40; ++i)
        f.world().appendOutput(OutputType::plain(), QStringLiteral("A line without links, number %1.").arg(i));
    QVERIFY(windowtest::showActive(f.view.get(), QSize(720, 860)));
    QTRY_COMPARE(QApplication::focusWidget(), commandField(f));
    OutputLogCanvas* canvas = f.view->outputLog()->canvas();
    for (int i = 0; i < 60 && QApplication::focusWidget() != canvas; ++i)
        QTest::keyClick(f.view->windowHandle(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), canvas);

    // Page Up scrolls the focused log; letters still go to the command field.
    QScrollBar* bar = f.view->outputLog()->scrollArea()->verticalScrollBar();
    bar->setValue(bar->maximum());
    QTest::keyClick(f.view->windowHandle(), Qt::Key_PageUp);
    QTRY_VERIFY(bar->value() < bar->maximum());
    QCOMPARE(QApplication::focusWidget(), canvas);
    for (const char c : QByteArrayLiteral("look"))
        type(f.view.get(), c);
    QCOMPARE(QApplication::focusWidget(), commandField(f));
    QCOMPARE(f.view->commandField()->commandText(), "look");
}

void TestRoomViewKeys::closingASheetReturnsTheFocus()
{
    RoomViewFixture f;
    QVERIFY(windowtest::showActive(f.view.get(), QSize(720, 860)));
    QTRY_COMPARE(QApplication::focusWidget(), commandField(f));
    // Opened from the help button: Escape brings the keyboard back to the button.
    helpButton(f)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(f.view->windowHandle(), Qt::Key_Space);
    QTRY_VERIFY(f.view->sheetHost()->hasSheets());
    QVERIFY(Sheet::containing(QApplication::focusWidget()));
    QTest::keyClick(f.view->windowHandle(), Qt::Key_Escape);
    QVERIFY(!f.view->sheetHost()->hasSheets());
    QCOMPARE(QApplication::focusWidget(), helpButton(f));

    // Opened with the focus nowhere: closing it gives the command field the focus.
    helpButton(f)->clearFocus();
    QCOMPARE(QApplication::focusWidget(), nullptr);
    f.view->state().showHelp = true;
    QVERIFY(f.view->sheetHost()->hasSheets());
    QTest::keyClick(f.view->windowHandle(), Qt::Key_Escape);
    QVERIFY(!f.view->sheetHost()->hasSheets());
    QCOMPARE(QApplication::focusWidget(), commandField(f));
}

// The game screen kept, hidden, under another screen of the window (a sign-in that runs
// again) with a sheet open: what is shown keeps the focus, the keys and Escape.
void TestRoomViewKeys::aHiddenScreensSheetLeavesTheKeyboardAlone()
{
    RoomViewFixture f;
    QStackedWidget window;
    window.addWidget(f.view.get());
    const auto giveBack = qScopeGuard([&f] { f.view->setParent(nullptr); });
    auto* other = new QLineEdit(&window);
    other->setObjectName(QStringLiteral("other_screen_field"));
    window.addWidget(other);
    QVERIFY(windowtest::showActive(&window, QSize(720, 860)));
    f.view->state().showHelp = true;
    QTRY_VERIFY(f.view->sheetHost()->hasSheets());
    QVERIFY(Sheet::containing(QApplication::focusWidget()));

    window.setCurrentWidget(other);
    other->setFocus(Qt::OtherFocusReason);
    QCoreApplication::processEvents();
    QCOMPARE(QApplication::focusWidget(), other);
    QVERIFY(!SheetHost::isSheetOpenIn(&window));
    QTest::keyClicks(other, QStringLiteral("Ann"));
    QTest::keyClick(window.windowHandle(), Qt::Key_Escape);
    QCOMPARE(other->text(), QStringLiteral("Ann"));
    QCOMPARE(QApplication::focusWidget(), other);
    QVERIFY(f.view->sheetHost()->hasSheets());

    window.setCurrentWidget(f.view.get());
    QVERIFY(SheetHost::isSheetOpenIn(&window));
}

// "say half", Tab away, Escape back, "way": the draft comes back whole, unselected, with
// the caret after it, so the next keys go on with it (a selected draft was replaced).
void TestRoomViewKeys::escapeBackKeepsTheDraft()
{
    RoomViewFixture f;
    QVERIFY(windowtest::showActive(f.view.get(), QSize(720, 860)));
    QLineEdit* field = commandField(f);
    QTRY_COMPARE(QApplication::focusWidget(), field);
    for (const char c : QByteArrayLiteral("say half"))
        type(f.view.get(), c);
    QTest::keyClick(f.view->windowHandle(), Qt::Key_Tab);
    QVERIFY(QApplication::focusWidget() != field);
    QTest::keyClick(f.view->windowHandle(), Qt::Key_Escape);
    QCOMPARE(QApplication::focusWidget(), field);
    QVERIFY(!field->hasSelectedText());
    QCOMPARE(qsizetype(field->cursorPosition()), field->text().size());
    for (const char c : QByteArrayLiteral("way"))
        type(f.view.get(), c);
    QCOMPARE(field->text(), "say halfway");
}

QTEST_MAIN(TestRoomViewKeys)
#include "TestRoomViewKeys.moc"

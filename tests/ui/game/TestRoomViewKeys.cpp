#include "ui/game/RoomViewFixture.h"

#include "support/ShownWindow.h"
#include "ui/game/CompactInputView.h"

#include <QLineEdit>
#include <QTest>

// Arrow keys on the shown game screen: they walk while no text field holds the focus
// or the command field is empty, and stay in the field once it holds typed text.
class TestRoomViewKeys final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void arrowsWalkUnlessTheCommandFieldHoldsText();
};

void TestRoomViewKeys::arrowsWalkUnlessTheCommandFieldHoldsText()
{
    if (!windowtest::hasRealWindows())
        QSKIP("needs a window system (runs under Xvfb)");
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

    QTest::keyClick(f.view->windowHandle(), key);
    QCOMPARE(f.transport.sent.size(), 1);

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

QTEST_MAIN(TestRoomViewKeys)
#include "TestRoomViewKeys.moc"

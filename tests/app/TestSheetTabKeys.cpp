#include "GameLayoutRig.h"
#include "KeysComing.h"
#include "LayoutChecks.h"
#include "support/AccessibilityBridge.h"
#include "support/HeldBackKeys.h"
#include "support/ScreenTest.h"
#include "support/ShownWindow.h"
#include "support/SkipOrFail.h"
#include "ui/game/RoomView.h"
#include "ui/kit/SheetHost.h"

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QScopeGuard>
#include <QSet>
#include <QTest>

#include <optional>

namespace {

// The sheets that come up over the game screen as the answer to a typed command.
enum class Card { container, examine, reading, help };

void ignoreEvents(QAccessibleEvent*) { }

ContainerFrame chest()
{
    ContainerFrame frame;
    frame.container = ContainerInfo {QStringLiteral("chest"), QStringLiteral("an offering chest"), true};
    frame.items = {ContainerItem {QStringLiteral("coin"), QStringLiteral("a copper coin"), true, 39},
                   ContainerItem {QStringLiteral("candle"), QStringLiteral("a beeswax candle"), true, 1}};
    return frame;
}

} // namespace

Q_DECLARE_METATYPE(Card)

// A sheet that comes up while the player types keeps the keys in the command field; Tab
// then goes into the sheet, and Tab and Shift+Tab walk round its controls alone: no
// control of the game screen behind it takes the focus, not even for a moment.
class TestSheetTabKeys final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        if (const std::optional<const char*> missing = startKeyTests(ignoreEvents))
            LARKSPIRE_SKIP_OR_FAIL(*missing);
    }
    void cleanupTestCase() { accessibilitybridge::stop(); }

    void tabStaysInTheSheet_data();
    void tabStaysInTheSheet();
};

void TestSheetTabKeys::tabStaysInTheSheet_data()
{
    QTest::addColumn<Card>("card");
    QTest::addColumn<Keys>("keys");
    const struct {
        const char* name;
        Card card;
    } cards[] = {{"container", Card::container}, {"examine", Card::examine}, {"reading", Card::reading},
                 {"help", Card::help}};
    for (const auto& card : cards) {
        for (const KeysComing& way : kKeysComing)
            QTest::addRow("%s, %s", card.name, way.name) << card.card << way.keys;
    }
}

void TestSheetTabKeys::tabStaysInTheSheet()
{
    QFETCH(Card, card);
    QFETCH(Keys, keys);
    QAccessible::setActive(keys != Keys::bridgeOff);
    GameLayoutRig rig;
    GameLayout& layout = rig.make(QSize(1100, 760));
    QVERIFY(windowtest::showActive(&layout, QSize(1100, 760)));
    auto* command = layout.findChild<QLineEdit*>(QStringLiteral("game_command_compact"));
    QVERIFY(command);
    command->setFocus();
    std::optional<HeldBackKeys> held;
    if (keys == Keys::heldByReader)
        held.emplace();
    HeldBackKeys* reader = held ? &*held : nullptr;
    QWindow* window = layout.windowHandle();

    // The player types; the answer brings the sheet up.
    typeThrough(window, QStringLiteral("look"), reader);
    WorldState& world = rig.sample.world;
    switch (card) {
    case Card::container:
        world.containerSession = ContainerSession {QUuid::createUuid(), chest(), {}, {}};
        break;
    case Card::examine:
        world.examineSession = ExamineSession {QUuid::createUuid(), QStringLiteral("priest"), QStringLiteral("A priest"),
                                               SessionPhase::content(QStringLiteral("A calm priest in grey robes."))};
        break;
    case Card::reading:
        world.readingSession = ReadingSession {QUuid::createUuid(), QStringLiteral("A worn sign"),
                                               SessionPhase::content(QStringLiteral("Welcome to Oskvale."))};
        break;
    case Card::help:
        qobject_cast<RoomView*>(layout.roomView())->state().showHelp = true;
        break;
    }
    SheetHost* host = layout.sheetHost();
    QTRY_COMPARE(host->count(), 1);
    QCoreApplication::processEvents();
    const QPointer<Sheet> sheet = host->topSheet();
    QVERIFY(sheet);
    QCOMPARE(QApplication::focusWidget(), command);
    // Letters still go on into the command field.
    typeThrough(window, QStringLiteral(" in"), reader);
    QCOMPARE(command->text(), QStringLiteral("look in"));
    QCOMPARE(QApplication::focusWidget(), command);

    const qsizetype sentBefore = rig.transport.sent.size();
    // Every control that takes the focus from here on.
    QList<QPointer<QWidget>> focused;
    const QMetaObject::Connection watch = connect(qApp, &QApplication::focusChanged, this,
                                                  [&focused](QWidget*, QWidget* now) { focused << now; });
    const auto unwatch = qScopeGuard([&watch] { disconnect(watch); });
    const auto behind = [&focused, &sheet]() -> QString {
        for (const QPointer<QWidget>& widget : std::as_const(focused)) {
            if (widget && !(sheet && sheet->isAncestorOf(widget)))
                return widget->objectName() + QLatin1Char(' ') + widget->accessibleName();
        }
        return {};
    };

    // Each control the focus lands on shows whole, scrolled into view whichever way it came.
    QStringList cut;
    const auto seeWhole = [&cut, &layout](const QWidget* widget) {
        if (widget && layoutchecks::visiblePart(widget, &layout) != layoutchecks::rectIn(widget, &layout))
            cut << layoutchecks::describe(widget, &layout);
    };

    pressThrough(window, Qt::Key_Tab, reader);
    QCoreApplication::processEvents();
    QWidget* first = QApplication::focusWidget();
    QVERIFY2(first && sheet->isAncestorOf(first), qPrintable(behind()));
    QVERIFY2(behind().isEmpty(), qPrintable(behind()));
    QCOMPARE(command->text(), QStringLiteral("look in"));

    // Round the card by Tab and back by Shift+Tab: each way comes back to where it began.
    QList<QWidget*> forwards {first};
    for (int step = 0; step < 40; ++step) {
        pressThrough(window, Qt::Key_Tab, reader);
        QWidget* now = QApplication::focusWidget();
        QVERIFY2(now && sheet->isAncestorOf(now), qPrintable(behind()));
        seeWhole(now);
        if (now == first)
            break;
        forwards << now;
    }
    QCOMPARE(QApplication::focusWidget(), first);
    QList<QWidget*> backwards;
    for (qsizetype step = 0; step < forwards.size(); ++step) {
        pressThrough(window, Qt::Key_Backtab, reader);
        backwards.prepend(QApplication::focusWidget());
        seeWhole(QApplication::focusWidget());
    }
    QCOMPARE(QApplication::focusWidget(), first);
    QCOMPARE(backwards, forwards);
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("; "))));
    QVERIFY2(behind().isEmpty(), qPrintable(behind()));
    QCOMPARE(host->count(), 1);
    QCOMPARE(command->text(), QStringLiteral("look in"));
    // Nothing behind the sheet was pressed on the way.
    QCOMPARE(rig.transport.sent.mid(sentBefore), QStringList());

    QVERIFY_ACCESSIBLE(sheet.data());
    if (keys == Keys::bridgeOff) {
        const QRect at(first->mapTo(&layout, QPoint()), first->size());
        QVERIFY2(layout.rect().contains(at), qPrintable(first->objectName()));
        QVERIFY(!screentest::writeScreenshot(&layout, QStringLiteral("sheet_tab_keys"),
                                             QString::fromLatin1(QTest::currentDataTag()).section(u',', 0, 0))
                     .isEmpty());
    }
}

LARKSPIRE_BRIDGED_TEST_MAIN(TestSheetTabKeys)
#include "TestSheetTabKeys.moc"

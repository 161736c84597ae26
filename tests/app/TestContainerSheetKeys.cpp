#include "ChestAtHand.h"
#include "support/AccessibilityBridge.h"
#include "support/HeldBackKeys.h"
#include "support/ScreenTest.h"
#include "support/ShownWindow.h"
#include "support/SkipOrFail.h"
#include "support/SourceTree.h"
#include "ui/kit/SheetHost.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAccessible>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <optional>

using namespace chesttest;

namespace {

const QString kTake = QStringLiteral("get coin from chest");

// What follows the frame that leaves nothing to take.
enum class Then { closesItself, refilled, anotherContainer, escape, tab, backTab, tabLater, backTabLater };

} // namespace

Q_DECLARE_METATYPE(Then)

namespace {

// How the stow picker's rows came to be there.
enum class RowsCame { known, answeredLater, rowAdded, openedAgain, contentsRedrawn };

} // namespace

Q_DECLARE_METATYPE(RowsCame)

// A take or a put by the container sheet's buttons keeps the keyboard where the player
// pressed: on that row's button while the row stays, else on the next row's, else the
// previous one's, and on Done (or Back, in the picker) only once nothing is left. Keys
// pressed in a row each press that button, never another. Nothing else takes the focus
// on the way, so a screen reader hears only where it went.
class TestContainerSheetKeys final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        if (const std::optional<const char*> missing = startKeyTests(recordFocus))
            LARKSPIRE_SKIP_OR_FAIL(*missing);
    }
    void cleanupTestCase() { accessibilitybridge::stop(); }

    void aTakeKeepsItsPlace_data();
    void aTakeKeepsItsPlace();
    void aPutKeepsItsPlace_data() { aTakeKeepsItsPlace_data(); }
    void aPutKeepsItsPlace();
    void thePickerIsWalkedOneStopAKey_data();
    void thePickerIsWalkedOneStopAKey();
    void everyStopShowsTheKeys_data();
    void everyStopShowsTheKeys();
    void pageKeysScrollTheList_data();
    void pageKeysScrollTheList();
    void anotherContainerShowsOnTheSheet_data();
    void anotherContainerShowsOnTheSheet();
    void rowsAreReadInTheOrderShown();
    void anEmptiedSheetHandsTheKeysBack_data();
    void anEmptiedSheetHandsTheKeysBack();
};

void TestContainerSheetKeys::aTakeKeepsItsPlace_data()
{
    QTest::addColumn<Way>("way");
    QTest::addColumn<Keys>("keys");
    const struct {
        const char* name;
        Way way;
    } ways[] = {{"Return", Way::returnKey}, {"Space", Way::spaceKey}, {"click", Way::click}};
    for (const auto& way : ways) {
        for (const KeysComing& coming : kKeysComing)
            QTest::addRow("%s, %s", way.name, coming.name) << way.way << coming.keys;
    }
}

void TestContainerSheetKeys::aTakeKeepsItsPlace()
{
    QFETCH(Way, way);
    QFETCH(Keys, keys);
    ChestAtHand c(way, keys);
    QVERIFY(c.open(chest(1, 5)));
    WorldState& world = c.rig.sample.world;
    const QPointer<QAbstractButton> coin = c.find<QAbstractButton>(QStringLiteral("container_take_coin"));
    QVERIFY(coin);
    const QString pressing = c.handOn(coin->objectName());

    // One take: the button spins until the server's frame, and keeps the keyboard.
    c.press(coin);
    QCOMPARE(c.sentCount(kTake), 1);
    QCOMPARE(c.focus(), coin.data());
    c.relook();
    world.applyContainerFrame(chest(1, 4));
    QCOMPARE(c.focus(), coin.data());
    QCOMPARE(coin->accessibleName(), QStringLiteral("Take a copper coin ×4"));
    QCOMPARE(c.movesSinceMark(), pressing);

    // Three presses in a row, the server's frames coming in between: three takes, the
    // sheet open, the keyboard on the coin's Take.
    c.mark();
    c.press(coin);
    c.press(coin);
    world.applyContainerFrame(chest(1, 3));
    c.press(coin);
    c.relook();
    world.applyContainerFrame(chest(1, 2));
    world.applyContainerFrame(chest(1, 1));
    QCOMPARE(c.sentCount(kTake), 4);
    QCOMPARE(c.host()->count(), 1);
    QCOMPARE(c.focus(), coin.data());
    QCOMPARE(coin->accessibleName(), QStringLiteral("Take a copper coin"));
    QCOMPARE(c.movesSinceMark(), QString());

    // The last coin: its row goes, and the keyboard with it to the row before (the cloth
    // after it has nothing to press).
    c.mark();
    c.press(coin);
    c.relook();
    world.applyContainerFrame(chest(1, 0));
    QCoreApplication::processEvents();
    QVERIFY(!c.find(QStringLiteral("container_take_coin")));
    const QPointer<QAbstractButton> candle = c.find<QAbstractButton>(QStringLiteral("container_take_candle"));
    QCOMPARE(c.focus(), candle.data());
    QCOMPARE(c.movesSinceMark(), QStringLiteral("container_take_candle"));

    // Nothing left to take: the sheet closes by itself in a moment, and the keys go
    // straight back to the command field, where they were when it opened; assistive tools
    // are told so once, and of no control of the sheet on its way out.
    c.mark();
    c.press(candle);
    QCOMPARE(c.rig.transport.sent.count(QStringLiteral("get candle from chest")), 1);
    c.relook();
    world.applyContainerFrame(chest(0, 0));
    QCOMPARE(c.focus(), c.field());
    QCOMPARE(c.movesSinceMark(), c.field()->objectName());
    QCOMPARE(c.host()->count(), 1);
    QVERIFY_ACCESSIBLE(c.host()->topSheet());
    if (keys == Keys::bridgeOff) {
        for (QWidget* shown : {c.find(QStringLiteral("container_done")), c.field()})
            QVERIFY(c.layout->rect().contains(QRect(shown->mapTo(c.layout, QPoint()), shown->size())));
        const QString byWay = QString::fromLatin1(QTest::currentDataTag()).section(u',', 0, 0).toLower();
        QVERIFY(!screentest::writeScreenshot(c.layout, QStringLiteral("container_sheet_keys"),
                                             QStringLiteral("emptied_keys_back_in_the_field_") + byWay)
                     .isEmpty());
    }

    // The sheet closes: the keys, back already, move no more.
    c.mark();
    c.rig.sample.scheduler.advance(WorldState::kContainerAutoCloseDelay);
    QCOMPARE(c.host()->count(), 0);
    QCOMPARE(c.focus(), c.field());
    QCOMPARE(c.movesSinceMark(), QString());
}

void TestContainerSheetKeys::aPutKeepsItsPlace()
{
    QFETCH(Way, way);
    QFETCH(Keys, keys);
    ChestAtHand c(way, keys);
    WorldState& world = c.rig.sample.world;
    world.characterInventory = pack(2, 1);
    QVERIFY(c.open(chest(1, 5)));
    QVERIFY(c.tabTo(QStringLiteral("container_stow")));
    pressThrough(c.window, Qt::Key_Return, c.held ? &*c.held : nullptr);
    QVERIFY(c.find(QStringLiteral("container_stow_list")));
    const QPointer<QAbstractButton> beeswax = c.find<QAbstractButton>(QStringLiteral("container_stow_item_beeswax"));
    QVERIFY(beeswax);
    const QString pressing = c.handOn(beeswax->objectName());

    // A put: the row spins and keeps the keyboard through the inventory and the frame.
    c.press(beeswax);
    QCOMPARE(c.rig.transport.sent.count(QStringLiteral("put beeswax in chest")), 1);
    QCOMPARE(c.focus(), beeswax.data());
    world.characterInventory = pack(1, 1);
    c.relook();
    world.applyContainerFrame(chest(2, 5));
    QCOMPARE(c.focus(), beeswax.data());
    QCOMPARE(beeswax->accessibleName(), QStringLiteral("a beeswax candle, put in an offering chest"));
    QCOMPARE(c.movesSinceMark(), pressing);

    // The last candle: the keyboard goes on to the bread, the next row.
    c.mark();
    c.press(beeswax);
    world.characterInventory = pack(0, 1);
    QCoreApplication::processEvents();
    const QPointer<QAbstractButton> bread = c.find<QAbstractButton>(QStringLiteral("container_stow_item_bread"));
    QCOMPARE(c.focus(), bread.data());
    QCOMPARE(c.movesSinceMark(), QStringLiteral("container_stow_item_bread"));

    // Nothing left to put: Back has it.
    c.mark();
    c.press(bread);
    world.characterInventory = pack(0, 0);
    QCOMPARE(c.focus(), c.find(QStringLiteral("container_stow_back")));
    QCOMPARE(c.movesSinceMark(), QStringLiteral("container_stow_back"));
    QCOMPARE(c.host()->count(), 1);
}

// In the picker Tab walks Back, Done and the rows as they show, and round; Shift+Tab
// the other way. Each key moves the keys once, straight to the next stop: nothing on
// the way takes them, and a screen reader hears only where they went. However the rows
// came (known before, answered after the picker opened, one added later, the picker
// opened again, the contents redrawn behind it), their place in the walk is the same.
void TestContainerSheetKeys::thePickerIsWalkedOneStopAKey_data()
{
    QTest::addColumn<Keys>("keys");
    QTest::addColumn<RowsCame>("came");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("tab");
    QTest::addColumn<QString>("backTab");
    const QString back = QStringLiteral("container_stow_back");
    const QString done = QStringLiteral("container_done");
    const QString beeswax = QStringLiteral("container_stow_item_beeswax");
    const QString bread = QStringLiteral("container_stow_item_bread");
    const struct {
        const char* name;
        QString from;
        QString tab;
        QString backTab;
    } stops[] = {{"Back", back, done, bread},
                 {"Done", done, beeswax, back},
                 {"first row", beeswax, bread, done},
                 {"last row", bread, back, beeswax}};
    const struct {
        const char* name;
        RowsCame came;
    } ways[] = {{"known", RowsCame::known},
                {"answered later", RowsCame::answeredLater},
                {"a row added", RowsCame::rowAdded},
                {"opened again", RowsCame::openedAgain},
                {"contents redrawn", RowsCame::contentsRedrawn}};
    for (const auto& way : ways) {
        for (const auto& stop : stops) {
            for (const KeysComing& coming : kKeysComing) {
                QTest::addRow("%s, from %s, %s", way.name, stop.name, coming.name)
                    << coming.keys << way.came << stop.from << stop.tab << stop.backTab;
            }
        }
    }
}

void TestContainerSheetKeys::thePickerIsWalkedOneStopAKey()
{
    QFETCH(Keys, keys);
    QFETCH(RowsCame, came);
    QFETCH(QString, from);
    QFETCH(QString, tab);
    QFETCH(QString, backTab);
    ChestAtHand c(Way::returnKey, keys);
    WorldState& world = c.rig.sample.world;
    if (came != RowsCame::answeredLater)
        world.characterInventory = pack(2, came == RowsCame::rowAdded ? 0 : 1);
    QVERIFY(c.open(chest(1, 5)));
    QVERIFY(c.tabTo(QStringLiteral("container_stow")));
    HeldBackKeys* held = c.held ? &*c.held : nullptr;
    pressThrough(c.window, Qt::Key_Return, held);
    QCoreApplication::processEvents();
    switch (came) {
    case RowsCame::known:
        break;
    case RowsCame::answeredLater:
        QVERIFY(c.find(QStringLiteral("container_stow_loading")));
        world.characterInventory = pack(2, 1);
        break;
    case RowsCame::rowAdded:
        world.characterInventory = pack(2, 1);
        break;
    case RowsCame::openedAgain:
        // Back to the contents by Return on Back, and in again.
        pressThrough(c.window, Qt::Key_Return, held);
        QCoreApplication::processEvents();
        QCOMPARE(c.focus(), c.find(QStringLiteral("container_stow")));
        pressThrough(c.window, Qt::Key_Return, held);
        break;
    case RowsCame::contentsRedrawn:
        c.relook();
        world.applyContainerFrame(chest(2, 5));
        break;
    }
    QCoreApplication::processEvents();
    QCOMPARE(c.focus(), c.find(QStringLiteral("container_stow_back")));
    QVERIFY(c.find(QStringLiteral("container_stow_item_bread")));
    QWidget* start = c.find(from);
    QVERIFY(start);
    for (const bool forward : {true, false}) {
        start->setFocus(Qt::OtherFocusReason);
        QCOMPARE(c.focus(), start);
        c.mark();
        pressThrough(c.window, forward ? Qt::Key_Tab : Qt::Key_Backtab, held);
        QCOMPARE(c.movesSinceMark(), forward ? tab : backTab);
    }
}

// Tab and Shift+Tab walk the card's buttons only, round and round, each showing that
// it has the keys: the list around the rows is no stop of its own.
void TestContainerSheetKeys::everyStopShowsTheKeys_data()
{
    QTest::addColumn<Keys>("keys");
    for (const KeysComing& coming : kKeysComing)
        QTest::addRow("%s", coming.name) << coming.keys;
}

void TestContainerSheetKeys::everyStopShowsTheKeys()
{
    QFETCH(Keys, keys);
    ChestAtHand c(Way::returnKey, keys);
    QVERIFY(c.open(chest(1, 5)));
    const QStringList stops {QStringLiteral("container_done"), QStringLiteral("container_take_candle"),
                             QStringLiteral("container_take_coin"), QStringLiteral("container_take_all"),
                             QStringLiteral("container_stow")};
    QVERIFY(c.tabTo(stops.constFirst()));
    qsizetype at = 0;
    for (const bool forward : {true, false}) {
        for (qsizetype step = 0; step < 2 * stops.size(); ++step) {
            at = (at + (forward ? 1 : stops.size() - 1)) % stops.size();
            QWidget* next = c.find(stops.at(at));
            QVERIFY2(next, qPrintable(stops.at(at)));
            const QImage without = next->grab().toImage();
            pressThrough(c.window, forward ? Qt::Key_Tab : Qt::Key_Backtab, c.held ? &*c.held : nullptr);
            QCoreApplication::processEvents();
            QVERIFY(c.focus());
            QCOMPARE(c.focus()->objectName(), stops.at(at));
            // It shows that it has the keys: it looks otherwise than without them.
            QVERIFY2(next->grab().toImage() != without, qPrintable(stops.at(at)));
        }
    }
    QVERIFY(c.tabTo(QStringLiteral("container_take_candle")));
    if (keys == Keys::bridgeOff) {
        QWidget* take = c.focus();
        QVERIFY(c.layout->rect().contains(QRect(take->mapTo(c.layout, QPoint()), take->size())));
        QVERIFY(!screentest::writeScreenshot(c.layout, QStringLiteral("container_sheet_keys"),
                                             QStringLiteral("tab_on_the_first_take"))
                     .isEmpty());
    }
}

// With no stop of its own, the list still scrolls by the keys: Page Down and Page Up on
// a Take show the rows below and above, those that have nothing to press included, and
// leave the keys where they were.
void TestContainerSheetKeys::pageKeysScrollTheList_data()
{
    everyStopShowsTheKeys_data();
}

void TestContainerSheetKeys::pageKeysScrollTheList()
{
    QFETCH(Keys, keys);
    ChestAtHand c(Way::returnKey, keys);
    ContainerFrame frame = chest(1, 5);
    for (int i = 0; i < 30; ++i)
        frame.items << item(QStringLiteral("dust%1").arg(i), QStringLiteral("a pinch of dust, number %1").arg(i), false);
    QVERIFY(c.open(frame));
    QVERIFY(c.tabTo(QStringLiteral("container_take_coin")));
    QWidget* coin = c.focus();
    auto* area = c.find<QAbstractScrollArea>(QStringLiteral("container_contents"));
    QVERIFY(area);
    const QScrollBar* bar = area->verticalScrollBar();
    QCOMPARE(bar->value(), bar->minimum());
    QVERIFY(bar->maximum() > 0);
    const auto whollyShown = [&](const QString& identifier) {
        QWidget* row = c.find(identifier);
        return row && area->viewport()->rect().contains(QRect(row->mapTo(area->viewport(), QPoint()), row->size()));
    };
    QVERIFY(!whollyShown(QStringLiteral("container_item_dust12")));
    int pages = 0;
    while (!whollyShown(QStringLiteral("container_item_dust12")) && pages < 10) {
        const int was = bar->value();
        pressThrough(c.window, Qt::Key_PageDown, c.held ? &*c.held : nullptr);
        QCoreApplication::processEvents();
        QVERIFY(bar->value() > was);
        QCOMPARE(c.focus(), coin);
        ++pages;
    }
    QVERIFY(whollyShown(QStringLiteral("container_item_dust12")));
    if (keys == Keys::bridgeOff) {
        QVERIFY(!screentest::writeScreenshot(c.layout, QStringLiteral("container_sheet_keys"),
                                             QStringLiteral("page_down_shows_the_dust"))
                     .isEmpty());
    }
    for (int i = 0; i < pages; ++i)
        pressThrough(c.window, Qt::Key_PageUp, c.held ? &*c.held : nullptr);
    QCoreApplication::processEvents();
    QCOMPARE(bar->value(), bar->minimum());
    QCOMPARE(c.focus(), coin);
}

void TestContainerSheetKeys::anotherContainerShowsOnTheSheet_data()
{
    QTest::addColumn<bool>("typed");
    QTest::addColumn<Keys>("keys");
    for (const KeysComing& coming : kKeysComing) {
        QTest::addRow("look in box typed in the field, %s", coming.name) << true << coming.keys;
        QTest::addRow("the box unasked, keys on a Take, %s", coming.name) << false << coming.keys;
    }
}

// With the chest's sheet open, a frame of another container shows that one on the sheet,
// empty as it is: the player who typed `look in box` sees the box, as without a sheet
// open. It empties nothing the sheet showed, so the sheet neither closes nor hands the
// keys back: they stay in the field, or in the sheet, on Done once the Take they were on
// has gone with the chest's rows.
void TestContainerSheetKeys::anotherContainerShowsOnTheSheet()
{
    QFETCH(bool, typed);
    QFETCH(Keys, keys);
    ChestAtHand c(Way::returnKey, keys);
    QVERIFY(c.open(chest(1, 5)));
    WorldState& world = c.rig.sample.world;
    const QPointer<Sheet> sheet = c.host()->topSheet();
    QVERIFY(sheet);
    QSignalSpy handedBack(sheet.data(), &Sheet::keysHandedBack);
    HeldBackKeys* held = c.held ? &*c.held : nullptr;
    const PromptEvent ready {50, 50, 50, 50, 20, 20};
    const ContainerFrame box {ContainerInfo {QStringLiteral("box"), QStringLiteral("a small box"), true}, {}};
    if (typed) {
        // Online, so that the line leaves. Letters typed on the sheet go on into the
        // command field.
        c.rig.connectionState.setStatus(ConnectionStatus::connected);
        typeThrough(c.window, QStringLiteral("look in box"), held);
        QCOMPARE(c.focus(), c.field());
        c.mark();
        pressThrough(c.window, Qt::Key_Return, held);
        QCOMPARE(c.sentCount(QStringLiteral("look in box")), 1);
        world.handle({EchoEvent {QStringLiteral("look in box")}, ContainerEvent {box},
                      PlainTextEvent {QStringLiteral("A small box holds nothing.")}, ready});
    } else {
        QVERIFY(c.tabTo(QStringLiteral("container_take_coin")));
        c.mark();
        world.handle({ContainerEvent {box}, ready});
    }
    const QString keysGo = typed ? QString() : QStringLiteral("container_done");
    const auto showsTheBox = [&c, &sheet, &handedBack, &keysGo](const QString& when) {
        QVERIFY2(c.host()->count() == 1 && c.host()->topSheet() == sheet, qPrintable(when));
        auto* title = c.find<QLabel>(QStringLiteral("container_title"));
        QVERIFY(title);
        QCOMPARE(title->text(), QStringLiteral("Inside a small box"));
        QWidget* empty = c.find(QStringLiteral("container_empty"));
        QVERIFY2(empty && empty->isVisible(), qPrintable(when));
        QVERIFY(!c.find(QStringLiteral("container_take_candle")));
        QVERIFY2(handedBack.isEmpty(), qPrintable(when));
        QWidget* keys = c.focus();
        QVERIFY(keys);
        QCOMPARE(keys->objectName(), keysGo.isEmpty() ? c.field()->objectName() : keysGo);
        QCOMPARE(c.movesSinceMark(), keysGo);
        for (QWidget* shown : {static_cast<QWidget*>(title), empty, keys})
            QVERIFY2(c.layout->rect().contains(QRect(shown->mapTo(c.layout, QPoint()), shown->size())), qPrintable(when));
    };
    showsTheBox(QStringLiteral("as the frame comes"));
    if (QTest::currentTestFailed())
        return;
    // Long past the moment an emptied chest's sheet closes.
    c.rig.sample.scheduler.advance(WorldState::kContainerAutoCloseDelay * 4);
    QCoreApplication::processEvents();
    showsTheBox(QStringLiteral("a moment later"));
    if (QTest::currentTestFailed())
        return;
    QVERIFY_ACCESSIBLE(sheet.data());
    if (keys == Keys::bridgeOff) {
        QVERIFY(!screentest::writeScreenshot(c.layout, QStringLiteral("container_sheet_keys"),
                                             typed ? QStringLiteral("box_looked_into_from_the_field")
                                                   : QStringLiteral("box_shown_unasked"))
                     .isEmpty());
    }
}

// Over the accessibility bus, as a screen reader walks the list, the rows come in the
// order they show (rows the server added above a kept one first), then Take all and
// Put something in.
void TestContainerSheetKeys::rowsAreReadInTheOrderShown()
{
    ChestAtHand c(Way::click, Keys::bridgeOn);
    QVERIFY(c.open(chest(1, 5)));
    ContainerFrame frame = chest(1, 5);
    for (int i = 4; i >= 0; --i)
        frame.items.prepend(item(QStringLiteral("bead%1").arg(i), QStringLiteral("a glass bead, number %1").arg(i), true));
    c.rig.sample.world.applyContainerFrame(frame);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    QList<QWidget*> rows;
    for (QWidget* widget : c.host()->topSheet()->findChildren<QWidget*>()) {
        if (widget->objectName().startsWith(QLatin1String("container_item_")) && widget->isVisible())
            rows << widget;
    }
    QCOMPARE(rows.size(), frame.items.size());
    std::sort(rows.begin(), rows.end(), [](const QWidget* a, const QWidget* b) { return a->y() < b->y(); });
    QStringList shown;
    for (const QWidget* row : std::as_const(rows))
        shown << row->accessibleName();
    shown << QStringLiteral("Take all") << QStringLiteral("Put something in");
    QCOMPARE(shown.constFirst(), QStringLiteral("a glass bead, number 0, takeable"));

    QProcess reader;
    reader.start(QStringLiteral("/usr/bin/python3"),
                 {sourcetree::path(QStringLiteral("tests/support/atspi-children.py")), QCoreApplication::applicationName(),
                  QStringLiteral("Contents")});
    // The application answers the reader's questions while it waits.
    QTRY_VERIFY_WITH_TIMEOUT(reader.state() == QProcess::NotRunning, 30000);
    const QStringList walked = QString::fromUtf8(reader.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    QVERIFY2(reader.exitCode() == 0, reader.readAllStandardError().constData());
    QStringList read;
    for (const QString& name : walked) {
        if (shown.contains(name))
            read << name;
    }
    QCOMPARE(read, shown);

    QWidget* first = rows.constFirst();
    QVERIFY(c.layout->rect().contains(QRect(first->mapTo(c.layout, QPoint()), first->size())));
    QVERIFY(!screentest::writeScreenshot(c.layout, QStringLiteral("container_sheet_keys"),
                                         QStringLiteral("rows_above_a_kept_one"))
                 .isEmpty());
}

void TestContainerSheetKeys::anEmptiedSheetHandsTheKeysBack_data()
{
    QTest::addColumn<Way>("way");
    QTest::addColumn<bool>("takeAll");
    QTest::addColumn<Then>("then");
    QTest::addColumn<Keys>("keys");
    const struct {
        const char* name;
        Way way;
        bool takeAll;
        Then then;
    } cases[] = {
        {"the last coin by Return, then the close", Way::returnKey, false, Then::closesItself},
        {"the last coin by Space, then the close", Way::spaceKey, false, Then::closesItself},
        {"the last coin by a click, then the close", Way::click, false, Then::closesItself},
        {"Take all by Return, then the close", Way::returnKey, true, Then::closesItself},
        {"Take all by a click, then the close", Way::click, true, Then::closesItself},
        {"the last coin, then coins again", Way::returnKey, false, Then::refilled},
        {"the last coin, then a box looked into", Way::returnKey, false, Then::anotherContainer},
        {"the last coin, then Escape", Way::returnKey, false, Then::escape},
        {"the last coin, then Tab at once", Way::returnKey, false, Then::tab},
        {"the last coin, then Shift+Tab at once", Way::returnKey, false, Then::backTab},
        {"the last coin, then Tab 0.1 s later", Way::returnKey, false, Then::tabLater},
        {"the last coin by a click, then Shift+Tab 0.1 s later", Way::click, false, Then::backTabLater},
        {"Take all, then Tab 0.1 s later", Way::returnKey, true, Then::tabLater},
    };
    for (const auto& row : cases) {
        for (const KeysComing& coming : kKeysComing)
            QTest::addRow("%s, %s", row.name, coming.name) << row.way << row.takeAll << row.then << coming.keys;
    }
}

// The frame that takes the last takeable thing closes the sheet a moment later. The keys
// leave it at once for the command field, and only the field is told: a control given
// the keys on the way out (Done) is gone by the time a screen reader a moment behind
// asks its name, and is read as a button without one.
void TestContainerSheetKeys::anEmptiedSheetHandsTheKeysBack()
{
    QFETCH(Way, way);
    QFETCH(bool, takeAll);
    QFETCH(Then, then);
    QFETCH(Keys, keys);
    ChestAtHand c(way, keys);
    QVERIFY(c.open(chest(0, 1)));
    WorldState& world = c.rig.sample.world;
    const QString identifier = takeAll ? QStringLiteral("container_take_all") : QStringLiteral("container_take_coin");
    const QPointer<QAbstractButton> button = c.find<QAbstractButton>(identifier);
    QVERIFY(button);
    const QString pressing = c.handOn(identifier);
    // Pictures of the way through, once for each way of taking.
    const bool pictured = keys == Keys::bridgeOff && then == Then::closesItself && way != Way::spaceKey;
    const QString taking = (takeAll ? QStringLiteral("take_all_") : QStringLiteral("last_coin_"))
        + (way == Way::click ? QStringLiteral("click_") : QStringLiteral("return_"));
    const auto picture = [&c](const QString& state, const QList<QWidget*>& shown) {
        for (QWidget* widget : shown) {
            QVERIFY(widget && widget->isVisible());
            QVERIFY(c.layout->rect().contains(QRect(widget->mapTo(c.layout, QPoint()), widget->size())));
        }
        QVERIFY(!screentest::writeScreenshot(c.layout, QStringLiteral("container_sheet_keys"), state).isEmpty());
    };
    if (pictured)
        picture(taking + QStringLiteral("before_the_press"), {button.data(), c.field()});
    c.press(button);
    QCOMPARE(c.sentCount(takeAll ? QStringLiteral("get all from chest") : kTake), 1);
    c.relook();
    // What the tools are told from the frame on (a click told them of its button before).
    const qsizetype toldBefore = toldFocus().size();
    world.applyContainerFrame(chest(0, 0));
    QCOMPARE(c.host()->count(), 1);
    const QPointer<QWidget> keysAfterwards = c.focus();
    const QString movesAfterwards = c.movesSinceMark();
    // Where a Tab before the close took the keys, and every move by then.
    QPointer<QWidget> tabbedTo;
    QString movesAfterTheTab;

    switch (then) {
    case Then::closesItself:
        if (pictured)
            picture(taking + QStringLiteral("emptied_keys_in_the_field"),
                    {c.find(QStringLiteral("container_done")), c.field()});
        c.rig.sample.scheduler.advance(WorldState::kContainerAutoCloseDelay);
        QCOMPARE(c.host()->count(), 0);
        if (pictured)
            picture(taking + QStringLiteral("closed_keys_in_the_field"), {c.field()});
        break;
    case Then::refilled:
        // Coins put back before the close: the sheet stays, the keys wait in the field as
        // for a sheet that came while the player typed, and Tab goes back into it.
        world.applyContainerFrame(chest(0, 2));
        c.rig.sample.scheduler.advance(WorldState::kContainerAutoCloseDelay);
        QCOMPARE(c.host()->count(), 1);
        QCOMPARE(c.focus(), c.field());
        pressThrough(c.window, Qt::Key_Tab, c.held ? &*c.held : nullptr);
        QVERIFY(c.focus());
        QCOMPARE(Sheet::containing(c.focus()), c.host()->topSheet());
        break;
    case Then::anotherContainer: {
        // A box shown in the emptied chest's place before the close: the sheet shows it
        // and stays, so it is going no more, and Tab goes into it.
        const ContainerFrame box {ContainerInfo {QStringLiteral("box"), QStringLiteral("a small box"), true}, {}};
        world.applyContainerFrame(box);
        c.rig.sample.scheduler.advance(WorldState::kContainerAutoCloseDelay);
        QCOMPARE(c.host()->count(), 1);
        QCOMPARE(c.focus(), c.field());
        pressThrough(c.window, Qt::Key_Tab, c.held ? &*c.held : nullptr);
        QCOMPARE(c.host()->count(), 1);
        QVERIFY(c.focus());
        QCOMPARE(Sheet::containing(c.focus()), c.host()->topSheet());
        break;
    }
    case Then::escape:
        pressThrough(c.window, Qt::Key_Escape, c.held ? &*c.held : nullptr);
        QCOMPARE(c.host()->count(), 0);
        c.rig.sample.scheduler.advance(WorldState::kContainerAutoCloseDelay);
        break;
    case Then::tab:
    case Then::backTab:
    case Then::tabLater:
    case Then::backTabLater: {
        // Tab while the sheet goes: no control of it takes the keys; the sheet closes at
        // once and the keys go on from the field as they would with no sheet.
        const bool later = then == Then::tabLater || then == Then::backTabLater;
        const Qt::Key key = then == Then::tab || then == Then::tabLater ? Qt::Key_Tab : Qt::Key_Backtab;
        if (later)
            c.rig.sample.scheduler.advance(std::chrono::milliseconds(100));
        QCOMPARE(c.host()->count(), 1);
        pressThrough(c.window, key, c.held ? &*c.held : nullptr);
        QCOMPARE(c.host()->count(), 0);
        tabbedTo = c.focus();
        QVERIFY(tabbedTo && tabbedTo != c.field() && !Sheet::containing(tabbedTo));
        movesAfterTheTab = c.movesSinceMark();
        c.rig.sample.scheduler.advance(WorldState::kContainerAutoCloseDelay);
        QCOMPARE(c.focus(), tabbedTo.data());
        QVERIFY(!world.containerSession.get().has_value());
        // The same key from the field with no sheet at all goes to the same control.
        c.field()->setFocus(Qt::OtherFocusReason);
        QCOMPARE(c.focus(), c.field());
        pressThrough(c.window, key, c.held ? &*c.held : nullptr);
        QCOMPARE(c.focus(), tabbedTo.data());
        break;
    }
    }

    // Read once the sheet has gone, as a screen reader a moment behind reads: every
    // control the tools were told of is still there and named.
    if (keys != Keys::bridgeOff) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const QStringList read = toldAsReadLater(toldFocus()).mid(toldBefore);
        for (const QString& told : read)
            QVERIFY2(!told.endsWith(QLatin1String(": ")) && !told.endsWith(QLatin1String("<gone>")),
                     qPrintable(read.join(QStringLiteral(" | "))));
    }

    // The keys went back to the field with the frame, while the sheet still showed, and
    // moved no more.
    const QString back = c.field()->objectName();
    QCOMPARE(keysAfterwards.data(), c.field());
    QCOMPARE(movesAfterwards, pressing.isEmpty() ? back : pressing + u',' + back);
    if (tabbedTo) {
        QCOMPARE(movesAfterTheTab, movesAfterwards + u',' + tabbedTo->objectName());
    } else if (then != Then::refilled && then != Then::anotherContainer) {
        QCOMPARE(c.focus(), c.field());
        QCOMPARE(c.movesSinceMark(), movesAfterwards);
    }
}

LARKSPIRE_BRIDGED_TEST_MAIN(TestContainerSheetKeys)
#include "TestContainerSheetKeys.moc"

#include "ChestAtHand.h"
#include "core/FakeClock.h"
#include "support/AccessibilityBridge.h"
#include "support/ScreenTest.h"
#include "support/SkipOrFail.h"
#include "ui/kit/AccessibleChangeFilter.h"

#include <QScopeGuard>

#include <chrono>

using namespace chesttest;

namespace {

// Where the player opens the stow picker from.
enum class OpenedOn { chest, boxShownAfterTheChest };

// What the player's pack holds as the picker opens: rows to show, or nothing known yet.
enum class Pack { twoKinds, threeHundredKinds, askedFor };

CharacterInventory packOf(Pack kind)
{
    switch (kind) {
    case Pack::twoKinds:
        return pack(2, 1);
    case Pack::threeHundredKinds: {
        constexpr int kKinds = 300;
        CharacterInventory inventory;
        for (int i = 0; i < kKinds; ++i)
            inventory.items << carried(QStringLiteral("pebble%1").arg(i),
                                       QStringLiteral("a river pebble, number %1").arg(i), 1);
        return inventory;
    }
    case Pack::askedFor:
        break;
    }
    return {};
}

// The controls of `sheet` among those told since the mark.
QStringList toldInside(const Sheet* sheet)
{
    QStringList inside;
    for (qsizetype i = 0; i < toldControls().size(); ++i) {
        const auto* widget = qobject_cast<const QWidget*>(toldControls().at(i).data());
        if (widget && sheet && Sheet::containing(widget) == sheet)
            inside << toldFocus().value(i);
    }
    return inside;
}

} // namespace

Q_DECLARE_METATYPE(OpenedOn)
Q_DECLARE_METATYPE(Pack)

// What assistive tools hear of the focus as the container sheet turns: the stow picker
// opens with the keys on Back, moved once; and a click on the sheet while it goes,
// emptied, leaves the keys in the command field, which is the last focus they are told.
class TestContainerSheetFocusNews final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        if (const std::optional<const char*> missing = startKeyTests(recordFocus))
            LARKSPIRE_SKIP_OR_FAIL(*missing);
    }
    void cleanupTestCase() { accessibilitybridge::stop(); }

    void thePickerOpensOnBackOnce_data();
    void thePickerOpensOnBackOnce();
    void aClickOnTheGoingSheetLeavesTheKeysTold_data();
    void aClickOnTheGoingSheetLeavesTheKeysTold();
};

void TestContainerSheetFocusNews::thePickerOpensOnBackOnce_data()
{
    QTest::addColumn<Way>("way");
    QTest::addColumn<OpenedOn>("openedOn");
    QTest::addColumn<Pack>("carried");
    QTest::addColumn<Keys>("keys");
    const struct {
        const char* name;
        Way way;
    } ways[] = {{"Return", Way::returnKey}, {"a click", Way::click}};
    const struct {
        const char* name;
        OpenedOn on;
    } places[] = {{"on the chest", OpenedOn::chest},
                  {"on a box shown after the chest", OpenedOn::boxShownAfterTheChest}};
    const struct {
        const char* name;
        Pack kind;
    } packs[] = {{"two things carried", Pack::twoKinds},
                 {"300 things carried", Pack::threeHundredKinds},
                 {"the pack asked for", Pack::askedFor}};
    for (const auto& way : ways) {
        for (const auto& place : places) {
            for (const auto& carried : packs) {
                for (const KeysComing& coming : kKeysComing) {
                    QTest::addRow("%s %s, %s, %s", way.name, place.name, carried.name, coming.name)
                        << way.way << place.on << carried.kind << coming.keys;
                }
            }
        }
    }
}

// "Put something in" hands the keys to the picker's Back and nowhere else on the way: not
// to the next stop as the contents hide, nor to the picker's first row as it shows.
void TestContainerSheetFocusNews::thePickerOpensOnBackOnce()
{
    QFETCH(Way, way);
    QFETCH(OpenedOn, openedOn);
    QFETCH(Pack, carried);
    QFETCH(Keys, keys);
    ChestAtHand c(way, keys);
    WorldState& world = c.rig.sample.world;
    if (carried != Pack::askedFor)
        world.characterInventory = packOf(carried);
    QVERIFY(c.open(chest(1, 5)));
    if (openedOn == OpenedOn::boxShownAfterTheChest) {
        const ContainerFrame box {ContainerInfo {QStringLiteral("box"), QStringLiteral("a small box"), true}, {}};
        world.handle({ContainerEvent {box}, PromptEvent {50, 50, 50, 50, 20, 20}});
        QCoreApplication::processEvents();
        QCOMPARE(c.host()->count(), 1);
    }
    const QPointer<QAbstractButton> stow = c.find<QAbstractButton>(QStringLiteral("container_stow"));
    QVERIFY(stow);
    const QString pressing = c.handOn(stow->objectName());
    c.press(stow);
    QCOMPARE(c.find(QStringLiteral("container_stow_loading")) != nullptr, carried == Pack::askedFor);
    const QString back = QStringLiteral("container_stow_back");
    QCOMPARE(c.focus(), c.find(back));
    QCOMPARE(c.movesSinceMark(), pressing.isEmpty() ? back : pressing + u',' + back);
    QVERIFY(c.find(QStringLiteral("container_stow_list"))->isVisible());
    if (carried != Pack::askedFor) {
        // The rows shown with it take nothing either.
        QWidget* first = c.find(carried == Pack::twoKinds ? QStringLiteral("container_stow_item_beeswax")
                                                          : QStringLiteral("container_stow_item_pebble0"));
        QVERIFY(first && first->isVisible());
    } else {
        world.characterInventory = pack(2, 1);
        QCoreApplication::processEvents();
        QVERIFY(c.find(QStringLiteral("container_stow_item_beeswax")));
        QCOMPARE(c.focus(), c.find(back));
        QCOMPARE(c.movesSinceMark(), pressing.isEmpty() ? back : pressing + u',' + back);
    }
    if (keys == Keys::bridgeOff && way == Way::click && carried == Pack::threeHundredKinds) {
        QWidget* backButton = c.find(back);
        QWidget* first = c.find(QStringLiteral("container_stow_item_pebble0"));
        for (QWidget* shown : {backButton, first})
            QVERIFY(c.layout->rect().contains(QRect(shown->mapTo(c.layout, QPoint()), shown->size())));
        const QString state = openedOn == OpenedOn::chest ? QStringLiteral("picker_opened_keys_on_back")
                                                          : QStringLiteral("box_picker_opened_keys_on_back");
        QVERIFY(!screentest::writeScreenshot(c.layout, QStringLiteral("container_sheet_keys"), state).isEmpty());
    }
}

void TestContainerSheetFocusNews::aClickOnTheGoingSheetLeavesTheKeysTold_data()
{
    QTest::addColumn<QString>("clicked");
    QTest::addColumn<Keys>("keys");
    for (const char* clicked : {"container_stow", "container_done"}) {
        for (const KeysComing& coming : kKeysComing) {
            if (coming.keys != Keys::bridgeOff)
                QTest::addRow("%s, %s", clicked, coming.name) << QString::fromLatin1(clicked) << coming.keys;
        }
    }
}

// The chest emptied by the candle's Take, a click on the sheet 0.08 s later: Qt gives a
// control of the going sheet the keys (the clicked one, the picker's Back it opens) and
// the sheet hands them straight back, inside the same focus change. Tools are told of
// the command field last, and of no control of the sheet, in the order the client's
// filter passes them on as in the game.
void TestContainerSheetFocusNews::aClickOnTheGoingSheetLeavesTheKeysTold()
{
    QFETCH(QString, clicked);
    QFETCH(Keys, keys);
    FakeScheduler filterScheduler;
    AccessibleChangeFilter::install(recordFocus, filterScheduler);
    const auto unfiltered = qScopeGuard([] {
        AccessibleChangeFilter::uninstall();
        QAccessible::installUpdateHandler(recordFocus);
    });
    ChestAtHand c(Way::returnKey, keys);
    WorldState& world = c.rig.sample.world;
    world.characterInventory = pack(2, 1);
    QVERIFY(c.open(chest(1, 0)));
    const QPointer<Sheet> sheet = c.host()->topSheet();
    QVERIFY(c.tabTo(QStringLiteral("container_take_candle")));
    pressThrough(c.window, Qt::Key_Return, c.held ? &*c.held : nullptr);
    QCOMPARE(c.sentCount(QStringLiteral("get candle from chest")), 1);
    c.relook();
    world.applyContainerFrame(chest(0, 0));
    QCOMPARE(c.focus(), c.field());
    QVERIFY(sheet && sheet->isGoing());
    c.rig.sample.scheduler.advance(std::chrono::milliseconds(80));

    c.mark();
    const QPointer<QAbstractButton> button = c.find<QAbstractButton>(clicked);
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton);
    QCoreApplication::processEvents();
    QCOMPARE(c.focus(), c.field());
    if (clicked == QLatin1String("container_stow")) {
        // The picker opened, and its Back had the keys for no longer than the change.
        QVERIFY(c.focused.contains(QStringLiteral("container_stow_back")));
        QCOMPARE(c.host()->count(), 1);
    }
    const QString told = toldFocus().join(u',');
    QVERIFY2(!toldFocus().isEmpty() && toldFocus().constLast() == c.field()->objectName(), qPrintable(told));
    QVERIFY2(toldInside(sheet).isEmpty(), qPrintable(told));

    // The close moves the keys no more and tells nothing.
    c.mark();
    c.rig.sample.scheduler.advance(WorldState::kContainerAutoCloseDelay);
    QCoreApplication::processEvents();
    QCOMPARE(c.host()->count(), 0);
    QCOMPARE(c.focus(), c.field());
    QCOMPARE(c.movesSinceMark(), QString());
}

LARKSPIRE_BRIDGED_TEST_MAIN(TestContainerSheetFocusNews)
#include "TestContainerSheetFocusNews.moc"

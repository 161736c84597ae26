/*
 * Checks, in a real window that is shown and active, that pressing Escape closes the shop sheet
 * even after the player has bought a ware and switched to the Sell list. The test builds a
 * WorldState around one shopkeeper who has three wares and one sellable. It presents a StorePanel
 * in a SheetHost, then drives mouse clicks and a key press through QTest. Where no window system
 * exists, the test goes through the skip-or-fail macro instead of running.
 */
#include "support/SkipOrFail.h"
#include "ui/character/StorePanel.h"

#include "core/FakeClock.h"
#include "data/SpriteManager.h"
#include "support/ShownWindow.h"
#include "support/TempSettings.h"
#include "ui/kit/MotionPreference.h"
#include "ui/kit/Sheet.h"
#include "ui/kit/SheetHost.h"
#include "world/WorldState.h"

#include <QApplication>
#include <QTest>

// The shop in a real, active window (run on a private X server): whatever the player
// clicked in it, Escape closes the card.
class TestStoreKeys final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs once before any test slot, so the motion preference is already set when the sheet is
    // presented.
    void initTestCase() { MotionPreference::instance().setChoice(true); }
    void escapeClosesAfterBuyingAndSwitchingToSell();
};

void TestStoreKeys::escapeClosesAfterBuyingAndSwitchingToSell()
{
    // Focus and window activation exist only with a real window system, so without one the test
    // cannot observe where Escape lands.
    if (!windowtest::hasRealWindows())
        LARKSPIRE_SKIP_OR_FAIL("needs a window system (runs under Xvfb)");
    FakeScheduler scheduler;
    TempSettings settings;
    WorldState world {scheduler, settings.settings()};
    RoomNPC merchant;
    merchant.keyword = QStringLiteral("Shopkeeper");
    merchant.title = QStringLiteral("Hilde the Shopkeeper");
    merchant.roles = QList<QString> {QStringLiteral("shopkeeper")};
    // Every ware has affordability 1, so the sword's buy button is enabled and the click at the
    // end of this setup reaches the buy callback.
    merchant.wares = QList<ShopItem> {{QStringLiteral("bread"), QStringLiteral("Loaf of rye bread"), QStringLiteral("2 silver pieces"), 1},
                                      {QStringLiteral("torch"), QStringLiteral("Pine torch"), QStringLiteral("5 copper pieces"), 1},
                                      {QStringLiteral("sword"), QStringLiteral("Iron sword"), QStringLiteral("30 gold pieces"), 1}};
    merchant.sellables = QList<ShopItem> {{QStringLiteral("apron"), QStringLiteral("Linen apron"), QStringLiteral("4 silver pieces"), std::nullopt}};
    RoomActions room;
    room.npcs = {merchant};
    world.roomActions = room;
    CharacterProgress progress;
    progress.money = QStringLiteral("40 gold pieces");
    world.characterProgress = progress;

    QWidget window;
    SheetHost host(&window, scheduler);
    // Key events go to the active window, so the window must be shown and activated before the
    // sheet opens over it.
    QVERIFY(windowtest::showActive(&window, QSize(760, 720)));
    QStringList bought;
    // Only the buy callback records anything, and the sell callback is left empty; 100 is the
    // quantity ceiling that the panel tests check for the steppers.
    auto* panel = new StorePanel(&world, QStringLiteral("shopkeeper"),
                                 [&bought](const ShopItem& ware, qint64) { bought << ware.keyword; }, {}, 100,
                                 nullptr, SpriteManager::shared(), scheduler);
    Sheet* card = StorePanel::presentIn(host, panel);
    QVERIFY(card);
    // The sheet opens with the keyboard on its first control.
    QVERIFY(QApplication::focusWidget());
    QCOMPARE(Sheet::containing(QApplication::focusWidget()), card);

    auto* buy = panel->findChild<QWidget*>(QStringLiteral("store_buy_sword"));
    QVERIFY(buy);
    QTest::mouseClick(buy, Qt::LeftButton);
    QCOMPARE(bought, QStringList {QStringLiteral("sword")});
    auto* sell = panel->findChild<QWidget*>(QStringLiteral("store_segment_Sell"));
    QVERIFY(sell);
    QTest::mouseClick(sell, Qt::LeftButton);
    // The Sell rows are built after the segment click is handled, so QTRY_VERIFY keeps running the
    // event loop until the apron row exists.
    QTRY_VERIFY(panel->findChild<QWidget*>(QStringLiteral("store_sell_apron")));
    // Flushes whatever the segment switch posted, so Escape arrives at the panel's settled state.
    QCoreApplication::processEvents();

    // The key goes to the window handle, not to a chosen widget, so it reaches whichever widget
    // holds focus after the two clicks, as a real key press would.
    QTest::keyClick(window.windowHandle(), Qt::Key_Escape);
    QVERIFY2(!host.hasSheets(), "Escape did not close the shop");
}

QTEST_MAIN(TestStoreKeys)
#include "TestStoreKeys.moc"

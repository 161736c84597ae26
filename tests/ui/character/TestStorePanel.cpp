/*
 * Exercises StorePanel and its model through a StoreFixture. The fixture fills a WorldState with a
 * shopkeeper, a market room and a starting money string, then builds a panel whose buy and sell
 * callbacks record each trade and whether the model was already waiting when it was called. Tests
 * change WorldState fields directly (roomActions, characterProgress, pendingActionFailure) and
 * assert right after each assignment, so the panel is expected to react before control returns.
 * FakeScheduler::advance moves time forward for the row flash and the result timeout. Widgets are
 * found by object name, and a last slot writes screenshots of each state.
 */
#include "ui/character/StorePanel.h"

#include "core/FakeClock.h"
#include "support/ScreenTest.h"
#include "support/TempSettings.h"
#include "ui/character/AmountStepper.h"
#include "ui/character/FittedText.h"
#include "ui/character/PanelButton.h"
#include "ui/character/StoreRow.h"
#include "ui/character/SymbolButton.h"
#include "ui/kit/MotionPreference.h"
#include "ui/kit/SectionEmptyState.h"
#include "ui/kit/Sheet.h"
#include "ui/kit/SheetHost.h"
#include "world/WorldState.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;
using Highlight = StorePanelModel::Highlight;

namespace {

// The panel is given a fixed size so that layouts and screenshots come out the same on every run.
constexpr int kPanelWidthPx = 560;
constexpr int kPanelHeightPx = 560;
// A change from kMoney to kMoneyAfter in a progress frame is what ends a waiting trade as done in
// these tests.
const QString kMoney = QStringLiteral("3 gold pieces and a silver piece");
const QString kMoneyAfter = QStringLiteral("2 gold pieces and a silver piece");

// With affordability left empty, the rules test counts an item as affordable; only 0 marks a ware
// as out of reach.
ShopItem item(const QString& keyword, const QString& name, const QString& price,
              std::optional<qint64> affordable = std::nullopt)
{
    return ShopItem {keyword, name, price, affordable};
}

RoomNPC shopkeeper()
{
    RoomNPC npc;
    npc.keyword = QStringLiteral("Shopkeeper");
    npc.title = QStringLiteral("Hilde the Shopkeeper");
    npc.roles = QList<QString> {QStringLiteral("shopkeeper")};
    // The lantern is the only ware marked 0, so it is the only faded buy row; the torch, with no
    // value, stays affordable.
    npc.wares = QList<ShopItem> {item("bread", "Loaf of rye bread", "2 silver pieces", 1),
                                 item("torch", "Pine torch", "5 copper pieces"),
                                 item("sword", "Iron sword", "30 gold pieces", 1),
                                 item("lantern", "Brass lantern", "12 gold pieces", 0)};
    // The waterskin is marked 0 yet stays sellable, since selling ignores affordability.
    npc.sellables = QList<ShopItem> {item("apron", "Linen apron", "4 silver pieces"),
                                     item("waterskin", "Leather waterskin", "8 copper pieces", 0)};
    return npc;
}

RoomActions roomWith(const QList<RoomNPC>& npcs)
{
    RoomActions room;
    room.npcs = npcs;
    return room;
}

CharacterProgress progress(const QString& money)
{
    CharacterProgress frame;
    frame.money = money;
    return frame;
}

// Holds a panel over its own world, and logs of trades and failures that the tests inspect after
// driving the panel.
struct StoreFixture {
    FakeScheduler scheduler;
    TempSettings settings;
    WorldState world {scheduler, settings.settings()};
    QList<std::pair<QString, qint64>> bought;
    QStringList sold;
    // Whether the wait was armed when the game screen was asked to trade.
    QList<bool> armedBeforeTrade;
    std::unique_ptr<StorePanel> panel;

    // Passing std::nullopt leaves roomActions unset, so the panel opens without any merchant in
    // the room.
    explicit StoreFixture(const std::optional<RoomNPC>& merchant = shopkeeper(),
                          const QString& keyword = QStringLiteral("shopkeeper"))
    {
        if (merchant)
            world.roomActions = roomWith({*merchant});
        world.characterProgress = progress(kMoney);
        Room market;
        market.id = QStringLiteral("market");
        market.zoneId = QStringLiteral("oskvale");
        world.currentLocalRoom = market;
        // The callbacks read panel through this; they only run on clicks made after the
        // constructor has stored the panel.
        panel = std::make_unique<StorePanel>(
            &world, keyword,
            [this](const ShopItem& ware, qint64 quantity) {
                // Records whether the model already reports a waiting trade when it calls out;
                // buyWaitsForTheMoney expects true, so the wait must be armed before the callback
                // runs.
                armedBeforeTrade << panel->model()->isAwaitingResult();
                bought << std::pair {ware.keyword, quantity};
            },
            [this](const ShopItem& ware) {
                armedBeforeTrade << panel->model()->isAwaitingResult();
                sold << ware.keyword;
            },
            100, nullptr, SpriteManager::shared(), scheduler);
        // The panel is shown so that visibility checks and mouse clicks behave as on screen.
        panel->resize(kPanelWidthPx, kPanelHeightPx);
        panel->show();
    }

    StorePanelModel& model() { return *panel->model(); }

    template <typename T = QWidget>
    T* child(const QString& identifier) const
    {
        return panel->findChild<T*>(identifier);
    }
    bool shows(const QString& identifier) const
    {
        // isVisibleTo(panel) asks whether the widget would be visible with the panel, so a widget
        // hidden by a switched segment counts as not shown.
        const QWidget* widget = child(identifier);
        return widget && widget->isVisibleTo(panel.get());
    }
    bool enabled(const QString& identifier) const { return child(identifier)->isEnabled(); }
    QString fitted(const QString& identifier) const { return child<FittedText>(identifier)->text(); }
    QString status() const { return fitted(QStringLiteral("store_status")); }
    QString quantity(const QString& keyword) const
    {
        return child<QLabel>(QStringLiteral("store_qty_") + keyword)->text();
    }
    // The player clicks what the window shows: layouts settle first, as between events.
    void click(const QString& identifier)
    {
        QCoreApplication::processEvents();
        QTest::mouseClick(child(identifier), Qt::LeftButton);
    }
    void fail(const QString& message)
    {
        // Each call takes the next number, so every failure posted here is a distinct event; the
        // time comes from the fake clock.
        world.pendingActionFailure = ActionFailureEvent {message, ++failures, scheduler.clock().now()};
    }
    qint64 failures = 0;
    // Returns the first row with the keyword, so with duplicate keywords, as in the twins test, it
    // finds the earlier row.
    StoreRow* row(const QString& keyword) const
    {
        for (StoreRow* each : panel->rows()) {
            if (each->item().keyword == keyword)
                return each;
        }
        return nullptr;
    }
};

// Runs pending events so that layout and paint work is done before a screenshot.
void settle()
{
    QCoreApplication::processEvents();
}

void shoot(QWidget* panel, const QString& state)
{
    settle();
    screentest::writeScreenshot(panel, QStringLiteral("store"), state);
}

} // namespace

class TestStorePanel final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void followsTheMerchantInEachFrame();
    void quantitiesStayWithinOneAndTheLargest();
    void quantitiesLastForTheSheet();
    void unaffordableRows();
    void segmentsSwitchLists();
    void emptyListsAndTruncation();
    void closedShop_data();
    void closedShop();
    void buyWaitsForTheMoney();
    void sellWaitsForTheMoney();
    void refusalIsTakenOver();
    void failureWithoutTradeStaysInTheWorld();
    void waitExpiresForTheCurrentTradeOnly();
    void highlightClearingLeavesANewerOneAlone();
    void balancePill();
    void dismissesWhenTheMerchantLeaves();
    void openedWithoutItsMerchantStaysOpen();
    void closeButtonClosesTheCard();
    void screenshots();
};

void TestStorePanel::initTestCase()
{
    screentest::useStableFonts();
}

// With two shopkeepers in the new frame, the panel follows the first one, takes its new title and
// drops the lantern row together with its buy button.
void TestStorePanel::followsTheMerchantInEachFrame()
{
    StoreFixture f;
    QCOMPARE(f.fitted("store_title"), "Hilde the Shopkeeper");
    QCOMPARE(f.panel->rows().size(), 4);
    RoomNPC renamed = shopkeeper();
    renamed.title = QStringLiteral("Hilde, tired");
    renamed.wares->removeLast();
    RoomNPC other = shopkeeper();
    other.title = QStringLiteral("Second shopkeeper");
    f.world.roomActions = roomWith({renamed, other});
    QCOMPARE(f.fitted("store_title"), "Hilde, tired");
    QCOMPARE(f.panel->rows().size(), 3);
    QVERIFY(!f.child("store_buy_lantern"));
}

// Quantities clamp to the range 1 to 100, where 100 is the maximum passed to the panel: 0 becomes
// 1, and 250 becomes 100. At 100 the plus button is disabled and a click on it changes nothing;
// one minus click then gives 99.
void TestStorePanel::quantitiesStayWithinOneAndTheLargest()
{
    StoreFixture f;
    QCOMPARE(f.quantity("sword"), "1");
    QVERIFY(!f.enabled("store_qty_minus_sword"));
    QVERIFY(f.enabled("store_qty_plus_sword"));
    const ShopItem sword = f.row("sword")->item();
    f.model().setQuantity(sword, 0);
    QCOMPARE(f.model().chosenQuantity(sword), 1);
    f.model().setQuantity(sword, 250);
    QCOMPARE(f.quantity("sword"), "100");
    QVERIFY(!f.enabled("store_qty_plus_sword"));
    f.click("store_qty_plus_sword");
    QCOMPARE(f.model().chosenQuantity(sword), 100);
    f.click("store_qty_minus_sword");
    QCOMPARE(f.quantity("sword"), "99");
    QVERIFY(f.enabled("store_qty_minus_sword"));
    // Each row's steppers name their item: a list of "Increase quantity" tells nothing.
    QCOMPARE(f.child("store_qty_minus_sword")->accessibleName(), "Decrease quantity of Iron sword");
    QCOMPARE(f.child("store_qty_plus_sword")->accessibleName(), "Increase quantity of Iron sword");
    QCOMPARE(f.child("store_qty_plus_bread")->accessibleName(), "Increase quantity of Loaf of rye bread");
}

// Two plus clicks take the sword from 1 to 3. That choice survives a switch to Sell and back, and
// it also survives the purchase, which reports quantity 3 to the buy callback.
void TestStorePanel::quantitiesLastForTheSheet()
{
    StoreFixture f;
    f.click("store_qty_plus_sword");
    f.click("store_qty_plus_sword");
    QCOMPARE(f.child("store_buy_sword")->accessibleName(), "Buy 3 Iron sword, 30 gold pieces");
    f.click("store_segment_Sell");
    f.click("store_segment_Buy");
    QCOMPARE(f.quantity("sword"), "3");
    f.click("store_buy_sword");
    QCOMPARE(f.bought, (QList<std::pair<QString, qint64>> {{"sword", 3}}));
    QCOMPARE(f.quantity("sword"), "3");
    // Each ware keeps its own quantity.
    QCOMPARE(f.quantity("bread"), "1");
}

// A ware marked 0 is faded, and its buy and both stepper buttons are disabled. Its spoken label
// gains a "can't afford" suffix, and one text in the row pairs the short price with "Can't
// afford".
void TestStorePanel::unaffordableRows()
{
    StoreFixture f;
    StoreRow* lantern = f.row("lantern");
    QVERIFY(lantern->isFaded());
    QVERIFY(!f.row("sword")->isFaded());
    QVERIFY(!f.row("torch")->isFaded());
    QVERIFY(!f.enabled("store_buy_lantern"));
    QVERIFY(!f.enabled("store_qty_plus_lantern"));
    QVERIFY(!f.enabled("store_qty_minus_lantern"));
    QCOMPARE(f.child("store_buy_lantern")->accessibleName(), "Buy Brass lantern, 12 gold pieces, can't afford");
    const QList<FittedText*> texts = lantern->findChildren<FittedText*>();
    QVERIFY(std::any_of(texts.begin(), texts.end(),
                        [](const FittedText* text) { return text->text() == "12gp  ·  Can't afford"; }));
    // Sellables are never out of reach.
    f.click("store_segment_Sell");
    QVERIFY(!f.row("waterskin")->isFaded());
    QVERIFY(f.enabled("store_sell_waterskin"));
}

// The Sell segment lists the two sellables with a sell button and no quantity stepper. Selling
// reports only the keyword and puts a "Selling …" status in place.
void TestStorePanel::segmentsSwitchLists()
{
    StoreFixture f;
    QVERIFY(f.shows("store_buy_sword"));
    QVERIFY(!f.shows("store_qty_apron"));
    f.click("store_segment_Sell");
    QCOMPARE(f.model().mode(), StoreMode::sell);
    QCOMPARE(f.panel->rows().size(), 2);
    QVERIFY(f.shows("store_sell_apron"));
    QVERIFY(!f.shows("store_qty_apron"));
    QCOMPARE(f.child("store_sell_apron")->accessibleName(), "Sell Linen apron, 4 silver pieces");
    f.click("store_sell_apron");
    QCOMPARE(f.sold, QStringList {"apron"});
    QCOMPARE(f.status(), "Selling Linen apron…");
}

// With no wares, the empty state shows even though waresMore is 1, so the truncation note needs a
// non-empty list. sellablesMore of 2 shows no note on Sell, while waresMore of exactly 1 shows the
// note once the Buy segment is chosen.
void TestStorePanel::emptyListsAndTruncation()
{
    RoomNPC merchant = shopkeeper();
    merchant.wares = QList<ShopItem>();
    merchant.sellables.reset();
    merchant.waresMore = 1;
    StoreFixture f(merchant);
    QVERIFY(f.shows("store_empty"));
    QCOMPARE(f.child<SectionEmptyState>("store_empty")->message(), "This merchant has nothing for you yet.");
    QVERIFY(!f.shows("store_truncation_note"));
    f.click("store_segment_Sell");
    QCOMPARE(f.child<SectionEmptyState>("store_empty")->message(), "Nothing here they'll buy.");

    RoomNPC cut = shopkeeper();
    cut.waresMore = 1;
    cut.sellablesMore = 2;
    f.world.roomActions = roomWith({cut});
    QVERIFY(!f.shows("store_truncation_note"));
    f.click("store_segment_Buy");
    QVERIFY(f.shows("store_truncation_note"));
    QCOMPARE(f.child<QLabel>("store_truncation_note")->text(), StoreRules::truncationNote(StoreMode::buy));
}

// Only the value 1 closes the shop; 0 and any other value leave it open.
void TestStorePanel::closedShop_data()
{
    QTest::addColumn<qint64>("closed");
    QTest::addColumn<bool>("isClosed");
    QTest::addRow("closed") << qint64(1) << true;
    QTest::addRow("open") << qint64(0) << false;
    QTest::addRow("other value") << qint64(2) << false;
}

void TestStorePanel::closedShop()
{
    QFETCH(qint64, closed);
    QFETCH(bool, isClosed);
    RoomNPC merchant = shopkeeper();
    merchant.closed = closed;
    StoreFixture f(merchant);
    // The quantity is set to 2 so that in the open case the minus button is enabled too; at
    // quantity 1 it would be disabled whatever the shop state.
    f.model().setQuantity(f.row("sword")->item(), 2);
    QCOMPARE(f.shows("store_closed_banner"), isClosed);
    for (const char* control : {"store_buy_sword", "store_qty_plus_sword", "store_qty_minus_sword"})
        QCOMPARE(f.enabled(control), !isClosed);
    QCOMPARE(f.child("store_buy_sword")->accessibleName().endsWith(", shop closed"), isClosed);
    f.click("store_segment_Sell");
    QCOMPARE(f.enabled("store_sell_apron"), !isClosed);
}

// Three swords are bought. A frame with the same money but a different hp keeps the wait running,
// and new money ends it with a success highlight. The flash clears exactly kRowFlash after the
// result arrives. The done status outlasts kResultTimeout.
void TestStorePanel::buyWaitsForTheMoney()
{
    StoreFixture f;
    QCOMPARE(f.status(), "You have 3 gold pieces and a silver piece.");
    f.click("store_qty_plus_sword");
    f.click("store_qty_plus_sword");
    f.click("store_buy_sword");
    QCOMPARE(f.armedBeforeTrade, QList<bool> {true});
    QCOMPARE(f.status(), "Buying 3× Iron sword…");
    QVERIFY(f.model().isAwaitingResult());

    // A progress frame with the same money leaves the wait running.
    CharacterProgress same = progress(kMoney);
    same.hp = 12;
    f.world.characterProgress = same;
    QVERIFY(f.model().isAwaitingResult());

    f.world.characterProgress = progress(kMoneyAfter);
    QVERIFY(!f.model().isAwaitingResult());
    QCOMPARE(f.status(), "Done — you have 2 gold pieces and a silver piece.");
    QCOMPARE(f.model().highlight(f.row("sword")->item()), Highlight::success);
    f.scheduler.advance(StorePanelModel::kRowFlash - 1ms);
    QCOMPARE(f.model().flashKeyword(), QStringLiteral("sword"));
    f.scheduler.advance(1ms);
    QCOMPARE(f.model().flashKeyword(), std::nullopt);
    // Done stays until the next trade; it never lapses.
    f.scheduler.advance(StorePanelModel::kResultTimeout);
    QCOMPARE(f.status(), "Done — you have 2 gold pieces and a silver piece.");
}

// With no progress frame the status invites browsing. Money that appears after a sale ends the
// wait, and money that disappears after the next sale also ends it, giving the bare "Done." text.
void TestStorePanel::sellWaitsForTheMoney()
{
    StoreFixture f;
    f.world.characterProgress = std::nullopt;
    QCOMPARE(f.status(), "Browse the wares.");
    f.click("store_segment_Sell");
    f.click("store_sell_apron");
    QCOMPARE(f.sold, QStringList {"apron"});
    f.world.characterProgress = progress(kMoney);
    QVERIFY(!f.model().isAwaitingResult());
    f.click("store_sell_apron");
    // Money gone from the frame counts as a change too.
    f.world.characterProgress = CharacterProgress();
    QCOMPARE(f.status(), "Done.");
}

// A failure posted while a trade waits is taken: the world's pending failure is cleared, the
// status shows its message, and the row shows a failure highlight for kRowFlash. The failure
// posted before the bread purchase is not treated as that trade's answer. The purchase clears the
// failure look, and only the failure posted after it marks the bread row.
void TestStorePanel::refusalIsTakenOver()
{
    StoreFixture f;
    f.click("store_buy_sword");
    f.fail(QStringLiteral("You can't afford that"));
    QVERIFY(!f.model().isAwaitingResult());
    QVERIFY(f.model().statusIsFailure());
    QCOMPARE(f.status(), "You can't afford that");
    QCOMPARE(f.world.pendingActionFailure.get(), std::nullopt);
    QCOMPARE(f.model().highlight(f.row("sword")->item()), Highlight::failure);
    f.scheduler.advance(StorePanelModel::kRowFlash);
    QCOMPARE(f.model().highlight(f.row("sword")->item()), Highlight::none);
    // Failed stays until the next trade, which clears the failure look at once.
    f.scheduler.advance(StorePanelModel::kResultTimeout);
    QVERIFY(f.model().statusIsFailure());
    f.fail(QStringLiteral("The shopkeeper won't trade with you right now"));
    f.click("store_buy_bread");
    QVERIFY(f.model().isAwaitingResult());
    QVERIFY(!f.model().statusIsFailure());
    f.fail(QStringLiteral("The shopkeeper won't trade with you right now"));
    QCOMPARE(f.model().highlight(f.row("bread")->item()), Highlight::failure);
}

// With no trade waiting, a failure stays in the world and the status keeps showing the money.
void TestStorePanel::failureWithoutTradeStaysInTheWorld()
{
    StoreFixture f;
    f.fail(QStringLiteral("You can't do that here"));
    QCOMPARE(f.world.pendingActionFailure->value().message, "You can't do that here");
    QVERIFY(!f.model().statusIsFailure());
    QCOMPARE(f.status(), "You have 3 gold pieces and a silver piece.");
    // A failure found when the panel opens is no answer to a later trade either.
    StoreFixture g;
    // This failure, number 7, is already present when the second panel is built. Assigning the
    // same event again after the purchase leaves the wait running.
    g.world.pendingActionFailure = ActionFailureEvent {QStringLiteral("Old"), 7, {}};
    StorePanel late(&g.world, QStringLiteral("shopkeeper"), {}, {}, 100, nullptr, SpriteManager::shared(),
                    g.scheduler);
    late.model()->buyItem(g.row("sword")->item());
    g.world.pendingActionFailure = g.world.pendingActionFailure.get();
    QVERIFY(late.model()->isAwaitingResult());
}

// The sword trade starts at 0 s and the bread trade at 4 s, raising the token to 2. At 10 s the
// first trade's expiry is ignored. The wait ends at 14 s, which is 10 s after the bread trade. The
// pending keyword then clears and the status falls back to the plain money text.
void TestStorePanel::waitExpiresForTheCurrentTradeOnly()
{
    StoreFixture f;
    f.click("store_buy_sword");
    f.scheduler.advance(4s);
    f.click("store_buy_bread");
    QCOMPARE(f.model().awaitToken(), 2);
    f.scheduler.advance(6s);
    // The first trade's expiry came and went.
    QVERIFY(f.model().isAwaitingResult());
    QCOMPARE(f.status(), "Buying 1× Loaf of rye bread…");
    f.scheduler.advance(4s - 1ms);
    QVERIFY(f.model().isAwaitingResult());
    f.scheduler.advance(1ms);
    QVERIFY(!f.model().isAwaitingResult());
    QCOMPARE(f.model().pendingKeyword(), std::nullopt);
    QCOMPARE(f.status(), "You have 3 gold pieces and a silver piece.");
    // Money that changes after the lapse shows only in the pill.
    f.world.characterProgress = progress(kMoneyAfter);
    QCOMPARE(f.status(), "You have 2 gold pieces and a silver piece.");
    QCOMPARE(f.model().flashKeyword(), std::nullopt);
}

// A second bread ware shares the keyword, so one result lights both rows. The bread flashes from 0
// ms and the torch from 300 ms. The bread's clearing at 700 ms leaves the torch lit, and the torch
// clears at 1000 ms, so the timings assume a flash of 700 ms. A change from kMoneyAfter back to
// kMoney also counts as an answer.
void TestStorePanel::highlightClearingLeavesANewerOneAlone()
{
    RoomNPC twins = shopkeeper();
    twins.wares->append(item("bread", "Loaf of rye bread", "2 silver pieces"));
    StoreFixture f(twins);
    f.click("store_buy_bread");
    f.world.characterProgress = progress(kMoneyAfter);
    // Rows of one keyword flash together.
    int lit = 0;
    for (StoreRow* row : f.panel->rows())
        lit += f.model().highlight(row->item()) == Highlight::success ? 1 : 0;
    QCOMPARE(lit, 2);
    f.scheduler.advance(300ms);
    f.click("store_buy_torch");
    f.world.characterProgress = progress(kMoney);
    QCOMPARE(f.model().flashKeyword(), QStringLiteral("torch"));
    f.scheduler.advance(400ms);
    // The bread's clearing came: the torch keeps its highlight.
    QCOMPARE(f.model().flashKeyword(), QStringLiteral("torch"));
    f.scheduler.advance(300ms);
    QCOMPARE(f.model().flashKeyword(), std::nullopt);
}

// The pill shows a short form of known coin text and shows any other text unchanged; with no frame
// it shows a dash.
void TestStorePanel::balancePill()
{
    StoreFixture f;
    QCOMPARE(f.fitted("store_balance"), "3gp 1sp");
    f.world.characterProgress = progress(QStringLiteral("nothing"));
    QCOMPARE(f.fitted("store_balance"), "nothing");
    QCOMPARE(f.status(), "You have nothing.");
    f.world.characterProgress = std::nullopt;
    QCOMPARE(f.fitted("store_balance"), "—");
}

// The panel asks to be dismissed once, when its merchant leaves a frame that still lists other
// characters. A later frame with no room actions does not ask again. A panel whose merchant goes
// away with the whole roomActions also asks once.
void TestStorePanel::dismissesWhenTheMerchantLeaves()
{
    StoreFixture f;
    QSignalSpy dismissed(f.panel.get(), &StorePanel::dismissRequested);
    RoomNPC guard;
    guard.keyword = QStringLiteral("guard");
    f.world.roomActions = roomWith({guard, shopkeeper()});
    QCOMPARE(dismissed.count(), 0);
    f.world.roomActions = roomWith({guard});
    QCOMPARE(dismissed.count(), 1);
    f.world.roomActions = std::nullopt;
    QCOMPARE(dismissed.count(), 1);

    StoreFixture g;
    QSignalSpy gone(g.panel.get(), &StorePanel::dismissRequested);
    g.world.roomActions = std::nullopt;
    QCOMPARE(gone.count(), 1);
}

// A panel opened before its merchant exists shows the generic title and the empty state, and an
// empty room does not dismiss it. Once the merchant has appeared, losing it dismisses the panel as
// usual.
void TestStorePanel::openedWithoutItsMerchantStaysOpen()
{
    StoreFixture f(std::nullopt);
    QSignalSpy dismissed(f.panel.get(), &StorePanel::dismissRequested);
    QCOMPARE(f.fitted("store_title"), "Shop");
    QVERIFY(f.shows("store_empty"));
    QVERIFY(!f.shows("store_closed_banner"));
    f.world.roomActions = roomWith({});
    QCOMPARE(dismissed.count(), 0);
    f.world.roomActions = roomWith({shopkeeper()});
    QCOMPARE(f.fitted("store_title"), "Hilde the Shopkeeper");
    f.world.roomActions = roomWith({});
    QCOMPARE(dismissed.count(), 1);
}

// presentIn opens the card at the large height. The close button carries a spoken name, and the
// panel includes the shops help link.
void TestStorePanel::closeButtonClosesTheCard()
{
    StoreFixture f;
    QWidget screen;
    screen.resize(800, 800);
    SheetHost host(&screen, f.scheduler);
    screen.show();
    auto* panel = new StorePanel(&f.world, QStringLiteral("shopkeeper"), {}, {}, 100, nullptr,
                                 SpriteManager::shared(), f.scheduler);
    Sheet* card = StorePanel::presentIn(host, panel);
    QVERIFY(card);
    QCOMPARE(card->options().heights, SheetHeights::Large);
    QSignalSpy closed(card, &Sheet::closed);
    QCOMPARE(panel->findChild<SymbolButton*>("store_close")->accessibleName(), "Close shop");
    QVERIFY(panel->findChild<QWidget*>("help_link_shops"));
    // Closed while a trade waits for its answer: the expiry and the answer find nothing.
    panel->model()->buyItem(f.row("sword")->item());
    QTest::mouseClick(panel->findChild<SymbolButton*>("store_close"), Qt::LeftButton);
    QCOMPARE(closed.count(), 1);
    QVERIFY(!host.hasSheets());
    // Deletes the closed panel now, so that the money change and the timeout that follow run with
    // the panel already gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    f.world.characterProgress = progress(kMoneyAfter);
    f.scheduler.advance(StorePanelModel::kResultTimeout);
}

// Motion is turned off for the scope of this slot so each screenshot shows a settled frame; the
// 150 ms advances let the result states show before the shot.
void TestStorePanel::screenshots()
{
    const MotionPreference::ScopedChoice motion(false);
    {
        StoreFixture f;
        f.click("store_qty_plus_sword");
        f.click("store_qty_plus_sword");
        shoot(f.panel.get(), "buy");
        QVERIFY_ACCESSIBLE(f.panel.get());
        f.click("store_buy_sword");
        shoot(f.panel.get(), "buying");
        f.world.characterProgress = progress(kMoneyAfter);
        f.scheduler.advance(150ms);
        shoot(f.panel.get(), "done");
        f.scheduler.advance(1s);
        f.click("store_buy_bread");
        f.fail(QStringLiteral("The shopkeeper won't trade with you right now — come back when you have paid "
                              "what you owe for the last loaf."));
        f.scheduler.advance(150ms);
        shoot(f.panel.get(), "failed");
        f.click("store_segment_Sell");
        shoot(f.panel.get(), "sell");
        QVERIFY_ACCESSIBLE(f.panel.get());
    }
    {
        RoomNPC merchant = shopkeeper();
        merchant.closed = 1;
        merchant.waresMore = 1;
        StoreFixture f(merchant);
        shoot(f.panel.get(), "closed_truncated");
    }
    {
        RoomNPC merchant = shopkeeper();
        merchant.wares = QList<ShopItem>();
        StoreFixture f(merchant);
        f.world.characterProgress = std::nullopt;
        shoot(f.panel.get(), "empty_buy");
        QVERIFY_ACCESSIBLE(f.panel.get());
        // Sellables are cleared only after the empty Buy shot, so the Sell segment in the last
        // shot is empty as well.
        merchant.sellables.reset();
        f.world.roomActions = roomWith({merchant});
        f.click("store_segment_Sell");
        shoot(f.panel.get(), "empty_sell");
    }
    {
        StoreFixture f(std::nullopt);
        shoot(f.panel.get(), "no_merchant");
    }
}

QTEST_MAIN(TestStorePanel)
#include "TestStorePanel.moc"

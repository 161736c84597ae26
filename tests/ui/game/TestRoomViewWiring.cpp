#include "ui/game/RoomViewWiring.h"

#include "RoomViewFixture.h"
#include "support/ScreenTest.h"
#include "ui/character/StorePanel.h"
#include "ui/game/FeedbackOverlays.h"
#include "ui/game/LevelUpCard.h"
#include "ui/game/LevelUpPresenter.h"
#include "ui/game/PlayerDeathBanner.h"
#include "ui/game/RoomSheetRouter.h"
#include "ui/game/SceneArea.h"
#include "ui/kit/MotionPreference.h"
#include "ui/kit/OverlayLayer.h"
#include "ui/kit/Sheet.h"
#include "ui/kit/SheetHost.h"

#include <QAbstractButton>
#include <QTest>

namespace {

RoomActions market()
{
    RoomNPC baker;
    baker.keyword = QStringLiteral("baker");
    baker.title = QStringLiteral("a stout baker");
    baker.roles = QStringList {QStringLiteral("shopkeeper")};
    baker.talks = true;
    baker.wares = QList<ShopItem> {{QStringLiteral("bread"), QStringLiteral("a loaf of bread"), QStringLiteral("2 copper"), 1},
                                   {QStringLiteral("pie"), QStringLiteral("an apple pie"), QStringLiteral("5 copper"), 1}};
    RoomNPC clerk;
    clerk.keyword = QStringLiteral("clerk");
    clerk.title = QStringLiteral("a bank clerk");
    clerk.roles = QStringList {QStringLiteral("banker")};
    RoomActions room;
    room.npcs = {baker, clerk};
    return room;
}

struct WiringFixture : RoomViewFixture {
    explicit WiringFixture(bool bankOnAppear = false)
        : RoomViewFixture(false)
    {
        if (bankOnAppear) {
            RoomViewContext c = context();
            c.openBankOnAppear = true;
            view = std::make_unique<RoomView>(c);
        }
        world().roomActions = market();
        view->resize(980, 820);
    }
    RoomViewWiring* wiring() const { return view->wiring(); }
    SheetHost* host() const { return view->sheetHost(); }
};

} // namespace

class TestRoomViewWiring final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { screentest::useStableFonts(); }
    void sceneFollowsTheRoom();
    void sceneTapsOpenSheets();
    void bankOpensEachTimeTheViewAppears();
    void levelUpSpending();
    void gameScreenWithASheetOpen();
    void gameScreenWithFeedback();
};

void TestRoomViewWiring::sceneFollowsTheRoom()
{
    WiringFixture f;
    QVERIFY(f.wiring()->scene());
    QCOMPARE(f.view->slotContainer(RoomSlot::scene)->findChild<SceneArea*>(), f.wiring()->sceneArea());
    const QPointer<SceneView> first = f.wiring()->scene();
    f.world().lastTravelDirection = Direction::north;
    f.sample.standIn(QStringLiteral("temple@oskvale"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(first.isNull());
    QVERIFY(f.wiring()->scene());
    QCOMPARE(f.wiring()->sceneArea()->roomKey(), f.world().currentRoomKey());
}

void TestRoomViewWiring::sceneTapsOpenSheets()
{
    WiringFixture f;
    f.view->show();
    const SceneInputs inputs = f.wiring()->sheets()->sceneInputs();
    inputs.onExamine(QStringLiteral("BAKER"));
    QCOMPARE(f.view->state().storeTarget->value().npcKeyword, QStringLiteral("baker"));
    QVERIFY(f.host()->findChild<StorePanel*>());
    f.host()->dismissAll();
    QVERIFY(!f.view->state().storeTarget->has_value());
    inputs.onTalk(QStringLiteral("clerk"), QStringLiteral("a bank clerk"));
    QVERIFY(f.view->state().showBank);
    QVERIFY(!f.view->state().talkTarget->has_value());
    f.host()->dismissAll();
    inputs.onDirection(Direction::north);
    QCOMPARE(f.transport.sent.last(), QStringLiteral("north"));
}

void TestRoomViewWiring::bankOpensEachTimeTheViewAppears()
{
    WiringFixture f(true);
    QVERIFY(!f.view->state().showBank);
    f.view->show();
    QVERIFY(f.view->state().showBank);
    QVERIFY(f.wiring()->sheets()->openSheet(QStringLiteral("bank")));
    f.wiring()->sheets()->openSheet(QStringLiteral("bank"))->close(SheetCloseReason::CloseButton);
    QVERIFY(!f.view->state().showBank);
    f.view->hide();
    f.view->show();
    QVERIFY(f.view->state().showBank);

    WiringFixture plain;
    plain.view->show();
    QVERIFY(!plain.view->state().showBank);
}

void TestRoomViewWiring::levelUpSpending()
{
    WiringFixture f;
    f.view->show();
    f.world().pendingLevelUp = LevelUpData {5, 3, 1};
    LevelUpCard* card = f.wiring()->levelUp()->card();
    QVERIFY(card);
    QVERIFY(f.wiring()->overlays()->contains(card));
    auto* spend = card->findChild<QAbstractButton*>(QStringLiteral("levelup_spend_points"));
    QVERIFY(spend);
    spend->click();
    QVERIFY(!f.world().pendingLevelUp->has_value());
    QCOMPARE(f.transport.sent.last(), QStringLiteral("practice auto"));
    QCOMPARE(f.router.pendingIntent(), std::optional<HelpUIIntent>(HelpUIIntent::skills));
}

void TestRoomViewWiring::gameScreenWithASheetOpen()
{
    MotionPreference::ScopedChoice still(true);
    WiringFixture f;
    f.view->show();
    QVERIFY(f.wiring()->sheets()->openShop(QStringLiteral("baker")));
    QVERIFY(!screentest::writeScreenshot(f.view.get(), "game_screen", "store-sheet-open").isEmpty());
    QVERIFY_ACCESSIBLE(f.view.get());
    f.host()->dismissAll();
    f.wiring()->sheets()->talkTo(QStringLiteral("baker"), QStringLiteral("a stout baker"));
    QVERIFY(f.wiring()->sheets()->openSheet(QStringLiteral("talk")));
    QVERIFY(!screentest::writeScreenshot(f.view.get(), "game_screen", "conversation-open").isEmpty());
    QVERIFY_ACCESSIBLE(f.view.get());
}

void TestRoomViewWiring::gameScreenWithFeedback()
{
    MotionPreference::ScopedChoice still(true);
    WiringFixture f;
    f.view->show();
    CharacterInventory inventory;
    inventory.items.append(InventoryItem {QStringLiteral("a loaf of bread"), QStringLiteral("item"), 1,
                                          QStringLiteral("bread"), QStringLiteral("food"), {}});
    f.world().characterInventory = inventory;
    f.world().pendingHungerWarning = HungerWarning {2, true, 1};
    f.world().pendingActionFailure = ActionFailureEvent {QStringLiteral("You can't carry any more."), 2,
                                                         f.sample.scheduler.clock().now()};
    f.sample.scheduler.advance(std::chrono::milliseconds(400)); // past the fade in
    QVERIFY(!screentest::writeScreenshot(f.view.get(), "game_screen", "hunger-and-failure").isEmpty());
    QVERIFY_ACCESSIBLE(f.view.get());
    f.world().pendingQuestUpdate = QuestUpdate {QStringLiteral("Rat Hunt"), QuestUpdate::Kind::completed};
    f.world().pendingDeath = PlayerDeathEvent {QStringLiteral("Temple of the Dawn")};
    QVERIFY(f.wiring()->feedback()->deathBanner());
    f.sample.scheduler.advance(std::chrono::milliseconds(400));
    QVERIFY(!screentest::writeScreenshot(f.view.get(), "game_screen", "quest-and-death").isEmpty());
}

QTEST_MAIN(TestRoomViewWiring)
#include "TestRoomViewWiring.moc"

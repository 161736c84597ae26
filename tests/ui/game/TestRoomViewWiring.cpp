/*
 * Tests that the room view's wiring turns world state into what the game screen shows: the scene,
 * the sheets opened from scene taps, the bank on appear, the level-up card, feedback overlays and
 * short notices. Each test builds a room view over a world (mostly through WiringFixture, whose
 * room holds a baker shopkeeper and a bank clerk), changes world fields such as pendingLevelUp or
 * pendingDeath, and checks the parts the wiring exposes. Time moves only when a test advances the
 * sample scheduler, so fades and timeouts are stepped explicitly. Replaced scenes and cards are
 * deleted later, so tests flush DeferredDelete before checking that a QPointer went null. Several
 * tests also write screenshots and run accessibility checks on the screen they built.
 */
#include "ui/game/RoomViewWiring.h"

#include "RoomViewFixture.h"
#include "support/ScreenTest.h"
#include "ui/character/StorePanel.h"
#include "ui/conversation/NPCChatSheet.h"
#include "ui/game/FeedbackOverlays.h"
#include "ui/game/FeedbackToast.h"
#include "ui/kit/Announcer.h"
#include "ui/game/LevelUpCard.h"
#include "ui/game/LevelUpPresenter.h"
#include "ui/game/PlayerDeathBanner.h"
#include "ui/game/RoomSheetRouter.h"
#include "ui/game/SceneArea.h"
#include "ui/kit/InterfaceSettings.h"
#include "ui/kit/MotionPreference.h"
#include "ui/kit/OverlayLayer.h"
#include "ui/kit/Sheet.h"
#include "ui/kit/SheetHost.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QTest>

namespace {

// Two NPCs with different roles: the baker is a shopkeeper who talks and sells two wares, the
// clerk is a banker with talks left unset. sceneTapsOpenSheets relies on this split: examining the
// baker opens the store, talking to the clerk opens the bank.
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

// Passes false to the base where levelUpCardOverABusyRoomAndADeath passes true for the coach card
// in the lower panel.
struct WiringFixture : RoomViewFixture {
    explicit WiringFixture(bool bankOnAppear = false)
        : RoomViewFixture(false)
    {
        // The view is rebuilt from a copy of the context with openBankOnAppear set. This must come
        // before the resize below, or the new view would keep its default size.
        if (bankOnAppear) {
            RoomViewContext c = context();
            c.openBankOnAppear = true;
            view = std::make_unique<RoomView>(c);
        }
        // Set after the view exists, so the view has to pick up later changes to the world's room
        // actions.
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
    // Runs once before all tests so every screenshot they write uses the same fonts.
    void initTestCase() { screentest::useStableFonts(); }
    void sceneFollowsTheRoom();
    void hpNumbersFollowTheSetting();
    void sceneTapsOpenSheets();
    void bankOpensEachTimeTheViewAppears();
    void levelUpSpending();
    void gameScreenWithASheetOpen();
    void gameScreenWithFeedback();
    void unsentQuestionsShowAsANotice();
    void levelUpCardOverABusyRoomAndADeath();
};

// Moving to another room must replace the scene object, not reuse it, and the scene area must
// report the new room's key.
void TestRoomViewWiring::sceneFollowsTheRoom()
{
    WiringFixture f;
    QVERIFY(f.wiring()->scene());
    QCOMPARE(f.view->slotContainer(RoomSlot::scene)->findChild<SceneArea*>(), f.wiring()->sceneArea());
    const QPointer<SceneView> first = f.wiring()->scene();
    f.world().lastTravelDirection = Direction::north;
    f.sample.standIn(QStringLiteral("temple@oskvale"));
    // The old scene is removed with a deferred delete; without this flush the QPointer below would
    // still be set.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(first.isNull());
    QVERIFY(f.wiring()->scene());
    QCOMPARE(f.wiring()->sceneArea()->roomKey(), f.world().currentRoomKey());
}

void TestRoomViewWiring::hpNumbersFollowTheSetting()
{
    // Replaces the fixture's view with one whose context points at a local InterfaceSettings that
    // already has numeric HP switched on, so the first scene starts with it.
    RoomViewFixture f;
    // The switch as the settings sheet writes it, read by the room view's scenes.
    InterfaceSettings settings(f.sample.settings.settings());
    settings.setNumericHp(true);
    RoomViewContext context = f.context();
    context.settings = &settings;
    f.view = std::make_unique<RoomView>(context);
    f.view->resize(980, 820);
    f.view->show();
    // 57 of 100 gives the header percent of 57 checked below; a hurt player makes the header show
    // at all.
    f.vitals(57, 100); // hurt: the player's health header shows
    // Each call advances the scheduler by 100 ms so the scene renders a frame. It then returns the
    // player's header only if its opacity is above zero, and returns nothing if there is no scene.
    const auto playerHeader = [&f]() -> std::optional<HealthHeaderItem> {
        f.sample.scheduler.advance(std::chrono::milliseconds(100));
        const SceneView* scene = f.view->wiring()->scene();
        if (!scene)
            return std::nullopt;
        for (const HealthHeaderItem& header : scene->frame().healthHeaders) {
            if (header.id == kPlayerFigureId && header.opacity > 0)
                return header;
        }
        return std::nullopt;
    };
    std::optional<HealthHeaderItem> header = playerHeader();
    QVERIFY(header);
    QVERIFY(header->numeric);
    QCOMPARE(header->percent, 57);
    QVERIFY(!screentest::writeScreenshot(f.view.get(), "room_view", "hp_numbers_on").isEmpty());

    // The next room's scene is a new one: it starts with the setting too.
    const QPointer<SceneView> first = f.view->wiring()->scene();
    // A new room builds a new scene, which must read the setting when it is created rather than
    // inherit it from the old scene.
    f.sample.standIn(QStringLiteral("temple@oskvale"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(first.isNull());
    header = playerHeader();
    QVERIFY(header);
    QVERIFY(header->numeric);
    // Lets the scene change settle before the screenshot.
    f.sample.scheduler.advance(std::chrono::milliseconds(500)); // past the change of scene
    QVERIFY(!screentest::writeScreenshot(f.view.get(), "room_view", "hp_numbers_next_room").isEmpty());

    // Switched off in the settings: the scene on screen follows at once.
    settings.setNumericHp(false);
    // The scene already on screen follows the change without being rebuilt.
    header = playerHeader();
    QVERIFY(header);
    QVERIFY(!header->numeric);
    QVERIFY_ACCESSIBLE(f.view.get());
}

void TestRoomViewWiring::sceneTapsOpenSheets()
{
    WiringFixture f;
    f.view->show();
    // The callbacks the scene calls on taps.
    const SceneInputs inputs = f.wiring()->sheets()->sceneInputs();
    // The keyword is given in capitals yet the store target holds "baker", so examine resolves the
    // NPC without regard to case.
    inputs.onExamine(QStringLiteral("BAKER"));
    QCOMPARE(f.view->state().storeTarget->value().npcKeyword, QStringLiteral("baker"));
    QVERIFY(f.host()->findChild<StorePanel*>());
    // Dismissing the sheets clears the store target as well.
    f.host()->dismissAll();
    QVERIFY(!f.view->state().storeTarget->has_value());
    // The clerk is a banker, so talking to it opens the bank and leaves the talk target empty.
    inputs.onTalk(QStringLiteral("clerk"), QStringLiteral("a bank clerk"));
    QVERIFY(f.view->state().showBank);
    QVERIFY(!f.view->state().talkTarget->has_value());
    f.host()->dismissAll();
    // A direction tap sends the direction's name as a command.
    inputs.onDirection(Direction::north);
    QCOMPARE(f.transport.sent.last(), QStringLiteral("north"));
}

void TestRoomViewWiring::bankOpensEachTimeTheViewAppears()
{
    // showBank stays false until the view is shown, turns true on each show, and closing the bank
    // sheet with its close button clears it. The plain fixture below checks that without
    // openBankOnAppear, showing the view opens nothing.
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
    // Setting the pending level-up makes the card at once, inside the overlays, with no time
    // advanced.
    f.world().pendingLevelUp = LevelUpData {5, 3, 1};
    LevelUpCard* card = f.wiring()->levelUp()->card();
    QVERIFY(card);
    QVERIFY(f.wiring()->overlays()->contains(card));
    auto* spend = card->findChild<QAbstractButton*>(QStringLiteral("levelup_spend_points"));
    QVERIFY(spend);
    // Spending clears the pending level-up, sends "practice auto" and leaves a skills intent with
    // the router.
    spend->click();
    QVERIFY(!f.world().pendingLevelUp->has_value());
    QCOMPARE(f.transport.sent.last(), QStringLiteral("practice auto"));
    QCOMPARE(f.router.pendingIntent(), std::optional<HelpUIIntent>(HelpUIIntent::skills));
}

void TestRoomViewWiring::gameScreenWithASheetOpen()
{
    // Held for the whole test, so the screenshots below are taken under that motion choice.
    MotionPreference::ScopedChoice still(true);
    WiringFixture f;
    f.view->show();
    // The shop opens by the NPC's keyword; the talk sheet below opens only after talkTo has set a
    // target.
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
    // The inventory, hunger warning and action failure are all set before the time step, so one
    // screenshot shows them together.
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
    // The death banner exists as soon as pendingDeath is set; the 400 ms step only lets it fade in
    // for the screenshot.
    f.world().pendingQuestUpdate = QuestUpdate {QStringLiteral("Rat Hunt"), QuestUpdate::Kind::completed};
    f.world().pendingDeath = PlayerDeathEvent {QStringLiteral("Temple of the Dawn")};
    QVERIFY(f.wiring()->feedback()->deathBanner());
    f.sample.scheduler.advance(std::chrono::milliseconds(400));
    QVERIFY(!screentest::writeScreenshot(f.view.get(), "game_screen", "quest-and-death").isEmpty());
}

// A conversation closed with questions waiting tells a screen reader how many were not
// sent, and shows the same words over the game screen, where the other short notices
// show, until their time is up.
void TestRoomViewWiring::unsentQuestionsShowAsANotice()
{
    // Two questions held back when the sheet closes must give exactly one notice: a toast named
    // with the words and one announcement. The toast is absent before the close and gone after its
    // time.
    MotionPreference::ScopedChoice still(true);
    WiringFixture f;
    f.view->show();
    NPCChatTarget sage;
    sage.keyword = QStringLiteral("sage");
    sage.name = QStringLiteral("the sage");
    f.view->state().talkTarget = sage;
    Sheet* sheet = f.wiring()->sheets()->openSheet(QStringLiteral("talk"));
    QVERIFY(sheet);
    auto* chat = qobject_cast<NPCChatSheet*>(sheet->content());
    QVERIFY(chat);
    chat->conversation()->holdBack({QStringLiteral("Where is the key?"), QStringLiteral("And the <b>door</b>?")});
    QVERIFY(!f.view->findChild<FeedbackToast*>(QStringLiteral("notice_toast")));
    sheet->close(SheetCloseReason::Escape);
    QCOMPARE(f.host()->count(), 0);

    // The count 2 comes from the two held questions; the name appears as "The sage" though the
    // target's name is "the sage".
    const QString words = QStringLiteral("2 questions not sent. They wait for you when you talk to The sage again.");
    auto* toast = f.view->findChild<FeedbackToast*>(QStringLiteral("notice_toast"));
    QVERIFY(toast);
    QCOMPARE(toast->accessibleName(), words);
    f.sample.scheduler.advance(std::chrono::milliseconds(400)); // past the fade in
    QVERIFY(toast->isVisible());
    // The toast must lie wholly inside the view's rectangle, mapped into view coordinates.
    QVERIFY(f.view->rect().contains(QRect(toast->mapTo(f.view.get(), QPoint()), toast->size())));
    // Counted across all utterances joined, so an announcement made twice would fail.
    QCOMPARE(f.view->announcer()->utterances().join(u' ').count(words), 1);
    QVERIFY(!screentest::writeScreenshot(f.view.get(), "game_screen", "unsent_questions_notice").isEmpty());
    QVERIFY_ACCESSIBLE(f.view.get());
    // Gone once read; a conversation closed with nothing waiting shows nothing.
    f.sample.scheduler.advance(std::chrono::seconds(6));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!f.view->findChild<FeedbackToast*>(QStringLiteral("notice_toast")));
    f.view->state().talkTarget = sage;
    sheet = f.wiring()->sheets()->openSheet(QStringLiteral("talk"));
    QVERIFY(sheet);
    // Empties the chat input and takes the waiting questions, so nothing waits when this sheet
    // closes and no toast may appear.
    qobject_cast<NPCChatSheet*>(sheet->content())->findChild<QLineEdit*>(QStringLiteral("npc_chat_input"))->clear();
    auto* again = qobject_cast<NPCChatSheet*>(sheet->content());
    again->conversation()->takeWaiting();
    sheet->close(SheetCloseReason::Escape);
    QVERIFY(!f.view->findChild<FeedbackToast*>(QStringLiteral("notice_toast")));
}

// The level-up card hides what lies under it and sits in the middle of the room view; a
// death's banner ends it, and a level-up during the banner waits for the banner to go.
void TestRoomViewWiring::levelUpCardOverABusyRoomAndADeath()
{
    MotionPreference::ScopedChoice still(true);
    // Uses the base fixture with true, so the lower panel holds the coach card while two scene
    // NPCs fill the room.
    RoomViewFixture f(true); // the coach card in the lower panel
    f.world().roomActions = market();
    SceneNPC rat;
    rat.id = QStringLiteral("r1");
    rat.keyword = QStringLiteral("rat");
    rat.title = QStringLiteral("a giant rat");
    SceneNPC baker = rat;
    baker.id = QStringLiteral("b1");
    baker.keyword = QStringLiteral("baker");
    baker.title = QStringLiteral("a stout baker");
    f.world().sceneNPCs = {rat, baker};
    f.view->resize(980, 820);
    f.view->show();
    f.world().pendingLevelUp = LevelUpData {5, 3, 1};
    f.sample.scheduler.advance(std::chrono::milliseconds(400));
    const QPointer<LevelUpCard> card = f.view->wiring()->levelUp()->card();
    QVERIFY(card);
    // The card's frame in view coordinates; its centre must be within 1 px of the view's centre on
    // both axes.
    const QRect frame(card->mapTo(f.view.get(), QPoint(0, 0)), card->size());
    QVERIFY2(std::abs(frame.center().y() - f.view->rect().center().y()) <= 1,
             qPrintable(QStringLiteral("card centre %1, view centre %2").arg(frame.center().y()).arg(f.view->rect().center().y())));
    QVERIFY(std::abs(frame.center().x() - f.view->rect().center().x()) <= 1);
    // Opaque: its body hides the room whatever lies below.
    const QImage picture = card->grab().toImage();
    for (const QPoint& inside : {QPoint(picture.width() / 2, picture.height() / 2),
                                 QPoint(picture.width() / 4, picture.height() * 3 / 4)})
        QCOMPARE(qAlpha(picture.pixel(inside)), 255);
    QVERIFY(!screentest::writeScreenshot(f.view.get(), "game_screen", "levelup-over-busy-room").isEmpty());

    // A death removes the card through a deferred delete and clears the pending level-up.
    f.world().pendingDeath = PlayerDeathEvent {QStringLiteral("Temple of the Dawn")};
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(card.isNull());
    QVERIFY(!f.world().pendingLevelUp->has_value());
    QVERIFY(f.view->wiring()->feedback()->deathBanner());
    f.sample.scheduler.advance(std::chrono::milliseconds(400));
    QVERIFY(!screentest::writeScreenshot(f.view.get(), "game_screen", "death-during-levelup").isEmpty());

    // A level-up during the banner makes no card until the scheduler moves past the banner. Then
    // pendingDeath is cleared and the card appears.
    f.world().pendingLevelUp = LevelUpData {6, 1, 0};
    QVERIFY(!f.view->wiring()->levelUp()->card());
    f.sample.scheduler.advance(std::chrono::seconds(5)); // the banner's 4 s are over
    QVERIFY(!f.world().pendingDeath->has_value());
    QVERIFY(f.view->wiring()->levelUp()->card());
    QVERIFY_ACCESSIBLE(f.view.get());
}

QTEST_MAIN(TestRoomViewWiring)
#include "TestRoomViewWiring.moc"

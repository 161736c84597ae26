/*
 * Tests how RoomScreenAssembly wires its pieces into the room view built by RoomViewFixture.
 * RoomScreenFixture starts a local HTTP service for generated content and fills RoomScreenServices
 * with lambdas that record shop lookups, whispers and client creation. Each test changes the
 * sample world (room actions, combat, group, players present, level-ups) and checks slot
 * visibility, chip commands, top sheets, lines on the transport and world state. Time moves only
 * when a test advances the sample scheduler, while QTRY waits cover real HTTP replies and deferred
 * widget work. init and cleanup keep motion on for every test unless a test sets its own
 * preference.
 */
#include "ui/game/RoomViewFixture.h"

#include "generated/GeneratedContentClient.h"
#include "generated/RoomGeneratedContent.h"
#include "support/FakeHttpService.h"
#include "support/ScreenTest.h"
#include "ui/conversation/NPCChatSheet.h"
#include "ui/game/ActionChipRow.h"
#include "ui/game/CapsuleButton.h"
#include "ui/game/CoachCard.h"
#include "ui/game/CombatActionBar.h"
#include "ui/game/LevelUpCard.h"
#include "ui/game/LevelUpPresenter.h"
#include "ui/game/OutputLogView.h"
#include "ui/kit/MotionPreference.h"
#include "ui/kit/OverlayLayer.h"
#include "ui/kit/Sheet.h"
#include "ui/kit/SheetHost.h"
#include "ui/room/RoomScreenAssembly.h"
#include "ui/social/PartyBar.h"
#include "ui/social/PartyMemberChip.h"
#include "ui/social/PlayerChipRow.h"
#include "ui/social/SocialTip.h"
#include "ui/social/SocialTipBanner.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

namespace {

// The screenshot folder name passed to writeScreenshot.
const QString kShot = QStringLiteral("room");
// The market's own chips, in the row's order.
const QStringList kMarketChips {"list", "practice auto", "practice", "$openbank", "examine maren", "examine tobin",
                                "examine ledger"};

// Builds an NPC with only keyword, title and roles set, which is all the chip and conversation
// tests read.
RoomNPC npc(const QString& keyword, const QString& title, const QStringList& roles)
{
    RoomNPC n;
    n.keyword = keyword;
    n.title = title;
    n.roles = roles;
    return n;
}

// A market corner: a shopkeeper, a trainer and a banker.
RoomActions market()
{
    RoomActions actions;
    actions.npcs = {npc(QStringLiteral("maren"), QStringLiteral("Maren the baker"), {QStringLiteral("shopkeeper")}),
                    npc(QStringLiteral("tobin"), QStringLiteral("Old Tobin"), {QStringLiteral("trainer")}),
                    npc(QStringLiteral("ledger"), QStringLiteral("a clerk"), {QStringLiteral("banker")})};
    return actions;
}

ScenePC player(const QString& id, const QString& name)
{
    ScenePC pc;
    pc.playerId = id;
    pc.name = name;
    return pc;
}

// here and online default to 1. The screenshots pass 0 for here to show an absent member. Health
// is fixed at 80 percent.
GroupMember member(const QString& id, const QString& name, qint64 here = 1, qint64 online = 1)
{
    GroupMember m;
    m.memberId = id;
    m.name = name;
    m.here = here;
    m.online = online;
    m.hpPct = 80;
    return m;
}

QStringList commandsOf(const QList<ActionSuggestion>& chips)
{
    QStringList commands;
    for (const ActionSuggestion& chip : chips)
        commands << chip.command;
    return commands;
}

// Flushes posted layout requests three times, so that requests posted while one pass is handled
// are also processed without running an event loop.
void settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

// The room view over the sample world with everything assembled, the generated content
// reaching a scripted service, and every seam recorded.
struct RoomScreenFixture : RoomViewFixture {
    // Listens on a local port, and every generated-content client the factory makes points at its
    // base URL.
    FakeHttpService http;
    // Built on the sample's settings, so a dismissal is stored in the same settings the screen
    // reads.
    SocialTip tip {sample.settings.settings()};
    QStringList shops;
    QStringList whispers;
    // Counted so that generatedChipsArriveAfterTheBase can check that showing the view builds
    // exactly one client.
    int clientsMade = 0;
    // The shop lookup returns this flag and records the keyword only when it is true, so the
    // "merchant gone" row records nothing.
    bool merchantHere = true;
    RoomScreenAssembly* screen = nullptr;

    explicit RoomScreenFixture(bool coaching = false)
        : RoomViewFixture(coaching)
    {
        http.listen();
        RoomScreenServices services;
        services.settings = &sample.settings.settings();
        services.socialTip = &tip;
        services.gameHost = [] { return QStringLiteral("127.0.0.1"); };
        services.openWhisper = [this](const QString& peer) { whispers << peer; };
        services.shopLookup = [this](const QString& keyword) {
            if (merchantHere)
                shops << keyword;
            return merchantHere;
        };
        services.clientFactory = [this](QObject* parent) {
            ++clientsMade;
            return new GeneratedContentClient(std::optional(http.baseUrl()), sample.scheduler, parent);
        };
        // The services are moved in, so the fixture keeps only the lambdas' captured state, not
        // the services object.
        screen = new RoomScreenAssembly(*view, std::move(services));
        view->resize(900, 1000);
    }

    template <typename T>
    T* slotPiece(RoomSlot slot) const
    {
        // Looks only at the slot container's direct children and returns null when no piece of
        // that type sits there.
        return view->slotContainer(slot)->findChild<T*>(QString(), Qt::FindDirectChildrenOnly);
    }
    // Visibility is taken relative to the view, so it holds even when the view itself is not
    // shown.
    bool slotShown(RoomSlot slot) const { return view->slotContainer(slot)->isVisibleTo(view.get()); }
    CapsuleButton* chip(const QString& command) const
    {
        // Chips are found by object name, "suggestion_" followed by the command.
        return screen->chipRow()->findChild<CapsuleButton*>(QStringLiteral("suggestion_") + command);
    }
    QStringList chipCommands() const { return commandsOf(screen->chipRow()->suggestions()); }
    Sheet* topSheet() const { return view->sheetHost()->topSheet(); }
    // Empty when no sheet is open.
    QString topSheetId() const { return topSheet() ? topSheet()->options().identifier : QString(); }
};

} // namespace

// The room screen as assembled for the player: each slot's piece, the chips with their
// routes and generated additions, the combat bar, the coach card's motion, the level-up
// card over the view, the party and the players in the room, the social tip's offer,
// the scene's inputs, the quest log, conversations and the ambient tick.
class TestRoomScreen final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { screentest::useStableFonts(); }
    // Each test starts with reduced motion off and cleanup drops the choice. A test may nest its
    // own choice inside, as coachCardWithoutMotion does.
    void init() { m_motion = std::make_unique<MotionPreference::ScopedChoice>(false); }
    void cleanup() { m_motion.reset(); }

    void slotsHoldTheirPieces();
    void chipsFollowTheRoom();
    void chipTapsRoute_data();
    void chipTapsRoute();
    void combatSwapsInAFreshBar();
    void coachCardEntersLeavesAndCrossFades();
    void coachCardWithoutMotion();
    void levelUpCardOverTheView();
    void partyAndPlayersFollowTheWorld();
    void playerActionsOpenGiveAndWhisper();
    void sceneInputsBuildThePeerMenu();
    void generatedChipsArriveAfterTheBase();
    void ambientTickEvery28Seconds();
    void socialTipFollowsTheOfferRule();
    void questLogAndConversationOpen();
    void screenshots();

private:
    std::unique_ptr<MotionPreference::ScopedChoice> m_motion;
};

void TestRoomScreen::slotsHoldTheirPieces()
{
    // Built with coaching on, so the tour is active from the start.
    RoomScreenFixture f(true);
    QVERIFY(f.slotPiece<ActionChipRow>(RoomSlot::actionChips));
    QVERIFY(f.slotPiece<PartyBar>(RoomSlot::partyBar));
    QVERIFY(f.slotPiece<PlayerChipRow>(RoomSlot::playerChips));
    QVERIFY(f.slotPiece<CoachCard>(RoomSlot::coachCard));
    QVERIFY(f.slotPiece<SocialTipBanner>(RoomSlot::socialTip));
    // No combat bar exists until the world reports a fight.
    QVERIFY(!f.slotPiece<CombatActionBar>(RoomSlot::combatBar));
    QCOMPARE(f.screen->overlays()->parent(), f.view.get());
    // The coach card's row while touring, the tip's row otherwise.
    QVERIFY(f.slotShown(RoomSlot::coachCard));
    QVERIFY(!f.slotShown(RoomSlot::socialTip));
}

void TestRoomScreen::chipsFollowTheRoom()
{
    RoomScreenFixture f;
    // In the square: no room frames yet, only Recall.
    QCOMPARE(f.chipCommands(), QStringList {QStringLiteral("$recall")});
    // Recall is pinned at the row's end, and the market chips come before it.
    QVERIFY(f.screen->chipRow()->pinnedChip());
    f.world().roomActions = market();
    QCOMPARE(f.chipCommands(), kMarketChips + QStringList {QStringLiteral("$recall")});
    QVERIFY(f.slotShown(RoomSlot::actionChips));
    // At the temple Recall is gone; with nothing left the row takes no room.
    f.world().roomActions = std::nullopt;
    // Moving the player to the temple removes Recall, and with no room actions the row has nothing
    // left, so it hides.
    f.sample.standIn(QStringLiteral("temple@oskvale"));
    QVERIFY(f.chipCommands().isEmpty());
    QVERIFY(!f.screen->chipRow()->isVisibleTo(f.view.get()));
}

void TestRoomScreen::chipTapsRoute_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("merchantHere");
    QTest::addColumn<QStringList>("sent");
    QTest::addColumn<QStringList>("shops");
    QTest::addColumn<bool>("bank");
    QTest::addColumn<bool>("walking");
    // A plain command goes to the transport as it is. "list" asks the shop lookup with the
    // shopkeeper's keyword and sends nothing. "$openbank" sets showBank. "$recall" starts the
    // autowalk. None of the special commands reaches the transport.
    QTest::addRow("plain command") << "practice" << true << QStringList {"practice"} << QStringList {} << false << false;
    QTest::addRow("store") << "list" << true << QStringList {} << QStringList {"maren"} << false << false;
    QTest::addRow("store, merchant gone") << "list" << false << QStringList {} << QStringList {} << false << false;
    QTest::addRow("bank") << "$openbank" << true << QStringList {} << QStringList {} << true << false;
    QTest::addRow("recall") << "$recall" << true << QStringList {} << QStringList {} << false << true;
}

void TestRoomScreen::chipTapsRoute()
{
    QFETCH(QString, command);
    QFETCH(bool, merchantHere);
    QFETCH(QStringList, sent);
    QFETCH(QStringList, shops);
    QFETCH(bool, bank);
    QFETCH(bool, walking);
    RoomScreenFixture f;
    f.merchantHere = merchantHere;
    f.world().roomActions = market();
    // Cleared after the room actions are set, so only the tap's lines are compared.
    f.transport.sent.clear();
    CapsuleButton* chip = f.chip(command);
    QVERIFY(chip);
    chip->click();
    QCOMPARE(f.transport.sent, sent);
    QCOMPARE(f.shops, shops);
    QCOMPARE(f.view->state().showBank.get(), bank);
    // Any status other than idle counts as walking.
    QCOMPARE(f.autowalk.status().kind != AutowalkController::Status::Kind::idle, walking);
}

void TestRoomScreen::combatSwapsInAFreshBar()
{
    RoomScreenFixture f;
    f.world().roomActions = market();
    CombatState fight;
    fight.isInCombat = true;
    fight.targetKeyword = QStringLiteral("goblin");
    f.world().combatState = fight;
    settle();
    CombatActionBar* first = f.screen->combatBar();
    QVERIFY(first);
    // The bar is parented to the combat slot and takes the place of the chip row while the fight
    // lasts.
    QCOMPARE(first->parentWidget(), f.view->slotContainer(RoomSlot::combatBar));
    QVERIFY(f.slotShown(RoomSlot::combatBar));
    QVERIFY(!f.slotShown(RoomSlot::actionChips));

    f.world().combatState = CombatState {};
    // Ending the fight drops the bar altogether, not just hides it.
    QVERIFY(!f.screen->combatBar());
    QVERIFY(!f.slotShown(RoomSlot::combatBar));
    QVERIFY(f.slotShown(RoomSlot::actionChips));
    QCOMPARE(f.chipCommands(), kMarketChips + QStringList {QStringLiteral("$recall")}); // unchanged by the fight

    f.world().combatState = fight;
    QVERIFY(f.screen->combatBar());
    // A new fight builds a new bar rather than reusing the first.
    QVERIFY(f.screen->combatBar() != first);
}

void TestRoomScreen::coachCardEntersLeavesAndCrossFades()
{
    RoomScreenFixture f(true);
    f.view->show();
    settle();
    CoachCard* card = f.screen->coachCard();
    QCOMPARE(card->presence(), 1.0);
    auto* message = card->findChild<QLabel*>(QStringLiteral("onboarding_instruction"));
    const QString welcome = message->text();

    // A new step cross-fades: both texts for 0.3 s, then only the new one.
    card->findChild<QPushButton*>(QStringLiteral("onboarding_primary"))->click();
    // The primary button moves to the next step, which starts a cross-fade lasting
    // CoachCard::kMotion.
    QVERIFY(card->isCrossFading());
    QVERIFY(message->text() != welcome);
    f.sample.scheduler.advance(CoachCard::kMotion);
    QVERIFY(!card->isCrossFading());

    // Skipping: the row stays open while the card fades and drops away, then closes.
    card->findChild<QPushButton*>(QStringLiteral("onboarding_skip"))->click();
    // Skipping ends the tour at once, but the card is still animating out.
    QVERIFY(!f.coach.isActive());
    f.sample.scheduler.advance(CoachCard::kMotion / 2);
    QVERIFY(f.slotShown(RoomSlot::coachCard));
    QVERIFY(card->presence() > 0 && card->presence() < 1);
    // Halfway out, the card is capped below the height its width needs, so it shrinks as it fades.
    QVERIFY(card->maximumHeight() < card->heightForWidth(card->width()));
    f.sample.scheduler.advance(CoachCard::kMotion);
    QCOMPARE(card->presence(), 0.0);
    QVERIFY(!f.slotShown(RoomSlot::coachCard));
    // Once the card is gone, the same area gives way to the social tip's row.
    QVERIFY(f.slotShown(RoomSlot::socialTip));
    QVERIFY(!card->isVisible());

    // Coming back (a server tour) enters from nothing.
    f.coach.setActive(true);
    QVERIFY(f.slotShown(RoomSlot::coachCard));
    QCOMPARE(card->presence(), 0.0);
    f.sample.scheduler.advance(CoachCard::kMotion);
    QCOMPARE(card->presence(), 1.0);
    // After entering, the height cap is lifted again.
    QCOMPARE(card->maximumHeight(), QWIDGETSIZE_MAX);
}

// With reduced motion, stepping does not cross-fade and skipping hides the card with no time
// advanced.
void TestRoomScreen::coachCardWithoutMotion()
{
    MotionPreference::ScopedChoice still(true);
    RoomScreenFixture f(true);
    f.view->show();
    CoachCard* card = f.screen->coachCard();
    card->findChild<QPushButton*>(QStringLiteral("onboarding_primary"))->click();
    QVERIFY(!card->isCrossFading());
    CoachCard::skip(f.coach);
    QVERIFY(!f.slotShown(RoomSlot::coachCard));
    QVERIFY(!card->isVisible());
}

void TestRoomScreen::levelUpCardOverTheView()
{
    RoomScreenFixture f;
    f.view->show();
    f.world().pendingLevelUp = LevelUpData {5, 3, 1};
    LevelUpCard* card = f.screen->levelUp()->card();
    QVERIFY(card);
    QVERIFY(f.view->isAncestorOf(card));
    // The level-up card sits in the overlay layer's centre region, and the next check finds it
    // centred horizontally on the view to within one pixel.
    QVERIFY(f.screen->overlays()->items(OverlayRegion::Centre).contains(card));
    QTRY_VERIFY(card->isVisible());
    const QRect onView(card->mapTo(f.view.get(), QPoint()), card->size());
    QVERIFY(qAbs(onView.center().x() - f.view->width() / 2) <= 1);

    f.transport.sent.clear();
    card->findChild<QAbstractButton*>(QStringLiteral("levelup_spend_points"))->click();
    // Spending points sends "practice auto", routes to the skills help intent and clears the
    // pending level-up.
    QCOMPARE(f.transport.sent, QStringList {QStringLiteral("practice auto")});
    QCOMPARE(f.router.pendingIntent(), std::optional(HelpUIIntent::skills));
    QVERIFY(!f.world().pendingLevelUp.get());
}

void TestRoomScreen::partyAndPlayersFollowTheWorld()
{
    RoomScreenFixture f;
    auto* party = f.slotPiece<PartyBar>(RoomSlot::partyBar);
    auto* players = f.slotPiece<PlayerChipRow>(RoomSlot::playerChips);
    // Both rows stay hidden while there is no group and no other player.
    QVERIFY(!party->isVisibleTo(f.view.get()));
    QVERIFY(!players->isVisibleTo(f.view.get()));

    GroupState group;
    group.ingroup = 1;
    group.leader = QStringLiteral("Quester");
    group.you = QStringLiteral("Quester");
    group.members = {member("1", "Quester"), member("2", "Mara")};
    f.world().groupState = group;
    QVERIFY(party->isVisibleTo(f.view.get()));
    QCOMPARE(party->chips().size(), 2);

    f.world().otherPlayers = {player("2", "Mara"), player("3", "guard 2"), player("4", "Édith")};
    QVERIFY(players->isVisibleTo(f.view.get()));
    // The name with a digit and a space is left out, while the accented name still counts.
    QCOMPARE(players->chips().size(), 2); // letters-only names only
    f.world().otherPlayers = {};
    QVERIFY(!players->isVisibleTo(f.view.get()));
    f.world().groupState = std::nullopt;
    QVERIFY(!party->isVisibleTo(f.view.get()));
}

void TestRoomScreen::playerActionsOpenGiveAndWhisper()
{
    RoomScreenFixture f;
    // Two players whose names differ only in case, so the second is addressed by index.
    const QList<ScenePC> here {player("2", "Ann"), player("3", "ann")};
    f.world().otherPlayers = here;
    PlayerActionCallbacks callbacks = f.screen->playerActionCallbacks();
    // The second Ann is addressed as "2.ann" in commands and in the give sheet.
    PlayerActions::fromWorld(here.at(1), f.world(), callbacks).choose(PCMenuItem::whisper);
    QCOMPARE(f.whispers, QStringList {QStringLiteral("2.ann")});
    PlayerActions::fromWorld(here.at(1), f.world(), callbacks).choose(PCMenuItem::give);
    QCOMPARE(f.topSheetId(), QStringLiteral("pc_give_sheet"));
    QCOMPARE(f.topSheet()->title(), QStringLiteral("Give to ann"));
    // Someone else leaving keeps it; the player leaving closes it.
    QPointer<Sheet> give = f.topSheet();
    f.world().otherPlayers = {here.at(1)};
    // The give sheet stays open while its target remains in the room.
    QVERIFY(give && !give->isClosed());
    f.world().otherPlayers = {here.at(0)};
    // It closes once its target leaves. A QPointer guards against the sheet being deleted.
    QTRY_VERIFY(!give || give->isClosed());
    f.transport.sent.clear();
    PlayerActions::fromWorld(here.at(0), f.world(), callbacks).choose(PCMenuItem::follow);
    // The first Ann is addressed by her plain name.
    QCOMPARE(f.transport.sent, QStringList {QStringLiteral("follow Ann")});
}

void TestRoomScreen::sceneInputsBuildThePeerMenu()
{
    RoomScreenFixture f;
    const QList<ScenePC> here {player("2", "Ann"), player("3", "ann")};
    f.world().otherPlayers = here;
    const SceneInputs inputs = f.screen->sceneInputs();
    QVERIFY(inputs.peerMenu && inputs.peerTargetToken && inputs.onTalk && inputs.onDirection);
    // The same "2.ann" token appears in the scene's peer menu commands.
    QCOMPARE(inputs.peerTargetToken(here.at(1), here), QStringLiteral("2.ann"));
    const QList<SceneMenuItem> items = inputs.peerMenu(here.at(1));
    const SceneMenuItem* follow = nullptr;
    int separators = 0;
    for (const SceneMenuItem& item : items) {
        separators += item.isSeparator ? 1 : 0;
        if (item.command == QStringLiteral("follow 2.ann"))
            follow = &item;
    }
    QCOMPARE(separators, 4); // five sections
    QVERIFY(follow && follow->action);
    f.transport.sent.clear();
    follow->action();
    QCOMPARE(f.transport.sent, QStringList {QStringLiteral("follow 2.ann")});
    f.transport.sent.clear();
    inputs.onDirection(Direction::north);
    // A direction tap sends exactly one line.
    QCOMPARE(f.transport.sent.size(), 1);
}

void TestRoomScreen::generatedChipsArriveAfterTheBase()
{
    RoomScreenFixture f;
    f.world().roomActions = market();
    // Of these five suggestions, only "buy bread", "read sign" and "ask maren bread" end up in the
    // row. "practice" is already a market chip and "eat bread" does not appear.
    f.http.enqueueJson(R"({"suggestions":[{"label":"Buy bread","command":"buy bread","icon":"bag.fill"},
        {"label":"Practice","command":"practice"},{"label":"Read","command":"read sign"},
        {"label":"Ask","command":"ask maren bread"},{"label":"Eat","command":"eat bread"}],"cached":false,"model":"m"})");
    f.view->show();
    QCOMPARE(f.clientsMade, 1);
    // The request goes out only after the scheduler advances 500 ms, and QTRY then waits for the
    // real HTTP round trip.
    f.sample.scheduler.advance(std::chrono::milliseconds(500));
    QTRY_COMPARE(f.http.requests().size(), 1);
    QCOMPARE(f.http.requests().first().path, QByteArray("/api/v1/llm/suggest"));
    QTRY_VERIFY(f.chipCommands().contains(QStringLiteral("buy bread")));
    // The generated chips are placed after the market's own chips and before the pinned Recall.
    QCOMPARE(f.chipCommands(), kMarketChips + QStringList({"buy bread", "read sign", "ask maren bread", "$recall"}));
    QVERIFY(f.chip(QStringLiteral("buy bread")));
    // The generated chips come last: scrolled into view for the picture.
    settle();
    QScrollBar* sideways = f.screen->chipRow()->scrollArea()->horizontalScrollBar();
    sideways->setValue(sideways->maximum());
    screentest::writeScreenshot(f.view.get(), kShot, QStringLiteral("generated_chips"));
}

void TestRoomScreen::ambientTickEvery28Seconds()
{
    RoomScreenFixture f;
    f.world().currentRoomTitle = QString(); // no chips asked for
    SceneNPC guard;
    guard.id = QStringLiteral("n1");
    guard.keyword = QStringLiteral("guard");
    guard.title = QStringLiteral("a guard");
    guard.canTalk = true;
    guard.spriteInfo = SpriteManager::SpriteInfo {};
    f.view->show();
    f.world().currentRoomTitle = QStringLiteral("Gate");
    f.world().sceneNPCs = {guard};
    // With chatter off, the first tick at one interval fetches no batch.
    f.sample.settings.settings().setValue(QStringLiteral("mud_ambient_chatter"), false);
    f.sample.scheduler.advance(RoomGeneratedContent::kAmbientInterval);
    QCOMPARE(f.screen->generated().ambient().batchCount(), 0);
    f.sample.settings.settings().setValue(QStringLiteral("mud_ambient_chatter"), true);
    f.http.enqueueJson(R"({"lines":["Move along."],"cached":false,"model":"m"})");
    // Ticks fall on whole intervals from the start, so the second tick comes exactly one interval
    // after the first, not one interval after the setting changed.
    f.sample.scheduler.advance(RoomGeneratedContent::kAmbientInterval - std::chrono::milliseconds(1));
    QCOMPARE(f.screen->generated().ambient().batchCount(), 0);
    f.sample.scheduler.advance(std::chrono::milliseconds(1));
    QTRY_COMPARE(f.screen->generated().ambient().batchCount(), 1);
    // The next tick says the line as the guard's bubble.
    f.sample.scheduler.advance(RoomGeneratedContent::kAmbientInterval);
    // The fetched line is spoken on the following tick, not on the tick that fetched it.
    QVERIFY(f.world().lastChatBubble.get());
    QCOMPARE(f.world().lastChatBubble.get()->text, QStringLiteral("Move along."));
    // While touring nothing is said; nor while the screen is not shown.
    f.coach.setActive(true);
    f.world().lastChatBubble = std::nullopt;
    // Two full intervals, so at least one tick falls inside each quiet period.
    f.sample.scheduler.advance(RoomGeneratedContent::kAmbientInterval * 2);
    QVERIFY(!f.world().lastChatBubble.get());
    f.coach.setActive(false);
    f.view->hide();
    f.sample.scheduler.advance(RoomGeneratedContent::kAmbientInterval * 2);
    QVERIFY(!f.world().lastChatBubble.get());
    f.view->show();
    f.sample.scheduler.advance(RoomGeneratedContent::kAmbientInterval);
    QVERIFY(f.world().lastChatBubble.get());
}

void TestRoomScreen::socialTipFollowsTheOfferRule()
{
    RoomScreenFixture f(true);
    auto* banner = f.slotPiece<SocialTipBanner>(RoomSlot::socialTip);
    // Players arriving during the tour: nothing; the tour's end offers for who is here.
    f.world().otherPlayers = {player("2", "guard 2"), player("3", "Mara")};
    QVERIFY(!f.tip.message.get());
    CoachCard::skip(f.coach);
    // Ending the tour makes the offer for the players already present.
    QCOMPARE(f.tip.message.get(), std::optional(SocialTip::roomText()));
    f.sample.scheduler.advance(CoachCard::kMotion);
    QVERIFY(f.slotShown(RoomSlot::socialTip));
    QTRY_VERIFY(banner->isVisibleTo(f.view.get()));
    QCOMPARE(banner->messageLabel()->text(), SocialTip::roomText());
    // Once dismissed it never comes back on this installation.
    f.tip.dismiss();
    // After dismissal, a new arrival brings no message.
    f.world().otherPlayers = {player("4", "Ida")};
    QVERIFY(!f.tip.message.get());
}

void TestRoomScreen::questLogAndConversationOpen()
{
    RoomScreenFixture f;
    f.view->show();
    f.transport.sent.clear();
    f.view->state().showQuestLog = true;
    QCOMPARE(f.topSheetId(), QStringLiteral("quest_log_sheet"));
    // Opening the quest log sends "quests" and then "daily". QTRY allows them to go out after the
    // sheet appears.
    QTRY_COMPARE(f.transport.sent, (QStringList {QStringLiteral("quests"), QStringLiteral("daily")}));
    f.topSheet()->dismiss();
    // Dismissing the sheet resets the showQuestLog flag.
    QTRY_VERIFY(!f.view->state().showQuestLog.get());

    f.world().roomActions = market();
    f.screen->sceneInputs().onTalk(QStringLiteral("tobin"), QStringLiteral("Old Tobin"));
    QCOMPARE(f.topSheetId(), QStringLiteral("npc_chat_sheet"));
    auto* chat = qobject_cast<NPCChatSheet*>(f.topSheet()->content());
    QVERIFY(chat);
    // The conversation target takes its roles from the room's NPC with the same keyword and its
    // title from the current room.
    QCOMPARE(chat->conversation()->target().roles, QStringList {QStringLiteral("trainer")});
    QCOMPARE(chat->conversation()->target().roomTitle, std::optional(f.world().currentRoomTitle.get()));
}

void TestRoomScreen::screenshots()
{
    RoomScreenFixture f(true);
    f.vitals(84, 120);
    f.progress(2, 3);
    f.world().roomActions = market();
    GroupState group;
    group.ingroup = 1;
    group.leader = QStringLiteral("Quester");
    group.you = QStringLiteral("Quester");
    group.members = {member("1", "Quester"), member("2", "Mara"), member("3", "Brynn", 0)};
    f.world().groupState = group;
    f.world().otherPlayers = {player("2", "Mara"), player("5", "Tamsin")};
    // The {cmd:...} markup is included so that the picture shows an inline command link.
    f.world().appendOutput(OutputType::plain(), QStringLiteral("You could {cmd:buy%20bread}buy some bread{/cmd} here."));
    f.view->show();
    settle();
    screentest::writeScreenshot(f.view.get(), kShot, QStringLiteral("coach_party_players"));
    QVERIFY_ACCESSIBLE(f.view.get());

    f.world().pendingLevelUp = LevelUpData {5, 3, 1};
    QTRY_VERIFY(f.screen->levelUp()->card() && f.screen->levelUp()->card()->isVisible());
    // 600 ms lets the level-up card's entrance finish before the picture.
    f.sample.scheduler.advance(std::chrono::milliseconds(600));
    settle();
    screentest::writeScreenshot(f.view.get(), kShot, QStringLiteral("level_up"));
    QVERIFY_ACCESSIBLE(f.view.get());

    f.world().pendingLevelUp = std::nullopt;
    // Skipping the tour and advancing through its motion frees the row for the tip in the combat
    // picture.
    CoachCard::skip(f.coach);
    f.sample.scheduler.advance(CoachCard::kMotion);
    SceneNPC goblin;
    goblin.id = QStringLiteral("g1");
    goblin.keyword = QStringLiteral("goblin");
    goblin.title = QStringLiteral("a snarling goblin");
    f.world().sceneNPCs = {goblin};
    CombatState fight;
    fight.isInCombat = true;
    fight.targetKeyword = QStringLiteral("goblin");
    f.world().combatState = fight;
    settle();
    screentest::writeScreenshot(f.view.get(), kShot, QStringLiteral("combat_tip"));
    QVERIFY_ACCESSIBLE(f.view.get());
}

QTEST_MAIN(TestRoomScreen)
#include "TestRoomScreen.moc"

/*
 * Builds real SceneView widgets over a SceneWorld, fills them with sprite-backed characters,
 * players, corpses and bubbles, and writes screenshots through screentest, checking accessibility
 * for each. The busy-room test also opens the hotspot menus and calls named accessibility actions,
 * recording talk callbacks in a list. The crowded-room test checks the overflow chip and the talk
 * badge under a coach highlight. The last test checks that a click on a talk bubble reaches the
 * bubble and not the figure under it. Time moves with the world's advance, so layouts and
 * animations settle before each picture.
 */
#include "ui/scene/SceneView.h"

#include "SceneFixture.h"
#include "support/ScreenTest.h"
#include "ui/kit/ThemedMenu.h"
#include "ui/scene/SceneHotspotControl.h"
#include "data/SpriteManager.h"

#include <QAccessible>
#include <QTest>

#include <memory>

namespace {

// Turns menu items into their labels, with a dash for each separator, so menu contents compare as
// plain strings.
QStringList labels(const QList<SceneMenuItem>& items)
{
    QStringList out;
    for (const SceneMenuItem& item : items)
        out << (item.isSeparator ? QStringLiteral("-") : item.label);
    return out;
}

} // namespace

// The figures over real rooms: pictures of busy and crowded rooms and of the menus, the
// accessibility walk, and what screen readers are offered.
class TestSceneFigureScreens final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the tests, so the screenshots use the stable font set.
    void initTestCase() { screentest::useStableFonts(); }
    void screenshots();
    void crowdedRoomScreenshot();
    void aTapOnTheTalkBubbleTalks();
};

void TestSceneFigureScreens::screenshots()
{
    const QString area = QStringLiteral("scene_figures");
    SceneWorld w;
    QStringList talkedTo;
    SceneInputs in = w.inputs();
    // Each talk request is recorded as keyword|title.
    in.onTalk = [&talkedTo](const QString& keyword, const QString& title) { talkedTo << keyword + "|" + title; };
    in.peerMenu = [](const ScenePC&) {
        return QList<SceneMenuItem> {{QStringLiteral("Whisper"), QStringLiteral("bubble.left"), {}, {}, false}};
    };
    // The view runs on the world's scheduler and scene clock, so w.advance drives its animations.
    SceneView view(w.world(), in, nullptr, SceneServices {&w.scheduler(), &w.sceneClock, nullptr});
    view.setApplicationActive(true);
    view.resize(1000, 600);
    SpriteManager& sprites = SpriteManager::shared();
    // Returns a copy of the character with the named sprite from the shared sprite manager.
    const auto withSprite = [&sprites](SceneNPC npc, const QString& key) {
        npc.spriteInfo = sprites.npcSprite(key);
        return npc;
    };
    SceneNPC elder = withSprite(SceneWorld::npc("e1", "marta", "Marta the shopkeeper"), "shopkeeper@oskvale");
    elder.canTalk = true;
    elder.questOffer = QuestOffer {true, QStringLiteral("quest accept"), QStringLiteral("Lost Ring"), {}};
    elder.hpPercent = 80;
    QList<SceneNPC> npcs {elder};
    // Three goblins share the keyword goblin and differ only by id.
    for (int i = 0; i < 3; ++i)
        npcs << withSprite(SceneWorld::npc(QStringLiteral("g%1").arg(i), "goblin", "Goblin"), "rat@karnhold");
    SceneNPC wolf = withSprite(SceneWorld::npc("w1", "wolf", "a grey wolf"), "wolf@karnhold");
    wolf.hpPercent = 35;
    npcs << wolf;
    w.world().sceneNPCs = npcs;
    QList<ScenePC> players;
    for (const auto& [id, name, race] : {std::tuple {"p1", "Ysolde", "elf"}, std::tuple {"p2", "Brannoc", "dwarf"}}) {
        ScenePC player = SceneWorld::pc(id, name);
        player.spriteInfo = sprites.manifest().players.value(race);
        players << player;
    }
    w.world().otherPlayers = players;
    GroupState group;
    group.ingroup = 1;
    group.members = {GroupMember {"p1", "Ysolde", {}, {}, 64, {}, {}, {}, {}}};
    w.world().groupState = group;
    RoomActions actions;
    actions.objects = {RoomObject {"corpse", "corpse", {}, QStringLiteral("the corpse of a goblin"), {}}};
    w.world().roomActions = actions;
    w.world().maxHp = 60;
    w.world().hp = 41;
    view.show();
    view.director().setShowNumericHP(true);
    SceneState& state = view.director().state();
    // The bubbles go straight into the director state; notifyChanged then tells the view the state
    // changed.
    state.chatBubbles = {{"p1", "Anyone up for the crypt tonight? I have torches for all of us.", 1, false},
                         {"p2", "Only if the rat stays behind.", 2, true},
                         {QString(kPlayerFigureId), "On my way!", 3, false}};
    view.director().notifyChanged();
    // 3 s lets the room settle before combat with the wolf starts.
    w.advance(3s);
    w.world().combatState.mutate([](CombatState& combat) {
        combat.isInCombat = true;
        combat.targetKeyword = QStringLiteral("wolf");
    });
    w.advance(100ms);
    // An empty result from writeScreenshot fails the test.
    QVERIFY(!screentest::writeScreenshot(&view, area, "busy_room").isEmpty());
    QVERIFY_ACCESSIBLE(&view);

    auto* npc = view.findChild<SceneHotspotControl*>("scene_npc_wolf");
    QVERIFY(npc);
    // Even in combat, the wolf's menu leads with Talk.
    QCOMPARE(labels(npc->menuItems()).first(), "Talk");
    auto* me = view.findChild<SceneHotspotControl*>("player_sprite");
    QVERIFY(me);
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(me);
    QVERIFY(face);
    QCOMPARE(face->role(), QAccessible::Button);
    // The wolf also offers "Talk" by name, which only talks.
    QAccessibleInterface* wolfFace = QAccessible::queryAccessibleInterface(npc);
    QVERIFY(wolfFace && wolfFace->actionInterface());
    QVERIFY(wolfFace->actionInterface()->actionNames().contains("Talk"));
    view.findChild<SceneHotspotControl*>("scene_npc_wolf")->runNamedAction("Talk");
    QCOMPARE(talkedTo, QStringList {"wolf|a grey wolf"});
    QVERIFY(!view.director().state().talkFacing); // the named action only talks

    // The menus as they open over the busy room.
    w.world().playerProfession = 0;
    w.world().playerLevel = 12;
    // Each menu is owned by a unique_ptr, popped up over the control's centre, waited on until
    // exposed, captured, checked for accessibility and closed.
    const auto shoot = [&view, &area](SceneHotspotControl* control, const char* state) {
        std::unique_ptr<ThemedMenu> menu(control->makeMenu(&view));
        QVERIFY(menu);
        menu->popup(control->mapToGlobal(control->rect().center()));
        QVERIFY(QTest::qWaitForWindowExposed(menu.get()));
        QVERIFY(!screentest::writeScreenshot(menu.get(), area, state).isEmpty());
        QVERIFY_ACCESSIBLE(menu.get());
        menu->close();
    };
    shoot(npc, "npc_menu");
    shoot(me, "player_menu");
    shoot(view.findChild<SceneHotspotControl*>("scene_corpse_0"), "corpse_menu");
    shoot(view.findChild<SceneHotspotControl*>("scene_pc_p1"), "peer_menu_seam");
    // A goblin menu built with no parent still has actions.
    const std::unique_ptr<ThemedMenu> goblinMenu(view.findChild<SceneHotspotControl*>("scene_npc_goblin")->makeMenu(nullptr));
    QVERIFY(goblinMenu && !goblinMenu->actions().isEmpty());
}

void TestSceneFigureScreens::crowdedRoomScreenshot()
{
    // Eight characters (six shown and a chip), a fresh corpse where a rat fell, the coach
    // on the talk badge, and reduced motion.
    SceneWorld w(QStringLiteral("east_lane@oskvale"));
    SceneView view(w.world(), w.inputs(), nullptr, SceneServices {&w.scheduler(), &w.sceneClock, nullptr});
    view.setApplicationActive(true);
    view.resize(1000, 600);
    view.setCoachHighlight(OnboardingHighlight::talkBadge);
    SpriteManager& sprites = SpriteManager::shared();
    const QStringList keys {"cityguard@karnhold", "wolf@karnhold", "bat@karnhold", "banker@oskvale",
                            "shopkeeper@oskvale", "rat@karnhold", "wolf@karnhold", "bat@karnhold"};
    QList<SceneNPC> npcs;
    for (qsizetype i = 0; i < keys.size(); ++i) {
        // Each name joins the first part of the sprite key with the index, so the fourth character
        // is banker3.
        SceneNPC npc = SceneWorld::npc(QStringLiteral("n%1").arg(i), keys.at(i).section('@', 0, 0) + QString::number(i),
                                       QStringLiteral("a %1").arg(keys.at(i).section('@', 0, 0)));
        npc.spriteInfo = sprites.npcSprite(keys.at(i));
        // Only index 3, the banker, can talk, which is why npc_talk_banker3 exists below.
        npc.canTalk = i == 3;
        npcs << npc;
    }
    w.world().sceneNPCs = npcs;
    RoomActions actions;
    actions.objects = {RoomObject {"rat", "corpse", {}, QStringLiteral("the corpse of a rat"), {}}};
    w.world().roomActions = actions;
    view.show();
    SceneState& state = view.director().state();
    // The corpse sprite is set only when the sprite manager finds one.
    if (const auto rat = sprites.npcSprite(QStringLiteral("rat@karnhold")))
        state.corpseSprites.insert(QStringLiteral("rat"), *rat);
    state.corpsePositions.insert(QStringLiteral("rat"), SceneSlot {0.36, 0.8});
    view.director().notifyChanged();
    w.advance(700ms);
    QVERIFY(!screentest::writeScreenshot(&view, QStringLiteral("scene_figures"), "crowded_room_coach").isEmpty());
    QVERIFY_ACCESSIBLE(&view);
    QVERIFY(view.findChild<QWidget*>("scene_npc_overflow"));
    QVERIFY(view.findChild<QWidget*>("npc_talk_banker3"));
}

// The bubble sits on the figure: a pointer on it reaches the bubble, not the figure
// under it, and the talk that follows (which redraws the scene) names the character.
void TestSceneFigureScreens::aTapOnTheTalkBubbleTalks()
{
    SceneWorld w;
    QStringList talkedTo;
    SceneInputs in = w.inputs();
    in.onTalk = [&talkedTo](const QString& keyword, const QString& title) { talkedTo << keyword + "|" + title; };
    SceneView view(w.world(), in, nullptr, SceneServices {&w.scheduler(), &w.sceneClock, nullptr});
    view.resize(1000, 600);
    SceneNPC baker = SceneWorld::npc("b1", "baker", "a stout baker");
    baker.spriteInfo = SpriteManager::shared().npcSprite(QStringLiteral("shopkeeper@oskvale"));
    baker.canTalk = true;
    w.world().sceneNPCs = {baker};
    view.show();
    view.director().notifyChanged();
    w.advance(700ms);
    // The talk badge is named after the character's keyword.
    auto* bubble = view.findChild<QWidget*>("npc_talk_baker");
    QVERIFY(bubble);
    // The bubble must lie wholly inside the view, so its centre is a point the view can hit.
    QVERIFY(view.rect().contains(bubble->geometry()));
    const QPoint at = bubble->mapTo(&view, bubble->rect().center());
    // childAt returns the topmost child at that point, so this proves the bubble sits over the
    // figure.
    QWidget* top = view.childAt(at);
    QVERIFY(top);
    QCOMPARE(top->objectName(), QStringLiteral("npc_talk_baker"));
    QTest::mouseClick(top, Qt::LeftButton, {}, top->mapFrom(&view, at));
    QCOMPARE(talkedTo, QStringList {"baker|a stout baker"});
    // Nothing was examined, so the click did not also reach the figure.
    QVERIFY(w.examined.isEmpty());
    QVERIFY(!screentest::writeScreenshot(&view, QStringLiteral("scene_figures"), "talk_bubble_tapped").isEmpty());
}

QTEST_MAIN(TestSceneFigureScreens)
#include "TestSceneFigureScreens.moc"

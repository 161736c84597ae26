#include "ui/scene/SceneView.h"

#include "LiveSceneFixture.h"
#include "support/ScreenTest.h"
#include "ui/scene/SceneDirector.h"
#include "data/SpriteManager.h"

#include <QTest>

// Pictures of the choreography as a player sees it: a fight in mid-hit, a character
// falling, and the corpse it leaves.
class TestSceneChoreographyScreens final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { screentest::useStableFonts(); }
    void fightAndDeath();
};

void TestSceneChoreographyScreens::fightAndDeath()
{
    const QString area = QStringLiteral("scene_choreography");
    LiveFixture f(QStringLiteral("east_lane@oskvale"));
    SceneView view(f.world(), f.inputs(), nullptr, SceneServices {&f.scheduler(), &f.sceneClock, nullptr});
    view.setApplicationActive(true);
    view.resize(1000, 600);
    SpriteManager& sprites = SpriteManager::shared();
    SceneNPC wolf = SceneWorld::npc("w1", "wolf", "a grey wolf");
    wolf.spriteInfo = sprites.npcSprite(QStringLiteral("wolf@karnhold"));
    wolf.hpPercent = 70;
    SceneNPC bat = SceneWorld::npc("b1", "bat", "a cave bat");
    bat.spriteInfo = sprites.npcSprite(QStringLiteral("bat@karnhold"));
    f.world().sceneNPCs = {wolf, bat};
    f.world().playerRace = QStringLiteral("elf");
    f.world().maxHp = 60;
    f.world().hp = 44;
    view.show();
    f.advance(1s);

    // Combat: the wolf steps up, the player walks to it and strikes.
    f.engage(true, QStringLiteral("wolf"));
    f.advance(1s);
    f.world().sceneNPCs.mutate([](QList<SceneNPC>& npcs) { npcs[0].hpPercent = 38; });
    f.combat(CombatState::CombatEventType::playerHit, QStringLiteral("wolf"));
    f.world().lastDamageNumber = DamageNumberEvent {QStringLiteral("w1"), 12, 1};
    f.advance(70ms);
    QCOMPARE(view.frame().sparks.size(), 1);
    QCOMPARE(view.frame().damageNumbers.size(), 1);
    QVERIFY(!screentest::writeScreenshot(&view, area, "fight_mid_hit").isEmpty());
    QVERIFY_ACCESSIBLE(&view);

    // The wolf bites back: the player winces, the scene shakes.
    f.advance(600ms);
    f.combat(CombatState::CombatEventType::npcHit, QStringLiteral("wolf"), QStringLiteral("wolf"));
    f.world().lastDamageNumber = DamageNumberEvent {kPlayerFigureId, 6, 2};
    f.world().hp = 38;
    f.advance(60ms);
    QVERIFY(!screentest::writeScreenshot(&view, area, "fight_player_hit").isEmpty());

    // The killing blow: the wolf falls where it fought.
    f.advance(1s);
    f.world().lastNPCKill = NPCKillEvent {QStringLiteral("wolf"), 1};
    f.advance(450ms);
    QVERIFY(f.director.state().dyingNPCs.contains("w1"));
    QVERIFY(!screentest::writeScreenshot(&view, area, "death_falling").isEmpty());

    // The world drops the wolf and lists its corpse; combat ends.
    f.advance(1100ms);
    f.world().sceneNPCs = {bat};
    RoomActions actions;
    actions.objects = {RoomObject {"wolf", "corpse", {}, QStringLiteral("the corpse of a grey wolf"), {}}};
    f.world().roomActions = actions;
    f.engage(false);
    f.advance(2s);
    QVERIFY(view.findChild<QWidget*>("scene_corpse_0"));
    QVERIFY(!screentest::writeScreenshot(&view, area, "death_with_corpse").isEmpty());
    QVERIFY_ACCESSIBLE(&view);
}

QTEST_MAIN(TestSceneChoreographyScreens)
#include "TestSceneChoreographyScreens.moc"

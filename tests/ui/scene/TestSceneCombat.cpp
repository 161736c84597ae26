/*
 * Checks the combat choreography that SceneCombat drives through a LiveFixture on a fake clock.
 * Each test lists the characters on show and then feeds in events: combat events, damage numbers,
 * kills or engagement changes. It advances wall time and reads the director's SceneState. The
 * animated values expose target() for the settled value and at(ms) for the eased value at a given
 * time. That lets a test pin both where a motion ends and how it gets there. The boundary checks
 * step to 1 ms before a deadline and then 1 ms past it.
 */
#include "LiveSceneFixture.h"
#include "ui/scene/HitSparkShape.h"
#include "ui/scene/SceneCombat.h"

#include <QTest>

#include <cmath>

using Type = CombatState::CombatEventType;
using Steps = QList<QPair<int, double>>;

// The combat choreography on the fake clock: lunges, wobbles, flashes, sparks, shakes,
// projectiles, the hit-stop and the engagement walks, read from the scene's state.
class TestSceneCombat final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void twoHitsRestartTheLunge();
    void hitWhileWalkingKeepsTheWalk();
    void characterHitsThePlayer();
    void blockFlashes();
    void keyframes_data();
    void keyframes();
    void threeBlowsMakeOneHitch();
    void damageToThePlayerNeitherHitchesNorFlashes();
    void spell_data();
    void spell();
    void engaging_data();
    void engaging();
    void spellCombatDoesNotMove();
    void disengaging();
    void dyingEngagedCharacterDoesNotWalkBack();
    void sparkRays_data();
    void sparkRays();
    void sparksLiveTheirOwnLife();
};

// Hits at 0 and 50 ms push the lunge reset to 130 ms.
void TestSceneCombat::twoHitsRestartTheLunge()
{
    LiveFixture f;
    f.setNPCs({{"rat", "a rat"}});
    f.combat(Type::playerHit, QStringLiteral("rat"));
    QCOMPARE(f.state().playerScale.target(), SceneCombat::kLungeScale);
    f.advance(50ms);
    f.combat(Type::playerHit, QStringLiteral("rat"));
    // The first hit's reset (due at 80 ms) was replaced: the lunge holds until 130 ms.
    f.advance(79ms);
    QCOMPARE(f.state().playerScale.target(), SceneCombat::kLungeScale);
    f.advance(1ms);
    QCOMPARE(f.state().playerScale.target(), 1.0);
    // The return to normal size eases out: still above 1 at 50 ms and back at 1 by 100 ms.
    QVERIFY(f.state().playerScale.at(f.now() + 50) > 1.0);
    QCOMPARE(f.state().playerScale.at(f.now() + 100), 1.0);
    // Each hit bumps the one-shot trigger, so the melee_attack animation replays for the second
    // hit.
    QCOMPARE(f.state().playerOneShotTrigger, 2);
    QCOMPARE(f.state().playerAnimationType, "melee_attack");
    QCOMPARE(f.state().sparkBursts.size(), 2);
    QCOMPARE(f.state().sparkBursts.first().slot, f.npcSlot("rat"));
    QCOMPARE(f.state().sparkBursts.first().color, HitSparkEvent::SparkColor::light);
    QCOMPARE(f.played(), (QStringList {"hit", "hit"}));
    // Sparks and the attack pose both end within one kStrike of the reset.
    f.advance(SceneCombat::kStrike);
    QCOMPARE(f.state().playerAnimationType, "idle");
    QVERIFY(f.state().sparkBursts.isEmpty());
}

// When a hit lands during a walk, the walk animation stays and the one-shot trigger is not bumped.
// The lunge, spark and sound still happen.
void TestSceneCombat::hitWhileWalkingKeepsTheWalk()
{
    LiveFixture f;
    f.setNPCs({{"rat", "a rat"}});
    f.live.walkPlayer(f.director, {0.5, 0.64});
    f.combat(Type::playerHit, QStringLiteral("rat"));
    QCOMPARE(f.state().playerAnimationType, "walk");
    QCOMPARE(f.state().playerOneShotTrigger, 0);
    QCOMPARE(f.state().playerScale.target(), SceneCombat::kLungeScale);
    QCOMPARE(f.state().sparkBursts.size(), 1);
    QCOMPARE(f.played(), QStringList {"hit"});
    // A hit without a known target still lunges and sounds, with no spark.
    f.combat(Type::playerHit, QStringLiteral("dragon"));
    QCOMPARE(f.state().sparkBursts.size(), 1);
    QCOMPARE(f.played(), (QStringList {"hit", "hit"}));
}

// The third argument to combat names the attacker, whose stack index marks it as attacking. The
// spark sits on the player's slot in the danger colour.
void TestSceneCombat::characterHitsThePlayer()
{
    LiveFixture f;
    f.setNPCs({{"rat", "a rat"}, {"bat", "a bat"}});
    f.combat(Type::npcHit, QStringLiteral("rat"), QStringLiteral("bat"));
    QCOMPARE(f.state().npcAttackingIndex, f.director.stackIndex("bat"));
    QCOMPARE(f.state().playerAnimationType, "hit_react");
    QVERIFY(f.state().hitFlashPlayer);
    QCOMPARE(f.state().sparkBursts.size(), 1);
    QCOMPARE(f.state().sparkBursts.first().color, HitSparkEvent::SparkColor::danger);
    QCOMPARE(f.state().sparkBursts.first().slot, f.state().playerSlot.target());
    QCOMPARE(f.played(), QStringList {"hit"});
    // An attacker not shown falls back to the target; none found keeps the pose.
    f.advance(100ms);
    f.combat(Type::npcHit, QStringLiteral("rat"), QStringLiteral("ghost"));
    QCOMPARE(f.state().npcAttackingIndex, f.director.stackIndex("rat"));
    f.advance(100ms);
    f.combat(Type::npcHit, QStringLiteral("ghost"));
    QCOMPARE(f.state().npcAttackingIndex, f.director.stackIndex("rat"));
    // Hits at 0, 100 and 200 ms; the player's flash lasts 150 ms from the last one, so it is on at
    // 349 ms and off at 350.
    f.advance(149ms);
    QVERIFY(f.state().hitFlashPlayer);
    f.advance(1ms);
    QVERIFY(!f.state().hitFlashPlayer);
    QCOMPARE(f.state().playerAnimationType, "hit_react");
    f.advance(200ms); // 0.35 s after the last hit, 0.4 s after the rat's strike
    QCOMPARE(f.state().playerAnimationType, "idle");
    QVERIFY(!f.state().npcAttackingIndex);
}

// The second block at 100 ms restarts the 150 ms flash, so it ends at 250 ms. An NPC miss plays no
// sound.
void TestSceneCombat::blockFlashes()
{
    LiveFixture f;
    f.combat(Type::playerBlock);
    QVERIFY(f.state().blockFlash);
    f.advance(100ms);
    f.combat(Type::playerBlock);
    f.advance(149ms);
    QVERIFY(f.state().blockFlash);
    f.advance(1ms);
    QVERIFY(!f.state().blockFlash);
    QCOMPARE(f.played(), (QStringList {"block", "block"}));
    f.combat(Type::npcMiss);
    QCOMPARE(f.played().size(), 2);
}

void TestSceneCombat::keyframes_data()
{
    QTest::addColumn<QString>("event");
    QTest::addColumn<bool>("reduceMotion");
    QTest::addColumn<bool>("wholeScene");
    QTest::addColumn<Steps>("steps");
    const QList<QPair<int, double>> wobble {{0, -6}, {50, 6}, {100, -3}, {150, 0}};
    const QList<QPair<int, double>> shake {{0, -10}, {40, 9}, {80, -6}, {120, 3}, {160, 0}};
    QTest::addRow("miss wobble") << "miss" << false << false << wobble;
    QTest::addRow("miss wobble, reduced motion") << "miss" << true << false << wobble;
    QTest::addRow("hit shake") << "npcHit" << false << true << shake;
    QTest::addRow("no hit shake under reduced motion") << "npcHit" << true << true << QList<QPair<int, double>> {};
    QTest::addRow("kill shake") << "kill" << false << true
                                << QList<QPair<int, double>> {{0, 3}, {50, -2.5}, {100, 1.5}, {150, -0.5}, {200, 0}};
}

// Wobble steps are read from shakeOffset and whole-scene shakes from sceneShake. Step times count
// from the second event, because a repeat restarts the sequence. A miss wobble runs even under
// reduced motion, but an NPC hit's shake is skipped and leaves no queued work.
void TestSceneCombat::keyframes()
{
    QFETCH(QString, event);
    QFETCH(bool, reduceMotion);
    QFETCH(bool, wholeScene);
    QFETCH(Steps, steps);
    LiveFixture f;
    f.setNPCs({{"rat", "a rat"}});
    f.director.setReduceMotion(reduceMotion);
    const auto value = [&f, wholeScene] {
        return wholeScene ? f.state().sceneShake.target() : f.state().shakeOffset.target();
    };
    // A kill is fed through the world with a fresh combatSeq, so each one counts as a new event.
    const auto play = [&] {
        if (event == "miss")
            f.combat(Type::playerMiss);
        else if (event == "npcHit")
            f.combat(Type::npcHit, QStringLiteral("rat"));
        else
            f.world().lastNPCKill = NPCKillEvent {QStringLiteral("rat"), ++f.combatSeq};
    };
    play();
    f.advance(20ms);
    play(); // a second one starts over from its first step
    int at = 0;
    for (const auto& [ms, offset] : steps) {
        // Step times are absolute, so the clock moves by the gap since the previous step: for the
        // shake that is 0, then 40 ms each time.
        f.advance(std::chrono::milliseconds(ms - at));
        at = ms;
        QCOMPARE(value(), offset);
        // Each step eases in over its own short time.
        QCOMPARE((wholeScene ? f.state().sceneShake : f.state().shakeOffset).at(f.now() + 60), offset);
    }
    // Only the reduced-motion hit row has no steps; its scene must settle at 0 with nothing
    // pending.
    if (steps.isEmpty()) {
        f.advance(300ms);
        QCOMPARE(value(), 0.0);
        QVERIFY(f.state().sceneShakeWork.isEmpty());
    }
}

// Damage numbers land on NPCs at 0, 100 and 200 ms. The flash follows the latest target and lasts
// 100 ms from that blow, so it ends at 300 ms.
void TestSceneCombat::threeBlowsMakeOneHitch()
{
    LiveFixture f;
    f.setNPCs({{"rat", "a rat"}, {"bat", "a bat"}});
    const double start = f.director.sceneNow();
    const auto blow = [&f](const QString& id, qint64 seq) {
        f.world().lastDamageNumber = DamageNumberEvent {id, 4, seq};
    };
    blow("rat_id", 1);
    QCOMPARE(f.state().hitFlashNPCId, "rat_id");
    f.advance(100ms);
    blow("bat_id", 2);
    QCOMPARE(f.state().hitFlashNPCId, "bat_id"); // the flash moves and lasts from the latest
    // The target that lost the flash has its level eased back toward 0 rather than cut.
    QCOMPARE(f.state().npcFlashLevels.value("rat_id").target(), 0.0);
    QCOMPARE(f.state().npcFlashLevels.value("bat_id").target(), 1.0);
    QVERIFY(f.state().npcFlashLevels.value("bat_id").at(f.now() + 40) < 1.0); // eased in over 0.08 s
    QCOMPARE(f.state().npcFlashLevels.value("bat_id").at(f.now() + 80), 1.0);
    f.advance(100ms);
    blow("rat_id", 3);
    f.advance(99ms);
    QCOMPARE(f.state().hitFlashNPCId, "rat_id");
    f.advance(1ms);
    QVERIFY(!f.state().hitFlashNPCId);
    // One hitch of 0.08 s at the first blow: 0.3 s of wall time are 0.22 s of scene time.
    QVERIFY(std::abs(f.director.sceneNow() - start - 0.22) < 1e-6);
    QCOMPARE(f.state().damageNumbers.size(), 3);
}

// A damage number on the player gives no NPC flash and no hitch. The scene clock keeps pace with
// 0.9 s of wall time, and the number itself lives 0.9 s.
void TestSceneCombat::damageToThePlayerNeitherHitchesNorFlashes()
{
    LiveFixture f;
    f.setNPCs({{"rat", "a rat"}});
    const double start = f.director.sceneNow();
    f.world().lastDamageNumber = DamageNumberEvent {kPlayerFigureId, 7, 1};
    QVERIFY(!f.state().hitFlashNPCId);
    QCOMPARE(f.state().damageNumbers.size(), 1);
    f.advance(899ms);
    QCOMPARE(f.state().damageNumbers.size(), 1);
    f.advance(1ms);
    QVERIFY(f.state().damageNumbers.isEmpty());
    QVERIFY(std::abs(f.director.sceneNow() - start - 0.9) < 1e-6);
}

void TestSceneCombat::spell_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("reduceMotion");
    QTest::addRow("a shown target") << "bat" << false;
    QTest::addRow("reduced motion jumps") << "bat" << true;
    QTest::addRow("a target not shown") << "dragon" << false;
}

// A spell plays no sound and makes no spark. For a shown target a projectile flies for 300 ms from
// the player's slot to the target's slot, starting at the target under reduced motion. At 300 ms
// it hides and the target flashes. An unknown target gets neither a projectile nor a flash.
void TestSceneCombat::spell()
{
    QFETCH(QString, target);
    QFETCH(bool, reduceMotion);
    LiveFixture f;
    f.setNPCs({{"rat", "a rat"}, {"bat", "a bat"}});
    f.director.setReduceMotion(reduceMotion);
    const SceneSlot from = f.state().playerSlot.target();
    f.combat(Type::spell, target);
    QVERIFY(f.played().isEmpty());
    QVERIFY(f.state().sparkBursts.isEmpty());
    if (target == "dragon") {
        QVERIFY(!f.state().projectileVisible);
        f.advance(400ms);
        QVERIFY(!f.state().hitFlashNPCId);
        return;
    }
    const SceneSlot to = f.npcSlot(target);
    QVERIFY(f.state().projectileVisible);
    QCOMPARE(f.state().projectilePosition.at(f.now()), reduceMotion ? to : from);
    QCOMPARE(f.state().projectilePosition.at(f.now() + 300), to);
    f.advance(299ms);
    QVERIFY(f.state().projectileVisible);
    f.advance(1ms);
    QVERIFY(!f.state().projectileVisible);
    QCOMPARE(f.state().hitFlashNPCId, target + "_id");
}

void TestSceneCombat::engaging_data()
{
    QTest::addColumn<bool>("reduceMotion");
    QTest::addRow("steps toward the player") << false;
    QTest::addRow("reduced motion: stays, the player is there at once") << true;
}

// Engaging clears the corpse-attending intent. The rat steps toward the player by half the gap,
// capped at 0.07: with a gap of 0.3 it moves 0.07, and the player stands 0.12 left of that new x.
// Under reduced motion the rat stays and the player is placed at once. The rat's walk lasts 220
// ms.
void TestSceneCombat::engaging()
{
    QFETCH(bool, reduceMotion);
    LiveFixture f;
    f.setNPCs({{"rat", "a rat"}});
    f.director.setReduceMotion(reduceMotion);
    f.mutableState().playerIntent = PlayerIntent::attendingCorpse("wolf", false, 0);
    const SceneSlot slot = f.npcSlot("rat");
    const SceneSlot player = f.state().playerSlot.target();
    QCOMPARE(player, SceneState::kHomeWithCharacters);
    f.engage(true, QStringLiteral("rat"));
    QVERIFY(f.state().playerIntent.isIdle());
    const double tx = reduceMotion ? slot.x : slot.x - std::min(0.5 * std::abs(player.x - slot.x), 0.07);
    QCOMPARE(f.state().playerSlot.target(), (SceneSlot {tx - 0.12, slot.y}));
    QCOMPARE(f.state().playerAnimationType, "walk");
    if (reduceMotion) {
        QVERIFY(!f.state().engagedMobID);
        QVERIFY(!f.state().npcAnimatedPositions.contains("rat_id"));
        QCOMPARE(f.state().playerSlot.at(f.now()), f.state().playerSlot.target());
        return;
    }
    QCOMPARE(f.state().engagedMobID, "rat_id");
    QVERIFY(f.state().npcWalking.contains("rat_id"));
    QCOMPARE(f.state().npcAnimatedPositions.value("rat_id").target(), (SceneSlot {tx, slot.y}));
    QCOMPARE(f.state().npcAnimatedPositions.value("rat_id").at(f.now()), slot);
    f.advance(219ms);
    QVERIFY(f.state().npcWalking.contains("rat_id"));
    f.advance(1ms);
    QVERIFY(!f.state().npcWalking.contains("rat_id"));
}

// The third engage argument marks a spell fight: nobody walks, and no mob is recorded as engaged.
void TestSceneCombat::spellCombatDoesNotMove()
{
    LiveFixture f;
    f.setNPCs({{"rat", "a rat"}});
    const SceneSlot player = f.state().playerSlot.target();
    f.engage(true, QStringLiteral("rat"), true);
    QCOMPARE(f.state().playerSlot.target(), player);
    QCOMPARE(f.state().playerAnimationType, "idle");
    QVERIFY(!f.state().engagedMobID);
}

// On disengaging, the rat walks back to its slot, but the player heads home only on the
// scheduler's next turn. After 250 ms the rat's walk and its animated position are both dropped.
void TestSceneCombat::disengaging()
{
    LiveFixture f;
    f.setNPCs({{"rat", "a rat"}});
    f.engage(true, QStringLiteral("rat"));
    f.advance(1s);
    const SceneSlot slot = f.npcSlot("rat");
    f.engage(false);
    QVERIFY(!f.state().engagedMobID);
    QVERIFY(f.state().npcWalking.contains("rat_id"));
    QCOMPARE(f.state().npcAnimatedPositions.value("rat_id").target(), slot);
    f.scheduler().runDue(); // the next turn: the player walks home
    QCOMPARE(f.state().playerSlot.target(), SceneState::kHomeWithCharacters);
    f.advance(250ms);
    QVERIFY(!f.state().npcWalking.contains("rat_id"));
    QVERIFY(!f.state().npcAnimatedPositions.contains("rat_id"));
}

// A rat killed while engaged leaves its corpse where it stood. Disengaging afterwards neither
// walks it back nor retargets it; the player still returns home on the next turn.
void TestSceneCombat::dyingEngagedCharacterDoesNotWalkBack()
{
    LiveFixture f;
    f.setNPCs({{"rat", "a rat"}});
    f.engage(true, QStringLiteral("rat"));
    f.advance(1s);
    const SceneSlot fell = f.state().npcAnimatedPositions.value("rat_id").target();
    f.world().lastNPCKill = NPCKillEvent {QStringLiteral("rat"), 1};
    QCOMPARE(f.state().corpsePositions.value("rat"), fell); // where it stood, not its slot
    QVERIFY(!f.state().playerIntent.isIdle());              // the player stands where it fought
    f.mutableState().playerIntent = PlayerIntent::idle();   // say the wait is over
    f.engage(false);
    QVERIFY(!f.state().npcWalking.contains("rat_id"));
    QCOMPARE(f.state().npcAnimatedPositions.value("rat_id").target(), fell);
    f.scheduler().runDue();
    QCOMPARE(f.state().playerSlot.target(), SceneState::kHomeWithCharacters);
}

void TestSceneCombat::sparkRays_data()
{
    QTest::addColumn<double>("age");
    QTest::addColumn<double>("growth");
    QTest::addRow("new") << 0.0 << 0.0;
    QTest::addRow("grown") << 0.25 << 1.0;
    QTest::addRow("invisible until removed") << 0.3 << 1.0;
}

// With side 72, each ray's centre distance grows from 8.64 (0.12 of the side) to 30.24 (0.42) as
// growth goes from 0 to 1. The eight angles are offset by half a step.
void TestSceneCombat::sparkRays()
{
    QFETCH(double, age);
    QFETCH(double, growth);
    const double side = 72;
    const HitSparkShape shape = HitSparkShape::at(side, age);
    QCOMPARE(shape.rays.size(), 8);
    for (int k = 0; k < 8; ++k) {
        QCOMPARE(shape.rays.at(k).angleRadians, (2 * M_PI / 8) * k + 0.5 * (2 * M_PI / 8));
        QCOMPARE(shape.rays.at(k).centreDistance, (0.12 + 0.30 * growth) * side);
        QCOMPARE(shape.rays.at(k).length, 0.22 * side);
        QCOMPARE(shape.rays.at(k).width, 3.0);
    }
    QCOMPARE(shape.coreDiameter, 0.18 * side);
    // 1.0 is added to both sides because QCOMPARE on doubles uses a relative fuzzy compare that
    // fails for values at or near 0.
    QCOMPARE(shape.coreOpacity + 1.0, 0.9 * (1 - growth) + 1.0);
    QCOMPARE(shape.scale, 0.5 + 0.65 * growth);
    QCOMPARE(shape.opacity + 1.0, 1 - growth + 1.0);
    // Half-way through the growth the ease-out is well past half.
    QVERIFY(HitSparkShape::growth(0.125) > 0.5 && HitSparkShape::growth(0.125) < 1);
}

// Each spark keeps its own lifetime: the first, made at 0, is gone by 350 ms while the second,
// made at 200, remains. Under reduced motion a hit makes no spark and does not advance sparkSeq.
void TestSceneCombat::sparksLiveTheirOwnLife()
{
    LiveFixture f;
    f.setNPCs({{"rat", "a rat"}});
    f.combat(Type::playerHit, QStringLiteral("rat"));
    f.advance(200ms);
    f.combat(Type::npcHit, QStringLiteral("rat"));
    QCOMPARE(f.state().sparkBursts.size(), 2);
    QCOMPARE(f.state().sparkSeq, 2);
    f.advance(150ms);
    QCOMPARE(f.state().sparkBursts.size(), 1);
    QCOMPARE(f.state().sparkBursts.first().id, 2);
    f.advance(200ms);
    QVERIFY(f.state().sparkBursts.isEmpty());
    f.director.setReduceMotion(true);
    f.combat(Type::playerHit, QStringLiteral("rat"));
    QVERIFY(f.state().sparkBursts.isEmpty());
    QCOMPARE(f.state().sparkSeq, 2);
}

QTEST_MAIN(TestSceneCombat)
#include "TestSceneCombat.moc"

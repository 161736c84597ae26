/*
 * Checks how the player figure's facing is chosen. FacingRule::candidate is called directly on
 * hand-built state to test the order of its rules. A DirectorFixture drives updateFacing over time
 * to test the debounce between flips and the clearing of an expired talk hold. Each table row
 * spells its case as comma-separated setup steps, which a loop turns into state and combat changes
 * before one call to candidate.
 */
#include "ui/scene/FacingRule.h"

#include "SceneFixture.h"

#include <QTest>

namespace {

// Two characters standing at x 0.6 (the rat) and 0.84 (the wolf), with the player
// between them at x 0.7.
struct FacingFixture {
    // The layout built from these two places the rat at x 0.6 and the wolf at x 0.84.
    QList<SceneNPC> npcs {SceneWorld::npc("ra-rat-0", "rat", "a rat"), SceneWorld::npc("ra-wolf-0", "wolf", "a wolf")};
    NpcLayout layout = NpcLayout::make(npcs, std::nullopt, 6);
    SceneState state;
    CombatState combat;
    QList<ScenePC> players;

    FacingFixture() { state.playerSlot.jump({0.7, 0.64}); }
    // Asks the rule for a candidate at scene time 10 by default; that time decides whether a talk
    // hold has expired.
    Facing facing(double now = 10) const
    {
        return FacingRule::candidate({state, layout, combat, players, 6, now}).facing;
    }
};

} // namespace

// Which way the player figure looks: the rules in their order, the debounce between
// flips, and the end of a conversation's hold.
class TestSceneFacing final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void facingFollowsTheFirstRuleWithAnOpinion_data();
    void facingFollowsTheFirstRuleWithAnOpinion();
    void facingFlipsAreDebouncedExceptWhileWalking();
    void expiredTalkFacingIsClearedNextTurn();
};

void TestSceneFacing::facingFollowsTheFirstRuleWithAnOpinion_data()
{
    // Each row names setup steps and the facing the rules should reach.
    QTest::addColumn<QString>("setup");
    QTest::addColumn<Facing>("expected");
    QTest::addRow("nothing: east") << "" << Facing::east;
    // A walk with a travel facing decides before any target.
    QTest::addRow("walk beats the target") << "walk-west,target-wolf" << Facing::west;
    // Without a travel facing the walk has no opinion, and the wolf, east of the player, decides.
    QTest::addRow("walk without a walk facing") << "walk,target-wolf" << Facing::east;
    QTest::addRow("target beats the attacker") << "target-wolf,attacker-rat" << Facing::east;
    // Out of combat the target is ignored; the rat at 0.6 would have turned the player west.
    QTest::addRow("target out of combat") << "peace,target-rat" << Facing::east;
    QTest::addRow("attacker") << "attacker-rat" << Facing::west;
    // The rat's animated x of 0.8 is now right of the player at 0.7, so the attacker rule turns
    // east.
    QTest::addRow("attacker stepped past the player") << "attacker-rat,rat-moved" << Facing::east;
    QTest::addRow("talk") << "peace,talk-rat" << Facing::west;
    QTest::addRow("talk beats the bubble") << "peace,talk-rat,bubble-wolf" << Facing::west;
    // A talk hold ending at 10 has expired at scene time 10, so the wolf's bubble decides.
    QTest::addRow("expired talk gives way to the bubble") << "peace,talk-rat-expired,bubble-wolf" << Facing::east;
    QTest::addRow("newest bubble not the player's") << "peace,bubble-rat,bubble-player" << Facing::west;
    // A bubble from a speaker not in the room has no opinion, so the corpse at x 0.1 decides.
    QTest::addRow("bubble of an unknown speaker") << "peace,bubble-ghost,corpse-west" << Facing::west;
    QTest::addRow("bubble of another player") << "peace,player-bubble" << Facing::west;
    QTest::addRow("corpse") << "peace,corpse-west" << Facing::west;
}


void TestSceneFacing::facingFollowsTheFirstRuleWithAnOpinion()
{
    QFETCH(QString, setup);
    QFETCH(Facing, expected);
    FacingFixture f;
    // The starting facing is set opposite to the expected one, so a case cannot pass just by
    // leaving the facing as it was.
    f.state.playerFacingState.current = Facing::west == expected ? Facing::east : Facing::west;
    // Every case starts in combat; the peace step ends it.
    f.combat.isInCombat = true;
    for (const QString& step : setup.split(',', Qt::SkipEmptyParts)) {
        if (step == "walk" || step == "walk-west")
            f.state.playerAnimationType = "walk";
        if (step == "walk-west")
            f.state.playerTravelFacing = Facing::west;
        if (step.startsWith("target-"))
            f.combat.targetKeyword = step.mid(7);
        if (step.startsWith("attacker-"))
            f.combat.attackerKeyword = step.mid(9);
        if (step == "peace")
            f.combat.isInCombat = false;
        if (step == "rat-moved")
            f.state.npcAnimatedPositions.insert("ra-rat-0", Animated<SceneSlot>(SceneSlot {0.8, 0.5}));
        if (step == "talk-rat")
            f.state.talkFacing = TalkFacing {"rat", 12};
        if (step == "talk-rat-expired")
            f.state.talkFacing = TalkFacing {"rat", 10};
        if (step.startsWith("bubble-")) {
            const QString who = step.mid(7);
            const QString id = who == "player" ? kPlayerFigureId : "ra-" + who + "-0";
            // Sequence ids grow with each bubble, so the last step's bubble is the newest.
            f.state.chatBubbles.append(ChatBubbleEvent {id, "hi", f.state.chatBubbles.size() + 1, false});
        }
        if (step == "player-bubble") {
            f.players = {SceneWorld::pc("p1", "Odo")}; // stands at x 0.62
            f.state.chatBubbles.append(ChatBubbleEvent {"p1", "hi", 1, false});
        }
        if (step == "corpse-west") {
            f.state.playerIntent = PlayerIntent::attendingCorpse("rat", false, 0);
            f.state.corpsePositions.insert("rat", {0.1, 0.6});
        }
    }
    QCOMPARE(f.facing(), expected);
}


void TestSceneFacing::facingFlipsAreDebouncedExceptWhileWalking()
{
    DirectorFixture f;
    f.world().sceneNPCs = {SceneWorld::npc("ra-rat-0", "rat", "a rat")};
    // The player is right of the rat, so targeting it faces west.
    f.mutableState().playerSlot.jump({0.9, 0.64}); // right of the rat
    f.world().combatState.mutate([](CombatState& c) {
        c.isInCombat = true;
        c.targetKeyword = "rat";
    });
    QCOMPARE(f.state().playerFacingState.current, Facing::west);
    const double firstFlip = f.state().playerFacingState.lastFlipAt;

    // 0.1 s later the rat is behind the player: the flip waits for 0.25 s.
    f.advance(100ms);
    f.mutableState().playerSlot.jump({0.2, 0.64});
    f.director.updateFacing();
    QCOMPARE(f.state().playerFacingState.current, Facing::west);
    // 250 ms after the last flip the new facing is taken, and lastFlipAt moves forward.
    f.advance(150ms);
    f.director.updateFacing();
    QCOMPARE(f.state().playerFacingState.current, Facing::east);
    QVERIFY(f.state().playerFacingState.lastFlipAt > firstFlip);
    // The flip turns the figure over 0.1 s.
    QVERIFY(f.state().playerFacingTurn.at(f.nowMs() + 50) < 1.0);
    QCOMPARE(f.state().playerFacingTurn.at(f.nowMs() + 100), 1.0);

    // While walking, each change shows at once.
    f.mutableState().playerAnimationType = "walk";
    f.mutableState().playerTravelFacing = Facing::west;
    f.advance(10ms);
    f.director.updateFacing();
    QCOMPARE(f.state().playerFacingState.current, Facing::west);
    QCOMPARE(f.state().playerFacingTurn.at(f.nowMs()), -1.0);
    f.mutableState().playerTravelFacing = Facing::east;
    f.director.updateFacing();
    QCOMPARE(f.state().playerFacingState.current, Facing::east);
}


void TestSceneFacing::expiredTalkFacingIsClearedNextTurn()
{
    DirectorFixture f;
    f.world().sceneNPCs = {SceneWorld::npc("ra-rat-0", "rat", "a rat")};
    // The hold ends 2.5 s of scene time from now.
    const TalkFacing talk {"rat", f.director.sceneNow() + 2.5};
    f.mutableState().talkFacing = talk;
    f.director.updateFacing();
    QCOMPARE(f.state().talkFacing, std::optional<TalkFacing>(talk));
    f.advance(2500ms);
    f.director.updateFacing();
    QCOMPARE(f.state().talkFacing, std::optional<TalkFacing>(talk)); // on the next turn, not now
    // The clearing runs as scheduled work, so runDue is what removes the expired hold.
    f.scheduler().runDue();
    QVERIFY(!f.state().talkFacing);

    // A newer talk set in between is kept.
    f.mutableState().talkFacing = TalkFacing {"rat", f.director.sceneNow()};
    f.director.updateFacing();
    const TalkFacing newer {"rat", f.director.sceneNow() + 2.5};
    // Replacing the hold before the scheduled clear runs keeps the newer one, so the clear drops
    // only the value it was scheduled for.
    f.mutableState().talkFacing = newer;
    f.scheduler().runDue();
    QCOMPARE(f.state().talkFacing, std::optional<TalkFacing>(newer));
}


QTEST_MAIN(TestSceneFacing)
#include "TestSceneFacing.moc"

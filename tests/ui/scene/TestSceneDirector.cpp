/*
 * Drives the scene director through a DirectorFixture and checks the SceneState it leaves behind
 * and the choreography calls it records. Each test sets world values or state fields, moves the
 * fixture's clock with advance, and then reads animated values with at(ms) or target(). This lets
 * every timing claim be checked at an exact millisecond offset from nowMs. Some reactions happen
 * as soon as a world value is assigned; others wait for tick, updateFacing, appear or scheduled
 * work, and the tests keep those orders apart. Several tests turn on reduced motion to show which
 * effects it removes and which it keeps.
 */
#include "ui/scene/SceneDirector.h"

#include "SceneFixture.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// Compares doubles by absolute difference, strictly below the tolerance; slot coordinates and
// scene times come out of arithmetic, so exact equality would be too strict.
bool near(double a, double b, double tolerance = 1e-9)
{
    return std::abs(a - b) < tolerance;
}

// Two slots match when both x and y are within the default tolerance; used against the SceneState
// home constants.
bool near(const SceneSlot& a, const SceneSlot& b)
{
    return near(a.x, b.x) && near(a.y, b.y);
}

} // namespace

// Each private slot is a Qt Test function; a slot ending in _data supplies rows, and the slot of
// the same name runs once per row, reading them with QFETCH.
class TestSceneDirector final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void tickEndsStaleCombatThenRunsTheIntentFacingAndPeers();
    void corpseIntentGivesUpOnTheFourthTick();
    void corpseIntentEndsWhenTheListedCorpseGoes();
    void dangerBannerBelowThirtyPercent_data();
    void dangerBannerBelowThirtyPercent();
    void roomResetClearsTheRoomAndKeepsTheEffects();
    void initialLayout();
    void swipes_data();
    void swipes();
    void coachPulse();
    void homeGlide();
    void scenePulseDims();
    void bubbleQueueKeepsThreePerSpeaker();
    void rewardsWithoutCelebrationsKeepTheFloat();
    void rewardsStartWhereTheyBelong();
    void damageNumbersHitchAndFlash();
    void reactionsIgnoreRepeatsAndEmptyEvents();
    void parallaxSlidesOncePerScene_data();
    void parallaxSlidesOncePerScene();
};

void TestSceneDirector::tickEndsStaleCombatThenRunsTheIntentFacingAndPeers()
{
    DirectorFixture f;
    f.world().combatState.mutate([&f](CombatState& c) {
        c.isInCombat = true;
        // Stamping lastEventTime with the fixture's current time makes the stale window count from
        // this moment.
        c.lastEventTime = f.scheduler().clock().now();
    });
    // Clears what the combat change itself recorded, so the comparison after the tick holds only
    // the tick's calls.
    f.choreography.calls.clear();
    f.mutableState().playerSlot.jump({0.7, 0.64});
    // No room objects are listed, so on the tick the corpse check finds nothing to match, and that
    // ends this intent.
    f.mutableState().playerIntent = PlayerIntent::attendingCorpse("rat", true, 0);
    f.mutableState().corpsePositions.insert("rat", {0.5, 0.8});
    // The corpse at x 0.5 lies left of the player at x 0.7, so the figure turns west.
    f.director.updateFacing();
    QCOMPARE(f.state().playerFacingState.current, Facing::west);
    f.world().otherPlayers = {SceneWorld::pc("p1", "Odo")};

    // Combat only goes stale on the tick.
    f.advance(5100ms);
    // At 5.1 s with no tick, combat is still on: time passing alone does not end it.
    QVERIFY(f.world().combatState->isInCombat);
    f.advance(300ms);
    // The tick at 5.4 s after the last combat event is what ends combat.
    f.director.tick();
    QVERIFY(!f.world().combatState->isInCombat);
    // Combat ended first, so the intent that gives up walks the player home; the facing
    // then has no corpse to look at, and the peers step shows the new player.
    QCOMPARE(f.choreography.calls,
             (QStringList {"disengage", "corpseMatches:|rat", "walkPlayer:0.46,0.64"}));
    // The empty text before the bar in corpseMatches is the room object list, which is empty here;
    // the intent then sends the player to 0.46,0.64.
    QVERIFY(f.state().playerIntent.isIdle());
    // Once the corpse no longer counts, no rule has an opinion and the facing returns to east.
    QCOMPARE(f.state().playerFacingState.current, Facing::east);
    QCOMPARE(f.state().displayedPeers.size(), 1);
}

void TestSceneDirector::corpseIntentGivesUpOnTheFourthTick()
{
    DirectorFixture f;
    // The last argument counts ticks spent waiting; each tick raises it by one while the corpse is
    // not found.
    f.mutableState().playerIntent = PlayerIntent::attendingCorpse("rat", false, 0);
    for (qint64 waited = 1; waited <= 3; ++waited) {
        f.director.tick();
        QCOMPARE(f.state().playerIntent, PlayerIntent::attendingCorpse("rat", false, waited));
    }
    QVERIFY(!f.choreography.calls.join(' ').contains("walkPlayer"));
    // On the fourth tick the intent stops counting, goes idle and sends the player to 0.46,0.64.
    f.director.tick();
    QVERIFY(f.state().playerIntent.isIdle());
    QVERIFY(f.choreography.calls.contains("walkPlayer:0.46,0.64"));
}

void TestSceneDirector::corpseIntentEndsWhenTheListedCorpseGoes()
{
    DirectorFixture f;
    RoomActions actions;
    actions.objects = {RoomObject {"corpse", "corpse", {}, {}, {}}, RoomObject {"lamp", "light", {}, {}, {}}};
    f.world().roomActions = actions;
    f.mutableState().playerIntent = PlayerIntent::attendingCorpse("rat", false, 2);
    // corpseListed makes the fixture's corpse check succeed, so the tick marks the corpse found
    // and keeps the waited count at 2 rather than raising it.
    f.choreography.corpseListed = true;
    f.director.tick();
    QCOMPARE(f.state().playerIntent, PlayerIntent::attendingCorpse("rat", true, 2));
    QVERIFY(f.choreography.calls.contains("corpseMatches:corpse|rat")); // corpses only
    // While the corpse stays listed, further ticks leave a found intent unchanged.
    f.director.tick();
    QCOMPARE(f.state().playerIntent, PlayerIntent::attendingCorpse("rat", true, 2));
    // Looted: on the next tick the player goes home, unless fighting.
    f.choreography.corpseListed = false;
    // Combat is started at the current time so it is not stale when the next tick runs.
    f.world().combatState.mutate([&f](CombatState& c) {
        c.isInCombat = true;
        c.lastEventTime = f.scheduler().clock().now();
    });
    f.choreography.calls.clear();
    f.director.tick();
    // The intent still ends, but while fighting the walk home is skipped.
    QVERIFY(f.state().playerIntent.isIdle());
    QVERIFY(!f.choreography.calls.join(' ').contains("walkPlayer"));
}

void TestSceneDirector::dangerBannerBelowThirtyPercent_data()
{
    QTest::addColumn<qint64>("hp");
    QTest::addColumn<qint64>("maxHp");
    QTest::addColumn<std::optional<qint64>>("position");
    QTest::addColumn<bool>("shown");
    // Rows named fighting use position 7 and the resting row uses 5; only fighting below 30 % with
    // a known maximum shows the banner.
    QTest::addRow("fighting at 29 percent") << qint64(29) << qint64(100) << std::optional<qint64>(7) << true;
    // Exactly 30 % does not count, so the cut-off is strictly below.
    QTest::addRow("fighting at exactly 30 percent") << qint64(30) << qint64(100) << std::optional<qint64>(7) << false;
    QTest::addRow("fighting at 0 hp") << qint64(0) << qint64(100) << std::optional<qint64>(7) << true;
    QTest::addRow("resting at 10 percent") << qint64(10) << qint64(100) << std::optional<qint64>(5) << false;
    QTest::addRow("no position") << qint64(10) << qint64(100) << std::optional<qint64>() << false;
    // A maximum of 0 keeps the banner hidden even at 0 hp.
    QTest::addRow("unknown maximum") << qint64(0) << qint64(0) << std::optional<qint64>(7) << false;
}

void TestSceneDirector::dangerBannerBelowThirtyPercent()
{
    QFETCH(qint64, hp);
    QFETCH(qint64, maxHp);
    QFETCH(std::optional<qint64>, position);
    QFETCH(bool, shown);
    DirectorFixture f;
    QCOMPARE(f.state().dangerLevel.target(), 0.0); // no progress frame: no banner
    f.setProgress(hp, maxHp, position);
    QCOMPARE(f.state().dangerLevel.target(), shown ? 1.0 : 0.0);
    if (!shown)
        return;
    // It comes in over 0.3 s and leaves the same way once health is back at 30 %.
    QVERIFY(f.state().dangerLevel.at(f.nowMs() + 150) > 0.0);
    QVERIFY(f.state().dangerLevel.at(f.nowMs() + 150) < 1.0);
    f.advance(300ms);
    // After the rise has finished, a frame at exactly 30 % drops the target, and 300 ms later the
    // level is back at 0.
    f.setProgress(30, 100, 7);
    QCOMPARE(f.state().dangerLevel.target(), 0.0);
    QCOMPARE(f.state().dangerLevel.at(f.nowMs() + 300), 0.0);
}

void TestSceneDirector::roomResetClearsTheRoomAndKeepsTheEffects()
{
    DirectorFixture f;
    f.world().sceneNPCs = {SceneWorld::npc("ra-rat-0", "rat", "a rat")};
    SceneState& s = f.mutableState();
    s.playerSlot.jump({0.9, 0.5});
    s.playerAnimationType = "walk";
    s.playerFacingState = {Facing::west, 3};
    s.playerTravelFacing = Facing::west;
    s.talkFacing = TalkFacing {"rat", 99};
    s.playerIntent = PlayerIntent::attendingCorpse("rat", true, 1);
    s.npcAttackingIndex = 0;
    // Both scheduled jobs fail the test if they ever run; they are due at 1000 ms, well inside the
    // 2.2 s advanced below, so only cancellation by the reset lets the test pass.
    s.playerAttackResetWork = f.scheduler().schedule(1000ms, &f.director, [] { QFAIL("cancelled by the reset"); });
    s.npcRemovalWork.insert("ra-rat-0", f.scheduler().schedule(1000ms, &f.director, [] { QFAIL("cancelled"); }));
    s.npcAnimatedPositions.insert("ra-rat-0", Animated<SceneSlot>(SceneSlot {1, 1}));
    s.corpsePositions.insert("rat", {0.5, 0.5});
    s.corpseFacing.insert("rat", Facing::west);
    s.lastKillSlot = SceneSlot {0.5, 0.5};
    s.dyingNPCs.insert("ra-rat-0");
    s.npcWalking.insert("ra-rat-0");
    s.engagedMobID = "ra-rat-0";
    s.chatBubbles = {ChatBubbleEvent {"ra-rat-0", "squeak", 1, false}};
    s.pendingBubbles = {ChatBubbleEvent {"ra-rat-0", "squeak", 2, false}};
    s.departingPeers.append({SceneWorld::pc("p1", "Odo"), Animated<SceneSlot>(SceneSlot {1, 1}), Facing::east});
    // Kept:
    s.damageNumbers = {{DamageNumberEvent {"ra-rat-0", 3, 1}, 0}};
    s.xpFloat = Shown<XPGainEvent> {XPGainEvent {5, 1}, 0};
    s.sparkBursts = {HitSparkEvent {1, {0.5, 0.5}, HitSparkEvent::SparkColor::light, 0}};
    s.blockFlash = true;
    s.sceneShake.jump(3);
    s.showRoster = true;
    s.roomTitleExpanded = true;
    s.parallaxFired = true;
    // Saved to check that the reset raises the intent generation by exactly one.
    const qint64 generation = s.intentGeneration;

    f.advance(200ms);
    // The reset follows this title change at 200 ms: roomEnteredAt is checked against the scene
    // time of this assignment, 2 s before the end.
    f.world().currentRoomTitle = "A New Title";
    f.advance(2000ms); // the cancelled work never runs

    // The rat is present, so the player lands on the home slot for a room with characters.
    QVERIFY(near(s.playerSlot.target(), SceneState::kHomeWithCharacters));
    QCOMPARE(s.playerSlot.at(f.nowMs()), s.playerSlot.target()); // not animated
    QCOMPARE(s.playerAnimationType, "idle");
    QCOMPARE(s.playerFacingState, FacingState {});
    QVERIFY(!s.playerTravelFacing);
    QVERIFY(!s.talkFacing);
    QVERIFY(s.playerIntent.isIdle());
    QVERIFY(!s.npcAttackingIndex);
    QCOMPARE(s.intentGeneration, generation + 1);
    QVERIFY(s.npcRemovalWork.isEmpty() && s.npcAnimatedPositions.isEmpty() && s.npcWalking.isEmpty());
    QVERIFY(s.corpsePositions.isEmpty() && s.corpseFacing.isEmpty() && !s.lastKillSlot);
    QVERIFY(s.dyingNPCs.isEmpty() && !s.engagedMobID);
    QVERIFY(s.chatBubbles.isEmpty() && s.pendingBubbles.isEmpty() && s.departingPeers.isEmpty());
    // Entered 2.0 s of scene time ago, which is the final 2000 ms advance after the title change.
    QVERIFY(near(s.roomEnteredAt, f.director.sceneNow() - 2.0));
    // The floating numbers, sparks and effects run on.
    QCOMPARE(s.damageNumbers.size(), 1);
    QVERIFY(s.xpFloat);
    QCOMPARE(s.sparkBursts.size(), 1);
    QVERIFY(s.blockFlash);
    QCOMPARE(s.sceneShake.target(), 3.0);
    QVERIFY(s.showRoster);
    QVERIFY(s.parallaxFired);
    // A new title text starts short.
    QVERIFY(!s.roomTitleExpanded);
}

void TestSceneDirector::initialLayout()
{
    DirectorFixture f;
    f.world().sceneNPCs = {SceneWorld::npc("ra-rat-0", "rat", "a rat")};
    f.world().otherPlayers = {SceneWorld::pc("p1", "Odo"), SceneWorld::pc("p2", "Ilse")};
    f.world().lastTravelDirection = Direction::west;
    // Set before appear, so the pulse is already on in the first layout.
    f.director.setCoachHighlight(OnboardingHighlight::exits);
    f.advance(1000ms);
    // appear takes the first layout: home slot, entry time, peers shown as they are, and a
    // parallax slide from the last travel direction.
    f.director.appear();
    QVERIFY(near(f.state().playerSlot.target(), SceneState::kHomeWithCharacters));
    QVERIFY(near(f.state().roomEnteredAt, f.director.sceneNow()));
    QCOMPARE(f.state().displayedPeers, f.world().otherPlayers.get());
    QCOMPARE(f.state().lastKnownPeers.size(), 0); // the first look only records the room
    QVERIFY(f.state().coachPulse);
    // Travel west gives the slide vector {1, 0}; the parallax test shows east giving {-1, 0}.
    QCOMPARE(f.state().parallaxVec, (SlideVector {1, 0}));
    QCOMPARE(f.state().parallaxProgress.target(), 1.0);
    // The next look walks nobody in: they were here already.
    f.director.tick();
    QCOMPARE(f.state().lastKnownPeers.size(), 2);
    QVERIFY(f.state().peerWalking.isEmpty());
}

void TestSceneDirector::swipes_data()
{
    QTest::addColumn<QPointF>("drag");
    QTest::addColumn<QList<Direction>>("walked");
    QTest::addColumn<double>("bump");
    // The swipe follows the axis with the larger drag: (10, -40) is mostly up, so north, which is
    // an exit here.
    QTest::addRow("up and a little right: north") << QPointF(10, -40) << QList<Direction> {Direction::north} << 0.0;
    // A side swipe with no exit bumps 8 toward the swipe; a downward one with no exit does
    // nothing.
    QTest::addRow("left: west, no exit, bump left") << QPointF(-40, 5) << QList<Direction> {} << -8.0;
    QTest::addRow("right: east, no exit, bump right") << QPointF(40, 5) << QList<Direction> {} << 8.0;
    QTest::addRow("down: south, nothing") << QPointF(5, 40) << QList<Direction> {} << 0.0;
    // Both axes at 15 stay inside the dead zone, while a 40 drag leaves it.
    QTest::addRow("inside the dead zone") << QPointF(15, -15) << QList<Direction> {} << 0.0;
}

void TestSceneDirector::swipes()
{
    QFETCH(QPointF, drag);
    QFETCH(QList<Direction>, walked);
    QFETCH(double, bump);
    DirectorFixture f;
    // Only north is an exit, so every other direction either bumps or does nothing.
    f.world().currentExits = {Direction::north};
    f.director.handleSwipe(drag);
    QCOMPARE(f.walked, walked);
    QCOMPARE(f.state().shakeOffset.target(), bump);
    if (bump == 0)
        return;
    // The bump holds its full offset for 100 ms, then eases back and reaches 0 within a further
    // 120 ms.
    QCOMPARE(f.state().shakeOffset.at(f.nowMs() + 100), bump);
    f.advance(100ms);
    QCOMPARE(f.state().shakeOffset.target(), 0.0);
    QVERIFY(std::abs(f.state().shakeOffset.at(f.nowMs() + 60)) < std::abs(bump));
    QCOMPARE(f.state().shakeOffset.at(f.nowMs() + 120), 0.0);

    // Under reduced motion the bump, a shake, is left out.
    DirectorFixture still;
    still.world().currentExits = {Direction::north};
    still.director.setReduceMotion(true);
    still.director.handleSwipe(drag);
    QCOMPARE(still.state().shakeOffset.target(), 0.0);
}

void TestSceneDirector::coachPulse()
{
    DirectorFixture f;
    QVERIFY(!f.state().coachPulse);
    f.director.setCoachHighlight(OnboardingHighlight::exits);
    QVERIFY(f.state().coachPulse);
    // The pulse starts now; each leg, from 0 to 1 or back, lasts 700 ms.
    const qint64 start = f.nowMs();
    QCOMPARE(f.state().coachPulseLevel.at(start), 0.0);
    QVERIFY(near(f.state().coachPulseLevel.at(start + 350), 0.5, 1e-6)); // ease-in-out half-way
    QCOMPARE(f.state().coachPulseLevel.at(start + 700), 1.0);
    QCOMPARE(f.state().coachPulseLevel.at(start + 1400), 0.0); // and back, for ever
    // 7 * 700 + 700 is 5600 ms, eight legs, an even count, so the level is back at 0.
    QCOMPARE(f.state().coachPulseLevel.at(start + 7 * 700 + 700), 0.0);
    f.advance(700ms);
    // Turning the highlight off brings the level to 0 within 150 ms.
    f.director.setCoachHighlight(OnboardingHighlight::none);
    QVERIFY(!f.state().coachPulse);
    QCOMPARE(f.state().coachPulseLevel.at(f.nowMs() + 150), 0.0);
    // Reduced motion holds the highlight still.
    f.director.setReduceMotion(true);
    f.director.setCoachHighlight(OnboardingHighlight::talkBadge);
    QCOMPARE(f.state().coachPulseLevel.at(f.nowMs()), 1.0);
    // Under reduced motion the level sits at 1 at once and does not repeat.
    QVERIFY(!f.state().coachPulseLevel.repeats());
}

void TestSceneDirector::homeGlide()
{
    DirectorFixture f;
    f.director.appear();
    // With nobody in the room, appear puts the player at the lone home slot.
    QVERIFY(near(f.state().playerSlot.target(), SceneState::kHomeAlone));
    // Adding a character moves the target at once and glides the player there over 300 ms.
    f.world().sceneNPCs = {SceneWorld::npc("ra-rat-0", "rat", "a rat")};
    QVERIFY(near(f.state().playerSlot.target(), SceneState::kHomeWithCharacters));
    const double halfway = f.state().playerSlot.at(f.nowMs() + 150).x;
    // At 150 ms the x lies strictly between 0.24 and 0.46, so the player is mid-glide.
    QVERIFY(halfway < 0.46 && halfway > 0.24);
    QVERIFY(near(f.state().playerSlot.at(f.nowMs() + 300), SceneState::kHomeWithCharacters));

    // A change inside the same emptiness does not glide.
    f.mutableState().playerSlot.jump({0.3, 0.64});
    f.world().sceneNPCs = {SceneWorld::npc("ra-rat-0", "rat", "a rat"), SceneWorld::npc("ra-cat-0", "cat", "a cat")};
    QVERIFY(near(f.state().playerSlot.target(), {0.3, 0.64}));
    // Nor does the player fighting, walking or attending a corpse.
    f.world().combatState.mutate([](CombatState& c) { c.isInCombat = true; });
    f.world().sceneNPCs = {};
    QVERIFY(near(f.state().playerSlot.target(), {0.3, 0.64}));
    f.world().combatState.mutate([](CombatState& c) { c.isInCombat = false; });
    f.mutableState().playerIntent = PlayerIntent::attendingCorpse("rat", false, 0);
    f.world().sceneNPCs = {SceneWorld::npc("ra-rat-0", "rat", "a rat")};
    QVERIFY(near(f.state().playerSlot.target(), {0.3, 0.64}));
}

void TestSceneDirector::scenePulseDims()
{
    DirectorFixture f;
    f.director.setReduceMotion(true);
    // setScenePulse(true) dims the scene to 0.75 over 100 ms; false brings it back to 1.0 over the
    // same time.
    f.director.setScenePulse(true);
    QVERIFY(f.state().scenePulse);
    // The dimming keeps its 0.1 s even under reduced motion: it is what replaces the shake.
    QVERIFY(f.state().sceneOpacity.at(f.nowMs() + 50) < 1.0);
    QCOMPARE(f.state().sceneOpacity.at(f.nowMs() + 100), 0.75);
    f.advance(100ms);
    f.director.setScenePulse(false);
    QCOMPARE(f.state().sceneOpacity.at(f.nowMs() + 100), 1.0);
}

void TestSceneDirector::bubbleQueueKeepsThreePerSpeaker()
{
    DirectorFixture f;
    // Each bubble carries its sequence number as its text, so bubble:N in the recorded calls names
    // the bubble shown.
    const auto bubble = [](const QString& who, qint64 seq) { return ChatBubbleEvent {who, QString::number(seq), seq}; };
    // Five bubbles from one speaker: 1 shows at once, 2 to 5 queue, and the limit of three per
    // speaker drops 2.
    for (qint64 seq = 1; seq <= 5; ++seq)
        f.world().lastChatBubble = bubble("ra-rat-0", seq);
    // The first is shown; of the four that waited the oldest is dropped.
    QCOMPARE(f.choreography.calls.filter("bubble:"), QStringList {"bubble:1"});
    QList<qint64> waiting;
    for (const ChatBubbleEvent& pending : f.state().pendingBubbles)
        waiting << pending.sequenceId;
    QCOMPARE(waiting, (QList<qint64> {3, 4, 5}));
    // Another speaker with nothing shown or queued speaks at once.
    f.world().lastChatBubble = bubble(kPlayerFigureId, 6);
    QCOMPARE(f.choreography.calls.filter("bubble:"), (QStringList {"bubble:1", "bubble:6"}));
    QCOMPARE(f.state().pendingBubbles.size(), 3);
}

void TestSceneDirector::rewardsWithoutCelebrationsKeepTheFloat()
{
    DirectorFixture f;
    // An XP gain shows a float at once, carrying the gained amount.
    f.world().lastXPGain = XPGainEvent {25, 1};
    QVERIFY(f.state().xpFloat);
    QCOMPARE(f.state().xpFloat->event.amount, 25);
    f.advance(1000ms);
    f.world().lastXPGain = XPGainEvent {40, 2};
    QCOMPARE(f.state().xpFloat->shownAtMs, f.nowMs()); // the rise restarts
    f.advance(200ms); // the first gain's time is up; it no longer shows
    QCOMPARE(f.state().xpFloat->event.sequenceId, 2);
    // 1.2 s after the second gain the float is gone, so a float lasts less than that.
    f.advance(1000ms);
    QVERIFY(!f.state().xpFloat);
    f.world().pendingLevelUp = LevelUpData {5, 1, 1};
    f.world().pendingQuestUpdate = QuestUpdate {"Rats", QuestUpdate::Kind::completed};
}

void TestSceneDirector::rewardsStartWhereTheyBelong()
{
    DirectorFixture f;
    RecordingCelebrations celebrations;
    // Celebrations records each request as text; the mapper scales both slot coordinates by 100,
    // so slot {0.5, 0.25} becomes 50,25.
    f.director.setCelebrations(&celebrations);
    f.director.setCelebrationMapper([](const SceneSlot& slot) { return QPointF(slot.x * 100, slot.y * 100); });
    f.world().sceneNPCs = {SceneWorld::npc("ra-rat-0", "rat", "a rat"), SceneWorld::npc("ra-old-0", "hermit", "a hermit")};

    // Orbs: from the kill, else the target, else the player.
    f.world().lastXPGain = XPGainEvent {5, 1};
    // With no kill slot and no target, the orbs start at the player, 24,64 after scaling.
    QCOMPARE(celebrations.calls.last(), "orbs 5 0 24,64");
    f.world().combatState.mutate([](CombatState& c) { c.targetKeyword = "hermit"; });
    f.world().lastXPGain = XPGainEvent {6, 2};
    // The hermit is the second character, and its slot maps to 84,56.
    QCOMPARE(celebrations.calls.last(), "orbs 6 0 84,56");
    f.mutableState().lastKillSlot = SceneSlot {0.5, 0.25};
    f.world().lastXPGain = XPGainEvent {7, 3};
    // A recorded kill slot wins over the target and maps to 50,25.
    QCOMPARE(celebrations.calls.last(), "orbs 7 0 50,25");

    f.world().pendingLevelUp = LevelUpData {5, 1, 1};
    // The level-up spawn also starts at the player's 24,64.
    QCOMPARE(celebrations.calls.last(), "spawn 44 0 24,64 r84");

    // A finished quest bursts over its giver; a started one or an unknown giver does not.
    RoomActions actions;
    RoomNPC hermit;
    hermit.keyword = "hermit";
    hermit.quest = QuestOffer {true, "quest accept", "Lost Ring", std::nullopt};
    actions.npcs = {hermit};
    // recordQuestGivers remembers the hermit as the giver of Lost Ring, which the completed update
    // below looks up.
    f.world().recordQuestGivers(actions);
    celebrations.calls.clear();
    f.world().pendingQuestUpdate = QuestUpdate {"Lost Ring", QuestUpdate::Kind::started};
    QVERIFY(celebrations.calls.isEmpty());
    // The title match ignores case: LOST RING finds the Lost Ring giver.
    f.world().pendingQuestUpdate = QuestUpdate {"LOST RING", QuestUpdate::Kind::completed};
    QCOMPARE(celebrations.calls, QStringList {"spawn 16 0 84,56 r52"});
    f.world().pendingQuestUpdate = QuestUpdate {"Unknown", QuestUpdate::Kind::completed};
    QCOMPARE(celebrations.calls.size(), 1);

    // Reduced motion asks for glows.
    f.director.setReduceMotion(true);
    f.world().pendingLevelUp = LevelUpData {6, 1, 1};
    // Under reduced motion only the second field changes, from 0 to 1.
    QCOMPARE(celebrations.calls.last(), "spawn 44 1 24,64 r84");
}

void TestSceneDirector::damageNumbersHitchAndFlash()
{
    DirectorFixture f;
    // Scene time, not the fixture's clock, is what the hitch freezes.
    const double before = f.director.sceneNow();
    f.world().lastDamageNumber = DamageNumberEvent {"ra-rat-0", 4, 1};
    QCOMPARE(f.state().damageNumbers.size(), 1);
    QCOMPARE(f.choreography.calls, QStringList {"flash:ra-rat-0"});
    // Scene time stands still for the 0.08 s hitch.
    f.advance(50ms);
    QVERIFY(near(f.director.sceneNow(), before));
    f.advance(50ms);
    // 100 ms after the hit with an 80 ms hitch, scene time has moved 0.02 s.
    QVERIFY(near(f.director.sceneNow(), before + 0.02));
    // A second hit within 0.3 s gets no hitch but still flashes.
    f.world().lastDamageNumber = DamageNumberEvent {"ra-rat-0", 5, 2};
    f.advance(100ms);
    // The second hit comes 100 ms after the first, within 0.3 s, so scene time runs freely: 0.02 +
    // 0.1 = 0.12.
    QVERIFY(near(f.director.sceneNow(), before + 0.12));
    // Two calls: the first hit's flash and the second's.
    QCOMPARE(f.choreography.calls.size(), 2);
    // The player's own damage neither hitches nor flashes.
    f.advance(900ms);
    f.world().lastDamageNumber = DamageNumberEvent {kPlayerFigureId, 2, 3};
    QCOMPARE(f.choreography.calls.size(), 2);
    QCOMPARE(f.state().damageNumbers.size(), 1); // the first two are gone after 0.9 s
    // The third number, shown at 1100 ms, is still there 899 ms later and gone at exactly 900 ms.
    f.advance(899ms);
    QCOMPARE(f.state().damageNumbers.size(), 1);
    f.advance(1ms);
    QVERIFY(f.state().damageNumbers.isEmpty());
}

void TestSceneDirector::reactionsIgnoreRepeatsAndEmptyEvents()
{
    DirectorFixture f;
    // Entering and leaving through a door record no travel call; the expected list starts at
    // travel:north.
    f.world().lastTravelIntent = TravelIntent {Direction::enter, 1};
    f.world().lastTravelIntent = TravelIntent {Direction::exit, 2};
    f.world().lastTravelIntent = std::nullopt;
    // Only this north intent reaches the choreography; its repeat with the same sequence 3 is
    // dropped.
    f.world().lastTravelIntent = TravelIntent {Direction::north, 3};
    f.world().lastTravelIntent = TravelIntent {Direction::north, 3}; // the same value again
    f.world().lastNPCKill = NPCKillEvent {"rat", 1};
    f.world().lastNPCKill = std::nullopt;
    f.world().lastNPCMovement = NPCMovementEvent {NPCMovementEvent::EventType::arrived, "a rat", Direction::east, 1};
    // A single mutation both reports the player hit and starts combat; playerHit is recorded
    // before engage.
    f.world().combatState.mutate([](CombatState& c) {
        c.lastEvent = {CombatState::CombatEventType::playerHit, 1};
        c.isInCombat = true;
    });
    // An NPC miss records nothing.
    f.world().combatState.mutate([](CombatState& c) { c.lastEvent = {CombatState::CombatEventType::npcMiss, 2}; });
    f.world().combatState.mutate([](CombatState& c) { c.lastEvent = {CombatState::CombatEventType::spell, 3}; });
    QCOMPARE(f.choreography.calls,
             (QStringList {"travel:north", "kill:rat", "move:a rat", "playerHit", "engage", "spell"}));
}

void TestSceneDirector::parallaxSlidesOncePerScene_data()
{
    QTest::addColumn<std::optional<Direction>>("travel");
    QTest::addColumn<bool>("reduceMotion");
    QTest::addColumn<SlideVector>("vector");
    // The slide runs against the travel: north gives {0, 1}, east {-1, 0}.
    QTest::addRow("north") << std::optional(Direction(Direction::north)) << false << SlideVector {0, 1};
    QTest::addRow("east") << std::optional(Direction(Direction::east)) << false << SlideVector {-1, 0};
    // Up, a door, no travel and reduced motion all give the zero vector.
    QTest::addRow("up: no slide") << std::optional(Direction(Direction::up)) << false << SlideVector {};
    QTest::addRow("through a door: no slide") << std::optional(Direction(Direction::enter)) << false << SlideVector {};
    QTest::addRow("no travel") << std::optional<Direction>() << false << SlideVector {};
    QTest::addRow("reduced motion") << std::optional(Direction(Direction::north)) << true << SlideVector {};
}

void TestSceneDirector::parallaxSlidesOncePerScene()
{
    QFETCH(std::optional<Direction>, travel);
    QFETCH(bool, reduceMotion);
    QFETCH(SlideVector, vector);
    DirectorFixture f;
    f.world().lastTravelDirection = travel;
    f.director.setReduceMotion(reduceMotion);
    f.director.appear();
    // The slide counts as fired even when its vector is zero.
    QVERIFY(f.state().parallaxFired);
    QCOMPARE(f.state().parallaxVec, vector);
    // A zero vector leaves progress at 0; otherwise it runs to 1 over 320 ms.
    QCOMPARE(f.state().parallaxProgress.target(), vector.isZero() ? 0.0 : 1.0);
    if (!vector.isZero()) {
        QVERIFY(f.state().parallaxProgress.at(f.nowMs() + 160) > 0.0);
        QCOMPARE(f.state().parallaxProgress.at(f.nowMs() + 320), 1.0);
    }
    // Only once.
    f.world().lastTravelDirection = Direction::south;
    f.director.startParallaxSlide();
    QCOMPARE(f.state().parallaxVec, vector);
}

QTEST_MAIN(TestSceneDirector)
#include "TestSceneDirector.moc"

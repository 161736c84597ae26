/*
 * Drives the live scene director on a test clock and checks how the player's walks, refused steps,
 * NPC arrivals and departures, and kills show up in the scene state and in the world model. Each
 * test builds a LiveFixture and changes a world field such as lastTravelIntent, lastNPCMovement or
 * lastNPCKill. It reads the state straight away, then again after advancing the clock by exact
 * milliseconds, so each timing edge is pinned to one millisecond. The helpers build NPCs with
 * predictable ids and look them up in the world's NPC list.
 */
#include "LiveSceneFixture.h"
#include "ui/scene/SceneFigureRules.h"
#include "ui/scene/SceneMovement.h"

#include <QTest>

namespace {

SceneNPC walker(const QString& keyword, const QString& title, SceneNPC::TransitionState state)
{
    // The id is the keyword plus "_id", so "rat" becomes "rat_id", the key the state maps are
    // checked under.
    SceneNPC npc = SceneWorld::npc(keyword + "_id", keyword, title);
    npc.transitionState = state;
    return npc;
}

bool listed(const WorldState& world, const QString& id)
{
    // True if any NPC in the world's list has this id; used to see when a departing figure has
    // been dropped from the world model.
    return std::any_of(world.sceneNPCs->cbegin(), world.sceneNPCs->cend(),
                       [&id](const SceneNPC& npc) { return npc.id == id; });
}

SceneNPC::TransitionState::Kind kindOf(const WorldState& world, const QString& id)
{
    // The first NPC with the id decides the result.
    for (const SceneNPC& npc : world.sceneNPCs.get()) {
        if (npc.id == id)
            return npc.transitionState.kind;
    }
    // An id that is not listed also reads as present, so a caller that must tell the two apart
    // checks listed() as well.
    return SceneNPC::TransitionState::Kind::present;
}

} // namespace

// Walks, arrivals, departures and deaths on the fake clock, read from the scene's state
// and the world model.
class TestSceneMovement final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void walkDurations_data();
    void walkDurations();
    void twoWalksThreeTenthsApart();
    void reducedMotionKeepsTheWalkPose();
    void refusedStep_data();
    void refusedStep();
    void edgePositions_data();
    void edgePositions();
    void departureWalksOutAndLeaves();
    void departureNotShownLeavesAtOnce();
    void arrivalWalksInAndIsPresent();
    void groupedArrivalIsOnlyMarkedPresent();
    void killAtHomeAndAway();
    void killOfSomeoneNotShownStillThuds_data();
    void killOfSomeoneNotShownStillThuds();
    void corpseMatching_data();
    void corpseMatching();
};

void TestSceneMovement::walkDurations_data()
{
    QTest::addColumn<double>("distance");
    QTest::addColumn<int>("ms");
    // 0.01 units at 0.75 units a second would take about 13 ms, so the duration is raised to the
    // 0.28 s floor.
    QTest::addRow("short walks take 0.28 s") << 0.01 << 280;
    // 0.375 / 0.75 = 0.5 s, which lies inside the clamp, so the speed alone decides.
    QTest::addRow("0.75 units a second") << 0.375 << 500;
    // 3.0 units would take 4 s at that speed, so the duration is capped at 0.9 s.
    QTest::addRow("long walks take 0.9 s") << 3.0 << 900;
}

void TestSceneMovement::walkDurations()
{
    QFETCH(double, distance);
    QFETCH(int, ms);
    QCOMPARE(SceneMovement::walkDuration(distance).count(), ms);
}

void TestSceneMovement::twoWalksThreeTenthsApart()
{
    LiveFixture f;
    // The target has a larger x than the player, so the travel facing is east.
    f.live.walkPlayer(f.director, {0.9, 0.64}); // 0.44 away: 0.587 s
    QCOMPARE(f.state().playerAnimationType, "walk");
    QCOMPARE(f.state().playerTravelFacing, Facing::east);
    f.advance(300ms);
    // At 300 ms this walk replaces the first. 0.8 units would take about 1.07 s, so it is capped
    // at 0.9 s and ends at 1200 ms. The facing turns west at once because the new target lies to
    // the left.
    f.live.walkPlayer(f.director, {0.1, 0.64}); // 0.8 from the first's end: 0.9 s
    QCOMPARE(f.state().playerFacingState.current, Facing::west);
    f.advance(400ms); // past the first walk's end, which does nothing
    QCOMPARE(f.state().playerAnimationType, "walk");
    QCOMPARE(f.state().playerTravelFacing, Facing::west);
    // 300 + 400 + 500 = 1200 ms, exactly when the second walk ends, so the pose goes idle, the
    // travel facing clears and the slot rests on the second target.
    f.advance(500ms);
    QCOMPARE(f.state().playerAnimationType, "idle");
    QVERIFY(!f.state().playerTravelFacing);
    QCOMPARE(f.state().playerSlot.at(f.now()), (SceneSlot {0.1, 0.64}));
}

void TestSceneMovement::reducedMotionKeepsTheWalkPose()
{
    LiveFixture f;
    f.director.setReduceMotion(true);
    // Under reduced motion the slot is at the target straight away, but the walk pose still lasts
    // as long as the walk would.
    f.live.walkPlayer(f.director, {0.9, 0.64});
    QCOMPARE(f.state().playerSlot.at(f.now()), (SceneSlot {0.9, 0.64}));
    // 0.44 / 0.75 s comes to 587 ms here, so at 586 ms the pose is still walk, and one more
    // millisecond makes it idle.
    f.advance(586ms);
    QCOMPARE(f.state().playerAnimationType, "walk");
    f.advance(1ms);
    QCOMPARE(f.state().playerAnimationType, "idle");
}

void TestSceneMovement::refusedStep_data()
{
    QTest::addColumn<QString>("direction");
    QTest::addColumn<bool>("roomChanges");
    QTest::addRow("refused: back home at 1.0 s") << "north" << false;
    QTest::addRow("a new room cancels the return") << "north" << true;
    QTest::addRow("enter does not move") << "enter" << false;
}

void TestSceneMovement::refusedStep()
{
    QFETCH(QString, direction);
    QFETCH(bool, roomChanges);
    LiveFixture f;
    // Home is read before the step so the glide out and back can be checked against it.
    const SceneSlot home = f.director.homeSlot();
    const Direction way = *Direction::fromWord(direction);
    // Setting the world's travel intent is what starts the step. For "enter" there is no offset,
    // so the player stays idle at home.
    f.world().lastTravelIntent = TravelIntent {way, 1};
    if (direction == "enter") {
        QCOMPARE(f.state().playerAnimationType, "idle");
        QCOMPARE(f.state().playerSlot.target(), home);
        return;
    }
    // The step aims at home offset in the intent's direction.
    const SceneSlot toward = SceneSlot::transitionOffset(home, way);
    QCOMPARE(f.state().playerSlot.target(), toward);
    QCOMPARE(f.state().playerAnimationType, "walk");
    f.advance(500ms);
    // A new room title halfway through must turn the target back to home before the 1.0 s return
    // would fire.
    if (roomChanges)
        f.world().currentRoomTitle = QStringLiteral("A Narrow Stair");
    // At 999 ms, without a room change, the player is still aimed away from home.
    f.advance(499ms);
    QCOMPARE(f.state().playerSlot.target(), roomChanges ? home : toward);
    // At 1000 ms the return has happened either way, and the pose and travel facing are reset.
    f.advance(1ms);
    QCOMPARE(f.state().playerSlot.target(), home);
    QCOMPARE(f.state().playerAnimationType, "idle");
    QVERIFY(!f.state().playerTravelFacing);
    // The refused step glides back; after a new room nothing moves.
    QCOMPARE(f.state().playerSlot.isMoving(f.now()), !roomChanges);
}

void TestSceneMovement::edgePositions_data()
{
    QTest::addColumn<QString>("direction");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    // North and up share the top edge, and south and down the bottom. Every other direction in
    // these rows, diagonals and exit included, uses the east edge.
    QTest::addRow("north") << "north" << 0.7 << -0.15;
    QTest::addRow("up") << "up" << 0.7 << -0.15;
    QTest::addRow("east") << "east" << 1.2 << 0.5;
    QTest::addRow("south") << "south" << 0.7 << 1.15;
    QTest::addRow("down") << "down" << 0.7 << 1.15;
    QTest::addRow("west") << "west" << -0.2 << 0.5;
    QTest::addRow("northeast as east") << "northeast" << 1.2 << 0.5;
    QTest::addRow("southwest as east") << "southwest" << 1.2 << 0.5;
    QTest::addRow("exit as east") << "exit" << 1.2 << 0.5;
}

void TestSceneMovement::edgePositions()
{
    QFETCH(QString, direction);
    QFETCH(double, x);
    QFETCH(double, y);
    QCOMPARE(SceneMovement::edgePosition(*Direction::fromWord(direction)), (SceneSlot {x, y}));
}

void TestSceneMovement::departureWalksOutAndLeaves()
{
    LiveFixture f;
    using State = SceneNPC::TransitionState;
    // The rat's title "A Rat" differs in case from the event's "a rat", and the departure still
    // finds it.
    f.world().sceneNPCs = {walker("bat", "a bat", State::present()),
                           walker("rat", "A Rat", State::leaving(Direction::northeast))};
    // The event takes effect at once: the rat starts walking toward the east edge, the edge used
    // for northeast.
    f.world().lastNPCMovement = NPCMovementEvent {NPCMovementEvent::EventType::departed, "a rat", Direction::northeast, 1};
    QVERIFY(f.state().npcWalking.contains("rat_id"));
    QCOMPARE(f.state().npcTravelFacing.value("rat_id"), Facing::east);
    QCOMPARE(f.state().npcAnimatedPositions.value("rat_id").target(), (SceneSlot {1.2, 0.5}));
    // The walk-out takes 220 ms. At 219 ms the rat is still in the world list. At 220 ms it is
    // gone, every per-id map for it is cleared, and the bat stays.
    f.advance(219ms);
    QVERIFY(listed(f.world(), "rat_id"));
    f.advance(1ms);
    QVERIFY(!listed(f.world(), "rat_id"));
    QVERIFY(listed(f.world(), "bat_id"));
    QVERIFY(!f.state().npcWalking.contains("rat_id"));
    QVERIFY(!f.state().npcAnimatedPositions.contains("rat_id"));
    QVERIFY(!f.state().npcRemovalWork.contains("rat_id"));
}

void TestSceneMovement::departureNotShownLeavesAtOnce()
{
    LiveFixture f;
    using State = SceneNPC::TransitionState;
    QList<SceneNPC> npcs;
    // Seven present NPCs come first, so the rat, added eighth, gets no place in the layout, as the
    // next check confirms.
    for (int i = 0; i < 7; ++i)
        npcs << walker(QStringLiteral("npc%1").arg(i), QStringLiteral("Someone %1").arg(i), State::present());
    npcs << walker("rat", "a rat", State::leaving(Direction::west));
    f.world().sceneNPCs = npcs;
    QVERIFY(!f.director.npcLayout().indexOfId("rat_id"));
    // The rat is not drawn, so the departure removes it from the world at once, with no walk.
    f.world().lastNPCMovement = NPCMovementEvent {NPCMovementEvent::EventType::departed, "A RAT", Direction::west, 1};
    QVERIFY(!listed(f.world(), "rat_id"));
    QVERIFY(f.state().npcWalking.isEmpty());
}

void TestSceneMovement::arrivalWalksInAndIsPresent()
{
    LiveFixture f;
    using State = SceneNPC::TransitionState;
    using Kind = State::Kind;
    // An entering NPC stays entering until an arrival event for it plays out.
    f.world().sceneNPCs = {walker("rat", "a rat", State::entering(Direction::west))};
    // The layout's first slot is where the walk-in must end.
    const SceneSlot slot = f.director.npcLayout().slot(0).value();
    f.world().lastNPCMovement = NPCMovementEvent {NPCMovementEvent::EventType::arrived, "A rat", Direction::west, 1};
    // The walk starts at the west edge, and the rat faces east, into the room.
    QCOMPARE(f.state().npcAnimatedPositions.value("rat_id").at(f.now()), (SceneSlot {-0.2, 0.5}));
    QCOMPARE(f.state().npcTravelFacing.value("rat_id"), Facing::east);
    QVERIFY(f.state().npcWalking.contains("rat_id"));
    // After 20 ms the animation aims at the layout slot; before that it sits at the edge.
    f.advance(20ms);
    QCOMPARE(f.state().npcAnimatedPositions.value("rat_id").target(), slot);
    // 20 + 199 = 219 ms, so the rat is still entering. At 220 ms it becomes present, and its walk
    // state is dropped.
    f.advance(199ms);
    QCOMPARE(kindOf(f.world(), "rat_id"), Kind::entering);
    f.advance(1ms);
    QCOMPARE(kindOf(f.world(), "rat_id"), Kind::present);
    QVERIFY(f.state().npcAnimatedPositions.isEmpty());
    QVERIFY(f.state().npcWalking.isEmpty());
    QVERIFY(f.state().npcTravelFacing.isEmpty());
}

void TestSceneMovement::groupedArrivalIsOnlyMarkedPresent()
{
    LiveFixture f;
    using State = SceneNPC::TransitionState;
    using Kind = State::Kind;
    // All three share the keyword "goblin", so the layout puts them in one stack of three.
    SceneNPC first = walker("goblin", "a goblin", State::present());
    SceneNPC second = walker("goblin", "a goblin", State::entering(Direction::south));
    second.id = "goblin_2";
    SceneNPC third = walker("goblin", "a goblin", State::entering(Direction::south));
    third.id = "goblin_3";
    f.world().sceneNPCs = {first, second, third};
    QCOMPARE(f.director.npcLayout().stacks.first().count, 3);
    // One arrival marks only the first entering goblin present and starts no walk for the stacked
    // figure.
    f.world().lastNPCMovement = NPCMovementEvent {NPCMovementEvent::EventType::arrived, "a goblin", Direction::south, 1};
    QCOMPARE(kindOf(f.world(), "goblin_2"), Kind::present);
    QCOMPARE(kindOf(f.world(), "goblin_3"), Kind::entering); // one arrival, one figure
    QVERIFY(f.state().npcWalking.isEmpty());
    QVERIFY(f.state().npcAnimatedPositions.isEmpty());
}

void TestSceneMovement::killAtHomeAndAway()
{
    LiveFixture f;
    // The rat comes first. Its sprite is set on a copy, which is then written back through mutate.
    f.setNPCs({{"rat", "a rat"}, {"bat", "a bat"}});
    SceneNPC rat = f.world().sceneNPCs->first();
    rat.spriteInfo = SpriteManager::shared().npcSprite(QStringLiteral("rat@karnhold"));
    f.world().sceneNPCs.mutate([&rat](QList<SceneNPC>& list) { list[0] = rat; });
    const SceneSlot ratSlot = f.npcSlot("rat");
    // At home: a corpse, a fall and a thud, but nothing to wait for. The keys are the
    // kill's keyword as it came.
    f.world().lastNPCKill = NPCKillEvent {QStringLiteral("RAT"), 1};
    // The player is at home, so the kill gives the player nothing to walk to or wait for.
    QVERIFY(f.state().playerIntent.isIdle());
    QCOMPARE(f.state().corpsePositions.value("RAT"), ratSlot);
    QVERIFY(!f.state().corpsePositions.contains("rat"));
    QCOMPARE(f.state().lastKillSlot, ratSlot);
    QCOMPARE(f.state().corpseFacing.value("RAT"), Facing::west); // it faces the player on its left
    // A corpse sprite is kept only when the NPC had sprite info.
    QCOMPARE(f.state().corpseSprites.contains("RAT"), rat.spriteInfo.has_value());
    QVERIFY(f.state().dyingNPCs.contains("rat_id"));
    QCOMPARE(f.state().npcDeathTrigger, 1);
    QCOMPARE(f.played(), QStringList {"thud"});
    // The dying mark lasts 1500 ms: it is present at 1499 ms and gone at 1500 ms.
    f.advance(1499ms);
    QVERIFY(f.state().dyingNPCs.contains("rat_id"));
    f.advance(1ms);
    QVERIFY(!f.state().dyingNPCs.contains("rat_id"));

    // Away from home: the player waits by the corpse, and gives up on the fourth tick.
    f.live.walkPlayer(f.director, {0.6, 0.64});
    // After a second the walk to 0.6 has ended, so the player stands away from home when the bat
    // dies.
    f.advance(1s);
    f.world().lastNPCKill = NPCKillEvent {QStringLiteral("bat"), 2};
    // The intent is keyed by "bat" as the kill named it, and its wait count starts at 0.
    QCOMPARE(f.state().playerIntent, PlayerIntent::attendingCorpse("bat", false, 0));
    QCOMPARE(f.state().corpseFacing.value("bat"), Facing::west);
    // Each director tick while attending adds one to waited: 1, 2, 3.
    for (int tick = 1; tick <= 3; ++tick) {
        f.director.tick();
        QCOMPARE(f.state().playerIntent.waited, tick);
    }
    // The fourth tick ends the wait. The intent goes idle and the player walks toward
    // SceneState::kHomeWithCharacters.
    f.director.tick();
    QVERIFY(f.state().playerIntent.isIdle());
    QCOMPARE(f.state().playerSlot.target(), SceneState::kHomeWithCharacters);
    QCOMPARE(f.state().playerAnimationType, "walk");
}

void TestSceneMovement::killOfSomeoneNotShownStillThuds_data()
{
    QTest::addColumn<bool>("reduceMotion");
    QTest::addRow("shakes") << false;
    QTest::addRow("dims under reduced motion") << true;
}

void TestSceneMovement::killOfSomeoneNotShownStillThuds()
{
    QFETCH(bool, reduceMotion);
    LiveFixture f;
    f.setNPCs({{"rat", "a rat"}});
    f.director.setReduceMotion(reduceMotion);
    // "dragon" matches no NPC in the scene, so no corpse or dying mark appears, but the thud still
    // plays.
    f.world().lastNPCKill = NPCKillEvent {QStringLiteral("dragon"), 1};
    QCOMPARE(f.played(), QStringList {"thud"});
    QVERIFY(f.state().corpsePositions.isEmpty());
    QVERIFY(f.state().dyingNPCs.isEmpty());
    // Without reduced motion the scene shakes in five steps. With it there is no shake, only a
    // pulse and an opacity dip to 0.75.
    QCOMPARE(f.state().sceneShakeWork.size(), reduceMotion ? 0 : 5);
    QCOMPARE(f.state().scenePulse, reduceMotion);
    QCOMPARE(f.state().sceneOpacity.target(), reduceMotion ? 0.75 : 1.0);
    // After 100 ms the pulse is over and the opacity aims back at 1.0 in both cases.
    f.advance(100ms);
    QVERIFY(!f.state().scenePulse);
    QCOMPARE(f.state().sceneOpacity.target(), 1.0);
    // An empty keyword names no kill at all.
    f.world().lastNPCKill = NPCKillEvent {QString(), 2};
    // played() still holds only the first thud, so the empty kill played nothing.
    QCOMPARE(f.played().size(), 1);
}

void TestSceneMovement::corpseMatching_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<bool>("matches");
    // By these rows, matching goes by whole words in either direction and ignores case. A
    // spaces-only keyword, an empty list, or a name with nothing after "the corpse of " never
    // matches.
    const QStringList bandit {"the corpse of the bandit"};
    QTest::addRow("name within the keyword") << bandit << "bandit leader" << true;
    QTest::addRow("another character") << bandit << "thief" << false;
    QTest::addRow("keyword within the name") << QStringList {"The corpse of a goblin shaman"} << "goblin" << true;
    QTest::addRow("any letter case") << bandit << "BANDIT" << true;
    QTest::addRow("the second corpse") << QStringList {"corpse of a rat", "corpse of a wolf"} << "grey wolf" << true;
    QTest::addRow("words, not letters") << QStringList {"corpse of a rat"} << "rats" << false;
    QTest::addRow("a bare corpse") << QStringList {"corpse"} << "corpse" << true;
    QTest::addRow("spaces only") << bandit << "   " << false;
    QTest::addRow("no corpses") << QStringList {} << "bandit" << false;
    QTest::addRow("a name of nothing") << QStringList {"the corpse of "} << "bandit" << false;
}

void TestSceneMovement::corpseMatching()
{
    QFETCH(QStringList, names);
    QFETCH(QString, keyword);
    QFETCH(bool, matches);
    // The shared rule and the live choreography's own check must agree on every row.
    QCOMPARE(SceneFigureRules::corpseMatches(names, keyword), matches);
    QCOMPARE(LiveChoreography().corpseMatches(names, keyword), matches);
}

QTEST_MAIN(TestSceneMovement)
#include "TestSceneMovement.moc"

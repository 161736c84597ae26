/*
 * Checks how the scene director shows other players. Peers who appear walk in from the edge their
 * arrival note names, and peers who leave walk out toward their departure direction. At most six
 * are shown, and reduced motion turns both walks into instant changes. Travel notes come either
 * from lookup callbacks set with setPeerTravelLogs or from movement lines the world parses. Each
 * director tick compares the world's otherPlayers with the peers shown before.
 */
#include "ui/scene/PeerStep.h"

#include "SceneFixture.h"

#include <QTest>

namespace {

bool near(const SceneSlot& a, const SceneSlot& b)
{
    // Both coordinates must agree within 1e-9, since slots come from arithmetic that need not be
    // exact.
    return std::abs(a.x - b.x) < 1e-9 && std::abs(a.y - b.y) < 1e-9;
}

} // namespace

// The other players' comings and goings: who walks in from which edge, who walks out,
// who is shown at all.
class TestScenePeers final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void peersWalkInAndOut();
    void peersTakeTheWorldsTravelNotes();
    void peersBeyondSixAreNotShown();
    void peerReturningWithinFourSecondsDoesNotWalkIn();
    void reducedMotionPeersAppearAndVanish();
};

void TestScenePeers::peersWalkInAndOut()
{
    DirectorFixture f;
    QStringList taken;
    // The first callback answers arrivals and the second departures. Both record each name asked
    // for, so the test sees which peers a tick looked up.
    f.director.setPeerTravelLogs(
        [&taken](const QString& name) -> std::optional<Direction> {
            taken << "in:" + name;
            return name == "Odo" ? std::optional(Direction::west) : std::nullopt;
        },
        [&taken](const QString& name) -> std::optional<Direction> {
            taken << "out:" + name;
            return Direction::north;
        });
    f.director.appear();
    f.world().otherPlayers = {SceneWorld::pc("p1", "Odo"), SceneWorld::pc("p2", "Ilse")};
    f.director.tick();
    // The arrival log is asked once for each new peer, in list order.
    QCOMPARE(taken, (QStringList {"in:Odo", "in:Ilse"}));
    // Odo came from the west, Ilse from nowhere noted: the right edge.
    QVERIFY(near(f.state().peerAnimatedPositions.value("p1").target(), {-0.08, 0.7}));
    // With no arrival note a peer enters from the right edge at x 1.08, facing west.
    QVERIFY(near(f.state().peerAnimatedPositions.value("p2").target(), {1.08, 0.7}));
    QCOMPARE(f.state().peerTravelFacing.value("p1"), Facing::east);
    QCOMPARE(f.state().peerTravelFacing.value("p2"), Facing::west);
    QCOMPARE(f.state().peerWalking.size(), 2);
    f.advance(20ms); // the walk starts; without choreography it lands at once
    QVERIFY(f.choreography.calls.contains("walkPeer:p1"));
    QVERIFY(f.state().peerWalking.isEmpty());

    // Ilse leaves northward from her slot (0.86, 0.7).
    f.world().otherPlayers = {SceneWorld::pc("p1", "Odo")};
    // Dropping Ilse from the list makes the next tick ask for her departure direction.
    f.director.tick();
    QCOMPARE(taken.last(), "out:Ilse");
    QCOMPARE(f.state().departingPeers.size(), 1);
    const DepartingPeer& leaving = f.state().departingPeers.first();
    // Going north keeps her x of 0.86 and sets y to -0.15, above the top; the walk starts from her
    // slot.
    QVERIFY(near(leaving.slot.target(), {0.86, -0.15}));
    QVERIFY(near(leaving.slot.at(f.nowMs()), {0.86, 0.7}));
    QCOMPARE(leaving.facing, Facing::west); // straight up from the right half
    // The departure lasts 280 ms: at 270 ms she is still listed, and 10 ms later she is gone.
    f.advance(270ms);
    QCOMPARE(f.state().departingPeers.size(), 1);
    f.advance(10ms);
    QVERIFY(f.state().departingPeers.isEmpty());
}


void TestScenePeers::peersTakeTheWorldsTravelNotes()
{
    DirectorFixture f;
    f.director.appear();
    f.world().applyMovementLine("Odo has arrived from the west.");
    f.world().applyMovementLine("Ilse has arrived from the north.");
    f.advance(5000ms); // Ilse's note is 5 s old by the look: gone
    f.world().applyMovementLine("Odo has arrived from the west.");
    f.world().otherPlayers = {SceneWorld::pc("p1", "Odo"), SceneWorld::pc("p2", "Ilse")};
    f.director.tick();
    // Odo's fresh note puts him at the west edge. Ilse's note has expired, so she enters from the
    // right edge.
    QVERIFY(near(f.state().peerAnimatedPositions.value("p1").target(), {-0.08, 0.7}));
    QVERIFY(near(f.state().peerAnimatedPositions.value("p2").target(), {1.08, 0.7}));
    // Reading an arrival removes it, so asking again for Odo finds nothing.
    QVERIFY(!f.world().takePeerArrival("Odo")); // taken out of the log

    f.advance(1000ms);
    f.world().applyMovementLine("Odo leaves south.");
    f.world().otherPlayers = {SceneWorld::pc("p2", "Ilse")};
    f.director.tick();
    QCOMPARE(f.state().departingPeers.size(), 1);
    // Odo leaves south from his slot, keeping x 0.52 and going to y 1.15, below the bottom.
    QVERIFY(near(f.state().departingPeers.first().slot.target(), {0.52, 1.15}));
    QVERIFY(!f.world().takePeerDeparture("Odo"));
}


void TestScenePeers::peersBeyondSixAreNotShown()
{
    DirectorFixture f;
    f.director.appear();
    QList<ScenePC> players;
    for (int i = 1; i <= 7; ++i)
        players << SceneWorld::pc(QStringLiteral("p%1").arg(i), QStringLiteral("P%1").arg(i));
    f.world().otherPlayers = players;
    f.director.tick();
    // Of seven peers only six are shown. The seventh gets no walk and is not recorded as known.
    QCOMPARE(f.state().displayedPeers.size(), 6);
    QVERIFY(!f.state().peerWalking.contains("p7"));
    QVERIFY(f.state().peerWalking.contains("p6"));
    QVERIFY(!f.state().lastKnownPeers.contains("p7"));
}


void TestScenePeers::peerReturningWithinFourSecondsDoesNotWalkIn()
{
    DirectorFixture f;
    f.world().otherPlayers = {SceneWorld::pc("p1", "Odo")};
    f.director.appear();
    f.director.tick();
    f.world().otherPlayers = {};
    f.director.tick();
    QCOMPARE(f.state().departingPeers.size(), 1); // walks out
    // 3000 ms is inside the four-second window, so the return below is not treated as a new
    // arrival.
    f.advance(3000ms);
    f.world().otherPlayers = {SceneWorld::pc("p1", "Odo")};
    f.director.tick();
    QVERIFY(f.state().peerWalking.isEmpty()); // but is back without walking in
    QCOMPARE(f.state().displayedPeers.size(), 1);
}


void TestScenePeers::reducedMotionPeersAppearAndVanish()
{
    DirectorFixture f;
    f.director.setReduceMotion(true);
    f.director.appear();
    f.world().otherPlayers = {SceneWorld::pc("p1", "Odo")};
    f.director.tick();
    // With reduced motion the peer is shown at once, without a walk.
    QVERIFY(f.state().peerWalking.isEmpty());
    QCOMPARE(f.state().displayedPeers.size(), 1);
    f.world().otherPlayers = {};
    f.director.tick();
    // Leaving is just as immediate: no departing entry is kept.
    QVERIFY(f.state().departingPeers.isEmpty());
    QVERIFY(f.state().displayedPeers.isEmpty());
}


QTEST_MAIN(TestScenePeers)
#include "TestScenePeers.moc"

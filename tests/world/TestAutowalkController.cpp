/*
 * Exercises the autowalk controller on the shipped sample zones, driven entirely by a fake
 * scheduler. A Walker stands the player in a start room and attaches the controller to the world
 * with a move callback that records each direction sent. It also subscribes to status changes,
 * turning each one into a line of text. Each test starts a walk, recall or cancel, then answers
 * the moves by announcing room arrivals. It advances fake time to reach the 3-second step watchdog
 * and the 3-second linger of a result before the status returns to idle.
 */
#include "world/AutowalkController.h"

#include "SampleWorld.h"

#include <QTest>

using namespace std::chrono_literals;
using Status = AutowalkController::Status;
using Reason = AutowalkController::AbortReason;
using Kind = AutowalkController::AbortReason::Kind;

namespace {

// Gives each status kind a one-line text, so a whole walk can be checked as a list of strings; a
// failure reuses the reason's own message, which abortTexts pins row by row.
QString describe(const Status& status)
{
    switch (status.kind) {
    case Status::Kind::awaitingSwimConfirm: return "swim? " + status.destinationTitle;
    // For example, a walk to Mirefen Shore with three steps left reads "walking Mirefen Shore 3".
    case Status::Kind::walking: return QStringLiteral("walking %1 %2").arg(status.destinationTitle).arg(status.stepsRemaining);
    case Status::Kind::arrived: return "arrived " + status.destinationTitle;
    case Status::Kind::failed: return "failed: " + status.reason.message();
    case Status::Kind::idle: return "idle";
    }
    return {};
}

// A controller on the sample world that records the moves it sends and every status it
// publishes (repeats of one status in a row counted once).
struct Walker {
    // Members initialise in declaration order, so the sample world and its scheduler exist before
    // the controller is built on that scheduler.
    SampleWorld sample;
    AutowalkController autowalk {sample.scheduler};
    QObject context;
    QList<Direction> moves;
    QStringList statuses;

    // Stands in the start room before attaching, so the controller sees a current room without any
    // arrival being announced; passing zones {"none"} matches no shipped zone and leaves the world
    // empty.
    explicit Walker(const QString& start, const QStringList& zones = {})
        : sample(zones)
    {
        sample.standIn(start);
        autowalk.attach(&sample.world, [this](Direction direction) { moves << direction; });
        autowalk.observeStatus(&context, [this](const Status& status) {
            const QString line = describe(status);
            // Drops a line equal to the previous one, so a status published twice in a row is
            // counted once.
            if (statuses.isEmpty() || statuses.last() != line)
                statuses << line;
        });
    }

    // The current status as text, for checks that don't depend on the published history.
    QString now() const { return describe(autowalk.status()); }
    // Moves fake time forward, which fires any watchdog or linger timer that falls due in that
    // span.
    void advance(std::chrono::milliseconds by) { sample.scheduler.advance(by); }
};

} // namespace

// Each slot builds its own Walker or SampleWorld, so no state carries over between tests.
class TestAutowalkController final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void abortTexts_data();
    void abortTexts();
    void threeStepWalk();
    void walkToTheCurrentRoom();
    void reannouncedRoomKeepsWalking();
    void otherRoomInterrupts();
    void watchdogBlocks();
    void watchdogInTheWater();
    void interruptedInWaterWithoutAWayOut();
    void swimQuestion();
    void swimQuestionDeclined();
    void combatWhileAsking();
    void refusals_data();
    void refusals();
    void recall();
    void recallNeedsSwimming();
    void recallWithoutTemple();
    void combatStopsAWalkOnce();
    void newZonesRebuildTheGraph();
    void cancelling();
    void walkReplacesAWalk();
    void missingMoveCallbackEndsInTheWatchdog();
    void moveAnsweredInsideTheCallback();
};

// Pairs each abort reason with its user-facing message; only a water stranding carries a
// direction, and that direction appears in the text.
void TestAutowalkController::abortTexts_data()
{
    QTest::addColumn<Reason>("reason");
    QTest::addColumn<QString>("text");
    // The direction given here is spelled out in the message, for example north.
    QTest::addRow("stranded with a bank") << Reason::strandedInWater(Direction::north)
                                          << QString::fromUtf8("Stopped in the water — swim north to reach land");
    QTest::addRow("stranded without a bank") << Reason::strandedInWater(std::nullopt)
                                             << QString::fromUtf8("Stopped in the water — use the Swim chips to reach land");
    QTest::addRow("no route") << Reason::of(Kind::noRoute) << "No known route there";
    QTest::addRow("unknown location") << Reason::of(Kind::unknownLocation) << "Can't tell where you are";
    QTest::addRow("blocked") << Reason::of(Kind::blocked) << "Path blocked";
    QTest::addRow("combat") << Reason::of(Kind::combat) << QString::fromUtf8("Stopped — you're in combat");
    QTest::addRow("interrupted") << Reason::of(Kind::interrupted) << "Route interrupted";
    QTest::addRow("manual input") << Reason::of(Kind::manualInput) << "Autowalk cancelled";
    QTest::addRow("water blocked") << Reason::of(Kind::waterBlocked)
                                   << QString::fromUtf8("No safe route — the river is in the way");
}

void TestAutowalkController::abortTexts()
{
    QFETCH(Reason, reason);
    QFETCH(QString, text);
    QCOMPARE(reason.message(), text);
}

// Square → market → east lane → the Mirefen shore.
void TestAutowalkController::threeStepWalk()
{
    // Three steps from the square; the first move east goes out at once inside walk(), and each
    // later move goes out only on the arrival that answers the previous one.
    Walker w("square@oskvale");
    w.autowalk.walk("shore@mirefen");
    QCOMPARE(w.moves, QList<Direction> {Direction::east});
    w.sample.arrive("market@oskvale");
    w.sample.arrive("east_lane@oskvale");
    QCOMPARE(w.moves, (QList<Direction> {Direction::east, Direction::east, Direction::east}));
    w.sample.arrive("shore@mirefen");
    QCOMPARE(w.now(), "arrived Mirefen Shore");
    // 2999ms then 1ms shows the arrived result lingers exactly 3s before the status turns idle.
    w.advance(2999ms);
    QCOMPARE(w.now(), "arrived Mirefen Shore");
    w.advance(1ms);
    QCOMPARE(w.statuses, QStringList({"walking Mirefen Shore 3", "walking Mirefen Shore 2", "walking Mirefen Shore 1",
                                      "arrived Mirefen Shore", "idle"}));
    // No timer is left behind once the walk has finished and the status has gone idle.
    QCOMPARE(w.sample.scheduler.pendingCount(), 0);
}

void TestAutowalkController::walkToTheCurrentRoom()
{
    Walker w("square@oskvale");
    // A walk to the current room is reported as arrived at once and sends no move.
    w.autowalk.walk("square@oskvale");
    QCOMPARE(w.now(), "arrived Oskvale Village Square");
    QVERIFY(w.moves.isEmpty());
    w.advance(3s);
    QCOMPARE(w.now(), "idle");
}

void TestAutowalkController::reannouncedRoomKeepsWalking()
{
    Walker w("square@oskvale");
    w.autowalk.walk("shore@mirefen");
    // Re-announcing the start room does not count as leaving the route, so the step count stays at
    // 3.
    w.sample.arrive("square@oskvale"); // a look before the first step is answered
    QCOMPARE(w.now(), "walking Mirefen Shore 3");
    w.sample.arrive("market@oskvale");
    // A second announcement of the same room doesn't consume another step.
    w.sample.arrive("market@oskvale");
    QCOMPARE(w.now(), "walking Mirefen Shore 2");
    // The re-announcement left the watchdog running.
    w.advance(3s);
    QCOMPARE(w.now(), "failed: Path blocked");
}

void TestAutowalkController::otherRoomInterrupts()
{
    Walker w("square@oskvale");
    w.autowalk.walk("shore@mirefen");
    // An arrival off the route fails the walk at once; only the first move east had been sent.
    w.sample.arrive("inn@oskvale");
    QCOMPARE(w.now(), "failed: Route interrupted");
    QCOMPARE(w.moves.size(), 1);
    // Later arrivals change nothing; the result lingers, then clears.
    w.sample.arrive("market@oskvale");
    QCOMPARE(w.now(), "failed: Route interrupted");
    w.advance(3s);
    QCOMPARE(w.now(), "idle");
}

void TestAutowalkController::watchdogBlocks()
{
    Walker w("square@oskvale");
    w.autowalk.walk("shore@mirefen");
    // After the market arrival the next move waits on a fresh watchdog; 3s with no arrival turns
    // it into a blocked failure.
    w.sample.arrive("market@oskvale");
    w.advance(2999ms);
    QCOMPARE(w.now(), "walking Mirefen Shore 2");
    w.advance(1ms);
    QCOMPARE(w.now(), "failed: Path blocked");
    w.advance(3s);
    QCOMPARE(w.now(), "idle");
}

// Swimming east across the mere, the walk stalls in the shallows: land is one stroke
// east (Heron Island comes before the shore in direction order).
void TestAutowalkController::watchdogInTheWater()
{
    Walker w("shore@mirefen");
    // With true the walk starts at once, while the same goal without it (swimQuestionDeclined)
    // first asks about swimming.
    w.autowalk.walk("far_bank@mirefen", true);
    QCOMPARE(w.now(), "walking The Far Bank 4");
    w.sample.arrive("shallows@mirefen");
    w.advance(3s);
    QCOMPARE(w.now(), QString::fromUtf8("failed: Stopped in the water — swim east to reach land"));
    // The stranding reason carries east as the stroke back to land.
    QCOMPARE(w.autowalk.status().reason, Reason::strandedInWater(Direction::east));
}

// A pool whose only way on is a current: no stroke leads safely to land.
void TestAutowalkController::interruptedInWaterWithoutAWayOut()
{
    // Loads no shipped zone, so the world holds only the trap zone loaded below; loadZone returns
    // nullopt on success.
    Walker w("bank@trap", {"none"});
    QCOMPARE(w.sample.world.loadZone(QStringLiteral("%zone trap\n"
                                                   "%rooms\n"
                                                   "bank\ntitle \"Bank\"\nnorth to field;\neast to pool;\nend\n"
                                                   "field\ntitle \"Field\"\nsouth to bank;\nend\n"
                                                   "pool\ntitle \"Pool\"\nmovement SECT_WATER_SWIM\neast to race;\nend\n"
                                                   "race\ntitle \"Race\"\nmovement SECT_WATER_SWIM\n"
                                                   "dilcopy watercurrent@trap(\"south\", 3);\nwest to bank;\nend\n"
                                                   "%end\n")),
             std::nullopt);
    // Standing in the room again is needed because the constructor's standIn ran before the trap
    // zone existed, when the key matched no room.
    w.sample.standIn("bank@trap");
    w.autowalk.walk("field@trap");
    QCOMPARE(w.now(), "walking Field 1");
    // Arriving in the pool instead of the field strands the walk in water; the pool's only exit
    // leads into a current, so no direction is offered.
    w.sample.arrive("pool@trap");
    QCOMPARE(w.autowalk.status().reason, Reason::strandedInWater(std::nullopt));
    QCOMPARE(w.now(), QString::fromUtf8("failed: Stopped in the water — use the Swim chips to reach land"));
}

void TestAutowalkController::swimQuestion()
{
    Walker w("shore@mirefen");
    // The goal needs swimming, so the controller asks first and sends no move.
    w.autowalk.walk("shallows@mirefen");
    QCOMPARE(w.now(), "swim? The Reedy Shallows");
    QVERIFY(w.moves.isEmpty());
    // The question stays until it is answered.
    w.advance(60s);
    QCOMPARE(w.now(), "swim? The Reedy Shallows");
    // Confirming starts the walk and sends the first move east immediately.
    w.autowalk.confirmSwim();
    QCOMPARE(w.now(), "walking The Reedy Shallows 1");
    QCOMPARE(w.moves, QList<Direction> {Direction::east});
    w.sample.arrive("shallows@mirefen");
    QCOMPARE(w.now(), "arrived The Reedy Shallows");
    // Confirming again without a question does nothing.
    w.autowalk.confirmSwim();
    QCOMPARE(w.moves.size(), 1);
}

void TestAutowalkController::swimQuestionDeclined()
{
    Walker w("shore@mirefen");
    w.autowalk.walk("far_bank@mirefen");
    QCOMPARE(w.now(), "swim? The Far Bank");
    // Declining goes straight to idle with no failure in between; a later confirm finds no
    // question and does nothing.
    w.autowalk.declineSwim();
    QCOMPARE(w.statuses, QStringList({"swim? The Far Bank", "idle"}));
    w.autowalk.confirmSwim();
    QCOMPARE(w.now(), "idle");
    QVERIFY(w.moves.isEmpty());
}

void TestAutowalkController::combatWhileAsking()
{
    Walker w("shore@mirefen");
    w.autowalk.walk("shallows@mirefen");
    // Combat starting while the swim question is open fails the walk.
    w.sample.setCombat(true);
    QCOMPARE(w.now(), QString::fromUtf8("failed: Stopped — you're in combat"));
    // The question is gone with it.
    w.autowalk.confirmSwim();
    QVERIFY(w.moves.isEmpty());
}

void TestAutowalkController::refusals_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("goal");
    QTest::addColumn<QString>("status");
    // Goals that are a current or underwater are refused before any move is sent.
    QTest::addRow("goal is a current") << "shore@mirefen" << "millrace@mirefen"
                                       << QString::fromUtf8("failed: No safe route — the river is in the way");
    QTest::addRow("goal is underwater") << "shore@mirefen" << "beneath@mirefen"
                                        << QString::fromUtf8("failed: No safe route — the river is in the way");
    QTest::addRow("nothing leads there") << "square@oskvale" << "sluice@mirefen" << "failed: No known route there";
    QTest::addRow("goal missing from the graph") << "square@oskvale" << "ledge@highpass"
                                                 << "failed: No known route there";
    // This start is a plain title, not a room key, so standIn leaves no current room and the walk
    // cannot begin.
    QTest::addRow("current room missing from the graph") << "A Strange Place" << "square@oskvale"
                                                         << "failed: Can't tell where you are";
}

// Every refusal sends no move, yet still lingers 3s before returning to idle.
void TestAutowalkController::refusals()
{
    QFETCH(QString, start);
    QFETCH(QString, goal);
    QFETCH(QString, status);
    Walker w(start);
    w.autowalk.walk(goal);
    QCOMPARE(w.now(), status);
    QVERIFY(w.moves.isEmpty());
    w.advance(3s);
    QCOMPARE(w.now(), "idle");
}

void TestAutowalkController::recall()
{
    // Recall walks to Temple of the Dawn, four steps from main street, and the first step south is
    // sent at once.
    Walker w("main_street@karnhold");
    w.autowalk.recall();
    QCOMPARE(w.now(), "walking Temple of the Dawn 4");
    QCOMPARE(w.moves, QList<Direction> {Direction::south});
}

void TestAutowalkController::recallNeedsSwimming()
{
    // A recall whose route crosses water asks about swimming like any other walk, then sends west
    // on confirmation.
    Walker w("far_bank@mirefen");
    w.autowalk.recall();
    QCOMPARE(w.now(), "swim? Temple of the Dawn");
    w.autowalk.confirmSwim();
    QCOMPARE(w.moves, QList<Direction> {Direction::west});
    QVERIFY(w.now().startsWith("walking Temple of the Dawn"));
}

void TestAutowalkController::recallWithoutTemple()
{
    // With only fen_lake loaded the temple is unknown, so there is no route; with no zones at all
    // the current room itself is unknown.
    Walker w("shore@mirefen", {"fen_lake"});
    w.autowalk.recall();
    QCOMPARE(w.now(), "failed: No known route there");

    Walker empty("square@oskvale", {"none"});
    empty.autowalk.recall();
    QCOMPARE(empty.now(), "failed: Can't tell where you are");
}

void TestAutowalkController::combatStopsAWalkOnce()
{
    Walker w("square@oskvale");
    // Combat already under way refuses the walk outright.
    w.sample.setCombat(true);
    w.autowalk.walk("shore@mirefen");
    QCOMPARE(w.now(), QString::fromUtf8("failed: Stopped — you're in combat"));

    w.sample.setCombat(false);
    w.advance(3s);
    // The second walk is stopped by combat once; the repeated setCombat(true) adds no further
    // combat status, so two combat lines appear in total.
    w.autowalk.walk("shore@mirefen");
    w.sample.setCombat(true);
    w.sample.setCombat(true);
    QCOMPARE(w.statuses.filter("combat").size(), 2);
    w.advance(3s);
    // Once the result has lingered out, combat starting while idle leaves the status idle.
    w.sample.setCombat(false);
    w.sample.setCombat(true);
    QCOMPARE(w.now(), "idle");
}

void TestAutowalkController::newZonesRebuildTheGraph()
{
    // With only oskvale loaded the shore is unreachable; loading fen_lake afterwards lets the same
    // walk find its three steps.
    Walker w("square@oskvale", {"oskvale"});
    w.autowalk.walk("shore@mirefen");
    QCOMPARE(w.now(), "failed: No known route there");
    w.sample.load("fen_lake");
    w.autowalk.walk("shore@mirefen");
    QCOMPARE(w.now(), "walking Mirefen Shore 3");
}

void TestAutowalkController::cancelling()
{
    Walker w("square@oskvale");
    // Cancelling while idle publishes nothing and the status stays idle.
    w.autowalk.cancel(Reason::of(Kind::manualInput));
    QCOMPARE(w.now(), "idle");
    w.autowalk.walk("shore@mirefen");
    // Cancelling mid-walk shows the reason, drops that step's watchdog and starts the usual 3s
    // linger.
    w.autowalk.cancel(Reason::of(Kind::manualInput));
    QCOMPARE(w.now(), "failed: Autowalk cancelled");
    // The cancelled step's watchdog is gone with it.
    w.advance(2999ms);
    QCOMPARE(w.now(), "failed: Autowalk cancelled");
    w.advance(1ms);
    QCOMPARE(w.now(), "idle");

    // Cancelling during the swim question goes straight to idle without a failed status.
    Walker asking("shore@mirefen");
    asking.autowalk.walk("shallows@mirefen");
    asking.autowalk.cancel(Reason::of(Kind::manualInput));
    QCOMPARE(asking.statuses, QStringList({"swim? The Reedy Shallows", "idle"}));
}

// A new walk while walking replaces the route; the old result's linger never ends it.
void TestAutowalkController::walkReplacesAWalk()
{
    // From the market, the new walk to the square is one step west and replaces the route to the
    // shore.
    Walker w("square@oskvale");
    w.autowalk.walk("shore@mirefen");
    w.sample.arrive("market@oskvale");
    w.autowalk.walk("square@oskvale");
    QCOMPARE(w.now(), "walking Oskvale Village Square 1");
    QCOMPARE(w.moves.last(), Direction::west);
    // Two seconds pass inside the replacement walk's 3s watchdog, so the walk has not failed when
    // the square is announced.
    w.advance(2s);
    w.sample.arrive("square@oskvale");
    QCOMPARE(w.now(), "arrived Oskvale Village Square");
    w.autowalk.walk("inn@oskvale");
    w.advance(2s);
    QCOMPARE(w.now(), "walking The Drowsy Otter Inn 1");
}

void TestAutowalkController::missingMoveCallbackEndsInTheWatchdog()
{
    SampleWorld sample;
    sample.standIn("square@oskvale");
    AutowalkController autowalk(sample.scheduler);
    // With no move callback the walk still reports one step, but nothing is sent, so the watchdog
    // ends it as blocked.
    autowalk.attach(&sample.world, nullptr);
    autowalk.walk("market@oskvale");
    QCOMPARE(autowalk.status(), Status::walking("Oskvale Market", 1));
    sample.scheduler.advance(3s);
    QCOMPARE(autowalk.status(), Status::failed(Reason::of(Kind::blocked)));

    // A controller never attached to a world cannot tell where the player is.
    AutowalkController detached(sample.scheduler);
    detached.walk("market@oskvale");
    QCOMPARE(detached.status(), Status::failed(Reason::of(Kind::unknownLocation)));
}

// A move callback that answers at once (arrival inside the send) must not leave a
// stale watchdog in place of the next step's.
void TestAutowalkController::moveAnsweredInsideTheCallback()
{
    SampleWorld sample;
    sample.standIn("square@oskvale");
    AutowalkController autowalk(sample.scheduler);
    int sent = 0;
    // The first send announces the market arrival before walk() returns; later sends are left
    // unanswered.
    autowalk.attach(&sample.world, [&](Direction) {
        if (++sent == 1)
            sample.arrive("market@oskvale");
    });
    autowalk.walk("shore@mirefen");
    // The nested arrival has already consumed the first step, leaving 2 when walk() returns.
    QCOMPARE(autowalk.status(), Status::walking("Mirefen Shore", 2));
    sample.scheduler.advance(3s);
    // The failure comes exactly 3s later, from the watchdog of the step that is still waiting.
    QCOMPARE(autowalk.status(), Status::failed(Reason::of(Kind::blocked)));
}

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TestAutowalkController)
#include "TestAutowalkController.moc"

/*
 * Tests for CommandProcessor route each command through a Pipeline fixture. The fixture joins a
 * recording transport, a sample world, an autowalk controller and a help router so that every side
 * effect lands, in order, in one shared log. Table-driven rows then compare that log line by line.
 * Other tests cover trimming and refusal of multi-line input, travel sequence numbers, the room
 * that send returns, move adding swim, exit listing, collaborators that are null or deleted, and
 * callbacks outliving their processor. Most tests call startWalking first, so whether a line
 * cancels the walk shows in both the log and the final status.
 */
#include "world/CommandProcessor.h"

#include "SampleWorld.h"
#include "connection/AuthTransport.h"
#include "support/LogCapture.h"
#include "world/HelpIntentRouter.h"

#include <QTest>

using namespace std::chrono_literals;
using Status = AutowalkController::Status;

namespace {

// The connection's send, written into the shared log.
class RecordingTransport final : public AuthTransport {
public:
    // Only a reference to the log is kept, so the log must outlive the transport; Pipeline
    // declares log before transport for that reason.
    explicit RecordingTransport(QStringList& log)
        : m_log(log)
    {
    }
    // Always reporting connected with no-op connect and disconnect means the processor never holds
    // a line back, and send is the only call that leaves a trace.
    bool isConnected() const override { return true; }
    void connect() override { }
    void disconnect(bool) override { }
    void send(const QString& text) override { m_log << "send " + text; }

private:
    QStringList& m_log;
};

// Renders an empty optional as "none" so the observer lines for cleared travel fields stay
// comparable strings.
QString directionWord(const std::optional<Direction>& direction)
{
    return direction ? direction->fullName() : QStringLiteral("none");
}

// Everything a command can touch, each writing one line into one log in the order it
// happens: the walk's status, the sent line, the reply hooks, the help intent and the
// travel fields.
struct Pipeline {
    // Members are built in declaration order, so sample and log exist before transport, autowalk
    // and processor take pointers or references to them.
    SampleWorld sample;
    QStringList log;
    // Owner object that every observer below is registered against.
    QObject context;
    RecordingTransport transport {log};
    AutowalkController autowalk {sample.scheduler};
    HelpIntentRouter router;
    CommandProcessor processor {&transport, &sample.world, &autowalk};

    // Defaults to the square, from which the rows' moves such as east to the market are resolved.
    explicit Pipeline(const QString& start = QStringLiteral("square@oskvale"))
    {
        sample.standIn(start);
        processor.setHelpRouter(&router);
        // Every reply hook is replaced by a lambda that writes a tagged line, so the rows show
        // which hooks ran, with what argument and in what order.
        CommandReplyArming arming;
        arming.invalidateInventoryIfNeeded = [this](const QString& command) { log << "inventory? " + command; };
        arming.invalidateScoreIfNeeded = [this](const QString& command) { log << "score? " + command; };
        arming.armInfoEcho = [this](InfoSurface surface) {
            log << QStringLiteral("echo %1").arg(surface == InfoSurface::score ? "score" : "quests");
        };
        arming.beginReading = [this](const QString& target, bool continues) {
            log << QStringLiteral("read [%1] %2").arg(target, continues ? "continued" : "new");
        };
        arming.beginExamine = [this](const QString& keyword) { log << "examine [" + keyword + "]"; };
        arming.beginFinger = [this](const QString& name) { log << "finger [" + name + "]"; };
        processor.setReplyArming(arming);

        // The walk's steps go out through this processor, so they reach the transport as
        // autowalk-origin commands, and their travel fields are logged like any other send.
        autowalk.attach(&sample.world, processor.autowalkMoveCallback());
        // Only failed statuses are logged, which is why a player's line produces "walk Autowalk
        // cancelled" while walking and idle changes stay silent.
        autowalk.observeStatus(&context, [this](const Status& status) {
            if (status.kind == Status::Kind::failed)
                log << "walk " + status.reason.message();
        });
        router.observePendingIntent(&context, [this](const std::optional<HelpUIIntent>& intent) {
            log << "help " + (intent ? helpUIIntentRawValue(*intent) : QStringLiteral("none"));
        });
        sample.world.lastTravelDirection.observe(&context, [this](const std::optional<Direction>& direction) {
            log << "travel direction " + directionWord(direction);
        });
        // An empty intent is logged with sequence 0, so a cleared intent shows as "none 0".
        sample.world.lastTravelIntent.observe(&context, [this](const std::optional<TravelIntent>& intent) {
            log << QStringLiteral("travel intent %1 %2")
                       .arg(directionWord(intent ? std::optional(intent->direction) : std::nullopt))
                       .arg(intent ? intent->seq : 0);
        });
    }

    // Starts a three-step walk (its first step is sent) and forgets what it logged.
    void startWalking()
    {
        // The walk's first step is sent here and takes travel sequence 1, which is why later moves
        // in the rows log sequence 2.
        autowalk.walk("shore@mirefen");
        QCOMPARE(autowalk.status().kind, Status::Kind::walking);
        // Clearing the log leaves each row comparing only what its own send produced.
        log.clear();
    }
};

} // namespace

// Registers CommandOrigin so it can be used as a QTest column type and with QFETCH.
Q_DECLARE_METATYPE(CommandOrigin)

class TestCommandProcessor final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void pipeline_data();
    void pipeline();
    void blankLineDoesNothing();
    void oneCommandIsOneLine_data();
    void oneCommandIsOneLine();
    void travelSteps();
    void destinationRoom();
    void moveSwimsWhereTheExitNeedsIt();
    void availableExits();
    void missingCollaborators();
    void callbacksDieWithTheProcessor();
    void walkThroughTheProcessor();
    void armsTheWorldModelByDefault();
};

// One row per kind of line: the whole log of one send, with a walk under way.
void TestCommandProcessor::pipeline_data()
{
    // The expected order is the walk's cancellation, then the sent line, then the inventory and
    // score hooks (which run for every sent line), then any specific arming, the help intent and
    // the travel fields.
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("continuesReading");
    QTest::addColumn<CommandOrigin>("origin");
    QTest::addColumn<QStringList>("expected");

    const auto player = CommandOrigin::player;
    // The padded "  look  " is sent as "look", which shows the line is trimmed before it goes out.
    QTest::addRow("look stops the walk, then is sent")
        << "  look  " << false << player
        << QStringList {"walk Autowalk cancelled", "send look", "inventory? look", "score? look"};
    // The same score line from the player also posts the help intent, while the automatic quests
    // refresh below gets only the echo.
    QTest::addRow("score from the player: echo, then the panel")
        << "Score" << false << player
        << QStringList {"walk Autowalk cancelled", "send Score", "inventory? Score", "score? Score", "echo score",
                        "help score"};
    QTest::addRow("quests from the quest log's refresh: echo only")
        << "quests" << false << CommandOrigin::automatic
        << QStringList {"send quests", "inventory? quests", "score? quests", "echo quests"};
    // Only the bare verb arms the echo; any argument leaves just the two invalidation hooks.
    QTest::addRow("score with arguments arms nothing")
        << "score brief" << false << player
        << QStringList {"walk Autowalk cancelled", "send score brief", "inventory? score brief", "score? score brief"};
    QTest::addRow("read from the reading sheet")
        << "READ Sign" << true << player
        << QStringList {"walk Autowalk cancelled", "send READ Sign", "inventory? READ Sign", "score? READ Sign",
                        "read [Sign] continued"};
    // A bare message number is not a reading target, so no read line is logged.
    QTest::addRow("read a message number")
        << "read 3" << false << CommandOrigin::automatic << QStringList {"send read 3", "inventory? read 3", "score? read 3"};
    // The sent text keeps its inner double blank; only the examine keyword is trimmed to "old
    // chest".
    QTest::addRow("examine")
        << "examine  old chest " << false << CommandOrigin::automatic
        << QStringList {"send examine  old chest", "inventory? examine  old chest", "score? examine  old chest",
                        "examine [old chest]"};
    QTest::addRow("finger")
        << "finger Ann Lee" << false << CommandOrigin::automatic
        << QStringList {"send finger Ann Lee", "inventory? finger Ann Lee", "score? finger Ann Lee", "finger [Ann]"};
    // An autowalk-origin step leaves the walk running, and it is counted as travel with sequence
    // 2, after the walk's own first step.
    QTest::addRow("the walk's own step: travel, no cancel")
        << "north" << false << CommandOrigin::autowalk
        << QStringList {"send north", "inventory? north", "score? north", "travel direction north",
                        "travel intent north 2"};
    // The line goes out exactly as typed, yet it is still parsed as a move north.
    QTest::addRow("swim from the player")
        << "SWIM  n" << false << player
        << QStringList {"walk Autowalk cancelled", "send SWIM  n", "inventory? SWIM  n", "score? SWIM  n",
                        "travel direction north", "travel intent north 2"};
    QTest::addRow("another verb before a direction is no move")
        << "go north" << false << CommandOrigin::autowalk << QStringList {"send go north", "inventory? go north", "score? go north"};
}

// The final check ties cancellation to origin: only player lines leave the walk failed, and
// automatic or autowalk lines keep it walking.
void TestCommandProcessor::pipeline()
{
    QFETCH(QString, line);
    QFETCH(bool, continuesReading);
    QFETCH(CommandOrigin, origin);
    QFETCH(QStringList, expected);

    Pipeline p;
    p.startWalking();
    p.processor.send(line, continuesReading, origin);
    QCOMPARE(p.log, expected);
    QCOMPARE(p.autowalk.status().kind,
             origin == CommandOrigin::player ? Status::Kind::failed : Status::Kind::walking);
}

// Whitespace-only and null lines both return no room, write nothing to the log and leave the walk
// running.
void TestCommandProcessor::blankLineDoesNothing()
{
    Pipeline p;
    p.startWalking();
    QCOMPARE(p.processor.send(" \t\n  \r\n"), std::nullopt);
    QCOMPARE(p.processor.send(QString()), std::nullopt);
    QVERIFY(p.log.isEmpty());
    QCOMPARE(p.autowalk.status().kind, Status::Kind::walking);
}

void TestCommandProcessor::oneCommandIsOneLine_data()
{
    QTest::addColumn<QString>("line");
    // An empty expected text marks a row whose line must be refused.
    QTest::addColumn<QString>("sent"); // empty when refused
    QTest::addRow("line feed inside") << "say hi\nquit" << "";
    QTest::addRow("carriage return and line feed inside") << "say hi\r\nquit" << "";
    QTest::addRow("tab inside") << "say a\tb" << "";
    QTest::addRow("C1 inside") << QString("north") + QChar(0x85) + "south" << "";
    QTest::addRow("line separator inside") << QString("look") + QChar(0x2028) + "quit" << "";
    QTest::addRow("paragraph separator inside") << QString("look") + QChar(0x2029) + "quit" << "";
    // Line breaks and separators are only trimmed at the ends; the same characters inside the text
    // refuse the whole line.
    QTest::addRow("breaks only at the ends are trimmed") << "\r\n  look\n" << "look";
    QTest::addRow("separator at the end is trimmed") << QString("look") + QChar(0x2028) << "look";
}

// A refused line sends nothing, arms nothing, leaves the walk alone and logs one line
// without the text.
void TestCommandProcessor::oneCommandIsOneLine()
{
    QFETCH(QString, line);
    QFETCH(QString, sent);

    Pipeline p;
    p.startWalking();
    // Collects the log lines emitted while it is alive, so the refusal message can be counted and
    // searched.
    LogCapture logs;
    p.processor.send(line);
    if (!sent.isEmpty()) {
        QCOMPARE(p.log.mid(0, 2), QStringList({"walk Autowalk cancelled", "send " + sent}));
        QVERIFY(logs.lines().filter("[Cmd]").isEmpty());
        return;
    }
    QVERIFY(p.log.isEmpty());
    QCOMPARE(p.autowalk.status().kind, Status::Kind::walking);
    const QStringList cmdLines = logs.lines().filter("[Cmd]");
    QCOMPARE(cmdLines.size(), 1);
    QVERIFY(cmdLines.first().startsWith("[Cmd] "));
    // None of the words from any row may appear in the refusal message, so refused text never
    // reaches the log.
    for (const char* fragment : {"say", "hi", "quit", "look", "north"})
        QVERIFY2(!cmdLines.first().contains(fragment), qPrintable(cmdLines.first()));
}

// Only recognised moves advance the travel sequence. Traced: N→1, north→2, swim north→3, SWIM
// n→4, then go north and a bare swim stay at 4, exit→5, ne→6.
void TestCommandProcessor::travelSteps()
{
    Pipeline p;
    const QStringList moves {"N", "north", "swim north", "SWIM  n", "go north", "swim", "exit", "ne"};
    const QList<qint64> seqAfter {1, 2, 3, 4, 4, 4, 5, 6};
    for (qsizetype i = 0; i < moves.size(); ++i) {
        p.processor.send(moves[i], false, CommandOrigin::automatic);
        QCOMPARE(p.sample.world.travelSeq(), seqAfter[i]);
    }
    // The intent carries the last move's direction together with its sequence number, here
    // northeast with 6.
    QCOMPARE(p.sample.world.lastTravelIntent.get(), std::optional(TravelIntent {Direction::northeast, 6}));
    QCOMPARE(p.sample.world.lastTravelDirection.get(), std::optional<Direction>(Direction::northeast));
    QVERIFY(p.sample.world.armedTravel());
}

// Send returns the destination room only when the current zone-file room has an exit that way. The
// sequence still counts east, up and the final east, giving 3, while look does not count.
void TestCommandProcessor::destinationRoom()
{
    Pipeline p;
    const std::optional<Room> market = p.processor.send("east");
    QVERIFY(market);
    QCOMPARE(market->id, "market");
    // No exit that way, and no zone-file room at all.
    QCOMPARE(p.processor.send("up"), std::nullopt);
    QCOMPARE(p.processor.send("look"), std::nullopt);
    p.sample.standIn("Somewhere Else");
    QCOMPARE(p.processor.send("east"), std::nullopt);
    QCOMPARE(p.sample.world.travelSeq(), 3);
}

// The room changes here only through standIn, so the first two moves are both resolved from the
// shore's exits: east needs swimming, north does not.
void TestCommandProcessor::moveSwimsWhereTheExitNeedsIt()
{
    Pipeline p("shore@mirefen");
    p.processor.move(Direction::east, CommandOrigin::player);  // into the shallows
    p.processor.move(Direction::north, CommandOrigin::player); // onto the reed path
    // Typed text is sent unchanged even where the move would add swim, and all four commands count
    // as travel, giving 4.
    p.processor.send("east");                                  // typed as it is
    p.sample.standIn("shallows@mirefen");
    p.processor.move(Direction::west, CommandOrigin::player); // every way out of water swims
    QCOMPARE(p.log.filter(QRegularExpression("^send ")),
             QStringList({"send swim east", "send north", "send east", "send swim west"}));
    QCOMPARE(p.sample.world.travelSeq(), 4);
}

// A non-empty published exit list wins and keeps its own order. Only when it is empty do the
// zone-file room's exits apply, sorted in direction order.
void TestCommandProcessor::availableExits()
{
    Pipeline p;
    // The published list in its own order.
    p.sample.world.currentExits = QList<Direction> {Direction::west, Direction::north};
    QCOMPARE(p.processor.availableExits(), (QList<Direction> {Direction::west, Direction::north}));
    QVERIFY(p.processor.canMove(Direction::west));
    QVERIFY(!p.processor.canMove(Direction::east));

    // Empty list: the zone-file room's exits (up, north, east) in direction order.
    Room attic;
    attic.id = "attic";
    attic.zoneId = "z";
    for (Direction direction : {Direction::up, Direction::north, Direction::east})
        attic.exits.insert(direction, Exit {});
    p.sample.world.currentExits = QList<Direction>();
    p.sample.world.currentLocalRoom = attic;
    QCOMPARE(p.processor.availableExits(), (QList<Direction> {Direction::north, Direction::east, Direction::up}));

    p.sample.world.currentLocalRoom = std::nullopt;
    // With no published list and no local room, there are no exits and canMove is false.
    QVERIFY(p.processor.availableExits().isEmpty());
    QVERIFY(!p.processor.canMove(Direction::north));

    // A processor without a world returns an empty list rather than failing.
    CommandProcessor without(nullptr, nullptr, nullptr);
    QVERIFY(without.availableExits().isEmpty());
}

void TestCommandProcessor::missingCollaborators()
{
    // No connection: nothing is sent, but the hooks and the travel step still run.
    {
        Pipeline p;
        // Without a transport, send still returns the market room. Only the hook that was set
        // logs, and the travel sequence starts at 1 because this Pipeline never started a walk.
        CommandProcessor unconnected(nullptr, &p.sample.world, &p.autowalk);
        unconnected.setHelpRouter(&p.router);
        CommandReplyArming arming;
        arming.invalidateInventoryIfNeeded = [&p](const QString& command) { p.log << "inventory? " + command; };
        unconnected.setReplyArming(arming);
        QVERIFY(unconnected.send("east"));
        QCOMPARE(p.log, QStringList({"inventory? east", "travel direction east", "travel intent east 1"}));
    }
    // No world model: sent, no hooks, no travel, no room; the help intent still posts.
    {
        Pipeline p;
        // The world is deleted after the processor is built. After that, the echo hook set here
        // never fires, and move still sends a plain "north" but returns no room.
        auto* world = new WorldState(p.sample.scheduler, p.sample.settings.settings());
        CommandProcessor orphan(&p.transport, world, nullptr);
        orphan.setHelpRouter(&p.router);
        CommandReplyArming arming;
        arming.armInfoEcho = [&p](InfoSurface) { p.log << "echo"; };
        orphan.setReplyArming(arming);
        delete world;
        QCOMPARE(orphan.send("score"), std::nullopt);
        QCOMPARE(orphan.move(Direction::north, CommandOrigin::player), std::nullopt);
        QCOMPARE(p.log, QStringList({"send score", "help score", "send north"}));
    }
    // The autowalk controller gone: the player's line is still sent.
    {
        Pipeline p;
        // With its autowalk controller deleted, the processor logs no cancellation line and still
        // sends "look".
        auto* autowalk = new AutowalkController(p.sample.scheduler);
        CommandProcessor processor(&p.transport, nullptr, autowalk);
        delete autowalk;
        processor.send("look");
        QCOMPARE(p.log, QStringList({"send look"}));
    }
}

void TestCommandProcessor::callbacksDieWithTheProcessor()
{
    // The callbacks are taken before the processor is deleted; after the delete, both calls below
    // must send nothing.
    Pipeline p;
    auto* processor = new CommandProcessor(&p.transport, &p.sample.world, &p.autowalk);
    const AutowalkController::MoveCallback move = processor->autowalkMoveCallback();
    p.sample.world.setSendCommand(processor->playerSender());
    // The walk started here is driven by the Pipeline's own processor; only the later commands go
    // through this separate processor.
    p.startWalking();
    // A step through the autowalk callback is sent without cancelling the walk.
    move(Direction::east);
    QCOMPARE(p.autowalk.status().kind, Status::Kind::walking);
    // The world model's own commands count as the player's.
    p.sample.world.sendCommand()(QStringLiteral("look"));
    QCOMPARE(p.autowalk.status().kind, Status::Kind::failed);
    delete processor;
    move(Direction::west);
    p.sample.world.sendCommand()(QStringLiteral("look"));
    QCOMPARE(p.log.filter(QRegularExpression("^send ")), QStringList({"send east", "send look"}));
}

// The walk's steps go out through the processor as movement commands, and the player's
// typing stops it.
void TestCommandProcessor::walkThroughTheProcessor()
{
    Pipeline p("shore@mirefen");
    // Arriving in the shallows triggers the next step, so two "swim east" commands are sent and
    // the status shows three steps to the far bank.
    p.autowalk.walk("far_bank@mirefen", true);
    p.sample.arrive("shallows@mirefen");
    QCOMPARE(p.log.filter(QRegularExpression("^send ")), QStringList({"send swim east", "send swim east"}));
    QCOMPARE(p.autowalk.status(), Status::walking("The Far Bank", 3));
    p.processor.send("look");
    QCOMPARE(p.autowalk.status().reason.message(), "Autowalk cancelled");
    // A cancelled walk reports its reason until the scheduler moves three seconds on, and then
    // falls back to idle.
    p.sample.scheduler.advance(3s);
    QCOMPARE(p.autowalk.status(), Status::idle());
}

// No reply arming is set here, so read, examine and finger open their sessions on the world model
// directly; a null help router and a null autowalk controller are accepted.
void TestCommandProcessor::armsTheWorldModelByDefault()
{
    SampleWorld sample;
    sample.standIn(QStringLiteral("square@oskvale"));
    QStringList log;
    RecordingTransport transport {log};
    CommandProcessor processor {&transport, &sample.world, nullptr};
    processor.setHelpRouter(nullptr);

    processor.send(QStringLiteral("read sign"));
    QVERIFY(sample.world.readingSession->has_value());
    processor.send(QStringLiteral("examine fountain"));
    QVERIFY(sample.world.examineSession->has_value());
    processor.send(QStringLiteral("finger ann"));
    QVERIFY(sample.world.fingerSession->has_value());
    QCOMPARE(log, QStringList({"send read sign", "send examine fountain", "send finger ann"}));
}

// Runs the tests without a GUI application; the moc include is needed because the Q_OBJECT class
// is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestCommandProcessor)
#include "TestCommandProcessor.moc"

/*
 * Tests for RoomGraph, which turns loaded zones into a graph of rooms keyed "room@zone". It holds
 * titles, adjacency lists in a fixed direction order, and sets of temple, water, underwater and
 * forced-current rooms. It is tested together with the two route functions that read it. findRoute
 * searches outward to the nearest goal and skips avoided rooms. planRoute prefers a dry way and
 * swims only when no dry way exists. It refuses goals that are currents, lie underwater or lie
 * behind a current. A hand-built two-zone world gives exact cases, and the zone files found
 * through resources and ZoneLoader give end-to-end checks.
 */
#include "data/RoomGraph.h"

#include "core/Resources.h"
#include "data/ZoneLoader.h"

#include <QFileInfo>
#include <QTest>

namespace {

using D = Direction;

// The default city sector counts as dry land for the graph.
Room makeRoom(const QString& id, const QString& zone, const QString& title, SectorType sector = SectorType::city,
              const QSet<RoomFlag>& flags = {})
{
    Room room;
    room.id = id;
    room.zoneId = zone;
    room.title = title;
    room.sectorType = sector;
    room.flags = flags;
    return room;
}

// An exit without toZone leads into the room's own zone, as the edges rows show.
void link(Room& room, Direction direction, const QString& toRoom, const std::optional<QString>& toZone = std::nullopt)
{
    Exit exit;
    exit.direction = direction;
    exit.toRoom = toRoom;
    exit.toZone = toZone;
    room.exits.insert(direction, exit);
}

Zone makeZone(const QString& id, const QList<Room>& rooms)
{
    Zone zone;
    zone.id = id;
    for (const Room& room : rooms)
        zone.rooms.insert(room.id, room);
    return zone;
}

// Two small zones. Vale is dry land around a square (with a temple, a hall, a closed
// cellar and a lane into the fen); the fen holds a lake, a forced current and an
// underwater room, with dry land that only water reaches (the islet) and dry land
// behind the current (the isle).
QMap<QString, Zone> fixture()
{
    Room square = makeRoom("square", "vale", "Village Square");
    link(square, D::north, "temple");
    link(square, D::east, "lane");
    link(square, D::south, "shore");
    link(square, D::west, "hall");
    link(square, D::down, "cellar");
    // Sacred, with "TEMPLE" buried in a longer word in its title, so this is the only temple.
    Room temple = makeRoom("temple", "vale", "The old TEMPLEhall", SectorType::inside, { RoomFlag::sacred, RoomFlag::indoors });
    link(temple, D::south, "square");
    // Sacred, but the title lacks the word, so it is no temple.
    Room hall = makeRoom("hall", "vale", "Great Hall", SectorType::inside, { RoomFlag::sacred });
    link(hall, D::east, "square");
    // The title has the word, but the room is not sacred. It also has no exits and nothing leads
    // in.
    Room chapel = makeRoom("chapel", "vale", "Temple of Ash", SectorType::inside);
    // pcNoEnter closes the cellar: edges into it are dropped, but its own exit up remains.
    Room cellar = makeRoom("cellar", "vale", "Cellar", SectorType::inside, { RoomFlag::pcNoEnter });
    link(cellar, D::up, "square");
    Room lane = makeRoom("lane", "vale", "Lane");
    link(lane, D::west, "square");
    // The exit leads into a zone that is not loaded, so the edge is dropped.
    link(lane, D::east, "ghost", QString("nowhere"));
    // Vale has no room called missing, so this edge is dropped too.
    link(lane, D::north, "missing");
    link(lane, D::south, "bridge", QString("fen"));
    Room shore = makeRoom("shore", "vale", "Shore", SectorType::field);
    link(shore, D::north, "square");
    link(shore, D::south, "lake", QString("fen"));

    Room bridge = makeRoom("bridge", "fen", "Bridge", SectorType::field);
    link(bridge, D::north, "lane", QString("vale"));
    link(bridge, D::south, "far");
    Room far = makeRoom("far", "fen", "Far Bank", SectorType::field);
    link(far, D::north, "bridge");
    link(far, D::west, "lake");
    Room lake = makeRoom("lake", "fen", "Lake", SectorType::swim);
    link(lake, D::north, "shore", QString("vale"));
    link(lake, D::east, "far");
    link(lake, D::south, "mill");
    link(lake, D::west, "islet");
    link(lake, D::down, "deep");
    Room islet = makeRoom("islet", "fen", "Islet", SectorType::field);
    link(islet, D::east, "lake");
    Room deep = makeRoom("deep", "fen", "Deep", SectorType::underwater);
    link(deep, D::up, "lake");
    Room mill = makeRoom("mill", "fen", "Millrace", SectorType::swim);
    // The watercurrent program makes the millrace a forced current, and its swim sector makes it
    // water as well.
    mill.dilPrograms = QStringList { "watercurrent@fen" };
    link(mill, D::north, "lake");
    link(mill, D::east, "isle");
    Room isle = makeRoom("isle", "fen", "Isle", SectorType::field);
    link(isle, D::west, "mill");
    // The sail sector is not counted as water. The pond has no exits and nothing leads in.
    Room pond = makeRoom("pond", "fen", "Pond", SectorType::sail);
    Room loop = makeRoom("loop", "fen", "Loop");
    link(loop, D::north, "loop");
    return {
        { "vale", makeZone("vale", { square, temple, hall, chapel, cellar, lane, shore }) },
        { "fen", makeZone("fen", { bridge, far, lake, islet, deep, mill, isle, pond, loop }) },
    };
}

QSet<QString> keys(const QStringList& list)
{
    // Sets make the comparisons independent of order.
    return QSet<QString>(list.begin(), list.end());
}

QMap<QString, Zone> sampleWorld()
{
    QMap<QString, Zone> zones;
    // Files that cannot be read or fail to parse are skipped, and zones are filed under their
    // parsed id.
    for (const QString& path : resources::withExtension(QStringLiteral("zon"))) {
        const std::optional<QByteArray> bytes = resources::read(QFileInfo(path).completeBaseName(), QStringLiteral("zon"));
        if (!bytes)
            continue;
        const ZoneParseResult result = ZoneLoader::load(QString::fromUtf8(*bytes));
        if (const Zone* zone = std::get_if<Zone>(&result))
            zones.insert(zone->id, *zone);
    }
    return zones;
}

} // namespace

// Lets QList<Direction> serve as a QTest column type.
Q_DECLARE_METATYPE(QList<Direction>)

class TestRoomGraph final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void roomClasses()
    {
        const RoomGraph graph(fixture());
        // Sixteen rooms: seven in vale and nine in fen. Each gets an adjacency entry, the pond
        // with no exits included.
        QCOMPARE(graph.titles.size(), 16);
        QCOMPARE(graph.adjacency.size(), 16);
        QCOMPARE(graph.titles.value("temple@vale"), QStringLiteral("The old TEMPLEhall"));
        // Sacred with the word in any case, even inside a longer word; not sacred, or no word: no temple.
        QCOMPARE(graph.templeKeys, keys({ "temple@vale" }));
        QCOMPARE(graph.waterKeys, keys({ "lake@fen", "deep@fen", "mill@fen" }));
        QCOMPARE(graph.underwaterKeys, keys({ "deep@fen" }));
        QCOMPARE(graph.forcedCurrentKeys, keys({ "mill@fen" }));
    }

    void forcedCurrentPrograms_data()
    {
        QTest::addColumn<QStringList>("programs");
        QTest::addColumn<bool>("current");
        // Each name is split at @ with empty pieces dropped. The first piece must equal
        // watercurrent exactly, case included, and any program in the list can match.
        QTest::addRow("name alone") << QStringList { "watercurrent" } << true;
        QTest::addRow("name and zone") << QStringList { "watercurrent@fen" } << true;
        QTest::addRow("after another program") << QStringList { "guard@vale", "watercurrent@x" } << true;
        QTest::addRow("empty pieces dropped") << QStringList { "@watercurrent" } << true;
        QTest::addRow("capitalised") << QStringList { "Watercurrent" } << false;
        QTest::addRow("a letter added") << QStringList { "watercurrents@fen" } << false;
        QTest::addRow("zone only") << QStringList { "fen@watercurrent" } << false;
        QTest::addRow("at sign only") << QStringList { "@" } << false;
        QTest::addRow("empty") << QStringList { "" } << false;
    }

    void forcedCurrentPrograms()
    {
        QFETCH(QStringList, programs);
        QFETCH(bool, current);
        Room room = makeRoom("r", "z", "R");
        room.dilPrograms = programs;
        const RoomGraph graph(QMap<QString, Zone> { { "z", makeZone("z", { room }) } });
        QCOMPARE(graph.forcedCurrentKeys.contains("r@z"), current);
        // The room keeps its city sector, so a current alone does not make it water.
        QVERIFY(!graph.waterKeys.contains("r@z"));
    }

    void edges_data()
    {
        QTest::addColumn<QString>("room");
        QTest::addColumn<QList<RoomGraph::Edge>>("edges");
        // Targets without a zone get the room's own zone id. The edge down into the closed cellar
        // is dropped.
        QTest::addRow("closed room dropped, own zone by default")
            << "square@vale"
            << QList<RoomGraph::Edge> { { D::north, "temple@vale" }, { D::east, "lane@vale" }, { D::south, "shore@vale" }, { D::west, "hall@vale" } };
        // Edges come out in direction order, south before west, whatever order the exits were
        // added in.
        QTest::addRow("unloaded zone and missing room dropped, other zone kept")
            << "lane@vale" << QList<RoomGraph::Edge> { { D::south, "bridge@fen" }, { D::west, "square@vale" } };
        QTest::addRow("closed room keeps its own exits") << "cellar@vale" << QList<RoomGraph::Edge> { { D::up, "square@vale" } };
        QTest::addRow("exit to itself") << "loop@fen" << QList<RoomGraph::Edge> { { D::north, "loop@fen" } };
        // A room with no exits still has an entry, holding an empty list.
        QTest::addRow("no exits") << "pond@fen" << QList<RoomGraph::Edge> {};
    }

    void edges()
    {
        QFETCH(QString, room);
        QFETCH(QList<RoomGraph::Edge>, edges);
        const RoomGraph graph(fixture());
        QVERIFY(graph.adjacency.contains(room));
        QCOMPARE(graph.adjacency.value(room), edges);
    }

    void edgesFollowDirectionOrder()
    {
        Room hub = makeRoom("hub", "z", "Hub");
        for (const D d : { D::down, D::north, D::enter, D::east })
            link(hub, d, "hub");
        // The room key is the room's own zone id, not the key the zone is stored under.
        const RoomGraph graph(QMap<QString, Zone> { { "stored-as", makeZone("z", { hub }) } });
        QList<D> order;
        for (const RoomGraph::Edge& edge : graph.adjacency.value("hub@z"))
            order << edge.direction;
        // The order follows the fixed direction order, not the order the exits were added in.
        QCOMPARE(order, (QList<D> { D::north, D::east, D::down, D::enter }));
    }

    void emptyWorld()
    {
        const RoomGraph graph(QMap<QString, Zone> {});
        QVERIFY(graph.adjacency.isEmpty());
        QVERIFY(graph.titles.isEmpty() && graph.templeKeys.isEmpty() && graph.waterKeys.isEmpty());
        QVERIFY(graph.forcedCurrentKeys.isEmpty() && graph.underwaterKeys.isEmpty());
        QVERIFY(!::findRoute("a@b", { "a@b" }, graph.adjacency, {}));
        // Even a start that is its own goal fails when the graph has no entry for it.
        QCOMPARE(::planRoute("a@b", "a@b", graph.adjacency, {}, {}, {}), RouteOutcome::failed(true));
    }

    // Rooms in the avoid set are not entered, though the start itself is exempt. When the start is
    // a goal, the empty path comes back at once.
    void routeSearch_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QStringList>("goals");
        QTest::addColumn<QStringList>("avoid");
        QTest::addColumn<QString>("goal");
        QTest::addColumn<QList<Direction>>("path");
        QTest::addRow("neighbour") << "square@vale" << QStringList { "temple@vale" } << QStringList {} << "temple@vale"
                                   << QList<D> { D::north };
        // With the lake avoided, the way goes through square, lane and bridge to far.
        QTest::addRow("across zones") << "temple@vale" << QStringList { "far@fen" } << QStringList { "lake@fen" } << "far@fen"
                                      << QList<D> { D::south, D::east, D::south, D::south };
        QTest::addRow("start is a goal, even when avoided") << "lake@fen" << QStringList { "lake@fen", "far@fen" }
                                                             << QStringList { "lake@fen" } << "lake@fen" << QList<D> {};
        QTest::addRow("start may lie in the avoid set") << "lake@fen" << QStringList { "islet@fen" } << QStringList { "lake@fen" }
                                                         << "islet@fen" << QList<D> { D::west };
        // Hall (west) and lane (east) are both one step away. East comes first in direction order,
        // so lane wins.
        QTest::addRow("same distance: first direction wins") << "square@vale" << QStringList { "hall@vale", "lane@vale" }
                                                              << QStringList {} << "lane@vale" << QList<D> { D::east };
        // Both goals are two steps away. Lane is queued before shore because east precedes south,
        // so bridge is reached before lake.
        QTest::addRow("same distance: first queued room wins") << "square@vale" << QStringList { "lake@fen", "bridge@fen" }
                                                                << QStringList {} << "bridge@fen" << QList<D> { D::east, D::south };
        QTest::addRow("avoided goal") << "square@vale" << QStringList { "temple@vale" } << QStringList { "temple@vale" } << "" << QList<D> {};
        QTest::addRow("closed room is never entered") << "square@vale" << QStringList { "cellar@vale" } << QStringList {} << ""
                                                      << QList<D> {};
        // Starting inside a closed room is allowed, and its exit up leads out.
        QTest::addRow("walk out of a closed room") << "cellar@vale" << QStringList { "hall@vale" } << QStringList {} << "hall@vale"
                                                   << QList<D> { D::up, D::west };
        // Loop's only edge returns to itself, so the search runs out of rooms.
        QTest::addRow("loop to itself") << "loop@fen" << QStringList { "pond@fen" } << QStringList {} << "" << QList<D> {};
        // A start without an adjacency entry gives no route, even when it is its own goal.
        QTest::addRow("unknown start") << "nowhere@x" << QStringList { "nowhere@x" } << QStringList {} << "" << QList<D> {};
        QTest::addRow("no goals") << "square@vale" << QStringList {} << QStringList {} << "" << QList<D> {};
    }

    void routeSearch()
    {
        QFETCH(QString, start);
        QFETCH(QStringList, goals);
        QFETCH(QStringList, avoid);
        QFETCH(QString, goal);
        QFETCH(QList<Direction>, path);
        const RoomGraph graph(fixture());
        const std::optional<FoundRoute> route = ::findRoute(start, keys(goals), graph.adjacency, keys(avoid));
        QCOMPARE(route.has_value(), !goal.isEmpty());
        if (route)
            QCOMPARE(*route, (FoundRoute { goal, path }));
    }

    // found takes the moves, the goal and whether any room entered along the way is water.
    // failed(true) marks rooms that are unknown or that nothing leads to. failed(false) marks
    // goals that exist but are a current, underwater, or reachable only through a current.
    void routePlanning_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("goal");
        QTest::addColumn<RouteOutcome>("outcome");
        using R = RouteOutcome;
        QTest::addRow("dry") << "square@vale" << "temple@vale" << R::found({ D::north }, "temple@vale", false);
        QTest::addRow("into adjacent water") << "shore@vale" << "lake@fen" << R::found({ D::south }, "lake@fen", true);
        // Swimming shore, lake, far would take two steps, but a dry way of four exists and is
        // chosen instead.
        QTest::addRow("dry way preferred over a shorter swim") << "shore@vale" << "far@fen"
                                                                << R::found({ D::north, D::east, D::south, D::south }, "far@fen", false);
        // The islet is reachable only from the lake, so the swim is allowed.
        QTest::addRow("across the lake when no dry way") << "shore@vale" << "islet@fen"
                                                          << R::found({ D::south, D::west }, "islet@fen", true);
        QTest::addRow("goal is a current") << "shore@vale" << "mill@fen" << R::failed(false);
        QTest::addRow("goal is underwater") << "lake@fen" << "deep@fen" << R::failed(false);
        // The isle's only way in is through the millrace.
        QTest::addRow("only through a current") << "shore@vale" << "isle@fen" << R::failed(false);
        QTest::addRow("nothing leads there") << "square@vale" << "pond@fen" << R::failed(true);
        QTest::addRow("closed room") << "square@vale" << "cellar@vale" << R::failed(true);
        QTest::addRow("unknown goal") << "square@vale" << "ghost@nowhere" << R::failed(true);
        QTest::addRow("unknown start") << "ghost@nowhere" << "square@vale" << R::failed(true);
        // Already at the goal, the empty route is found even though the room is underwater.
        QTest::addRow("already there, underwater") << "deep@fen" << "deep@fen" << R::found({}, "deep@fen", false);
        // A current may be left: from the millrace the way runs through the lake to the far bank.
        QTest::addRow("leaving a current") << "mill@fen" << "far@fen" << R::found({ D::north, D::east }, "far@fen", true);
    }

    void routePlanning()
    {
        QFETCH(QString, start);
        QFETCH(QString, goal);
        QFETCH(RouteOutcome, outcome);
        const RoomGraph graph(fixture());
        QCOMPARE(::planRoute(start, goal, graph.adjacency, graph.waterKeys, graph.forcedCurrentKeys, graph.underwaterKeys), outcome);
    }

    void callerBuiltAdjacency()
    {
        // Callers may hand in their own map; a target without an entry is a dead end.
        const RoomGraph::Adjacency adjacency(QHash<QString, QList<RoomGraph::Edge>> {
            { "a@z", { { D::east, "b@z" } } },
            { "b@z", { { D::east, "c@z" }, { D::south, "x@z" } } },
        });
        // x@z has no entry of its own, yet it is reached; findRoute needs entries only for the
        // rooms it expands.
        QCOMPARE(::findRoute("a@z", { "x@z" }, adjacency, {}), (FoundRoute { "x@z", { D::east, D::south } }));
        QVERIFY(!::findRoute("a@z", { "d@z" }, adjacency, {}));
        // With empty water sets, every room counts as dry.
        QCOMPARE(::planRoute("a@z", "b@z", adjacency, {}, {}, {}), RouteOutcome::found({ D::east }, "b@z", false));
        QCOMPARE(adjacency.keys(), (QStringList { "a@z", "b@z" }));
        QCOMPARE(adjacency.value("b@z"), (QList<RoomGraph::Edge> { { D::east, "c@z" }, { D::south, "x@z" } }));
        // The adjacency gains no entries for edge targets.
        QVERIFY(!adjacency.contains("c@z"));
        // A goal that is only an edge target has no entry: unknown to the planner.
        QCOMPARE(::planRoute("a@z", "x@z", adjacency, {}, {}, {}), RouteOutcome::failed(true));
    }

    // The shipped world: Karnhold, Oskvale and the Mirefen.
    void sampleWorldRoutes_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("goal");
        QTest::addColumn<RouteOutcome>("outcome");
        using R = RouteOutcome;
        QTest::addRow("karnhold to the oskvale temple")
            << "main_street@karnhold" << "temple@oskvale" << R::found({ D::south, D::south, D::north, D::north }, "temple@oskvale", false);
        QTest::addRow("round the shallows on the boardwalk")
            << "shore@mirefen" << "heron_island@mirefen" << R::found({ D::north, D::east, D::south }, "heron_island@mirefen", false);
        // No dry way reaches the far bank, so the route swims four times east.
        QTest::addRow("swim the deep water") << "shore@mirefen" << "far_bank@mirefen"
                                             << R::found({ D::east, D::east, D::east, D::east }, "far_bank@mirefen", true);
        QTest::addRow("the millrace is never entered") << "far_bank@mirefen" << "millrace@mirefen" << R::failed(false);
        QTest::addRow("beneath the mere") << "deep_water@mirefen" << "beneath@mirefen" << R::failed(false);
        QTest::addRow("the sluice is closed") << "mill_pool@mirefen" << "sluice@mirefen" << R::failed(true);
        QTest::addRow("a zone not shipped") << "north_gate@karnhold" << "ledge@highpass" << R::failed(true);
    }

    void sampleWorldRoutes()
    {
        QFETCH(QString, start);
        QFETCH(QString, goal);
        QFETCH(RouteOutcome, outcome);
        const RoomGraph graph(sampleWorld());
        // More than 20 rooms shows that the shipped zone files were found and parsed.
        QVERIFY(graph.titles.size() > 20);
        QCOMPARE(::planRoute(start, goal, graph.adjacency, graph.waterKeys, graph.forcedCurrentKeys, graph.underwaterKeys), outcome);
    }

    void sampleWorldRecall()
    {
        const RoomGraph graph(sampleWorld());
        // The shipped world has exactly one temple, and searching toward the temple set gives the
        // same route as planning to it.
        QCOMPARE(graph.templeKeys, keys({ "temple@oskvale" }));
        QCOMPARE(::findRoute("main_street@karnhold", graph.templeKeys, graph.adjacency, {}),
                 (FoundRoute { "temple@oskvale", { D::south, D::south, D::north, D::north } }));
    }
};

QTEST_GUILESS_MAIN(TestRoomGraph)
#include "TestRoomGraph.moc"

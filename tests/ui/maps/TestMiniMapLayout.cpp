/*
 * Checks the mini-map's layout builder against small hand-made zones and the shipped world. build
 * starts from a room key and follows exits outward, placing rooms in order of depth up to a depth
 * and a room count. It returns placed rooms with cells and depths, edges between cells, open-exit
 * stubs, up/down/portal markers and the cell bounds. The helpers render each part as one text
 * line, so a data row can state a whole map as strings. Other tests cover the empty result,
 * visited and current flags, edge ids, the cell order tried for stairs and repeat builds.
 */
#include "ui/maps/MiniMapLayout.h"

#include "MapCases.h"

#include <QTest>

#include <algorithm>

namespace {

using Cell = MiniMapLayout::Cell;
using Edge = MiniMapLayout::Edge;
using Result = MiniMapLayout::Result;

const QString kZone = QStringLiteral("map_cases");

// Rooms of the test zone by their room id, rooms of other zones by their full id.
QString shortId(const MiniMapLayout::PlacedRoom& room)
{
    return room.key.zoneId == kZone ? room.key.roomId : room.id();
}

QString cellText(const Cell& cell)
{
    // The format is "x,y" with no spaces; negative coordinates keep their sign, e.g. "0,-1" is one
    // step north of the start.
    return QStringLiteral("%1,%2").arg(cell.x).arg(cell.y);
}

// "room@x,y#depth …" in placement order.
QString roomsText(const Result& result)
{
    QStringList parts;
    for (const auto& room : result.rooms)
        parts << QStringLiteral("%1@%2#%3").arg(shortId(room), cellText(room.cell)).arg(room.depth);
    return parts.join(QLatin1Char(' '));
}

// "from>to" in the order found, "|v" after vertical edges.
QString edgesText(const Result& result)
{
    QStringList parts;
    for (const Edge& edge : result.edges) {
        // For example "-1,0>-2,-1|v" is the stairs up from the inn to its loft in the sample
        // world.
        parts << cellText(edge.from) + QLatin1Char('>') + cellText(edge.to)
                 + (edge.kind == Edge::Kind::vertical ? QStringLiteral("|v") : QString());
    }
    return parts.join(QLatin1Char(' '));
}

// "room:dir,dir …" for the rooms with stubs, directions in declaration order.
QString stubsText(const Result& result)
{
    QStringList parts;
    for (const auto& room : result.rooms) {
        if (room.openExits.isEmpty())
            continue;
        QList<Direction> directions = room.openExits.values();
        // Sorting keeps the text independent of the order in which openExits hands back its
        // values.
        std::sort(directions.begin(), directions.end());
        QStringList names;
        for (const Direction direction : directions)
            names << direction.fullName();
        parts << shortId(room) + QLatin1Char(':') + names.join(QLatin1Char(','));
    }
    return parts.join(QLatin1Char(' '));
}

// "room:up,down,portal …" for the rooms with a marker.
QString markersText(const Result& result)
{
    QStringList parts;
    for (const auto& room : result.rooms) {
        QStringList flags;
        if (room.hasUp)
            flags << QStringLiteral("up");
        if (room.hasDown)
            flags << QStringLiteral("down");
        if (room.hasPortal)
            flags << QStringLiteral("portal");
        if (!flags.isEmpty())
            parts << shortId(room) + QLatin1Char(':') + flags.join(QLatin1Char(','));
    }
    return parts.join(QLatin1Char(' '));
}

QString boundsText(const Result& result)
{
    // minCell and maxCell bound the placed cells; rows that place nothing expect "0,0 to 0,0".
    return cellText(result.minCell) + QStringLiteral(" to ") + cellText(result.maxCell);
}

} // namespace

class TestMiniMapLayout final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void layout_data();
    void layout();
    void unknownCurrentRoomGivesTheEmptyResult_data();
    void unknownCurrentRoomGivesTheEmptyResult();
    void visitedAndCurrentFlags();
    void edgeIds_data();
    void edgeIds();
    void verticalCandidatesPreferTheirSide_data();
    void verticalCandidatesPreferTheirSide();
    void sampleWorldAroundTheSquare();
    void sameInputSameResult();
};

void TestMiniMapLayout::layout_data()
{
    QTest::addColumn<QString>("zone");
    QTest::addColumn<QString>("start");
    // Every row uses ll suffixes because these columns are qint64, and QTest rejects data of a
    // different type than the column's.
    QTest::addColumn<qint64>("maxDepth");
    QTest::addColumn<qint64>("maxRooms");
    QTest::addColumn<QString>("rooms");
    QTest::addColumn<QString>("edges");
    QTest::addColumn<QString>("stubs");
    QTest::addColumn<QString>("markers");
    QTest::addColumn<QString>("bounds");

    const QString z = kZone;
    QTest::addRow("room without exits") << z << "lone" << 4ll << 64ll << "lone@0,0#0" << "" << "" << "" << "0,0 to 0,0";
    // With no room allowed, not even the start is placed, and the bounds stay at the origin.
    QTest::addRow("no rooms allowed") << z << "two_a" << 4ll << 0ll << "" << "" << "" << "" << "0,0 to 0,0";
    QTest::addRow("negative depth") << z << "two_a" << -1ll << 64ll << "" << "" << "" << "" << "0,0 to 0,0";
    // Depth 0 places only the start; its north and east exits lead past the limit and show as
    // stubs.
    QTest::addRow("depth zero places the room only") << z << "two_a" << 0ll << 64ll << "two_a@0,0#0" << ""
                                                     << "two_a:north,east" << "" << "0,0 to 0,0";
    // two_d at 1,-1 is placed once, from two_b. two_c's north exit also points into that cell, but
    // it adds neither an edge nor a stub.
    QTest::addRow("two exits into one cell")
        << z << "two_a" << 4ll << 64ll << "two_a@0,0#0 two_b@0,-1#1 two_c@1,0#1 two_d@1,-1#2"
        << "0,0>0,-1 0,0>1,0 0,-1>1,-1" << "" << "" << "0,-1 to 1,0";
    // Only three rooms fit, so two_d is left out and the exits that would reach it, two_b's east
    // and two_c's north, become stubs.
    QTest::addRow("room limit leaves stubs") << z << "two_a" << 4ll << 3ll << "two_a@0,0#0 two_b@0,-1#1 two_c@1,0#1"
                                             << "0,0>0,-1 0,0>1,0" << "two_b:east two_c:north" << ""
                                             << "0,-1 to 1,0";
    // same_a reaches same_b both north and northeast; the north exit places it, so the northeast
    // exit stays a stub.
    QTest::addRow("two exits into one room") << z << "same_a" << 4ll << 64ll << "same_a@0,0#0 same_b@0,-1#1"
                                             << "0,0>0,-1" << "same_a:northeast" << "" << "0,-1 to 0,0";
    // The loop closes with a fourth edge, found from sq_d, back into the start's cell.
    QTest::addRow("closed square loop")
        << z << "sq_a" << 4ll << 64ll << "sq_a@0,0#0 sq_b@0,-1#1 sq_c@1,-1#2 sq_d@1,0#3"
        << "0,0>0,-1 0,-1>1,-1 1,-1>1,0 1,0>0,0" << "" << "" << "0,-1 to 1,0";
    // open_d's south exit points at -1,1, where no placed room sits, so it is a stub and no edge
    // closes the loop.
    QTest::addRow("loop that does not close")
        << z << "open_a" << 4ll << 64ll << "open_a@0,0#0 open_b@0,-1#1 open_c@-1,-1#2 open_d@-1,0#3"
        << "0,0>0,-1 0,-1>-1,-1 -1,-1>-1,0" << "open_d:south" << "" << "-1,-1 to 0,0";
    // Stairs down from 0,0 take the first down candidate, 1,1, and the edge is marked vertical.
    QTest::addRow("stairs both ways") << z << "st_a" << 4ll << 64ll << "st_a@0,0#0 st_b@1,1#1" << "0,0>1,1|v" << ""
                                      << "" << "0,0 to 1,1";
    QTest::addRow("stairs from below") << z << "st_b" << 4ll << 64ll << "st_b@0,0#0 st_a@1,-1#1" << "0,0>1,-1|v"
                                       << "" << "" << "0,-1 to 1,0";
    QTest::addRow("compass exit and stairs to one room") << z << "cs_a" << 4ll << 64ll << "cs_a@0,0#0 cs_b@0,-1#1"
                                                         << "0,0>0,-1" << "" << "cs_a:up" << "0,-1 to 0,0";
    // dn_b, reached by a planar exit, already holds 1,1, so the stairs down to dn_c take the next
    // candidate, -1,1.
    QTest::addRow("stairs take the next free cell")
        << z << "dn_a" << 4ll << 64ll << "dn_a@0,0#0 dn_b@1,1#1 dn_c@-1,1#1" << "0,0>1,1 0,0>-1,1|v" << "" << ""
        << "-1,0 to 1,1";
    // Depth 4 ends at cor_4, so its north exit, which leads on past the limit, is a stub.
    QTest::addRow("seven-room corridor")
        << z << "cor_0" << 4ll << 64ll << "cor_0@0,0#0 cor_1@0,-1#1 cor_2@0,-2#2 cor_3@0,-3#3 cor_4@0,-4#4"
        << "0,0>0,-1 0,-1>0,-2 0,-2>0,-3 0,-3>0,-4" << "cor_4:north" << "" << "0,-4 to 0,0";
    // Depth 2 from cor_3 reaches two rooms each way, and both ends stop with stubs. Rooms of the
    // same depth appear north first, then south.
    QTest::addRow("corridor from the middle")
        << z << "cor_3" << 2ll << 64ll << "cor_3@0,0#0 cor_4@0,-1#1 cor_2@0,1#1 cor_5@0,-2#2 cor_1@0,2#2"
        << "0,0>0,-1 0,0>0,1 0,-1>0,-2 0,1>0,2" << "cor_5:north cor_1:south" << "" << "0,-2 to 0,2";
    QTest::addRow("portal room") << z << "portal" << 4ll << 64ll << "portal@0,0#0" << "" << "" << "portal:portal"
                                 << "0,0 to 0,0";
    // A room of another zone is placed like any other and printed with its full id; cross_a's west
    // exit stays a stub.
    QTest::addRow("cross-zone exit")
        << z << "cross_a" << 4ll << 64ll << "cross_a@0,0#0 map_far:far_room@1,0#1" << "0,0>1,0" << "cross_a:west"
        << "" << "0,0 to 1,0";
    QTest::addRow("from the other zone") << "map_far" << "far_room" << 4ll << 64ll
                                         << "map_far:far_room@0,0#0 cross_a@-1,0#1" << "0,0>-1,0" << "cross_a:west"
                                         << "" << "-1,0 to 0,0";
    // An exit back into its own room draws no edge and is shown as a stub.
    QTest::addRow("exit into the same room") << z << "self_a" << 4ll << 64ll << "self_a@0,0#0" << ""
                                             << "self_a:north" << "" << "0,0 to 0,0";
}

void TestMiniMapLayout::layout()
{
    QFETCH(QString, zone);
    QFETCH(QString, start);
    QFETCH(qint64, maxDepth);
    QFETCH(qint64, maxRooms);

    const MapCases cases;
    // The {} is an empty visited set, so no room here is flagged visited.
    const Result result =
        MiniMapLayout::build(MiniMapLayout::RoomKey {zone, start}, {}, maxDepth, maxRooms, cases.lookup());

    QTEST(roomsText(result), "rooms");
    QTEST(edgesText(result), "edges");
    QTEST(stubsText(result), "stubs");
    QTEST(markersText(result), "markers");
    QTEST(boundsText(result), "bounds");
}

void TestMiniMapLayout::unknownCurrentRoomGivesTheEmptyResult_data()
{
    QTest::addColumn<std::optional<MiniMapLayout::RoomKey>>("current");
    QTest::addRow("no current room") << std::optional<MiniMapLayout::RoomKey>();
    QTest::addRow("room not in its zone") << std::optional(MiniMapLayout::RoomKey {kZone, "nowhere"});
    QTest::addRow("zone not loaded") << std::optional(MiniMapLayout::RoomKey {"map_missing", "nowhere"});
}

void TestMiniMapLayout::unknownCurrentRoomGivesTheEmptyResult()
{
    QFETCH(std::optional<MiniMapLayout::RoomKey>, current);
    const MapCases cases;
    QCOMPARE(MiniMapLayout::build(current, {}, 4, 64, cases.lookup()), Result());
    // An empty lookup gives the same empty result as an unknown room.
    QCOMPARE(MiniMapLayout::build(current, {}, 4, 64, {}), Result());
}

void TestMiniMapLayout::visitedAndCurrentFlags()
{
    const MapCases cases;
    // Visited entries match only full "zone:room" ids. "map_far:sq_b" names the wrong zone and
    // bare "sq_d" has no zone, so only sq_a and sq_c count.
    const QSet<QString> visited {"map_cases:sq_a", "map_cases:sq_c", "map_far:sq_b", "sq_d"};
    const Result result = MiniMapLayout::build(MiniMapLayout::RoomKey {kZone, "sq_a"}, visited, 4, 64, cases.lookup());

    QStringList current;
    QStringList seen;
    for (const auto& room : result.rooms) {
        if (room.isCurrent)
            current << room.key.roomId;
        if (room.isVisited)
            seen << room.key.roomId;
    }
    QCOMPARE(current, QStringList({"sq_a"}));
    QCOMPARE(seen, QStringList({"sq_a", "sq_c"}));
    // Index 2 is sq_c, the third room placed after sq_a and sq_b; its title and sector come from
    // the zone file.
    QCOMPARE(result.rooms.at(2).title, "Square North-East");
    QCOMPARE(result.rooms.at(2).sector, SectorType::field);
    QCOMPARE(result.rooms.at(2).id(), "map_cases:sq_c");
}

void TestMiniMapLayout::edgeIds_data()
{
    QTest::addColumn<Cell>("a");
    QTest::addColumn<Cell>("b");
    QTest::addColumn<bool>("vertical");
    QTest::addColumn<QString>("id");
    QTest::addRow("east") << Cell {0, 0} << Cell {1, 0} << false << "0,0-1,0";
    QTest::addRow("west") << Cell {0, 0} << Cell {-1, 0} << false << "-1,0-0,0";
    // "0,-1" sorts before "0,0" because '-' comes before '0'.
    QTest::addRow("north") << Cell {0, 0} << Cell {0, -1} << false << "0,-1-0,0";
    // The two cells are ordered as strings, so "10,0" sorts before "9,0", and the id is the same
    // whichever end comes first.
    QTest::addRow("textual, not numeric") << Cell {10, 0} << Cell {9, 0} << false << "10,0-9,0";
    QTest::addRow("textual, reversed") << Cell {9, 0} << Cell {10, 0} << false << "10,0-9,0";
    QTest::addRow("stairs") << Cell {0, 0} << Cell {1, 1} << true << "0,0-1,1|v";
    QTest::addRow("stairs back") << Cell {1, 1} << Cell {0, 0} << true << "0,0-1,1|v";
    // Even a single cell prints both ends.
    QTest::addRow("one cell") << Cell {2, -3} << Cell {2, -3} << false << "2,-3-2,-3";
}

void TestMiniMapLayout::edgeIds()
{
    QFETCH(Cell, a);
    QFETCH(Cell, b);
    QFETCH(bool, vertical);
    const Edge edge {a, b, vertical ? Edge::Kind::vertical : Edge::Kind::planar};
    QTEST(edge.id(), "id");
}

void TestMiniMapLayout::verticalCandidatesPreferTheirSide_data()
{
    QTest::addColumn<bool>("up");
    QTest::addColumn<QString>("cells");
    // Down from 2,5 tries the row below first (3,6, 1,6, 2,6), then the sides (3,5, 1,5), then the
    // row above; up mirrors this, and 2,5 itself is not among the candidates.
    QTest::addRow("down") << false << "3,6 1,6 2,6 3,5 1,5 3,4 1,4 2,4";
    QTest::addRow("up") << true << "3,4 1,4 2,4 3,5 1,5 3,6 1,6 2,6";
}

void TestMiniMapLayout::verticalCandidatesPreferTheirSide()
{
    QFETCH(bool, up);
    QStringList cells;
    for (const Cell& cell : MiniMapLayout::verticalCandidates(Cell {2, 5}, up ? Direction::up : Direction::down))
        cells << cellText(cell);
    QTEST(cells.join(QLatin1Char(' ')), "cells");
}

// The shipped world: stairs to the loft, a bank off the diagonal, roads into two other
// zones, all within the mini-map's limits.
void TestMiniMapLayout::sampleWorldAroundTheSquare()
{
    const MapCases world = MapCases::sampleWorld();
    const Result result =
        MiniMapLayout::build(MiniMapLayout::RoomKey {"oskvale", "square"}, {}, 4, 64, world.lookup());
    // The inn sits at -1,0. Its first up candidate, 0,-1, already holds the temple, so the loft
    // goes to the next one, -2,-1.
    QCOMPARE(roomsText(result),
             "oskvale:square@0,0#0 oskvale:temple@0,-1#1 oskvale:market@1,0#1 oskvale:south_road@0,1#1 "
             "oskvale:inn@-1,0#1 oskvale:shrine@1,-1#1 oskvale:bank@-1,1#1 oskvale:east_lane@2,0#2 "
             "karnhold:south_gate@0,2#2 oskvale:inn_loft@-2,-1#2 mirefen:shore@3,0#3 mirefen:reeds_path@3,-1#4 "
             "mirefen:shallows@4,0#4 mirefen:pond@3,1#4");
    QCOMPARE(edgesText(result), "0,0>0,-1 0,0>1,0 0,0>0,1 0,0>-1,0 0,0>1,-1 0,0>-1,1 1,0>2,0 0,1>0,2 2,0>3,0 "
                                "3,0>3,-1 3,0>4,0 3,0>3,1 -1,0>-2,-1|v");
    // The gate's north road leads elsewhere than back: its south exit is a stub.
    QCOMPARE(stubsText(result), "karnhold:south_gate:south mirefen:reeds_path:east mirefen:shallows:east");
    QCOMPARE(markersText(result), "");
    QCOMPARE(boundsText(result), "-2,-1 to 4,2");
}

void TestMiniMapLayout::sameInputSameResult()
{
    const MapCases cases;
    const MiniMapLayout::RoomKey start {kZone, "two_a"};
    // Two builds over the same lookup must compare equal.
    QCOMPARE(MiniMapLayout::build(start, {}, 4, 64, cases.lookup()),
             MiniMapLayout::build(start, {}, 4, 64, cases.lookup()));
}

// No widgets are built, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestMiniMapLayout)
#include "TestMiniMapLayout.moc"

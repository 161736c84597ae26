/*
 * Exercises the static RoomLookup functions on small hand-built zone maps. They choose one room
 * among several that share a title, follow an exit to the room behind it, list examinable
 * keywords, and find descriptions of characters, objects and room extras. makeRoom and
 * fixtureZones build the rooms, and entry turns a "zone/room" key into a TitleIndexEntry. keyOf
 * renders a chosen room as "id@zone", or as an empty string, so each data row can state its
 * expectation as plain text. Each test function builds its own data, so nothing is shared between
 * tests or rows.
 */
#include "world/RoomLookup.h"

#include <QTest>

namespace {

using Exits = QList<std::pair<Direction, QString>>; // direction, target "room" or "room@zone"

// Each exit target is split at its first '@': "gate@b" gives toRoom "gate" and toZone "b", while a
// plain "x" leaves toZone unset so the exit points into the room's own zone.
Room makeRoom(const QString& zone, const QString& id, const QString& title, const Exits& exits = {})
{
    Room room;
    room.id = id;
    room.zoneId = zone;
    room.title = title;
    for (const auto& [direction, target] : exits) {
        Exit exit;
        exit.direction = direction;
        const qsizetype at = target.indexOf(QLatin1Char('@'));
        exit.toRoom = at < 0 ? target : target.left(at);
        if (at >= 0)
            exit.toZone = target.mid(at + 1);
        room.exits.insert(direction, exit);
    }
    return room;
}

// Aggregate-initialises the extra, so the order is keywords first, then the description text.
ExtraDescription extra(const QStringList& keywords, const QString& description)
{
    return {keywords, description};
}

// Zone "a": four rooms titled "Hall" with different exits and a start room; zone "b":
// one more "Hall" and a gate.
ZoneMap fixtureZones()
{
    ZoneMap zones;
    Zone a;
    a.id = QStringLiteral("a");
    // Exit sets used by the title rows: hall1 in a and hall1 in b have north and south, hall2 adds
    // east, and hall3 adds enter; start lists one exit per roomBehind case.
    const QList<Room> roomsOfA {
        makeRoom("a", "hall1", "Hall", {{Direction::north, "x"}, {Direction::south, "y"}}),
        makeRoom("a", "hall2", "Hall", {{Direction::north, "x"}, {Direction::south, "y"}, {Direction::east, "z"}}),
        makeRoom("a", "hall3", "Hall", {{Direction::north, "x"}, {Direction::south, "y"}, {Direction::enter, "w"}}),
        makeRoom("a", "start", "Start",
                 {{Direction::north, "hall2"}, {Direction::west, "hall1"}, {Direction::east, "gate@b"},
                  {Direction::up, "nowhere"}, {Direction::down, "hall1@c"}}),
    };
    for (const Room& room : roomsOfA)
        a.rooms.insert(room.id, room);
    Zone b;
    b.id = QStringLiteral("b");
    b.rooms.insert("hall1", makeRoom("b", "hall1", "Hall", {{Direction::north, "x"}, {Direction::south, "y"}}));
    b.rooms.insert("gate", makeRoom("b", "gate", "Gate"));
    zones.insert(a.id, a);
    zones.insert(b.id, b);
    return zones;
}

// The third field is the room as stored in the fixture, which gives chooseRoomForTitle the exit
// sets it compares.
TitleIndexEntry entry(const ZoneMap& zones, const QString& zone, const QString& id)
{
    return {zone, id, zones[zone].rooms[id]};
}

// An empty string stands for no room, which is what the rows expecting no match compare against.
QString keyOf(const std::optional<Room>& room)
{
    return room ? room->id + QLatin1Char('@') + room->zoneId : QString();
}

} // namespace

class TestRoomLookup final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Columns: candidates as "zone/room", the event's optional zone, the exits shown, and an
    // optional travel direction taken from a/start. The rows trace the decision order: zone
    // filter, then the room behind the travelled exit if its exits include those shown, then an
    // exact exit match, then a room whose exits include them, then the smallest zone and room id.
    void chooseRoomForTitle_data()
    {
        using Keys = QStringList; // "zone/room" candidates
        using Dirs = QList<Direction>;
        QTest::addColumn<Keys>("candidates");
        QTest::addColumn<std::optional<QString>>("zone");
        QTest::addColumn<Dirs>("exits");
        QTest::addColumn<std::optional<Direction>>("travel"); // from a/start
        QTest::addColumn<QString>("expected");
        const std::optional<QString> noZone;
        const std::optional<Direction> noTravel;
        const Dirs ns {Direction::north, Direction::south};

        // With no candidates the result is empty rather than some default room.
        QTest::addRow("no candidates") << Keys {} << noZone << ns << noTravel << "";
        // A lone candidate is returned even though its exits (north, south, east) lack the shown
        // west.
        QTest::addRow("one candidate, whatever the exits")
            << Keys {"a/hall2"} << noZone << Dirs {Direction::west} << noTravel << "hall2@a";
        QTest::addRow("zone filter keeps the event's zone")
            << Keys {"a/hall1", "b/hall1"} << std::optional<QString>("b") << ns << noTravel << "hall1@b";
        // No candidate is in zone c, so the filter is dropped and the exits decide: only hall2 has
        // east.
        QTest::addRow("zone filter matching none keeps all")
            << Keys {"b/hall1", "a/hall2"} << std::optional<QString>("c") << Dirs {Direction::east} << noTravel
            << "hall2@a";
        // North from start leads to hall2, whose exits north, south and east include the shown
        // north and south, so it wins although hall1 matches them exactly.
        QTest::addRow("travel: the room behind the exit, when its exits cover the shown")
            << Keys {"a/hall1", "a/hall2"} << noZone << ns << std::optional<Direction>(Direction::north) << "hall2@a";
        QTest::addRow("travel with no exits shown")
            << Keys {"a/hall1", "a/hall2"} << noZone << Dirs {} << std::optional<Direction>(Direction::north)
            << "hall2@a";
        // West from start leads to hall1, which lacks the shown east, so the travel is set aside
        // and hall2, whose exits match exactly, is chosen.
        QTest::addRow("travel target not covering the exits: exit sets decide")
            << Keys {"a/hall1", "a/hall2"} << noZone << Dirs {Direction::north, Direction::south, Direction::east}
            << std::optional<Direction>(Direction::west) << "hall2@a";
        // East from start leads to gate@b, titled Gate rather than Hall, so the exact match hall1
        // is chosen.
        QTest::addRow("travel to another title is ignored")
            << Keys {"a/hall1", "a/hall2"} << noZone << ns << std::optional<Direction>(Direction::east) << "hall1@a";
        // Only b/hall1 survives the zone filter, so hall2, behind start's north exit, is never
        // considered.
        QTest::addRow("the zone filter decides before travel")
            << Keys {"a/hall2", "b/hall1", "a/hall1"} << std::optional<QString>("b") << Dirs {}
            << std::optional<Direction>(Direction::north) << "hall1@b";
        QTest::addRow("without travel the previous room is ignored")
            << Keys {"a/hall2", "a/hall1"} << noZone << ns << noTravel << "hall1@a";
        QTest::addRow("exact exits beat a superset")
            << Keys {"a/hall2", "a/hall1"} << noZone << ns << noTravel << "hall1@a";
        // hall3 differs from hall1 only by enter; with enter ignored, both match north and south
        // exactly, and the smaller id, hall1, wins.
        QTest::addRow("enter is ignored: two exact, two supersets, smallest wins")
            << Keys {"a/hall3", "a/hall1"} << noZone << ns << noTravel << "hall1@a";
        QTest::addRow("single superset")
            << Keys {"b/hall1", "a/hall2"} << noZone << Dirs {Direction::east} << noTravel << "hall2@a";
        QTest::addRow("one exact among several")
            << Keys {"a/hall2", "a/hall1", "b/hall1"} << noZone << Dirs {Direction::north, Direction::south, Direction::east}
            << noTravel << "hall2@a";
        // No candidate has west, so the order decides: zone a sorts before b, and within a, hall2
        // sorts before hall3.
        QTest::addRow("nothing fits: smallest zone, then room id")
            << Keys {"b/hall1", "a/hall3", "a/hall2"} << noZone << Dirs {Direction::west} << noTravel << "hall2@a";
        QTest::addRow("no exits, no travel: smallest")
            << Keys {"b/hall1", "a/hall3", "a/hall1"} << noZone << Dirs {} << noTravel << "hall1@a";
    }

    void chooseRoomForTitle()
    {
        QFETCH(QStringList, candidates);
        QFETCH(std::optional<QString>, zone);
        QFETCH(QList<Direction>, exits);
        QFETCH(std::optional<Direction>, travel);
        QFETCH(QString, expected);
        const ZoneMap zones = fixtureZones();
        QList<TitleIndexEntry> entries;
        // A key such as "b/hall1" splits into zone "b" and room "hall1".
        for (const QString& key : candidates)
            entries.append(entry(zones, key.section('/', 0, 0), key.section('/', 1)));
        // Start is passed as the previous room only when the row travels; otherwise no previous
        // room is given.
        const std::optional<Room> previous = travel ? std::optional<Room>(zones["a"].rooms["start"]) : std::nullopt;
        const QSet<Direction> exitSet(exits.cbegin(), exits.cend());
        // Every candidate carries the title "Hall"; the whole zone map goes along so the room
        // behind a travelled exit can be looked up.
        QCOMPARE(keyOf(RoomLookup::chooseRoomForTitle("Hall", zone, entries, exitSet, previous, travel, zones)),
                 expected);
    }

    void fallbackComparesCodePoints()
    {
        // "B" sorts before "a" in character order.
        ZoneMap zones;
        // Both entries share the title T and neither exits nor travel are given, so only the
        // ordering fallback decides, and zone "B" precedes zone "a".
        const QList<TitleIndexEntry> entries {{"a", "x", makeRoom("a", "x", "T")}, {"B", "y", makeRoom("B", "y", "T")}};
        QCOMPARE(keyOf(RoomLookup::chooseRoomForTitle("T", std::nullopt, entries, {}, std::nullopt, std::nullopt, zones)),
                 QStringLiteral("y@B"));
    }

    // Each row uses one of start's exits: north stays in zone a, east names zone b, south does not
    // exist, up names a room zone a lacks, and down names zone c, which is absent from the map.
    void roomBehind_data()
    {
        QTest::addColumn<Direction>("direction");
        QTest::addColumn<QString>("expected");
        QTest::addRow("same zone") << Direction(Direction::north) << "hall2@a";
        QTest::addRow("another zone") << Direction(Direction::east) << "gate@b";
        QTest::addRow("no such exit") << Direction(Direction::south) << "";
        QTest::addRow("room unknown") << Direction(Direction::up) << "";
        QTest::addRow("zone not loaded") << Direction(Direction::down) << "";
    }

    void roomBehind()
    {
        QFETCH(Direction, direction);
        QFETCH(QString, expected);
        const ZoneMap zones = fixtureZones();
        // Every case starts from a/start; a missing exit, room or zone all come back as an empty
        // key.
        QCOMPARE(keyOf(RoomLookup::roomBehind(zones["a"].rooms["start"], direction, zones)), expected);
    }

    void examinableKeywords()
    {
        Room room = makeRoom("a", "r", "R");
        room.extras.append(extra({"Fountain", "$secret", "fountain"}, "Water."));
        room.extras.append(extra({"BENCH"}, "Wood."));
        QStringList many;
        for (int i = 0; i < 30; ++i)
            many << QStringLiteral("k%1").arg(i);
        room.extras.append(extra(many, "Lots."));
        // Keywords are lowercased, $-prefixed ones are dropped and repeats are merged, so the
        // first extra gives only "fountain". The list stops at 20: fountain, bench, then k0
        // through k17.
        const QStringList keywords = RoomLookup::examinable(room);
        QCOMPARE(keywords.size(), 20);
        QCOMPARE(keywords.mid(0, 3), (QStringList {"fountain", "bench", "k0"}));
        QCOMPARE(keywords.last(), QStringLiteral("k17"));
    }

    void npcDescriptionStages()
    {
        ZoneMap zones;
        Zone town;
        town.id = "town";
        NPC guard;
        guard.id = "guard";
        guard.names = {"Town Guard"};
        // The blanks around the room description and around the extra's text are trimmed before
        // the two are joined by one space, as the first comparison shows.
        guard.roomDescription = "  A guard stands here.\n";
        guard.extras = {extra({"guard"}, "\nStern and tall. ")};
        NPC sentry;
        sentry.id = "sentry";
        sentry.names = {"sentry"};
        sentry.extras = {extra({"Watchman"}, "A second guard.")};
        NPC mute;
        mute.id = "mute";
        mute.names = {"mute"};
        town.npcs = {{"guard", guard}, {"sentry", sentry}, {"mute", mute}};
        Zone far;
        far.id = "far";
        NPC hermit;
        hermit.id = "hermit";
        hermit.names = {"hermit"};
        hermit.roomDescription = "A hermit mutters.";
        far.npcs = {{"hermit", hermit}};
        zones = {{"town", town}, {"far", far}};

        Room here = makeRoom("town", "gate", "Gate");
        // "missing" has no character in town and is passed over; the query "GUARD" still finds the
        // guard regardless of case.
        here.npcIds = {"missing", "sentry", "guard"};

        // The room's own characters come first, in reset order.
        QCOMPARE(RoomLookup::npcDescription("GUARD", here, "town", zones),
                 std::optional<QString>("A guard stands here. Stern and tall."));
        // "watch" reaches the sentry only through its extra keyword "Watchman"; the sentry has no
        // room description, so the extra's text alone comes back.
        QCOMPARE(RoomLookup::npcDescription("watch", here, "town", zones),
                 std::optional<QString>("A second guard."));
        // Then the current zone, then every zone.
        QCOMPARE(RoomLookup::npcDescription("guard", std::nullopt, "town", zones),
                 std::optional<QString>("A guard stands here. Stern and tall."));
        // hermit lives only in zone far, so it is found only in the last stage, which searches all
        // zones.
        QCOMPARE(RoomLookup::npcDescription("hermit", here, "town", zones), std::optional<QString>("A hermit mutters."));
        // A match with nothing to say, and no match.
        QCOMPARE(RoomLookup::npcDescription("mute", here, "town", zones), std::nullopt);
        QCOMPARE(RoomLookup::npcDescription("dragon", here, "town", zones), std::nullopt);
    }

    void localDescriptionLookups_data()
    {
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<std::optional<QString>>("expected");
        // The keyword is trimmed and compared without case, so "fount" finds "fountain"; the
        // description comes back untrimmed, unlike in npcDescription.
        QTest::addRow("room extra, case and blanks ignored") << " Fount " << std::optional<QString>(" Cold water.\n");
        QTest::addRow("dollar keyword") << "$hidden" << std::optional<QString>();
        QTest::addRow("empty after trimming") << " \t" << std::optional<QString>();
        // "plaque" belongs to an extra whose first keyword starts with $, so the whole extra is
        // skipped.
        QTest::addRow("extra led by a dollar keyword is skipped") << "plaque" << std::optional<QString>();
        // "ann" matches the name "Ann the baker"; its first extra is $-led, so the next one, face,
        // is returned.
        QTest::addRow("character by name: first usable extra") << "ann" << std::optional<QString>("Freckled.");
        QTest::addRow("character by extra keyword") << "apron" << std::optional<QString>("Flour-dusted.");
        // ghost is listed before baker in the room, but its only extra is $-led, so the match
        // yields nothing.
        QTest::addRow("character without usable extras gives nothing") << "ghost" << std::optional<QString>();
        // "lamp" finds the object named "brass lamp" and returns its extra's text.
        QTest::addRow("object by name") << "lamp" << std::optional<QString>("Brass.");
        QTest::addRow("nothing") << "dragon" << std::optional<QString>();
    }

    void localDescriptionLookups()
    {
        QFETCH(QString, keyword);
        QFETCH(std::optional<QString>, expected);
        Zone town;
        town.id = "town";
        NPC baker;
        baker.id = "baker";
        baker.names = {"Ann the baker"};
        baker.extras = {extra({"$script"}, "internal"), extra({"face"}, "Freckled."), extra({"apron"}, "Flour-dusted.")};
        NPC ghost;
        ghost.id = "ghost";
        ghost.names = {"ghost"};
        ghost.extras = {extra({"$only"}, "internal")};
        GameObject lamp;
        lamp.id = "lamp";
        lamp.names = {"brass lamp"};
        lamp.extras = {extra({"shine"}, "Brass.")};
        town.npcs = {{"baker", baker}, {"ghost", ghost}};
        town.objects = {{"lamp", lamp}};
        const ZoneMap zones {{"town", town}};
        Room room = makeRoom("town", "r", "R");
        room.extras = {extra({"fountain"}, " Cold water.\n"), extra({"$plaque", "plaque"}, "internal")};
        room.npcIds = {"ghost", "baker"};
        room.objectIds = {"lamp"};
        QCOMPARE(RoomLookup::localDescription(keyword, room, zones), expected);
    }
};

// QTEST_GUILESS_MAIN provides main without a GUI application; the .moc include compiles the
// meta-object code for the Q_OBJECT class defined in this .cpp.
QTEST_GUILESS_MAIN(TestRoomLookup)
#include "TestRoomLookup.moc"

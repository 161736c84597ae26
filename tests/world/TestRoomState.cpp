/*
 * Checks WorldState's zone loading and current-room queries against the inline zone with two
 * Crossroads rooms and against the bundled sample zones. Fixture builds a WorldState on a fake
 * scheduler and temporary settings and loads kTwinZone. Its enter method repeats the dispatcher's
 * steps for a room-title event: store the title, store the shown exits, then resolve the local
 * room from them. Tests then set fields such as lastTravelDirection, roomActions or
 * characterInventory directly and read derived values such as currentRoomKey, swimExits,
 * roomContext and the descriptions. Each test makes its own WorldState.
 */
#include "world/WorldState.h"

#include "core/FakeClock.h"
#include "core/Resources.h"
#include "support/TempSettings.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

namespace {

// Two rooms share the title "Crossroads"; the room "start" leads north to one of them.
const QString kTwinZone = QStringLiteral(
    "%zone twins\n"
    "title \"Twins\"\n"
    "%rooms\n"
    "start\n"
    "title \"Start\"\n"
    "north to cross_a;\n"
    "east to cross_b;\n"
    "end\n"
    "cross_a\n"
    "title \"Crossroads\"\n"
    "descr \"Zone-file text.\"\n"
    "extra {\"Sign\", \"$script\", \"sign\", \"Post\"} \"A weathered sign.\"\n"
    "south to start;\n"
    "west to pool;\n"
    "end\n"
    "cross_b\n"
    "title \"Crossroads\"\n"
    "west to start;\n"
    "north to pool;\n"
    "end\n"
    "pool\n"
    "title \"Pool\"\n"
    "movement SECT_WATER_SWIM\n"
    "east to cross_a;\n"
    "north to cross_b;\n"
    "end\n"
    "%end\n");

// Reads a bundled .zon resource by name; a missing resource gives an empty string here instead of
// failing.
QString sampleText(const QString& name)
{
    const std::optional<QByteArray> bytes = resources::read(name, QStringLiteral("zon"));
    return bytes ? QString::fromUtf8(*bytes) : QString();
}

QString keyOf(const std::optional<Room>& room)
{
    return room ? room->id + QLatin1Char('@') + room->zoneId : QString();
}

// The title equals the keyword, and roles default to nullopt; both nullopt and an empty list leave
// the character out of npcRoles, as roomActionsBelongToTheirRoom shows.
RoomNPC roomNpc(const QString& keyword, const std::optional<QStringList>& roles = std::nullopt)
{
    RoomNPC npc;
    npc.keyword = keyword;
    npc.title = keyword;
    npc.roles = roles;
    return npc;
}

// The title falls back to "something", so an item without a keyword still has a title while its
// keyword stays empty.
InventoryItem item(const std::optional<QString>& keyword, const std::optional<QString>& objecttype)
{
    InventoryItem entry;
    entry.title = keyword.value_or(QStringLiteral("something"));
    entry.keyword = keyword;
    entry.objecttype = objecttype;
    return entry;
}

} // namespace

class TestRoomState final : public QObject {
    Q_OBJECT
private:
    // Members initialise in declaration order, so scheduler and settings exist before world is
    // built from them.
    struct Fixture {
        FakeScheduler scheduler;
        TempSettings settings;
        WorldState world {scheduler, settings.settings()};

        // loadZone returns nullopt on success, so this check flags any parse error in kTwinZone.
        Fixture() { QVERIFY(!world.loadZone(kTwinZone)); }

        // What the dispatcher does for a room-title event.
        void enter(const QString& title, const QList<Direction>& exits, bool travelArmed = false,
                   const std::optional<QString>& roomId = std::nullopt)
        {
            // currentLocalRoom still holds the room resolved by an earlier enter while the new
            // title is resolved, which the travel cases start from: entering Start first lets a
            // travelled entry begin there.
            world.currentRoomTitle = title;
            world.currentExits = exits;
            world.currentLocalRoom = world.resolveLocalRoom(roomId, title, std::nullopt, travelArmed);
        }
    };

private Q_SLOTS:
    void loadsTheSampleWorld()
    {
        FakeScheduler scheduler;
        TempSettings settings;
        WorldState world(scheduler, settings.settings());
        QSignalSpy will(&world, &ObservableObject::willChange);
        // completeBaseName strips the directory and the .zon extension, and sampleText then reads
        // the resource by that name.
        for (const QString& path : resources::withExtension(QStringLiteral("zon")))
            QCOMPARE(world.loadZone(sampleText(QFileInfo(path).completeBaseName())), std::nullopt);
        QCOMPARE(will.count(), 3); // one change of the map per zone
        // Stored under the header's id, not the file name.
        QCOMPARE(world.zones->keys(), (QStringList {"karnhold", "mirefen", "oskvale"}));
        const QList<TitleIndexEntry> temple = world.titleToRoomId().value(QStringLiteral("Temple of the Dawn"));
        // Only one room across the three zones carries this title, so the index holds a single
        // entry for it.
        QCOMPARE(temple.size(), 1);
        QCOMPARE(temple.first().zone, QStringLiteral("oskvale"));
        QCOMPARE(temple.first().roomId, QStringLiteral("temple"));

        // A cross-zone walk: Oskvale's south road leads into Karnhold.
        world.currentRoomTitle = QStringLiteral("South Road");
        world.currentExits = {Direction::north, Direction::south, Direction::west};
        // With no room id and no travel, the title and the three exits alone pick south_road in
        // oskvale.
        world.currentLocalRoom = world.resolveLocalRoom(std::nullopt, world.currentRoomTitle, std::nullopt, false);
        QCOMPARE(world.currentRoomKey(), QStringLiteral("south_road@oskvale"));
        // The south exit leads into another zone and resolves there; east yields nullopt.
        QCOMPARE(keyOf(world.destinationRoom(Direction::south)), QStringLiteral("south_gate@karnhold"));
        QCOMPARE(world.destinationRoom(Direction::east), std::nullopt);
    }

    void crlfTextLoadsLikeLineFeeds()
    {
        FakeScheduler scheduler;
        TempSettings settings;
        WorldState plain(scheduler, settings.settings());
        WorldState crlf(scheduler, settings.settings());
        WorldState cr(scheduler, settings.settings());
        QCOMPARE(plain.loadZone(kTwinZone), std::nullopt);
        // CRLF and lone-CR endings must give the same zone map and title index as plain line
        // feeds.
        QCOMPARE(crlf.loadZone(QString(kTwinZone).replace("\n", "\r\n")), std::nullopt);
        QCOMPARE(cr.loadZone(QString(kTwinZone).replace("\n", "\r")), std::nullopt);
        // get() unwraps the stored maps so they can be compared by value.
        QCOMPARE(crlf.zones.get(), plain.zones.get());
        QCOMPARE(cr.zones.get(), plain.zones.get());
        QCOMPARE(crlf.titleToRoomId(), plain.titleToRoomId());
    }

    void aParseErrorChangesNothing()
    {
        Fixture f;
        const ZoneMap before = f.world.zones;
        const auto index = f.world.titleToRoomId();
        QSignalSpy will(&f.world, &ObservableObject::willChange);
        const std::optional<ZoneParseError> error = f.world.loadZone(QStringLiteral("%zone \"quoted\"\n"));
        QVERIFY(error.has_value());
        QVERIFY(error->description().startsWith(QStringLiteral("Line 1: Expected symbol in zone id")));
        // No willChange signal, and an unchanged map and index, show that a failed load leaves the
        // world untouched.
        QCOMPARE(will.count(), 0);
        QCOMPARE(f.world.zones.get(), before);
        QCOMPARE(f.world.titleToRoomId(), index);
    }

    void replacingAZoneCleansTheTitleIndex()
    {
        Fixture f;
        QCOMPARE(f.world.titleToRoomId().value(QStringLiteral("Crossroads")).size(), 2);
        // Reloading the id twins replaces the whole zone: only the room "only" remains, and the
        // titles Crossroads and Start leave the index.
        const QString replacement = QStringLiteral("%zone twins\n%rooms\nonly\ntitle \"Lonely\"\nend\n");
        QCOMPARE(f.world.loadZone(replacement), std::nullopt);
        QCOMPARE(f.world.zones->value(QStringLiteral("twins")).rooms.keys(), QStringList {QStringLiteral("only")});
        QVERIFY(!f.world.titleToRoomId().contains(QStringLiteral("Crossroads")));
        QVERIFY(!f.world.titleToRoomId().contains(QStringLiteral("Start")));
        QCOMPARE(f.world.titleToRoomId().value(QStringLiteral("Lonely")).size(), 1);
    }

    void resolvesRoomTitles_data()
    {
        QTest::addColumn<std::optional<QString>>("roomId");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QList<Direction>>("exits");
        QTest::addColumn<bool>("travelArmed");
        QTest::addColumn<QString>("expected");
        const std::optional<QString> none;
        // A room id in room@zone form is looked up directly and overrides the shown title.
        QTest::addRow("room id with zone wins over the title")
            << std::optional<QString>("pool@twins") << "Somewhere else" << QList<Direction> {} << false << "pool@twins";
        // Splitting "a@b@twins" at the last @ gives room "a@b" in zone twins; no such room exists,
        // so the title Pool decides.
        QTest::addRow("room id split at its last @")
            << std::optional<QString>("a@b@twins") << "Pool" << QList<Direction> {} << false << "pool@twins";
        // An id without @ is not used, so the title and the exits decide: cross_a's exits are
        // exactly south and west.
        QTest::addRow("room id without @ is ignored")
            << std::optional<QString>("cross_b") << "Crossroads" << QList<Direction> {Direction::south, Direction::west}
            << false << "cross_a@twins";
        QTest::addRow("unknown title") << none << "Nowhere" << QList<Direction> {} << false << "";
        // With travel armed, north from start leads to cross_a.
        QTest::addRow("travel north from start") << none << "Crossroads" << QList<Direction> {} << true << "cross_a@twins";
        // With no exits and no travel both Crossroads rooms remain, and the smaller id, cross_a,
        // wins.
        QTest::addRow("same title without travel: smallest room id")
            << none << "Crossroads" << QList<Direction> {} << false << "cross_a@twins";
        // cross_b's exits are exactly west and north, while cross_a's are south and west.
        QTest::addRow("exits decide without travel")
            << none << "Crossroads" << QList<Direction> {Direction::west, Direction::north} << false << "cross_b@twins";
    }

    void resolvesRoomTitles()
    {
        QFETCH(std::optional<QString>, roomId);
        QFETCH(QString, title);
        QFETCH(QList<Direction>, exits);
        QFETCH(bool, travelArmed);
        QFETCH(QString, expected);
        Fixture f;
        f.enter(QStringLiteral("Start"), {Direction::north, Direction::east});
        f.world.lastTravelDirection = Direction::north;
        // The row's exits replace Start's, because resolveLocalRoom takes no exits argument and
        // reads the shown exits from the world.
        f.world.currentExits = exits;
        QCOMPARE(keyOf(f.world.resolveLocalRoom(roomId, title, std::nullopt, travelArmed)), expected);
    }

    void roomIdSplitsAtTheLastAt()
    {
        Fixture f;
        Room odd;
        // A room id that itself contains @ shows why the split is at the last @: "x@y@odd"
        // resolves to room "x@y" in zone odd, and the unrelated title Pool is not used.
        odd.id = QStringLiteral("x@y");
        odd.zoneId = QStringLiteral("odd");
        odd.title = QStringLiteral("Odd");
        Zone zone;
        zone.id = QStringLiteral("odd");
        zone.rooms.insert(odd.id, odd);
        f.world.zones.mutate([&zone](ZoneMap& zones) { zones.insert(zone.id, zone); });
        QCOMPARE(keyOf(f.world.resolveLocalRoom(QStringLiteral("x@y@odd"), QStringLiteral("Pool"), std::nullopt, false)),
                 QStringLiteral("x@y@odd"));
    }

    void travelFromAnotherExit()
    {
        Fixture f;
        f.enter(QStringLiteral("Start"), {Direction::north, Direction::east});
        // With no exits shown, the armed travel east picks cross_b over the smaller id cross_a.
        f.world.lastTravelDirection = Direction::east;
        f.enter(QStringLiteral("Crossroads"), {}, true);
        QCOMPARE(f.world.currentRoomKey(), QStringLiteral("cross_b@twins"));
    }

    void roomKeyFallsBackToTheTitle()
    {
        Fixture f;
        // Before any room event there is neither a resolved room nor a title, so the key is empty.
        QCOMPARE(f.world.currentRoomKey(), QString());
        f.enter(QStringLiteral("A Room No File Knows"), {Direction::north});
        // An unresolved title becomes the key itself, while the file-based queries below give
        // nothing.
        QCOMPARE(f.world.currentRoomKey(), QStringLiteral("A Room No File Knows"));
        QVERIFY(!f.world.exitNeedsSwim(Direction::north));
        QCOMPARE(f.world.localDescription(QStringLiteral("sign")), std::nullopt);
        const std::optional<RoomContext> context = f.world.roomContext();
        QVERIFY(context.has_value());
        QCOMPARE(context->roomDescription, std::nullopt);
        QVERIFY(context->examinable.isEmpty());
        // The context still exists because there is a title; its exits are the shown ones,
        // abbreviated, so north becomes "N".
        QCOMPARE(context->exits, QStringList {QStringLiteral("N")});
    }

    void swimExits()
    {
        Fixture f;
        // up is shown, but cross_a has no such exit in the file; only west, which leads to the
        // swimming Pool, needs swimming.
        f.enter(QStringLiteral("Crossroads"), {Direction::south, Direction::west, Direction::up});
        QCOMPARE(f.world.currentRoomKey(), QStringLiteral("cross_a@twins"));
        QVERIFY(f.world.exitNeedsSwim(Direction::west));
        QVERIFY(!f.world.exitNeedsSwim(Direction::south));
        QCOMPARE(f.world.swimExits(), QList<Direction> {Direction::west});

        // In swimming water every way out needs swimming, even onto dry land.
        f.enter(QStringLiteral("Pool"), {Direction::east, Direction::north});
        QCOMPARE(f.world.swimExits(), (QList<Direction> {Direction::east, Direction::north}));
    }

    void swimOnlyForTheSwimmingSector()
    {
        FakeScheduler scheduler;
        TempSettings settings;
        WorldState world(scheduler, settings.settings());
        QCOMPARE(world.loadZone(sampleText(QStringLiteral("fen_lake"))), std::nullopt);
        // The room is set directly instead of being resolved from a title; the file fen_lake
        // stores its rooms under the zone id mirefen.
        world.currentLocalRoom = world.zones->value(QStringLiteral("mirefen")).rooms.value(QStringLiteral("heron_island"));
        QVERIFY(world.exitNeedsSwim(Direction::west));  // the reedy shallows
        QVERIFY(!world.exitNeedsSwim(Direction::south)); // a mere for boats
    }

    void roomActionsBelongToTheirRoom()
    {
        Fixture f;
        f.enter(QStringLiteral("Crossroads"), {Direction::south, Direction::west});
        RoomActions actions;
        actions.npcs = {roomNpc(QStringLiteral("guard"), QStringList {QStringLiteral("protected")}),
                        roomNpc(QStringLiteral("mute"), QStringList {}), roomNpc(QStringLiteral("guard"))};
        RoomObject sign;
        sign.keyword = QStringLiteral("sign");
        actions.objects = {sign};
        // Until m_roomActionsRoomKey names the current room, the stored actions are withheld.
        f.world.roomActions = actions;
        QCOMPARE(f.world.currentRoomActions(), std::nullopt);

        // The key has zone:room form, unlike the room@zone form of currentRoomKey; cross_b is not
        // the current room, so nothing is returned and roomContext lists no characters.
        f.world.m_roomActionsRoomKey = QStringLiteral("twins:cross_b");
        QCOMPARE(f.world.currentRoomActions(), std::nullopt);
        QVERIFY(f.world.roomContext()->npcs.isEmpty());

        f.world.m_roomActionsRoomKey = QStringLiteral("twins:cross_a");
        QCOMPARE(f.world.currentRoomActions(), std::optional<RoomActions>(actions));
        const RoomContext context = *f.world.roomContext();
        QCOMPARE(context.roomTitle, QStringLiteral("Crossroads"));
        QCOMPARE(context.exits, (QStringList {"S", "W"}));
        // Character keywords keep their order and their duplicates.
        QCOMPARE(context.npcs, (QStringList {"guard", "mute", "guard"}));
        QCOMPARE(context.objects, QStringList {"sign"});
        // Only the guard with a non-empty role list appears; the empty list and the nullopt roles
        // leave no entry.
        QCOMPARE(context.npcRoles, (QMap<QString, QStringList> {{"guard", {"protected"}}}));
        QCOMPARE(context.roomDescription, std::optional<QString>("Zone-file text."));
        // From the extra's keywords Sign, $script, sign and Post: lowercased, the $ keyword
        // dropped and the repeat merged.
        QCOMPARE(context.examinable, (QStringList {"sign", "post"}));
    }

    void roomContextNeedsATitle()
    {
        Fixture f;
        // A fresh world has no room title, so no context is built.
        QCOMPARE(f.world.roomContext(), std::nullopt);
    }

    void roomContextJson()
    {
        RoomContext context;
        context.roomTitle = QStringLiteral("Square");
        context.exits = {QStringLiteral("N"), QStringLiteral("ENTER")};
        context.npcRoles = {{QStringLiteral("marta"), {QStringLiteral("shopkeeper")}}};
        QJsonObject json = context.toJson();
        // roomDescription is left out while it is nullopt, and the keys come back sorted because
        // QJsonObject keeps them sorted.
        QCOMPARE(json.keys(), (QStringList {"examinable", "exits", "npcRoles", "npcs", "objects", "roomTitle"}));
        QCOMPARE(json.value("npcRoles").toObject().value("marta").toArray().first().toString(), "shopkeeper");
        context.roomDescription = QStringLiteral("Cobbles.");
        QCOMPARE(context.toJson().value("roomDescription").toString(), QStringLiteral("Cobbles."));
    }

    void descriptionsFromTheSampleWorld()
    {
        FakeScheduler scheduler;
        TempSettings settings;
        WorldState world(scheduler, settings.settings());
        for (const QString& name : {QStringLiteral("oskvale"), QStringLiteral("karnhold")})
            QCOMPARE(world.loadZone(sampleText(name)), std::nullopt);
        // The current zone is set so character lookups can fall back to oskvale after the room's
        // own characters.
        world.currentZoneId = QStringLiteral("oskvale");
        world.currentRoomTitle = QStringLiteral("Oskvale Village Square");
        world.currentLocalRoom = world.resolveLocalRoom(std::nullopt, world.currentRoomTitle, std::nullopt, false);
        // npcDescription joins Boldin's room description and his extra with a space, while
        // localDescription below returns the extra alone.
        QCOMPARE(world.npcDescription(QStringLiteral("Boldin")),
                 std::optional<QString>("Boldin the wise sits on the fountain's rim, counting pigeons. "
                                        "A small grey gremlin with enormous ears."));
        QVERIFY(world.npcDescription(QStringLiteral("cityguard")).has_value());
        QCOMPARE(world.npcDescription(QStringLiteral("dragon")), std::nullopt);
        // The keyword is trimmed and matched without case.
        QCOMPARE(world.localDescription(QStringLiteral("  BOLDIN ")),
                 std::optional<QString>("A small grey gremlin with enormous ears."));
        // The $-prefixed query finds nothing, though it differs from "boldin" only by the $.
        QCOMPARE(world.localDescription(QStringLiteral("$boldin")), std::nullopt);
    }

    void positionForSpells()
    {
        Fixture f;
        QCOMPARE(f.world.currentPosition(), std::nullopt);
        CharacterProgress progress;
        f.world.characterProgress = progress;
        // Progress with no position set still gives nullopt.
        QCOMPARE(f.world.currentPosition(), std::nullopt);
        progress.position = 8;
        f.world.characterProgress = progress;
        QCOMPARE(f.world.currentPosition(), std::optional<qint64>(8));
        f.world.combatState.mutate([](CombatState& c) { c.isInCombat = true; });
        // Once in combat the result is 7 instead of the stored 8.
        QCOMPARE(f.world.currentPosition(), std::optional<qint64>(7));
    }

    void firstFoodAndDrink()
    {
        Fixture f;
        QCOMPARE(f.world.firstFoodItem(), std::nullopt);
        CharacterInventory inventory;
        // The second item is food without a keyword and the third is food with one; ale is the
        // first drink, and water's type is capitalised.
        inventory.items = {item(QStringLiteral("sword"), std::nullopt), item(std::nullopt, QStringLiteral("food")),
                           item(QStringLiteral("bread"), QStringLiteral("food")),
                           item(QStringLiteral("ale"), QStringLiteral("drink")),
                           item(QStringLiteral("water"), QStringLiteral("Drink"))};
        f.world.characterInventory = inventory;
        // The first food item has no keyword: none, though a later one has.
        QCOMPARE(f.world.firstFoodItem(), std::nullopt);
        // ale is the first item typed drink, so it is returned ahead of water.
        QCOMPARE(f.world.firstDrinkItem(), std::optional<QString>("ale"));
    }
};

// Provides main for this test class without a GUI application and compiles the generated
// meta-object code.
QTEST_GUILESS_MAIN(TestRoomState)
#include "TestRoomState.moc"

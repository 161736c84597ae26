/*
 * Loads zone texts with mobiles, objects and reset sections and checks the NPCs, objects and
 * resets read from them, and how load resets file NPC and object ids into rooms. zoneWith adds a
 * "%zone z" header, and resetsOf wraps a body in a reset section. load builds a Reset::LoadMobile
 * to compare against; it is registered as a metatype so that data rows can carry it.
 */
#include "ZoneFixtures.h"

#include "data/ZoneUnitReader.h"

#include <QTest>

namespace {
std::optional<Zone> zoneWith(const QString& sections)
{
    return loadZoneText(QStringLiteral("%zone z\n") + sections);
}

QList<Reset> resetsOf(const QString& body)
{
    // A failed load gives an empty list, which then fails the callers' size checks.
    const std::optional<Zone> zone = zoneWith(QStringLiteral("%reset\n") + body);
    return zone ? zone->resets : QList<Reset>();
}

Reset::LoadMobile load(const QString& npc, const std::optional<QString>& npcZone, const QString& room,
                       const std::optional<QString>& roomZone, qint64 max, qint64 local)
{
    // The fields are listed in aggregate order: NPC, NPC zone, room, room zone, max and local.
    return { npc, npcZone, room, roomZone, max, local };
}

using Zones = std::optional<QString>;
} // namespace

// QTest::addColumn<Reset::LoadMobile> needs the type declared as a Qt metatype.
Q_DECLARE_METATYPE(Reset::LoadMobile)

class TestZoneUnits final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void defaults()
    {
        // "level" and "title" in the id position are keywords, not ids, so the units read are
        // "guard" and "lamp", each holding only defaults.
        const std::optional<Zone> zone = zoneWith(QStringLiteral("%mobiles level guard end %objects title lamp end"));
        QVERIFY(zone);
        QCOMPARE(zone->npcs.keys(), QStringList { QStringLiteral("guard") });
        NPC npc;
        npc.id = QStringLiteral("guard");
        npc.zoneId = QStringLiteral("z");
        QCOMPARE(zone->npcs.value(QStringLiteral("guard")), npc);
        // The expected objects are default-constructed, so these checks pin the defaults
        // themselves: race Human, sex neutral and item type other.
        QCOMPARE(npc.race, QStringLiteral("Human"));
        QCOMPARE(npc.sex, QStringLiteral("neutral"));
        GameObject object;
        object.id = QStringLiteral("lamp");
        object.zoneId = QStringLiteral("z");
        QCOMPARE(zone->objects.value(QStringLiteral("lamp")), object);
        QCOMPARE(object.itemType, ItemType::other);
    }

    void mobile()
    {
        // The later race replaces the string, and a bare word is accepted as a race. sex keeps the
        // word as written. Of the level values, the last plain "level 7" is the one kept. The
        // later flags replaces the braced set. The dilcopy, the dilbegin block, the loose 42 and
        // the string create no second NPC.
        const std::optional<Zone> zone = zoneWith(QStringLiteral(
            "%mobiles\nguard\n"
            "names {\"guard\", \"cityguard\"} title \"the Cityguard\" descr \"A guard.\"\n"
            "extra {\"guard\"} \"Chain mail.\"\n"
            "race \"Elf\" race Dwarf sex FEMALE level \"x\" alignment -350\n"
            "ability (10, level 99, 30) money 2 GOLD 3 SILVER level 7\n"
            "position 5 default STANDING exp 100 romflags {level 1}\n"
            "affect id 3 level 50; flags {UNIT_FL_LAWFUL UNIT_FL_NO_MOB} flags UNIT_FL_MAGIC\n"
            "dilcopy patrol@town(); dilbegin x(); dilend 42 \"loose\"\n"
            "end\n"));
        QVERIFY(zone);
        const NPC npc = zone->npcs.value(QStringLiteral("guard"));
        QCOMPARE(npc.names, (QStringList { QStringLiteral("guard"), QStringLiteral("cityguard") }));
        QCOMPARE(npc.title, QStringLiteral("the Cityguard"));
        QCOMPARE(npc.roomDescription, QStringLiteral("A guard."));
        QCOMPARE(npc.extras, (QList<ExtraDescription> { { { QStringLiteral("guard") }, QStringLiteral("Chain mail.") } }));
        QCOMPARE(npc.race, QStringLiteral("Dwarf"));
        QCOMPARE(npc.sex, QStringLiteral("FEMALE"));
        QCOMPARE(npc.level, 7);
        QCOMPARE(npc.alignment, -350);
        QCOMPARE(npc.flags, QSet<RoomFlag> { RoomFlag::magic });
        QCOMPARE(zone->npcs.size(), 1);
    }

    void object()
    {
        // The misspelled type and the later valid one leave weapon, and the second weight, 9,
        // wins. "type 5" gives other, while an ITEM_ constant that is not recognised gives
        // unknown.
        const std::optional<Zone> zone = zoneWith(QStringLiteral(
            "%objects\nsword\n"
            "names {\"sword\"} title \"a sword\" descr \"A sword lies here.\"\n"
            "type ITEM_WEAPN type ITEM_WEAPON weight 8\n"
            "value [0] 5 value [1] WEAPON_SWORD manipulate {MANIPULATE_TAKE} open {x}\n"
            "cost 10 GOLD weight 9 rent 1 spell 2 height 3 capacity 4 minv 5 key k\n"
            "ability (1) affect id 1; flags UNIT_FL_MAGIC\n"
            "end\n"
            "rock type 5 end\n"
            "gem type ITEM_GEM end\n"));
        QVERIFY(zone);
        const GameObject sword = zone->objects.value(QStringLiteral("sword"));
        QCOMPARE(sword.title, QStringLiteral("a sword"));
        QCOMPARE(sword.roomDescription, QStringLiteral("A sword lies here."));
        QCOMPARE(sword.itemType, ItemType::weapon);
        QCOMPARE(sword.weight, 9);
        QCOMPARE(sword.flags, QSet<RoomFlag> { RoomFlag::magic });
        QCOMPARE(zone->objects.value(QStringLiteral("rock")).itemType, ItemType::other);
        QCOMPARE(zone->objects.value(QStringLiteral("gem")).itemType, ItemType::unknown);
        // The keys come back in QMap's sorted order, not in the order the objects were written.
        QCOMPARE(zone->objects.keys(), (QStringList { QStringLiteral("gem"), QStringLiteral("rock"), QStringLiteral("sword") }));
    }

    void loads_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<Reset::LoadMobile>("expected");
        // "into" is optional; max and local default to 1 and 0; a zone may be written as "id@zone"
        // or "zone/id". Counts with no integer value, "0x" and "-0x1", keep the defaults, and a
        // number where the room belongs leaves the room empty.
        QTest::addRow("into with counts") << QStringLiteral("load guard into temple max 2 local 1")
                                          << load(QStringLiteral("guard"), {}, QStringLiteral("temple"), {}, 2, 1);
        QTest::addRow("bare") << QStringLiteral("load guard temple") << load(QStringLiteral("guard"), {}, QStringLiteral("temple"), {}, 1, 0);
        QTest::addRow("zones") << QStringLiteral("load guard@town temple@town")
                               << load(QStringLiteral("guard"), Zones(QStringLiteral("town")), QStringLiteral("temple"),
                                       Zones(QStringLiteral("town")), 1, 0);
        QTest::addRow("slash form") << QStringLiteral("load town/guard into town/temple")
                                    << load(QStringLiteral("guard"), Zones(QStringLiteral("town")), QStringLiteral("temple"),
                                            Zones(QStringLiteral("town")), 1, 0);
        QTest::addRow("counts without integers") << QStringLiteral("load a b max 0x local -0x1")
                                                 << load(QStringLiteral("a"), {}, QStringLiteral("b"), {}, 1, 0);
        QTest::addRow("no room") << QStringLiteral("load a into 5") << load(QStringLiteral("a"), {}, QString(), {}, 1, 0);
    }

    void loads()
    {
        QFETCH(QString, body);
        QFETCH(Reset::LoadMobile, expected);
        const QList<Reset> resets = resetsOf(body);
        // Each body must yield exactly one reset, a LoadMobile.
        QCOMPARE(resets.size(), 1);
        QCOMPARE(std::get<Reset::LoadMobile>(resets[0].type), expected);
    }

    void nestedCommandsAreLost()
    {
        // The braces after the load are dropped whole, together with the equip and load inside
        // them. The "{ equip tongs }" that follows no load still yields an equip reset. The words
        // "junk", 5 and "x" make nothing, and the bare "door" at the end yields a door with an
        // empty room, north and no flags, which gives three resets in all.
        const QList<Reset> resets = resetsOf(QStringLiteral(
            "load smith into forge { equip hammer position WEAR_WIELD load apprentice forge }\n"
            "{ equip tongs }\n"
            "junk 5 \"x\" door"));
        QCOMPARE(resets.size(), 3);
        QVERIFY(std::holds_alternative<Reset::LoadMobile>(resets[0].type));
        // Braces that follow no load are passed over token by token.
        QCOMPARE(std::get<Reset::EquipItem>(resets[1].type), (Reset::EquipItem { QStringLiteral("tongs"), {}, QString() }));
        QCOMPARE(std::get<Reset::Door>(resets[2].type), (Reset::Door { QString(), Direction::north, {} }));
    }

    void doorsAndEquips()
    {
        // A door keeps its room without the zone, takes a direction word and a braced or single
        // flag set, and falls back to north for "upward" or a number. An equip keeps its zone and
        // a position word, but a numeric position or none leaves the position empty.
        const QList<Reset> resets = resetsOf(QStringLiteral(
            "door temple@elsewhere south {EX_OPEN_CLOSE, EX_CLOSED}\n"
            "door temple upward EX_LOCKED\n"
            "door temple 5\n"
            "equip sword@armoury position WEAR_WIELD\n"
            "equip sword position 5\n"
            "equip sword\n"));
        QCOMPARE(resets.size(), 6);
        QCOMPARE(std::get<Reset::Door>(resets[0].type),
                 (Reset::Door { QStringLiteral("temple"), Direction::south, { ExitFlag::openClose, ExitFlag::closed } }));
        QCOMPARE(std::get<Reset::Door>(resets[1].type), (Reset::Door { QStringLiteral("temple"), Direction::north, { ExitFlag::locked } }));
        QCOMPARE(std::get<Reset::Door>(resets[2].type), (Reset::Door { QStringLiteral("temple"), Direction::north, {} }));
        QCOMPARE(std::get<Reset::EquipItem>(resets[3].type),
                 (Reset::EquipItem { QStringLiteral("sword"), QStringLiteral("armoury"), QStringLiteral("WEAR_WIELD") }));
        QCOMPARE(std::get<Reset::EquipItem>(resets[4].type), (Reset::EquipItem { QStringLiteral("sword"), {}, QString() }));
        QCOMPARE(std::get<Reset::EquipItem>(resets[5].type), (Reset::EquipItem { QStringLiteral("sword"), {}, QString() }));
    }

    void fileLoadedIds()
    {
        // The hall keeps guard, ghost, twin and guard again, in that order. lamp goes to
        // objectIds. An id declared as both a mobile and an object, or as neither, files as an
        // NPC. Loads naming this zone "z" file normally. Loads naming another zone, and loads into
        // the unknown cellar, file nothing, although all ten resets are kept.
        const std::optional<Zone> zone = zoneWith(QStringLiteral(
            "%rooms hall end yard end\n"
            "%mobiles guard end twin end\n"
            "%objects lamp end twin end\n"
            "%reset\n"
            "load guard into hall\n"
            "load lamp into hall\n"
            "load ghost into hall\n"
            "load twin into hall\n"
            "load guard into hall\n"
            "load lamp@z into yard@z\n"
            "load guard into hall@elsewhere\n"
            "load guard@elsewhere into hall\n"
            "load guard into cellar\n"
            "door hall north\n"));
        QVERIFY(zone);
        const Room hall = zone->rooms.value(QStringLiteral("hall"));
        QCOMPARE(hall.npcIds, (QStringList { QStringLiteral("guard"), QStringLiteral("ghost"), QStringLiteral("twin"), QStringLiteral("guard") }));
        QCOMPARE(hall.objectIds, QStringList { QStringLiteral("lamp") });
        QCOMPARE(zone->rooms.value(QStringLiteral("yard")).objectIds, QStringList { QStringLiteral("lamp") });
        QCOMPARE(zone->resets.size(), 10);
    }

    // Filing happens after every section, so resets may come before the rooms.
    void resetsBeforeRooms()
    {
        // The reset names hall and guard before either section is read, yet guard still lands in
        // hall's npcIds.
        const std::optional<Zone> zone = zoneWith(QStringLiteral("%reset load guard into hall %rooms hall end %mobiles guard end"));
        QVERIFY(zone);
        QCOMPARE(zone->rooms.value(QStringLiteral("hall")).npcIds, QStringList { QStringLiteral("guard") });
    }
};

QTEST_GUILESS_MAIN(TestZoneUnits)
#include "TestZoneUnits.moc"

/*
 * Pins the zone model's enum conversions and naming helpers with Qt Test. Item types, room flags
 * and exit flags must map to and from their raw names, and sector types to and from their raw
 * numbers and zone constants, display names, backdrop keys and map-tile colours. Zone::displayName
 * must build a label from the title or the id. Each data-driven slot pairs a *_data table with a
 * fetching slot that QTest runs once per row. The round-trip loops catch a case missing from a
 * lookup, while the full tables catch two cases whose names or colours were swapped consistently;
 * no slot shares state with another.
 */
#include "data/Zone.h"
#include "data/ZoneEnums.h"

#include <QTest>

// A QObject subclass so moc can register the private test slots; QTEST_GUILESS_MAIN at the end
// runs each slot in declaration order without a GUI application.
class TestZoneModel final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Raw-name lookups are exact and case-sensitive: a lowercase spelling, a near-miss spelling or
    // an invented ITEM_UNKNOWN all give an empty optional rather than falling back to unknown.
    void rawValues()
    {
        QCOMPARE(itemTypeFromRawValue(u"ITEM_DRINKCON"), std::optional<ItemType>(ItemType::drinkContainer));
        // Same name as the first check but in lowercase, so matching does not fold case.
        QVERIFY(!itemTypeFromRawValue(u"item_drinkcon"));
        QCOMPARE(itemTypeFromRawValue(u"unknown"), std::optional<ItemType>(ItemType::unknown));
        // ItemType::unknown's raw name is the bare word, so the prefixed spelling that other items
        // would follow is rejected.
        QVERIFY(!itemTypeFromRawValue(u"ITEM_UNKNOWN"));
        QCOMPARE(rawValue(ItemType::pipe), QStringLiteral("ITEM_PIPE"));
        QCOMPARE(rawValue(ItemType::unknown), QStringLiteral("unknown"));

        QCOMPARE(exitFlagFromRawValue(u"EX_PICK_PROOF"), std::optional<ExitFlag>(ExitFlag::pickProof));
        // One missing underscore is enough to fail, so there is no fuzzy matching.
        QVERIFY(!exitFlagFromRawValue(u"EX_PICKPROOF"));
        // Five exit flags, hidden last; the full order is pinned row by row in namedCaseTables.
        QCOMPARE(allExitFlags().size(), 5);
        QCOMPARE(allExitFlags().last(), ExitFlag::hidden);

        QCOMPARE(roomFlagFromRawValue(u"UNIT_FL_PC_NO_ENTER"), std::optional<RoomFlag>(RoomFlag::pcNoEnter));
        // Thirteen room flags ending with magic, matching the thirteen unit rows of the table
        // below.
        QCOMPARE(allRoomFlags().size(), 13);
        QCOMPARE(rawValue(allRoomFlags().last()), QStringLiteral("UNIT_FL_MAGIC"));

        // Every case reads back from its own raw value.
        for (int i = 0; i <= int(ItemType::unknown); ++i)
            QCOMPARE(itemTypeFromRawValue(rawValue(ItemType(i))), std::optional<ItemType>(ItemType(i)));
        // The item loop relies on ItemType being numbered from 0 up to unknown with no gaps; room
        // flags are walked through allRoomFlags instead of by number.
        for (RoomFlag flag : allRoomFlags())
            QCOMPARE(roomFlagFromRawValue(rawValue(flag)), std::optional<RoomFlag>(flag));
    }

    // Sector types have three encodings besides the enum: a raw integer from 0 to 13, a SECT_ zone
    // constant and a display name; 14, -1 and the plural SECT_MOUNTAINS all fail to decode.
    void sectors()
    {
        QCOMPARE(sectorTypeFromRawValue(13), std::optional<SectorType>(SectorType::ice));
        QVERIFY(!sectorTypeFromRawValue(14));
        QVERIFY(!sectorTypeFromRawValue(-1));
        QCOMPARE(sectorTypeFromZoneConstant(u"SECT_MOUNTAIN"), std::optional<SectorType>(SectorType::mountains));
        QVERIFY(!sectorTypeFromZoneConstant(u"SECT_MOUNTAINS"));
        QCOMPARE(allSectorTypes().size(), 14);
        for (SectorType sector : allSectorTypes()) {
            QCOMPARE(sectorTypeFromRawValue(rawValue(sector)), std::optional<SectorType>(sector));
            QCOMPARE(sectorTypeFromZoneConstant(zoneConstant(sector)), std::optional<SectorType>(sector));
        }
        // The global qualifier selects the free function; unqualified, the name would find this
        // class's own displayName slot.
        QCOMPARE(::displayName(SectorType::swim), QStringLiteral("Water (Swim)"));
        QCOMPARE(backdropKey(SectorType::underwater), QStringLiteral("underwater"));
        // The expected colour is built with fromRgbF from the same floats the code under test is
        // pinned to, so both sides go through the same conversion before comparing.
        QCOMPARE(mapTileColor(SectorType::city), QColor::fromRgbF(0.7f, 0.65f, 0.5f));
        QCOMPARE(mapTileColor(SectorType::ice).alphaF(), 1.0f);
    }

    // The constant tables, one row per case with every column: a consistent swap of two
    // names (or colours) between cases would still read back, so each is pinned here.
    void namedCaseTables_data()
    {
        // Position is an index within its table; the item, unit and exit tables each start again
        // from 0.
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("raw");
        // For items the position must equal the enum's integer value, for unit and exit rows it
        // must equal the index in allRoomFlags or allExitFlags.
        QTest::addRow("item light") << "item" << 0 << int(ItemType::light) << QStringLiteral("ITEM_LIGHT");
        QTest::addRow("item scroll") << "item" << 1 << int(ItemType::scroll) << QStringLiteral("ITEM_SCROLL");
        QTest::addRow("item wand") << "item" << 2 << int(ItemType::wand) << QStringLiteral("ITEM_WAND");
        QTest::addRow("item staff") << "item" << 3 << int(ItemType::staff) << QStringLiteral("ITEM_STAFF");
        QTest::addRow("item weapon") << "item" << 4 << int(ItemType::weapon) << QStringLiteral("ITEM_WEAPON");
        QTest::addRow("item treasure") << "item" << 5 << int(ItemType::treasure) << QStringLiteral("ITEM_TREASURE");
        QTest::addRow("item armor") << "item" << 6 << int(ItemType::armor) << QStringLiteral("ITEM_ARMOR");
        QTest::addRow("item potion") << "item" << 7 << int(ItemType::potion) << QStringLiteral("ITEM_POTION");
        QTest::addRow("item worn") << "item" << 8 << int(ItemType::worn) << QStringLiteral("ITEM_WORN");
        QTest::addRow("item other") << "item" << 9 << int(ItemType::other) << QStringLiteral("ITEM_OTHER");
        QTest::addRow("item trash") << "item" << 10 << int(ItemType::trash) << QStringLiteral("ITEM_TRASH");
        QTest::addRow("item container") << "item" << 11 << int(ItemType::container) << QStringLiteral("ITEM_CONTAINER");
        QTest::addRow("item note") << "item" << 12 << int(ItemType::note) << QStringLiteral("ITEM_NOTE");
        QTest::addRow("item drinkContainer") << "item" << 13 << int(ItemType::drinkContainer) << QStringLiteral("ITEM_DRINKCON");
        QTest::addRow("item key") << "item" << 14 << int(ItemType::key) << QStringLiteral("ITEM_KEY");
        QTest::addRow("item food") << "item" << 15 << int(ItemType::food) << QStringLiteral("ITEM_FOOD");
        QTest::addRow("item money") << "item" << 16 << int(ItemType::money) << QStringLiteral("ITEM_MONEY");
        QTest::addRow("item boat") << "item" << 17 << int(ItemType::boat) << QStringLiteral("ITEM_BOAT");
        QTest::addRow("item shield") << "item" << 18 << int(ItemType::shield) << QStringLiteral("ITEM_SHIELD");
        QTest::addRow("item skin") << "item" << 19 << int(ItemType::skin) << QStringLiteral("ITEM_SKIN");
        QTest::addRow("item board") << "item" << 20 << int(ItemType::board) << QStringLiteral("ITEM_BOARD");
        QTest::addRow("item spell") << "item" << 21 << int(ItemType::spell) << QStringLiteral("ITEM_SPELL");
        QTest::addRow("item fireweapon") << "item" << 22 << int(ItemType::fireweapon) << QStringLiteral("ITEM_FIREWEAPON");
        QTest::addRow("item ammo") << "item" << 23 << int(ItemType::ammo) << QStringLiteral("ITEM_AMMO");
        QTest::addRow("item plant") << "item" << 24 << int(ItemType::plant) << QStringLiteral("ITEM_PLANT");
        QTest::addRow("item pipe") << "item" << 25 << int(ItemType::pipe) << QStringLiteral("ITEM_PIPE");
        // unknown is the last item at 26 and the only item whose raw name lacks the ITEM_ prefix.
        QTest::addRow("item unknown") << "item" << 26 << int(ItemType::unknown) << QStringLiteral("unknown");
        // Room flags are tagged unit in the table column and have raw names with the UNIT_FL_
        // prefix.
        QTest::addRow("unit noMob") << "unit" << 0 << int(RoomFlag::noMob) << QStringLiteral("UNIT_FL_NO_MOB");
        QTest::addRow("unit noWeather") << "unit" << 1 << int(RoomFlag::noWeather) << QStringLiteral("UNIT_FL_NO_WEATHER");
        QTest::addRow("unit noTeleport") << "unit" << 2 << int(RoomFlag::noTeleport) << QStringLiteral("UNIT_FL_NO_TELEPORT");
        QTest::addRow("unit indoors") << "unit" << 3 << int(RoomFlag::indoors) << QStringLiteral("UNIT_FL_INDOORS");
        QTest::addRow("unit noBury") << "unit" << 4 << int(RoomFlag::noBury) << QStringLiteral("UNIT_FL_NO_BURY");
        QTest::addRow("unit sacred") << "unit" << 5 << int(RoomFlag::sacred) << QStringLiteral("UNIT_FL_SACRED");
        QTest::addRow("unit noSummon") << "unit" << 6 << int(RoomFlag::noSummon) << QStringLiteral("UNIT_FL_NO_SUMMON");
        QTest::addRow("unit lawful") << "unit" << 7 << int(RoomFlag::lawful) << QStringLiteral("UNIT_FL_LAWFUL");
        QTest::addRow("unit noAttack") << "unit" << 8 << int(RoomFlag::noAttack) << QStringLiteral("UNIT_FL_NO_ATTACK");
        QTest::addRow("unit pcNoEnter") << "unit" << 9 << int(RoomFlag::pcNoEnter) << QStringLiteral("UNIT_FL_PC_NO_ENTER");
        QTest::addRow("unit npcNoEnter") << "unit" << 10 << int(RoomFlag::npcNoEnter) << QStringLiteral("UNIT_FL_NPC_NO_ENTER");
        QTest::addRow("unit transTo") << "unit" << 11 << int(RoomFlag::transTo) << QStringLiteral("UNIT_FL_TRANS_TO");
        QTest::addRow("unit magic") << "unit" << 12 << int(RoomFlag::magic) << QStringLiteral("UNIT_FL_MAGIC");
        // Exit flags use the EX_ prefix; PICK_PROOF keeps its underscore.
        QTest::addRow("exit openClose") << "exit" << 0 << int(ExitFlag::openClose) << QStringLiteral("EX_OPEN_CLOSE");
        QTest::addRow("exit closed") << "exit" << 1 << int(ExitFlag::closed) << QStringLiteral("EX_CLOSED");
        QTest::addRow("exit locked") << "exit" << 2 << int(ExitFlag::locked) << QStringLiteral("EX_LOCKED");
        QTest::addRow("exit pickProof") << "exit" << 3 << int(ExitFlag::pickProof) << QStringLiteral("EX_PICK_PROOF");
        QTest::addRow("exit hidden") << "exit" << 4 << int(ExitFlag::hidden) << QStringLiteral("EX_HIDDEN");
    }
    // Dispatches on the table column; any value other than item or unit falls into the exit
    // branch.
    void namedCaseTables()
    {
        QFETCH(QString, table);
        QFETCH(int, position);
        QFETCH(int, value);
        QFETCH(QString, raw);
        if (table == "item") {
            // Items are not reached through a list here, so their order is pinned by requiring the
            // enum value to equal the row's position.
            QCOMPARE(value, position);
            QCOMPARE(rawValue(ItemType(value)), raw);
            QCOMPARE(itemTypeFromRawValue(raw), std::optional<ItemType>(ItemType(value)));
            // An item encodes to JSON as its raw name in a string.
            QCOMPARE(toJson(ItemType(value)), QJsonValue(raw));
        } else if (table == "unit") {
            QCOMPARE(int(allRoomFlags().at(position)), value);
            QCOMPARE(rawValue(RoomFlag(value)), raw);
            QCOMPARE(roomFlagFromRawValue(raw), std::optional<RoomFlag>(RoomFlag(value)));
        } else {
            QCOMPARE(int(allExitFlags().at(position)), value);
            QCOMPARE(rawValue(ExitFlag(value)), raw);
            QCOMPARE(exitFlagFromRawValue(raw), std::optional<ExitFlag>(ExitFlag(value)));
        }
    }

    // Raw values run 0 to 13 in the same order as allSectorTypes, so each raw value doubles as the
    // index into that list.
    void sectorTable_data()
    {
        QTest::addColumn<int>("raw");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("constant");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("backdrop");
        QTest::addColumn<QColor>("colour");
        QTest::addRow("inside") << 0 << int(SectorType::inside) << QStringLiteral("SECT_INSIDE") << QStringLiteral("Inside") << QStringLiteral("inside")
                           << QColor::fromRgbF(0.6f, 0.6f, 0.65f);
        QTest::addRow("city") << 1 << int(SectorType::city) << QStringLiteral("SECT_CITY") << QStringLiteral("City") << QStringLiteral("city")
                           << QColor::fromRgbF(0.7f, 0.65f, 0.5f);
        QTest::addRow("field") << 2 << int(SectorType::field) << QStringLiteral("SECT_FIELD") << QStringLiteral("Field") << QStringLiteral("field")
                           << QColor::fromRgbF(0.5f, 0.75f, 0.3f);
        QTest::addRow("forest") << 3 << int(SectorType::forest) << QStringLiteral("SECT_FOREST") << QStringLiteral("Forest") << QStringLiteral("forest")
                           << QColor::fromRgbF(0.15f, 0.5f, 0.15f);
        QTest::addRow("hills") << 4 << int(SectorType::hills) << QStringLiteral("SECT_HILLS") << QStringLiteral("Hills") << QStringLiteral("hills")
                           << QColor::fromRgbF(0.55f, 0.7f, 0.35f);
        // The zone constant is singular SECT_MOUNTAIN while the display name and backdrop key are
        // plural.
        QTest::addRow("mountains") << 5 << int(SectorType::mountains) << QStringLiteral("SECT_MOUNTAIN") << QStringLiteral("Mountains") << QStringLiteral("mountains")
                           << QColor::fromRgbF(0.55f, 0.5f, 0.45f);
        QTest::addRow("desert") << 6 << int(SectorType::desert) << QStringLiteral("SECT_DESERT") << QStringLiteral("Desert") << QStringLiteral("desert")
                           << QColor::fromRgbF(0.85f, 0.75f, 0.45f);
        QTest::addRow("swamp") << 7 << int(SectorType::swamp) << QStringLiteral("SECT_SWAMP") << QStringLiteral("Swamp") << QStringLiteral("swamp")
                           << QColor::fromRgbF(0.35f, 0.45f, 0.25f);
        // The two water sectors have parenthesised display names and underscored backdrop keys,
        // unlike the other sectors whose key is the lowercase name.
        QTest::addRow("swim") << 8 << int(SectorType::swim) << QStringLiteral("SECT_WATER_SWIM") << QStringLiteral("Water (Swim)") << QStringLiteral("water_swim")
                           << QColor::fromRgbF(0.3f, 0.5f, 0.85f);
        QTest::addRow("sail") << 9 << int(SectorType::sail) << QStringLiteral("SECT_WATER_SAIL") << QStringLiteral("Water (Sail)") << QStringLiteral("water_sail")
                           << QColor::fromRgbF(0.2f, 0.4f, 0.8f);
        QTest::addRow("underwater") << 10 << int(SectorType::underwater) << QStringLiteral("SECT_UNDER_WATER") << QStringLiteral("Underwater") << QStringLiteral("underwater")
                           << QColor::fromRgbF(0.15f, 0.3f, 0.6f);
        QTest::addRow("snow") << 11 << int(SectorType::snow) << QStringLiteral("SECT_SNOW") << QStringLiteral("Snow") << QStringLiteral("snow")
                           << QColor::fromRgbF(0.9f, 0.9f, 0.95f);
        QTest::addRow("slush") << 12 << int(SectorType::slush) << QStringLiteral("SECT_SLUSH") << QStringLiteral("Slush") << QStringLiteral("slush")
                           << QColor::fromRgbF(0.7f, 0.75f, 0.8f);
        QTest::addRow("ice") << 13 << int(SectorType::ice) << QStringLiteral("SECT_ICE") << QStringLiteral("Ice") << QStringLiteral("ice")
                           << QColor::fromRgbF(0.75f, 0.9f, 0.95f);
    }
    void sectorTable()
    {
        QFETCH(int, raw);
        QFETCH(int, value);
        QFETCH(QString, constant);
        QFETCH(QString, name);
        QFETCH(QString, backdrop);
        QFETCH(QColor, colour);
        const SectorType sector = SectorType(value);
        // raw is used both as an index into allSectorTypes and as the numeric encoding checked
        // next.
        QCOMPARE(allSectorTypes().at(raw), sector);
        QCOMPARE(rawValue(sector), raw);
        QCOMPARE(sectorTypeFromRawValue(raw), std::optional<SectorType>(sector));
        QCOMPARE(zoneConstant(sector), constant);
        QCOMPARE(sectorTypeFromZoneConstant(constant), std::optional<SectorType>(sector));
        QCOMPARE(::displayName(sector), name);
        QCOMPARE(backdropKey(sector), backdrop);
        QCOMPARE(mapTileColor(sector), colour);
        // Every tile colour is fully opaque.
        QCOMPARE(mapTileColor(sector).alphaF(), 1.0f);
    }

    // Items and flags encode as JSON strings and sectors as JSON numbers; a number given where a
    // room flag string belongs is rejected.
    void jsonCoding()
    {
        QCOMPARE(toJson(ItemType::drinkContainer), QJsonValue(QStringLiteral("ITEM_DRINKCON")));
        QCOMPARE(itemTypeFromJson(QJsonValue(QStringLiteral("unknown"))), std::optional<ItemType>(ItemType::unknown));
        QCOMPARE(exitFlagFromJson(toJson(ExitFlag::pickProof)), std::optional<ExitFlag>(ExitFlag::pickProof));
        QCOMPARE(roomFlagFromJson(toJson(RoomFlag::sacred)), std::optional<RoomFlag>(RoomFlag::sacred));
        QVERIFY(!roomFlagFromJson(QJsonValue(5)));
        QCOMPARE(toJson(SectorType::ice), QJsonValue(13));
        // A whole-valued double decodes; a fraction, a numeric string and the out-of-range 14 each
        // give an empty optional.
        QCOMPARE(sectorTypeFromJson(QJsonValue(8.0)), std::optional<SectorType>(SectorType::swim));
        QVERIFY(!sectorTypeFromJson(QJsonValue(8.5)));
        QVERIFY(!sectorTypeFromJson(QJsonValue(QStringLiteral("8"))));
        QVERIFY(!sectorTypeFromJson(QJsonValue(14)));
    }

    // Title keywords take precedence over the sector: matching ignores case, a keyword can match
    // inside a longer word, and when two keywords appear the one earlier in the key list wins
    // regardless of where it sits in the title.
    void backdrop_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("sector");
        QTest::addColumn<QString>("expected");
        QTest::addRow("cave word first") << QStringLiteral("Entrance to the Old Mine") << int(SectorType::city) << QStringLiteral("cave");
        QTest::addRow("list order wins") << QStringLiteral("The Tavern by the Bank") << int(SectorType::field) << QStringLiteral("tavern");
        // An empty title, like a title with no keyword, falls back to the sector's own backdrop
        // key.
        QTest::addRow("empty title") << QString() << int(SectorType::ice) << QStringLiteral("ice");
        QTest::addRow("inside a longer word") << QStringLiteral("Examine Room") << int(SectorType::inside) << QStringLiteral("cave");
        QTest::addRow("store before inn") << QStringLiteral("The INN STORE") << int(SectorType::city) << QStringLiteral("store");
        QTest::addRow("sector key") << QStringLiteral("Deep Water") << int(SectorType::swim) << QStringLiteral("water_swim");
    }

    // Uses the two-argument overload that takes the title as well as the sector.
    void backdrop()
    {
        QFETCH(QString, title);
        QFETCH(int, sector);
        QFETCH(QString, expected);
        QCOMPARE(backdropKey(title, SectorType(sector)), expected);
    }

    // The label is the title up to the @, trimmed of spaces and tabs; if that is empty, the id is
    // used with each word capitalised and the rest lowercased, so old WEST wood becomes Old West
    // Wood.
    void displayName_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("expected");
        QTest::addRow("before the at sign") << QStringLiteral("Northern Keep@Keeper") << QStringLiteral("keep") << QStringLiteral("Northern Keep");
        QTest::addRow("blank before the at sign") << QStringLiteral("  @more") << QStringLiteral("westwood") << QStringLiteral("Westwood");
        QTest::addRow("empty title") << QString() << QStringLiteral("westwood") << QStringLiteral("Westwood");
        QTest::addRow("trimmed, tabs too") << QStringLiteral("\t Keep \t") << QStringLiteral("k") << QStringLiteral("Keep");
        QTest::addRow("each word of the id") << QString() << QStringLiteral("old WEST wood") << QStringLiteral("Old West Wood");
        // A lone newline survives trimming and counts as a non-empty title, so it is returned as
        // is.
        QTest::addRow("line breaks are not trimmed") << QStringLiteral("\n") << QStringLiteral("k") << QStringLiteral("\n");
    }

    void displayName()
    {
        QFETCH(QString, title);
        QFETCH(QString, id);
        QFETCH(QString, expected);
        // Only title and id are set on an otherwise default Zone before asking for its name.
        Zone zone;
        zone.title = title;
        zone.id = id;
        QCOMPARE(zone.displayName(), expected);
    }
};

// Runs the slots without a QApplication; the moc include supplies the meta-object for the class
// defined in this .cpp.
QTEST_GUILESS_MAIN(TestZoneModel)
#include "TestZoneModel.moc"

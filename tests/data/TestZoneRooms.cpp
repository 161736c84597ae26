/*
 * Loads small zone texts through loadZoneText and checks what the room section yields: default
 * rooms, where room records start and end, exits and their options, sector types, light, map
 * coordinates, texts, flags and scripts, and fields the reader passes over. The helpers wrap each
 * body in a zone "z" header and a rooms marker, then pick out room "r". Exits are turned into
 * "direction>room@zone" strings, so a whole exit map compares as one list. Data-driven slots feed
 * their rows through QFETCH to one shared check each.
 */
#include "ZoneFixtures.h"

#include <QTest>

namespace {
// The rooms of a zone "z" whose room section is `body`.
QMap<QString, Room> roomsOf(const QString& body)
{
    // A failed load gives an empty map, so the helpers' callers then see a default Room rather
    // than a crash; a test that must tell a failed load apart calls loadZoneText itself.
    const std::optional<Zone> zone = loadZoneText(QStringLiteral("%zone z\n%rooms\n") + body);
    return zone ? zone->rooms : QMap<QString, Room>();
}

Room roomOf(const QString& body)
{
    // QMap::value yields a default-constructed Room when no "r" was read, so a wrong parse shows
    // up as a failed comparison, not as a bad access.
    return roomsOf(body).value(QStringLiteral("r"));
}

// An exit as "direction>room@zone" with a "-" for an absent zone.
QString describe(const Exit& exit)
{
    // An exit to "temple" with no zone renders as "north>temple@-", and a zone-only target renders
    // as "up>@town".
    return exit.direction.fullName() + u'>' + exit.toRoom + u'@' + exit.toZone.value_or(QStringLiteral("-"));
}

QStringList describe(const QMap<Direction, Exit>& exits)
{
    // The list follows the map's key order of Direction, not the order the exits were written in,
    // which the "direction order" row relies on.
    QStringList out;
    for (const Exit& exit : exits)
        out << describe(exit);
    return out;
}
} // namespace

class TestZoneRooms final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void emptyRoom()
    {
        // A room holding only its id and "end" must equal a default Room with just the id and zone
        // set; the default sector is city.
        const Room room = roomOf(QStringLiteral("r end"));
        Room expected;
        expected.id = QStringLiteral("r");
        expected.zoneId = QStringLiteral("z");
        QCOMPARE(room, expected);
        QCOMPARE(room.sectorType, SectorType::city);
    }

    void recordStarts()
    {
        // Keywords, direction words and numbers never start a room.
        QCOMPARE(roomsOf(QStringLiteral("title 5 north \"x\" r end")).keys(), QStringList { QStringLiteral("r") });
        // A later room with the same id replaces the first.
        QCOMPARE(roomsOf(QStringLiteral("r title \"A\" end r title \"B\" end")).value(QStringLiteral("r")).title, QStringLiteral("B"));
        // A room left open ends at the next marker with what it has.
        const std::optional<Zone> zone = loadZoneText(QStringLiteral("%zone z %rooms r title \"T\" %objects o end"));
        // The "%objects" marker closes the open room without an "end", and the object "o" after it
        // must still be read, so the room does not consume the marker.
        QVERIFY(zone);
        QCOMPARE(zone->rooms.value(QStringLiteral("r")).title, QStringLiteral("T"));
        QCOMPARE(zone->objects.size(), 1);
    }

    void exits_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QStringList>("expected");
        // Each row pairs a room body with the exits expected in direction order; a target may be
        // written as "to name", "name@zone" or "zone/name", and a keyword after a direction is
        // taken as the room name.
        QTest::addRow("to") << QStringLiteral("r north to temple; end") << QStringList { QStringLiteral("north>temple@-") };
        QTest::addRow("name at zone") << QStringLiteral("r north temple@town; end") << QStringList { QStringLiteral("north>temple@town") };
        QTest::addRow("zone slash name") << QStringLiteral("r north town/temple; end") << QStringList { QStringLiteral("north>temple@town") };
        QTest::addRow("zone slash only") << QStringLiteral("r up town/; end") << QStringList { QStringLiteral("up>@town") };
        QTest::addRow("option word as target") << QStringLiteral("r north descr \"x\"; end") << QStringList { QStringLiteral("north>descr@-") };
        // A string where the target belongs leaves the target empty but still creates the exit.
        QTest::addRow("no target") << QStringLiteral("r east \"x\"; end") << QStringList { QStringLiteral("east>@-") };
        QTest::addRow("second replaces first") << QStringLiteral("r west a; west b; end") << QStringList { QStringLiteral("west>b@-") };
        QTest::addRow("direction order") << QStringLiteral("r southwest a; down b; north c; end")
                                         << QStringList { QStringLiteral("north>c@-"), QStringLiteral("down>b@-"), QStringLiteral("southwest>a@-") };
        // The bracketed forms: "[10]" yields enter, "[11" with no closing bracket still yields the
        // exit direction, "[12]" is out of range and yields nothing, a non-number index falls back
        // to north, and "exit" with no bracket yields nothing.
        QTest::addRow("indexed enter") << QStringLiteral("r exit [10] hall; end") << QStringList { QStringLiteral("enter>hall@-") };
        QTest::addRow("indexed without closing bracket") << QStringLiteral("r exit [11 hall; end") << QStringList { QStringLiteral("exit>hall@-") };
        QTest::addRow("index out of range") << QStringLiteral("r exit [12] hall; end") << QStringList();
        QTest::addRow("index that is no number") << QStringLiteral("r exit [x] hall; end") << QStringList { QStringLiteral("north>hall@-") };
        QTest::addRow("exit without bracket") << QStringLiteral("r exit hall; end") << QStringList();
        // Only the full lower-case direction names start an exit, so "n", "North" and the bare
        // word "enter" add none.
        QTest::addRow("short and capitalised words") << QStringLiteral("r n a; North b; enter c; end") << QStringList();
        // Without a semicolon the exit runs on past other words until the next direction word
        // starts a new exit.
        QTest::addRow("runs on without semicolon") << QStringLiteral("r north a title \"T\" south b; end")
                                                   << QStringList { QStringLiteral("north>a@-"), QStringLiteral("south>b@-") };
        // A "dilcopy" ends the current exit, and the exit after its semicolon is still read.
        QTest::addRow("stops at a script attachment") << QStringLiteral("r north a dilcopy x@y; south b; end")
                                                      << QStringList { QStringLiteral("north>a@-"), QStringLiteral("south>b@-") };
        // "end" closes both the exit and the room, so the "s" that follows starts a new room
        // rather than adding an exit.
        QTest::addRow("stops at end") << QStringLiteral("r north a end s end") << QStringList { QStringLiteral("north>a@-") };
    }

    void exits()
    {
        QFETCH(QString, body);
        QFETCH(QStringList, expected);
        QCOMPARE(describe(roomOf(body).exits), expected);
    }

    void exitOptions()
    {
        // keywords takes a braced list, open takes a braced set of flags, difficulty takes a
        // number and descr takes a string; "junk 7" is passed over, and the semicolon ends the
        // exit so the title after it belongs to the room.
        const Room room = roomOf(QStringLiteral(
            "r north to gate keywords {\"door\", \"gate\"} open {EX_CLOSED, EX_LOCKED} difficulty 12 descr \"Oak.\" junk 7;"
            " title \"After\" end"));
        const Exit exit = room.exits.value(Direction::north);
        QCOMPARE(exit.toRoom, QStringLiteral("gate"));
        QCOMPARE(exit.keywords, (QStringList { QStringLiteral("door"), QStringLiteral("gate") }));
        QCOMPARE(exit.flags, (QSet<ExitFlag> { ExitFlag::closed, ExitFlag::locked }));
        QCOMPARE(exit.difficulty, 12);
        QCOMPARE(exit.description, std::optional<QString>(QStringLiteral("Oak.")));
        QCOMPARE(room.title, QStringLiteral("After"));

        // The singular keyword and an unbraced flag also work; a non-number difficulty leaves 0,
        // and an exit without descr keeps no description.
        const Exit single = roomOf(QStringLiteral("r east to b keyword \"hatch\" open EX_HIDDEN difficulty x; end")).exits.value(Direction::east);
        QCOMPARE(single.keywords, QStringList { QStringLiteral("hatch") });
        QCOMPARE(single.flags, QSet<ExitFlag> { ExitFlag::hidden });
        QCOMPARE(single.difficulty, 0);
        QVERIFY(!single.description);
    }

    void sector_data()
    {
        QTest::addColumn<QString>("words");
        QTest::addColumn<int>("expected");
        // movement takes a number, a SECT_ constant or that constant without its prefix; MOUNTAIN
        // maps to mountains while MOUNTAINS is not recognised and keeps the earlier forest. A
        // string and the out-of-range 14 keep the previous sector, but a number token with no
        // integer value, such as "0x", sets city.
        QTest::addRow("number") << QStringLiteral("movement 8") << int(SectorType::swim);
        QTest::addRow("constant") << QStringLiteral("movement SECT_INSIDE") << int(SectorType::inside);
        QTest::addRow("short constant") << QStringLiteral("movement INSIDE") << int(SectorType::inside);
        QTest::addRow("plural stays") << QStringLiteral("movement SECT_FOREST movement MOUNTAINS") << int(SectorType::forest);
        QTest::addRow("singular mountain") << QStringLiteral("movement MOUNTAIN") << int(SectorType::mountains);
        QTest::addRow("string stays") << QStringLiteral("movement \"SECT_ICE\"") << int(SectorType::city);
        QTest::addRow("out of range stays") << QStringLiteral("movement 2 movement 14") << int(SectorType::field);
        QTest::addRow("number without integer is city") << QStringLiteral("movement 5 movement 0x") << int(SectorType::city);
        QTest::addRow("hex") << QStringLiteral("movement 0xD") << int(SectorType::ice);
    }

    void sector()
    {
        QFETCH(QString, words);
        QFETCH(int, expected);
        QCOMPARE(int(roomOf(QStringLiteral("r ") + words + QStringLiteral(" end")).sectorType), expected);
    }

    void light_data()
    {
        QTest::addColumn<QString>("words");
        QTest::addColumn<qint64>("expected");
        // light takes a signed number, and the bare words ALWAYS_LIGHT, IN_ALWAYS_DARK and
        // OUT_DARK_NON_NOON set a value on their own; a word after light also sets a value, while
        // a string or a number too large for qint64 leaves 0.
        QTest::addRow("number") << QStringLiteral("light 5") << qint64(5);
        QTest::addRow("negative") << QStringLiteral("light -3") << qint64(-3);
        QTest::addRow("always light") << QStringLiteral("ALWAYS_LIGHT") << qint64(1);
        QTest::addRow("word after light") << QStringLiteral("light OUT_ALWAYS_DARK") << qint64(-2);
        QTest::addRow("in always dark") << QStringLiteral("IN_ALWAYS_DARK") << qint64(-1);
        QTest::addRow("dark but noon") << QStringLiteral("OUT_DARK_NON_NOON") << qint64(-1);
        QTest::addRow("string") << QStringLiteral("light \"bright\"") << qint64(0);
        QTest::addRow("too large") << QStringLiteral("light 99999999999999999999") << qint64(0);
    }

    void light()
    {
        QFETCH(QString, words);
        QFETCH(qint64, expected);
        QCOMPARE(roomOf(QStringLiteral("r ") + words + QStringLiteral(" end")).light, expected);
    }

    void gmap_data()
    {
        QTest::addColumn<QString>("words");
        QTest::addColumn<QString>("expected");
        // gmap takes a parenthesised pair with an optional comma; a missing y stays absent, no
        // parentheses leaves both coordinates absent, and hex values are read, so "(0x10,2)" gives
        // 16,2.
        QTest::addRow("comma") << QStringLiteral("gmap (3, -4)") << QStringLiteral("3,-4");
        QTest::addRow("no comma") << QStringLiteral("gmap (3 4)") << QStringLiteral("3,4");
        QTest::addRow("x only") << QStringLiteral("gmap (3)") << QStringLiteral("3,-");
        QTest::addRow("no parenthesis") << QStringLiteral("gmap 3 4") << QStringLiteral("-,-");
        QTest::addRow("hex") << QStringLiteral("gmap (0x10,2)") << QStringLiteral("16,2");
    }

    void gmap()
    {
        QFETCH(QString, words);
        QFETCH(QString, expected);
        const Room room = roomOf(QStringLiteral("r ") + words + QStringLiteral(" end"));
        // Absent coordinates print as "-", so "3,-" means an x of 3 and no y.
        auto show = [](const std::optional<qint64>& v) { return v ? QString::number(*v) : QStringLiteral("-"); };
        QCOMPARE(show(room.gmapX) + u',' + show(room.gmapY), expected);
    }

    void textsFlagsAndScripts()
    {
        // The second title replaces "Hall" even though it follows a bare weight with no value. The
        // roof extra has a word where its text belongs and keeps an empty text. The later flags
        // leaves only indoors. Only the named dilcopy adds a program, while the nameless one and
        // the dilbegin block add none.
        const Room room = roomOf(QStringLiteral(
            "r title \"Hall\" descr \"Big.\" names {\"hall\", \"big hall\"}\n"
            "extra {\"floor\"} \"Stone.\" extra {\"roof\"} beams\n"
            "flags {UNIT_FL_SACRED UNIT_FL_PC_NO_ENTER} flags UNIT_FL_INDOORS\n"
            "dilcopy watercurrent@sea(\"s\", 2);\n dilcopy (1);\n dilbegin x(); code { } dilend\n"
            "weight title \"Hall Two\"\n"
            "end"));
        QCOMPARE(room.title, QStringLiteral("Hall Two"));
        QCOMPARE(room.description, QStringLiteral("Big."));
        QCOMPARE(room.names, (QStringList { QStringLiteral("hall"), QStringLiteral("big hall") }));
        QCOMPARE(room.extras.size(), 2);
        QCOMPARE(room.extras[0], (ExtraDescription { { QStringLiteral("floor") }, QStringLiteral("Stone.") }));
        QCOMPARE(room.extras[1], (ExtraDescription { { QStringLiteral("roof") }, QString() }));
        QCOMPARE(room.flags, QSet<RoomFlag> { RoomFlag::indoors });
        QCOMPARE(room.dilPrograms, QStringList { QStringLiteral("watercurrent@sea") });
    }

    void skippedFields()
    {
        // minv, in, on, the braced romflags with the title inside it, and affect up to its
        // semicolon are all passed over, so only the last title sets the room's title.
        const Room room = roomOf(QStringLiteral(
            "r minv 5 in box on table romflags {title \"no\"} affect title \"no\" ; title \"yes\" end"));
        QCOMPARE(room.title, QStringLiteral("yes"));
        // "affect" stops before "end", which then ends the room.
        const QMap<QString, Room> rooms = roomsOf(QStringLiteral("a affect x end b end"));
        QCOMPARE(rooms.keys(), (QStringList { QStringLiteral("a"), QStringLiteral("b") }));
    }
};

// The moc include is needed because the Q_OBJECT class is declared in this .cpp file rather than
// in a header.
QTEST_GUILESS_MAIN(TestZoneRooms)
#include "TestZoneRooms.moc"

/*
 * Exercises ZoneParser and ZoneTokenCursor on small zone texts, using fixture helpers:
 * loadErrorText yields the text of a failed parse, loadZoneText the parsed Zone, and cursorOver a
 * token cursor over a text. Header tests pin error messages with their line numbers and the
 * tolerant handling of header fields. Section tests pin how the top-level loop picks, replaces or
 * passes over sections. Cursor tests pin where each helper leaves pos() on success, on wrong input
 * and at end of file.
 */
#include "ZoneFixtures.h"

#include "data/ZoneParser.h"

#include <QTest>

class TestZoneParser final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void headerErrors_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::addRow("empty file") << QString() << QStringLiteral("Line 1: Expected sectionMarker in zone header, got EOF");
        QTest::addRow("no marker") << QStringLiteral("\n\nzone x") << QStringLiteral("Line 3: Expected sectionMarker in zone header, got symbol(zone)");
        // A quoted string cannot serve as the zone id.
        QTest::addRow("string as id") << QStringLiteral("%zone \"Old Keep\"")
                                      << QStringLiteral("Line 1: Expected symbol in zone id, got string(\"Old Keep\")");
        QTest::addRow("number title") << QStringLiteral("%zone z\ntitle 5") << QStringLiteral("Line 2: Expected string in zone title, got number(5)");
        QTest::addRow("title at end") << QStringLiteral("%zone z\ntitle") << QStringLiteral("Line 2: Expected string in zone title, got EOF");
        // A section marker where the lifespan number belongs is reported with its marker text.
        QTest::addRow("marker as lifespan") << QStringLiteral("%zone z\n\nlifespan %rooms")
                                            << QStringLiteral("Line 3: Expected number in zone lifespan, got sectionMarker(%rooms)");
        // Line numbers count lines of the file: comments and excluded lines keep theirs.
        QTest::addRow("after comments and directives")
            << QStringLiteral("/* one\ntwo */\n%zone z // three\n#ifdef NOPE\n\"five\"\n#endif\ntitle {x}")
            << QStringLiteral("Line 7: Expected string in zone title, got lbrace({)");
    }

    void headerErrors()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(loadErrorText(text), expected);
    }

    void errorTexts()
    {
        // An empty token list: past the end the parser sees an eof at line 0.
        ZoneParser parser({});
        // ZoneParseResult is a std::variant; std::get throws if it holds a Zone instead of the
        // error.
        const ZoneParseResult result = parser.parse();
        QCOMPARE(std::get<ZoneParseError>(result).description(), QStringLiteral("Line 0: Expected sectionMarker in zone header, got EOF"));
        // The factory errors format without a Line prefix.
        QCOMPARE(ZoneParseError::unexpectedEOF(QStringLiteral("rooms")).description(), QStringLiteral("Unexpected end of file in rooms"));
        QCOMPARE(ZoneParseError::unknownSection(QStringLiteral("%x")).description(), QStringLiteral("Unknown section: %x"));
        QCOMPARE(ZoneParseError::invalidReference(QStringLiteral("a@")).description(), QStringLiteral("Invalid reference: a@"));
    }

    // A marker and an id alone make a complete zone, equal to a default Zone with only the id set.
    void minimalZone()
    {
        const std::optional<Zone> zone = loadZoneText(QStringLiteral("%zone keep"));
        QVERIFY(zone);
        Zone expected;
        expected.id = QStringLiteral("keep");
        QCOMPARE(*zone, expected);
    }

    // lifespan accepts hex, so 0x1E reads as 30; reset takes a bare symbol, creators a braced
    // list, and an unrecognised header word with its values is passed over without error.
    void headerValues()
    {
        const std::optional<Zone> zone = loadZoneText(QStringLiteral(
            "%zone keep\ntitle \"Northern Keep\"\nlifespan 0x1E\nreset RESET_NEVER\ncreators {\"Ann\", \"Bo\"}\n"
            "notes \"n\"\nhelp \"h\"\nunknown 5 \"x\"\n"));
        QVERIFY(zone);
        QCOMPARE(zone->title, QStringLiteral("Northern Keep"));
        QCOMPARE(zone->lifespan, 30);
        QCOMPARE(zone->resetMode, QStringLiteral("RESET_NEVER"));
        QCOMPARE(zone->creators, (QStringList { QStringLiteral("Ann"), QStringLiteral("Bo") }));
        QCOMPARE(zone->notes, QStringLiteral("n"));
        QCOMPARE(zone->help, QStringLiteral("h"));
    }

    // Each row appends header words after %zone z and reads one field back as text.
    void headerQuirks_data()
    {
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("expected");
        // A negative hex literal is not taken as an integer, leaving lifespan at its default 0.
        QTest::addRow("lifespan without integer") << QStringLiteral("lifespan -0x10") << QStringLiteral("lifespan") << QStringLiteral("0");
        QTest::addRow("repeated word replaces") << QStringLiteral("lifespan 3 lifespan 4") << QStringLiteral("lifespan") << QStringLiteral("4");
        QTest::addRow("reset takes a string") << QStringLiteral("reset \"soon\"") << QStringLiteral("resetMode") << QStringLiteral("soon");
        QTest::addRow("reset takes a number") << QStringLiteral("reset 2") << QStringLiteral("resetMode") << QStringLiteral("2");
        QTest::addRow("one creator") << QStringLiteral("creators \"Ann\"") << QStringLiteral("creators") << QStringLiteral("Ann");
        // creators followed by a symbol yields no creators and leaves the symbol to be read as the
        // next header word, as the following row confirms.
        QTest::addRow("creators then a word") << QStringLiteral("creators title \"T\"") << QStringLiteral("creators") << QString();
        QTest::addRow("a header word after creators") << QStringLiteral("creators title \"T\"") << QStringLiteral("title") << QStringLiteral("T");
        // A number after notes is not stored, so notes stay empty.
        QTest::addRow("notes need a string") << QStringLiteral("notes 5") << QStringLiteral("notes") << QString();
    }

    void headerQuirks()
    {
        QFETCH(QString, header);
        QFETCH(QString, field);
        QFETCH(QString, expected);
        const std::optional<Zone> zone = loadZoneText(QStringLiteral("%zone z ") + header);
        QVERIFY(zone);
        // Maps each field name to its member as text; creators are joined with | so a list
        // compares as one string, and a field name not in the map gives an empty string.
        const QHash<QString, QString> fields {
            { QStringLiteral("lifespan"), QString::number(zone->lifespan) },
            { QStringLiteral("resetMode"), zone->resetMode },
            { QStringLiteral("creators"), zone->creators.join(u'|') },
            { QStringLiteral("notes"), zone->notes },
            { QStringLiteral("title"), zone->title },
        };
        QCOMPARE(fields.value(field), expected);
    }

    // "reset" swallows the next marker, and the header reads on into the section.
    void resetBeforeMarker()
    {
        const std::optional<Zone> zone = loadZoneText(
            QStringLiteral("%zone z reset %rooms hall title \"Hall\" end %objects lamp end"));
        QVERIFY(zone);
        QCOMPARE(zone->resetMode, QStringLiteral("%rooms"));
        QCOMPARE(zone->title, QStringLiteral("Hall"));
        // The rooms marker was consumed as the reset value, so no rooms section was read, while
        // the later objects marker still starts a section.
        QVERIFY(zone->rooms.isEmpty());
        QCOMPARE(zone->objects.keys(), QStringList { QStringLiteral("lamp") });
    }

    // A section marker other than %zone also opens the header: the id and title come from the
    // words after %rooms, the room text is read as header words, and mobiles still parse into
    // npcs.
    void roomsMarkerAsHeader()
    {
        const std::optional<Zone> zone = loadZoneText(
            QStringLiteral("%rooms temple title \"T\" north to hall; end hall end %mobiles guard end"));
        QVERIFY(zone);
        QCOMPARE(zone->id, QStringLiteral("temple"));
        QCOMPARE(zone->title, QStringLiteral("T"));
        QVERIFY(zone->rooms.isEmpty());
        QCOMPARE(zone->npcs.keys(), QStringList { QStringLiteral("guard") });
    }

    void sectionLoop_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QStringList>("rooms");
        QTest::addColumn<QStringList>("objects");
        // Sections are not merged: a second rooms section replaces the first, while objects from
        // between them stay.
        QTest::addRow("second rooms section replaces")
            << QStringLiteral("%rooms a end %objects o end %rooms b end") << QStringList { QStringLiteral("b") }
            << QStringList { QStringLiteral("o") };
        QTest::addRow("unknown marker passed over")
            << QStringLiteral("%weather a end %rooms b end") << QStringList { QStringLiteral("b") } << QStringList();
        // A script section is passed over including its dilbegin to dilend body.
        QTest::addRow("script section passed over")
            << QStringLiteral("%dil a end dilbegin x(); dilend %rooms b end") << QStringList { QStringLiteral("b") } << QStringList();
        // %end stops the loop, so sections after it are never read.
        QTest::addRow("nothing after end")
            << QStringLiteral("%rooms a end %end %objects o end") << QStringList { QStringLiteral("a") } << QStringList();
        QTest::addRow("end marker glued to a number")
            << QStringLiteral("%rooms a end %end2 %objects o end") << QStringList { QStringLiteral("a") } << QStringList();
        // A string token whose text is %end also ends the loop, so the rooms after it are not
        // read.
        QTest::addRow("a string with the end marker text ends the loop")
            << QStringLiteral("%x \"%end\" %rooms a end") << QStringList() << QStringList();
        // Tokens before the first marker are passed over.
        QTest::addRow("stray tokens before a section")
            << QStringLiteral("5 \"s\" { %objects o end") << QStringList() << QStringList { QStringLiteral("o") };
    }

    void sectionLoop()
    {
        QFETCH(QString, body);
        QFETCH(QStringList, rooms);
        QFETCH(QStringList, objects);
        const std::optional<Zone> zone = loadZoneText(QStringLiteral("%zone z\n") + body);
        QVERIFY(zone);
        QCOMPARE(zone->rooms.keys(), rooms);
        QCOMPARE(zone->objects.keys(), objects);
    }

    // consumed is the cursor position after the call: 1 for a bare name, 3 for name@zone or
    // zone/name, 2 when the part after @ or / is missing, and 0 when the first token is not a
    // symbol.
    void parseReference_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("zone");
        QTest::addColumn<int>("consumed");
        QTest::addRow("name") << QStringLiteral("temple x") << QStringLiteral("temple") << QString() << 1;
        QTest::addRow("name at zone") << QStringLiteral("temple@town x") << QStringLiteral("temple") << QStringLiteral("town") << 3;
        QTest::addRow("zone slash name") << QStringLiteral("town/temple x") << QStringLiteral("temple") << QStringLiteral("town") << 3;
        QTest::addRow("at without zone") << QStringLiteral("temple@ 5") << QStringLiteral("temple") << QString() << 2;
        QTest::addRow("slash without name") << QStringLiteral("town/ \"x\"") << QString() << QStringLiteral("town") << 2;
        QTest::addRow("not a symbol") << QStringLiteral("\"temple\"") << QString() << QString() << 0;
    }

    void parseReference()
    {
        QFETCH(QString, text);
        QFETCH(QString, name);
        QFETCH(QString, zone);
        QFETCH(int, consumed);
        ZoneTokenCursor cursor = cursorOver(text);
        const ZoneReference ref = cursor.parseReference();
        QCOMPARE(ref.name, name);
        QCOMPARE(ref.zone.value_or(QStringLiteral("<none>")), zone.isEmpty() ? QStringLiteral("<none>") : zone);
        QCOMPARE(cursor.pos(), consumed);
    }

    // Inside braces, unknown names and numbers are dropped and the closing brace is consumed; a
    // bare symbol outside braces is consumed even when unknown; a string is not consumed.
    void parseFlags()
    {
        ZoneTokenCursor list = cursorOver(QStringLiteral("{UNIT_FL_SACRED, UNIT_FL_SACRD, 5} x"));
        QCOMPARE(list.parseFlags(), QSet<RoomFlag> { RoomFlag::sacred });
        QCOMPARE(list.currentToken().value, QStringLiteral("x"));

        ZoneTokenCursor unknown = cursorOver(QStringLiteral("unit_fl_sacred x"));
        QVERIFY(unknown.parseFlags().isEmpty());
        QCOMPARE(unknown.pos(), 1);

        ZoneTokenCursor string = cursorOver(QStringLiteral("\"UNIT_FL_SACRED\""));
        QVERIFY(string.parseFlags().isEmpty());
        QCOMPARE(string.pos(), 0);

        // Exit flags may be separated by spaces alone; the misspelled EX_PICKPROOF is dropped and
        // the unclosed list runs to eof.
        ZoneTokenCursor exits = cursorOver(QStringLiteral("{EX_LOCKED EX_HIDDEN EX_PICKPROOF"));
        QCOMPARE(exits.parseExitFlags(), (QSet<ExitFlag> { ExitFlag::locked, ExitFlag::hidden }));
        QVERIFY(exits.isKind(TokenType::eof));
    }

    // Only string tokens inside braces are kept; a bare symbol without braces returns an empty
    // list without advancing, and an unclosed list stops at eof.
    void parseStringList()
    {
        ZoneTokenCursor list = cursorOver(QStringLiteral("{\"a\", b, 3, \"c\"} x"));
        QCOMPARE(list.parseStringList(), (QStringList { QStringLiteral("a"), QStringLiteral("c") }));
        QCOMPARE(list.currentToken().value, QStringLiteral("x"));

        ZoneTokenCursor symbol = cursorOver(QStringLiteral("b"));
        QVERIFY(symbol.parseStringList().isEmpty());
        QCOMPARE(symbol.pos(), 0);

        ZoneTokenCursor open = cursorOver(QStringLiteral("{ \"a\""));
        QCOMPARE(open.parseStringList(), QStringList { QStringLiteral("a") });
        QVERIFY(open.isKind(TokenType::eof));
    }

    void skipRules()
    {
        // Nested braces are counted, so the inner closing brace does not end the block.
        ZoneTokenCursor nested = cursorOver(QStringLiteral("{ a { b } c } d"));
        nested.skipBraceBlock();
        QCOMPARE(nested.currentToken().value, QStringLiteral("d"));

        ZoneTokenCursor unclosed = cursorOver(QStringLiteral("{ a { b }"));
        unclosed.skipBraceBlock();
        QVERIFY(unclosed.isKind(TokenType::eof));
        // After an unclosed block the cursor sits at eof and isInside still reports true.
        QVERIFY(unclosed.isInside());

        ZoneTokenCursor parens = cursorOver(QStringLiteral("(1, (2), 3) x"));
        parens.skipParenGroup();
        QCOMPARE(parens.currentToken().value, QStringLiteral("x"));

        ZoneTokenCursor semicolon = cursorOver(QStringLiteral("a 5 ; x"));
        semicolon.skipToSemicolon();
        QCOMPARE(semicolon.currentToken().value, QStringLiteral("x"));

        // skipToSemicolon stops before the word end rather than passing it, leaving it for the
        // caller.
        ZoneTokenCursor endWord = cursorOver(QStringLiteral("a end ;"));
        endWord.skipToSemicolon();
        QCOMPARE(endWord.currentToken().value, QStringLiteral("end"));

        // skipUnitField consumes the number and name pairs and stops at level.
        ZoneTokenCursor unitField = cursorOver(QStringLiteral("2 GOLD_PIECE 3 SILVER level 5"));
        unitField.skipUnitField();
        QCOMPARE(unitField.currentToken().value, QStringLiteral("level"));

        // The field stops at a direction word after its number.
        ZoneTokenCursor direction = cursorOver(QStringLiteral("2 north"));
        direction.skipUnitField();
        QCOMPARE(direction.currentToken().value, QStringLiteral("north"));

        // skipValue leaves a lone opening brace in place, so pos stays 0.
        ZoneTokenCursor value = cursorOver(QStringLiteral("{ x"));
        value.skipValue();
        QCOMPARE(value.pos(), 0);
    }

    // Direction words are full lowercase names only; abbreviations, enter and capitalised forms
    // are rejected. OUT_DARK_NON_NOON is a room keyword while level is not, and ability is a unit
    // keyword while movement is not.
    void keywordSets()
    {
        QVERIFY(ZoneTokenCursor::isDirectionWord(QStringLiteral("southwest")));
        QVERIFY(!ZoneTokenCursor::isDirectionWord(QStringLiteral("n")));
        QVERIFY(!ZoneTokenCursor::isDirectionWord(QStringLiteral("enter")));
        QVERIFY(!ZoneTokenCursor::isDirectionWord(QStringLiteral("North")));
        QVERIFY(ZoneTokenCursor::isRoomKeyword(QStringLiteral("OUT_DARK_NON_NOON")));
        QVERIFY(!ZoneTokenCursor::isRoomKeyword(QStringLiteral("level")));
        QVERIFY(ZoneTokenCursor::isUnitKeyword(QStringLiteral("ability")));
        QVERIFY(!ZoneTokenCursor::isUnitKeyword(QStringLiteral("movement")));
    }
};

// Runs the slots without a QApplication; the moc include supplies the meta-object for this file's
// class.
QTEST_GUILESS_MAIN(TestZoneParser)
#include "TestZoneParser.moc"

/*
 * Tests the zone text loader against the sample .zon files that ship as resources and against
 * small inline texts. sampleFiles reads every zon resource, and sampleWorld parses each one into a
 * Zone keyed by the id the file declares. The tests check line-end handling, error line numbers,
 * the shape of the world, selected rooms, exits, units and resets, and that every truncated prefix
 * of a file fails only with a header error. loadZoneText gives an optional Zone, and loadErrorText
 * gives the matching error text, which is empty on success.
 */
#include "ZoneFixtures.h"

#include "core/Resources.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>

namespace {
// Pairs a resource's file name, used in failure messages, with its text.
struct ZoneFile {
    QString name;
    QString text;
};

QList<ZoneFile> sampleFiles()
{
    QList<ZoneFile> files;
    // Each path is read back by base name and extension; a failed read leaves the text empty,
    // which sampleFilesParse reports by file name.
    for (const QString& path : resources::withExtension(QStringLiteral("zon"))) {
        const QString base = QFileInfo(path).completeBaseName();
        const std::optional<QByteArray> bytes = resources::read(base, QStringLiteral("zon"));
        files.append({ QFileInfo(path).fileName(), bytes ? QString::fromUtf8(*bytes) : QString() });
    }
    return files;
}

QMap<QString, Zone> sampleWorld()
{
    QMap<QString, Zone> zones;
    for (const ZoneFile& file : sampleFiles()) {
        // Files that fail to parse are skipped, and a later file declaring the same id replaces
        // the earlier one in the map.
        if (std::optional<Zone> zone = loadZoneText(file.text))
            zones.insert(zone->id, std::move(*zone));
    }
    return zones;
}

// Joins a room id and a zone id as room@zone, the key form the sprite and effect lookups use for
// rooms.
QString key(const QString& room, const QString& zone)
{
    return room + u'@' + zone;
}
} // namespace

class TestZoneLoader final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void lineEnds()
    {
        // CR LF and a lone CR each become one line feed, so the ending \n\r\r\n turns into three
        // line feeds: one for the \n, one for the lone \r and one for \r\n.
        QCOMPARE(ZoneLoader::normaliseLineEnds(QStringLiteral("a\r\nb\rc\n\r\r\n")), QStringLiteral("a\nb\nc\n\n\n"));
        const QString lf = QStringLiteral("%zone z\n\n%rooms\nr title \"A\nB\" end\n");
        QString crlf = lf;
        crlf.replace(u'\n', QStringLiteral("\r\n"));
        // The quoted title that spans a CR LF break keeps a single line feed where CR LF stood.
        QCOMPARE(loadZoneText(crlf)->rooms.value(QStringLiteral("r")).title, QStringLiteral("A\nB"));
        QCOMPARE(loadErrorText(QStringLiteral("%zone z\r\n\r\ntitle 5")), QStringLiteral("Line 3: Expected string in zone title, got number(5)"));
        QCOMPARE(loadErrorText(QStringLiteral("%zone z\r\rtitle 5")), QStringLiteral("Line 3: Expected string in zone title, got number(5)"));
    }

    void sampleFilesParse()
    {
        const QList<ZoneFile> files = sampleFiles();
        // At least three sample files must ship, and sampleWorldShape expects exactly three zones
        // from them.
        QVERIFY(files.size() >= 3);
        for (const ZoneFile& file : files) {
            QVERIFY2(!file.text.isEmpty(), qPrintable(file.name));
            QVERIFY2(loadErrorText(file.text).isEmpty(), qPrintable(file.name + u' ' + loadErrorText(file.text)));
            // CR LF and CR line ends read exactly like line feeds.
            QString crlf = file.text;
            crlf.replace(u'\n', QStringLiteral("\r\n"));
            QString cr = file.text;
            cr.replace(u'\n', u'\r');
            // Comparing whole optional Zones means the three line-end forms must give equal
            // results, failures included.
            QCOMPARE(loadZoneText(crlf), loadZoneText(file.text));
            QCOMPARE(loadZoneText(cr), loadZoneText(file.text));
        }
    }

    void sampleWorldShape()
    {
        const QMap<QString, Zone> zones = sampleWorld();
        // QMap keys come back sorted, hence this order.
        QCOMPARE(zones.keys(), (QStringList { QStringLiteral("karnhold"), QStringLiteral("mirefen"), QStringLiteral("oskvale") }));
        qsizetype rooms = 0;
        for (const Zone& zone : zones)
            rooms += zone.rooms.size();
        // 31 rooms in all: 10 + 8 + 13.
        QCOMPARE(rooms, 31);
        QCOMPARE(zones[QStringLiteral("oskvale")].rooms.size(), 10);
        QCOMPARE(zones[QStringLiteral("karnhold")].rooms.size(), 8);
        QCOMPARE(zones[QStringLiteral("mirefen")].rooms.size(), 13);
        QCOMPARE(zones[QStringLiteral("mirefen")].displayName(), QStringLiteral("Mirefen"));
        QCOMPARE(zones[QStringLiteral("oskvale")].displayName(), QStringLiteral("Oskvale"));

        // The file whose declared id is not its name.
        const QStringList names = [] {
            QStringList out;
            for (const ZoneFile& f : sampleFiles())
                out << f.name;
            return out;
        }();
        // No file is named mirefen.zon, so the id of the mirefen zone must come from the text of a
        // file with another name.
        QVERIFY(names.contains(QStringLiteral("fen_lake.zon")));
        QVERIFY(!names.contains(QStringLiteral("mirefen.zon")));
    }

    void sampleWorldRooms()
    {
        const QMap<QString, Zone> zones = sampleWorld();
        const Zone& oskvale = zones[QStringLiteral("oskvale")];
        const Zone& karnhold = zones[QStringLiteral("karnhold")];
        const Zone& mirefen = zones[QStringLiteral("mirefen")];

        const Room temple = oskvale.rooms.value(QStringLiteral("temple"));
        QVERIFY(temple.flags.contains(RoomFlag::sacred));
        QVERIFY(temple.title.contains(QStringLiteral("Temple")));
        // gmapX is optional, and the temple sets it to 10.
        QCOMPARE(temple.gmapX, std::optional<qint64>(10));
        QCOMPARE(temple.light, 1);
        const Room chapel = karnhold.rooms.value(QStringLiteral("chapel"));
        QVERIFY(chapel.flags.contains(RoomFlag::sacred));
        // chapel carries the sacred flag without temple in its title, so the flag does not depend
        // on the room's name.
        QVERIFY(!chapel.title.toLower().contains(QStringLiteral("temple")));

        // Exits inside a zone, across zones (both written forms) and into a zone not shipped.
        QCOMPARE(oskvale.rooms.value(QStringLiteral("square")).exits.value(Direction::north).toRoom, QStringLiteral("temple"));
        const Exit toKarnhold = oskvale.rooms.value(QStringLiteral("south_road")).exits.value(Direction::south);
        // An exit into another zone carries toZone; value_or(QString()) would build room@ for an
        // exit within the zone, so a match here also shows toZone is set.
        QCOMPARE(key(toKarnhold.toRoom, toKarnhold.toZone.value_or(QString())), QStringLiteral("south_gate@karnhold"));
        const Exit back = karnhold.rooms.value(QStringLiteral("south_gate")).exits.value(Direction::south);
        QCOMPARE(key(back.toRoom, back.toZone.value_or(QString())), QStringLiteral("south_road@oskvale"));
        const Exit pass = karnhold.rooms.value(QStringLiteral("north_gate")).exits.value(Direction::north);
        // highpass is named as a target even though no shipped file defines it.
        QCOMPARE(pass.toZone, std::optional<QString>(QStringLiteral("highpass")));
        QVERIFY(!zones.contains(QStringLiteral("highpass")));
        const Exit bankDoor = oskvale.rooms.value(QStringLiteral("square")).exits.value(Direction::southwest);
        // The bank door can be opened and closed and starts closed, and its two keywords keep file
        // order.
        QCOMPARE(bankDoor.flags, (QSet<ExitFlag> { ExitFlag::openClose, ExitFlag::closed }));
        QCOMPARE(bankDoor.keywords, (QStringList { QStringLiteral("door"), QStringLiteral("bank door") }));

        // Water: swimming, underwater, a forced current and a room players may not enter.
        QCOMPARE(mirefen.rooms.value(QStringLiteral("shallows")).sectorType, SectorType::swim);
        QCOMPARE(mirefen.rooms.value(QStringLiteral("deep_water")).sectorType, SectorType::swim);
        QCOMPARE(mirefen.rooms.value(QStringLiteral("beneath")).sectorType, SectorType::underwater);
        QCOMPARE(mirefen.rooms.value(QStringLiteral("open_mere")).sectorType, SectorType::sail);
        // The forced current is a program attached to the room, named in room@zone form.
        QCOMPARE(mirefen.rooms.value(QStringLiteral("millrace")).dilPrograms, QStringList { QStringLiteral("watercurrent@mirefen") });
        QVERIFY(mirefen.rooms.value(QStringLiteral("sluice")).flags.contains(RoomFlag::pcNoEnter));
        QCOMPARE(mirefen.rooms.value(QStringLiteral("mill_pool")).exits.value(Direction::enter).toRoom, QStringLiteral("sluice"));

        // Every exit into a shipped zone leads to a room that exists.
        for (const Zone& zone : zones) {
            for (const Room& room : zone.rooms) {
                for (const Exit& exit : room.exits) {
                    // An exit without toZone stays in its own room's zone, and targets in zones
                    // that are not shipped, such as highpass, are skipped.
                    const QString targetZone = exit.toZone.value_or(room.zoneId);
                    if (zones.contains(targetZone))
                        QVERIFY2(zones[targetZone].rooms.contains(exit.toRoom), qPrintable(key(room.id, room.zoneId)));
                }
            }
        }
    }

    void sampleWorldUnits()
    {
        const QMap<QString, Zone> zones = sampleWorld();
        const Zone& oskvale = zones[QStringLiteral("oskvale")];
        const Zone& karnhold = zones[QStringLiteral("karnhold")];

        for (const char* id : { "map", "engraver_sign" }) {
            // value() gives a default GameObject for a missing id, and its empty extras then fail
            // the check with the id as the message.
            const GameObject object = karnhold.objects.value(QLatin1String(id));
            QVERIFY2(!object.extras.isEmpty(), id);
            QVERIFY2(object.extras.first().description.contains(QStringLiteral("<pre>")), id);
        }
        QVERIFY(oskvale.npcs.contains(QStringLiteral("shopkeeper")));
        QVERIFY(oskvale.npcs.contains(QStringLiteral("banker")));
        QCOMPARE(karnhold.npcs.value(QStringLiteral("cityguard")).title, QStringLiteral("the Cityguard"));
        // The festival garland is defined; the winter snowman is excluded by its conditional.
        QVERIFY(oskvale.objects.contains(QStringLiteral("garland")));
        QVERIFY(!oskvale.objects.contains(QStringLiteral("snowman")));

        const Room square = oskvale.rooms.value(QStringLiteral("square"));
        QCOMPARE(square.npcIds, QStringList { QStringLiteral("boldin") });
        QCOMPARE(square.objectIds, (QStringList { QStringLiteral("fountain"), QStringLiteral("notice_board"), QStringLiteral("garland") }));
        QCOMPARE(oskvale.rooms.value(QStringLiteral("market")).npcIds, QStringList { QStringLiteral("shopkeeper") });
        QCOMPARE(oskvale.rooms.value(QStringLiteral("market")).objectIds, (QStringList { QStringLiteral("bread"), QStringLiteral("torch") }));
        QCOMPARE(karnhold.rooms.value(QStringLiteral("south_gate")).npcIds, QStringList { QStringLiteral("cityguard") });
        QCOMPARE(karnhold.rooms.value(QStringLiteral("engraver")).objectIds, QStringList { QStringLiteral("engraver_sign") });

        // Counts only the resets of the Door kind among karnhold's resets.
        int doors = 0;
        for (const Reset& reset : karnhold.resets)
            doors += std::holds_alternative<Reset::Door>(reset.type) ? 1 : 0;
        QCOMPARE(doors, 2);
    }

    // A damaged file never takes the loader down: every prefix of every sample file
    // either parses or fails with one of the header errors.
    void truncatedFiles()
    {
        // The four accepted errors cover the header fields in the order they are read;
        // DotMatchesEverythingOption lets got .+ span a line break inside the reported token.
        static const QRegularExpression headerError(QStringLiteral(
            "^Line \\d+: Expected (sectionMarker in zone header|symbol in zone id|string in zone title|number in zone lifespan), got .+$"),
            QRegularExpression::DotMatchesEverythingOption);
        for (const ZoneFile& file : sampleFiles()) {
            const QStringList lines = file.text.split(u'\n');
            int parsed = 0;
            // n runs up to lines.size() inclusive, so both the empty text at n = 0 and the whole
            // file are tried.
            for (qsizetype n = 0; n <= lines.size(); ++n) {
                const QString error = loadErrorText(lines.mid(0, n).join(u'\n'));
                if (error.isEmpty())
                    ++parsed;
                else
                    QVERIFY2(headerError.match(error).hasMatch(), qPrintable(file.name + u':' + QString::number(n) + u' ' + error));
            }
            // More than half of the prefixes must parse: with 40 lines there are 41 prefixes, and
            // lines.size() / 2 = 20 means at least 21 must load.
            QVERIFY(parsed > lines.size() / 2);
        }
    }
};

QTEST_GUILESS_MAIN(TestZoneLoader)
#include "TestZoneLoader.moc"

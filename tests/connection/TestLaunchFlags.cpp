/*
 * Tests LaunchFlags, which reads the UI-test options from the process's argument list. Each
 * data-driven slot pair feeds argument lists to one group of accessors: the server override, the
 * fresh-login switch, plain flag presence, flags with values, text options with defaults, and the
 * choice of start-up fixture. Flag names match only as whole, case-sensitive arguments, with no
 * "=value" form and no prefixes. Where a value flag repeats in these rows, the first occurrence
 * wins.
 */
#include "connection/LaunchFlags.h"

#include <QTest>

class TestLaunchFlags final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void serverOverride_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("host"); // empty: no override
        QTest::addColumn<int>("port");

        const QString exe = QStringLiteral("/usr/bin/larkspire");
        QTest::addRow("no flags") << QStringList {exe} << QString() << 0;
        // A host flag with no following argument gives no override at all, not an empty host.
        QTest::addRow("host as last argument") << QStringList {exe, QStringLiteral("--uitest-host")} << QString() << 0;
        // The argument after the host flag is the port flag here, and that is refused as a host,
        // so again there is no override; the room title below, by contrast, takes a following flag
        // as its value.
        QTest::addRow("host followed by the port flag")
            << QStringList {exe, QStringLiteral("--uitest-host"), QStringLiteral("--uitest-port"), QStringLiteral("5000")}
            << QString() << 0;
        // Without a port flag the override carries port 4280.
        QTest::addRow("host without port")
            << QStringList {exe, QStringLiteral("--uitest-host"), QStringLiteral("localhost")} << QStringLiteral("localhost")
            << 4280;
        QTest::addRow("host and port, any order")
            << QStringList {exe, QStringLiteral("--uitest-port"), QStringLiteral("5000"), QStringLiteral("--uitest-host"),
                            QStringLiteral("127.0.0.1")}
            << QStringLiteral("127.0.0.1") << 5000;
        // An unparsable port does not drop the override; it falls back to 4280 like a missing
        // port.
        QTest::addRow("port not a number")
            << QStringList {exe, QStringLiteral("--uitest-host"), QStringLiteral("h"), QStringLiteral("--uitest-port"),
                            QStringLiteral("80a")}
            << QStringLiteral("h") << 4280;
        QTest::addRow("port flag last")
            << QStringList {exe, QStringLiteral("--uitest-host"), QStringLiteral("h"), QStringLiteral("--uitest-port")}
            << QStringLiteral("h") << 4280;
        // The port is parsed as a signed integer with no range check, so -3 here and 70000 below
        // reach the ServerEndpoint unchanged.
        QTest::addRow("negative port passed on")
            << QStringList {exe, QStringLiteral("--uitest-host"), QStringLiteral("h"), QStringLiteral("--uitest-port"),
                            QStringLiteral("-3")}
            << QStringLiteral("h") << -3;
        QTest::addRow("plus sign")
            << QStringList {exe, QStringLiteral("--uitest-host"), QStringLiteral("h"), QStringLiteral("--uitest-port"),
                            QStringLiteral("+7")}
            << QStringLiteral("h") << 7;
        // Twenty digits overflow the parse, which counts as no number, so the default 4280 is used
        // rather than a truncated value.
        QTest::addRow("beyond 64 bits")
            << QStringList {exe, QStringLiteral("--uitest-host"), QStringLiteral("h"), QStringLiteral("--uitest-port"),
                            QStringLiteral("99999999999999999999")}
            << QStringLiteral("h") << 4280;
        QTest::addRow("out of port range is kept, not wrapped")
            << QStringList {exe, QStringLiteral("--uitest-host"), QStringLiteral("h"), QStringLiteral("--uitest-port"),
                            QStringLiteral("70000")}
            << QStringLiteral("h") << 70000;
        QTest::addRow("first occurrence wins")
            << QStringList {exe, QStringLiteral("--uitest-host"), QStringLiteral("a"), QStringLiteral("--uitest-host"),
                            QStringLiteral("b")}
            << QStringLiteral("a") << 4280;
        // Only the separate-argument form is read; "--uitest-host=h" is just an unknown argument.
        QTest::addRow("equals form is not the flag")
            << QStringList {exe, QStringLiteral("--uitest-host=h")} << QString() << 0;
    }
    void serverOverride()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, host);
        QFETCH(int, port);
        const LaunchFlags flags(arguments);
        // Rows with an empty host expect no override at all, and their port column is then
        // ignored.
        if (host.isEmpty()) {
            QCOMPARE(flags.serverOverride(), std::nullopt);
            return;
        }
        QCOMPARE(flags.serverOverride(), std::optional(ServerEndpoint {host, port}));
    }

    void freshLogin_data()
    {
        QTest::addColumn<QString>("argument");
        QTest::addColumn<bool>("set");
        QTest::addRow("exact") << QStringLiteral("--uitest-fresh-login") << true;
        // Flag names are case-sensitive and must match the whole argument; the next two rows show
        // that a value suffix or a shortened name is not accepted either.
        QTest::addRow("capitals") << QStringLiteral("--UITEST-FRESH-LOGIN") << false;
        QTest::addRow("with a value") << QStringLiteral("--uitest-fresh-login=1") << false;
        QTest::addRow("prefix") << QStringLiteral("--uitest-fresh") << false;
    }
    void freshLogin()
    {
        QFETCH(QString, argument);
        QFETCH(bool, set);
        QCOMPARE(LaunchFlags({QStringLiteral("larkspire"), argument}).isFreshLogin(), set);
    }
    // L1: flags match exactly; the bubble edge scene also runs the bubble script.
    void flagPresence_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("flag");
        QTest::addColumn<bool>("set");

        const QString exe = QStringLiteral("/usr/bin/larkspire");
        const QString uitesting = QStringLiteral("--uitesting");
        const QString bank = QStringLiteral("--uitest-bank");
        const QString bubbles = QStringLiteral("--uitest-bubbles");
        QTest::addRow("exact") << QStringList {exe, uitesting} << uitesting << true;
        QTest::addRow("capitals") << QStringList {exe, QStringLiteral("--UITESTING")} << uitesting << false;
        QTest::addRow("equals and a value") << QStringList {exe, QStringLiteral("--uitesting=1")} << uitesting << false;
        // A flag that extends a shorter flag's name does not set the shorter one, and the shorter
        // one does not set the longer, as the next row shows.
        QTest::addRow("longer flag is not the shorter")
            << QStringList {exe, QStringLiteral("--uitest-bank-x")} << bank << false;
        QTest::addRow("shorter flag is not the longer")
            << QStringList {exe, bank} << QStringLiteral("--uitest-bank-empty") << false;
        // "--uitesting" shares a prefix with the fixture flags but does not set "--uitest-ingame".
        QTest::addRow("uitesting is no fixture flag")
            << QStringList {exe, uitesting} << QStringLiteral("--uitest-ingame") << false;
        // A leading space makes the argument a different string, because nothing is trimmed.
        QTest::addRow("surrounding blanks") << QStringList {exe, QStringLiteral(" --uitesting")} << uitesting << false;
        // Every argument is searched, including the first, which normally holds the executable
        // path.
        QTest::addRow("the executable's path counts") << QStringList {uitesting} << uitesting << true;
        // The only implication among these flags: "--uitest-bubbles-edge" also sets
        // "--uitest-bubbles", but the reverse does not hold.
        QTest::addRow("bubble edge implies bubbles")
            << QStringList {exe, QStringLiteral("--uitest-bubbles-edge")} << bubbles << true;
        QTest::addRow("bubbles do not imply the edge")
            << QStringList {exe, bubbles} << QStringLiteral("--uitest-bubbles-edge") << false;
        // Presence is a plain search of the list, so a value that looks like a flag counts as set
        // even though the room-title flag consumed it.
        QTest::addRow("a value flag's value is present too")
            << QStringList {exe, QStringLiteral("--uitest-room-title"), QStringLiteral("--uitest-ingame")}
            << QStringLiteral("--uitest-ingame") << true;
    }
    void flagPresence()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, flag);
        QFETCH(bool, set);
        QCOMPARE(LaunchFlags(arguments).isSet(flag), set);
    }

    void valueFlags_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("zone");
        QTest::addColumn<QString>("room");
        QTest::addColumn<QStringList>("exits"); // {"<none>"}: no value
        QTest::addColumn<qint64>("hour");        // -999: none
        QTest::addColumn<QString>("title");      // "<none>": none

        const QString exe = QStringLiteral("larkspire");
        const QString none = QStringLiteral("<none>");
        const QStringList noExits {none};
        // Puts the program name in front of each list, so every row names only its flags.
        const auto args = [&](std::initializer_list<const char*> list) {
            QStringList out {exe};
            for (const char* a : list)
                out << QString::fromUtf8(a);
            return out;
        };
        // With no map-room flag, the room defaults to zone oskvale, room temple.
        QTest::addRow("nothing given") << args({}) << "oskvale" << "temple" << noExits << qint64(-999) << none;
        QTest::addRow("map room") << args({"--uitest-map-room", "fen_lake:jetty"}) << "fen_lake" << "jetty"
                                  << noExits << qint64(-999) << none;
        // The value is split at the first colon only: "a:b:c" gives zone "a" and room "b:c".
        QTest::addRow("two colons: the rest is the room")
            << args({"--uitest-map-room", "a:b:c"}) << "a" << "b:c" << noExits << qint64(-999) << none;
        // If either side of the colon is empty, or there is no colon at all, the whole value is
        // dropped and both parts take their defaults; a half-filled pair is never returned.
        QTest::addRow("empty room part") << args({"--uitest-map-room", "fen_lake:"}) << "oskvale" << "temple"
                                         << noExits << qint64(-999) << none;
        QTest::addRow("empty zone part") << args({"--uitest-map-room", ":jetty"}) << "oskvale" << "temple"
                                         << noExits << qint64(-999) << none;
        QTest::addRow("no colon") << args({"--uitest-map-room", "jetty"}) << "oskvale" << "temple" << noExits
                                  << qint64(-999) << none;
        QTest::addRow("map room flag last") << args({"--uitest-map-room"}) << "oskvale" << "temple" << noExits
                                            << qint64(-999) << none;
        // Traced: "north, east,,\tup " splits at the commas into "north", " east", "" and "\tup ";
        // the empty piece is dropped and the rest are trimmed, giving north, east, up.
        QTest::addRow("exits trimmed, empty pieces dropped")
            << args({"--uitest-exits", "north, east,,\tup "}) << "oskvale" << "temple"
            << QStringList {"north", "east", "up"} << qint64(-999) << none;
        // Dropping happens before trimming: " " is not empty when split, so it survives and then
        // trims to an empty string between north and south.
        QTest::addRow("a piece of blanks is an empty word")
            << args({"--uitest-exits", "north, ,south"}) << "oskvale" << "temple"
            << QStringList {"north", "", "south"} << qint64(-999) << none;
        // A lone comma yields only empty pieces, so the value is present but the list is empty,
        // which differs from the flag being absent.
        QTest::addRow("a single comma") << args({"--uitest-exits", ","}) << "oskvale" << "temple" << QStringList {}
                                        << qint64(-999) << none;
        QTest::addRow("exits flag last") << args({"--uitest-exits"}) << "oskvale" << "temple" << noExits
                                         << qint64(-999) << none;
        // A negative hour is returned unchanged; "12am" in the next row is not a whole number and
        // gives no hour.
        QTest::addRow("hour") << args({"--uitest-hour", "-3"}) << "oskvale" << "temple" << noExits << qint64(-3)
                              << none;
        QTest::addRow("hour with letters") << args({"--uitest-hour", "12am"}) << "oskvale" << "temple" << noExits
                                           << qint64(-999) << none;
        // Unlike the host, the room title takes whatever argument follows it, even one that looks
        // like a flag.
        QTest::addRow("title takes a flag as its value")
            << args({"--uitest-room-title", "--uitest-ingame"}) << "oskvale" << "temple" << noExits << qint64(-999)
            << "--uitest-ingame";
        // A repeated value flag keeps its first value, as the server override does for its host.
        QTest::addRow("first occurrence wins")
            << args({"--uitest-room-title", "Mill", "--uitest-room-title", "Barn"}) << "oskvale" << "temple"
            << noExits << qint64(-999) << "Mill";
    }
    void valueFlags()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, zone);
        QFETCH(QString, room);
        QFETCH(QStringList, exits);
        QFETCH(qint64, hour);
        QFETCH(QString, title);
        const LaunchFlags flags(arguments);
        QCOMPARE(flags.mapRoom(), (LaunchFlags::MapRoom {zone, room}));
        QCOMPARE(flags.exits(), exits == QStringList {QStringLiteral("<none>")} ? std::nullopt
                                                                                  : std::optional(exits));
        // Every hour other than the -999 marker must come back exactly as given.
        QCOMPARE(flags.hour(), hour == -999 ? std::nullopt : std::optional(hour));
        QCOMPARE(flags.roomTitle(), title == QStringLiteral("<none>") ? std::nullopt : std::optional(title));
    }

    void textDefaults()
    {
        // With only the program name, each text accessor returns its default.
        const LaunchFlags bare({QStringLiteral("larkspire")});
        QCOMPARE(bare.weather(), QStringLiteral("clear"));
        QCOMPARE(bare.peerArrivalDirection(), QStringLiteral("north"));
        QCOMPARE(bare.corpseKeyword(), QStringLiteral("corpse of the duckling"));
        QCOMPARE(bare.readingPhase(), QStringLiteral("content"));
        // Each text flag, given once, replaces its default with the following argument, spaces
        // included.
        const LaunchFlags given({QStringLiteral("larkspire"), QStringLiteral("--uitest-weather"), QStringLiteral("rain"),
                                 QStringLiteral("--uitest-peer-arrival-dir"), QStringLiteral("west"),
                                 QStringLiteral("--uitest-corpse-keyword"), QStringLiteral("corpse of the rat"),
                                 QStringLiteral("--uitest-reading-phase"), QStringLiteral("loading")});
        QCOMPARE(given.weather(), QStringLiteral("rain"));
        QCOMPARE(given.peerArrivalDirection(), QStringLiteral("west"));
        QCOMPARE(given.corpseKeyword(), QStringLiteral("corpse of the rat"));
        QCOMPARE(given.readingPhase(), QStringLiteral("loading"));
    }

    // The start-up builds at most one fixture: store, then map, then in-game.
    void fixtureChoice_data()
    {
        QTest::addColumn<QStringList>("flags");
        QTest::addColumn<int>("fixture");
        using F = LaunchFlags::Fixture;
        QTest::addRow("none") << QStringList {QStringLiteral("--uitesting")} << int(F::none);
        QTest::addRow("in-game") << QStringList {QStringLiteral("--uitest-ingame")} << int(F::inGame);
        // Priority does not follow argument order: --uitest-map comes after --uitest-ingame here
        // and still wins.
        QTest::addRow("map over in-game")
            << QStringList {QStringLiteral("--uitest-ingame"), QStringLiteral("--uitest-map")} << int(F::map);
        QTest::addRow("store over both")
            << QStringList {QStringLiteral("--uitest-ingame"), QStringLiteral("--uitest-map"),
                            QStringLiteral("--uitest-store")}
            << int(F::store);
        // "--uitest-store-fail" does not select the store fixture on its own, in line with
        // whole-argument matching.
        QTest::addRow("store sub-flag alone") << QStringList {QStringLiteral("--uitest-store-fail")} << int(F::none);
    }
    void fixtureChoice()
    {
        QFETCH(QStringList, flags);
        QFETCH(int, fixture);
        // The program name is prefixed here, so the table lists flags only; fixture() is cast to
        // int to match the int column.
        QCOMPARE(int(LaunchFlags(QStringList {QStringLiteral("larkspire")} + flags).fixture()), fixture);
    }
};

QTEST_GUILESS_MAIN(TestLaunchFlags)
#include "TestLaunchFlags.moc"

/*
 * Checks the values each in-game fixture flag puts into the world model, how a failed fixture
 * check stops a run, and the store and map fixtures. read turns a WorldState into one line of text
 * per property name, mostly through the digest helpers, so the data rows compare plain strings.
 * Harness failures are tested in two ways: in process, where FixtureRun keeps the message in
 * run.error, and by relaunching this executable with kChildFlag so that main runs the client and
 * the exit status and standard error can be checked. screenshots captures several fixture screens
 * after two fake seconds.
 */
#include "FixtureDigest.h"
#include "FixtureRun.h"
#include "app/ClientMain.h"
#include "app/FixtureData.h"
#include "connection/ConnectionState.h"
#include "core/Resources.h"
#include "support/ScreenTest.h"
#include "ui/character/StorePanel.h"
#include "ui/kit/MotionPreference.h"
#include "ui/signin/AuthenticationCoordinator.h"
#include "world/AutowalkController.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// When argv[1] equals this flag, main runs the client instead of the tests;
// harnessErrorsEndTheProcess passes it first for that reason.
constexpr const char* kChildFlag = "--fixture-child";
// Environment variable naming a resource root for the child; main applies it only when it is set
// and non-empty.
constexpr const char* kChildResources = "LARKSPIRE_FIXTURE_CHILD_RESOURCES";

// Maps a property name to a compact string. An unknown name returns text that names it, so a
// mistyped property in a data row fails with a readable mismatch instead of matching an empty
// result.
QString read(const FixtureRun& run, const QString& property)
{
    const WorldState& world = run.world();
    if (property == QLatin1String("progress"))
        return digest::progress(world);
    if (property == QLatin1String("friends"))
        return digest::friends(world);
    if (property == QLatin1String("players"))
        return digest::players(world);
    if (property == QLatin1String("guild"))
        return digest::guild(world);
    if (property == QLatin1String("group"))
        return digest::group(world);
    if (property == QLatin1String("actions"))
        return digest::actions(world);
    if (property == QLatin1String("inventory"))
        return digest::inventory(world);
    if (property == QLatin1String("figures"))
        return digest::figures(world);
    if (property == QLatin1String("bank"))
        return digest::bank(world);
    if (property == QLatin1String("identity"))
        return digest::identity(world);
    if (property == QLatin1String("exits"))
        return digest::exits(world);
    if (property == QLatin1String("title"))
        return world.currentRoomTitle.get();
    if (property == QLatin1String("description"))
        return world.currentRoomDescription.get();
    if (property == QLatin1String("room"))
        return world.currentLocalRoom.get() ? world.currentLocalRoom.get()->id + QLatin1Char('@')
                + world.currentLocalRoom.get()->zoneId : QStringLiteral("-");
    if (property == QLatin1String("time")) {
        const std::optional<WorldTime>& time = world.worldTime.get();
        // Hour and weather; when no world time is set it prints -, which is what the rows with a
        // bad hour or with weather alone expect.
        return time ? QStringLiteral("%1 %2").arg(time->hour).arg(time->weather) : QStringLiteral("-");
    }
    if (property == QLatin1String("reading")) {
        const std::optional<ReadingSession>& session = world.readingSession.get();
        return session ? session->title + QStringLiteral(": ") + digest::phase(session->phase) : QStringLiteral("-");
    }
    if (property == QLatin1String("examine")) {
        const std::optional<ExamineSession>& session = world.examineSession.get();
        return session ? QStringLiteral("%1 '%2': %3").arg(session->keyword, session->title, digest::phase(session->phase))
                       : QStringLiteral("-");
    }
    if (property == QLatin1String("container")) {
        const std::optional<ContainerSession>& session = world.containerSession.get();
        if (!session)
            return QStringLiteral("-");
        QStringList items;
        for (const ContainerItem& item : session->frame.items)
            items << QStringLiteral("%1 %2 x%3").arg(item.keyword, item.title).arg(item.count);
        return QStringLiteral("%1 '%2' open %3: %4")
            .arg(session->frame.container.keyword, session->frame.container.title,
                 digest::yes(session->frame.container.open), items.join(u','));
    }
    if (property == QLatin1String("mail")) {
        QStringList rows;
        // Clock time in seconds, so each mail shows its age: a message stamped 300 s before now
        // prints as "luna -300".
        const double now = static_cast<double>(run.scheduler.clock().now().toMSecsSinceEpoch()) / 1000.0;
        for (const MailMessage& mail : world.mailbox.get())
            rows << QStringLiteral("%1 -%2 %3").arg(mail.from).arg(now - mail.ts).arg(mail.body);
        // The mail count is read from its own value, separate from the mailbox list, and is
        // printed first.
        return QStringLiteral("%1: %2").arg(world.mailCount.get()).arg(rows.join(QStringLiteral("; ")));
    }
    if (property == QLatin1String("blocked"))
        return world.blockedPlayers.get() ? world.blockedPlayers.get()->join(u',') : QStringLiteral("-");
    if (property == QLatin1String("equipment"))
        return world.characterEquipment.get() ? QString::number(world.characterEquipment.get()->equipmentSlots.size())
                                              : QStringLiteral("-");
    if (property == QLatin1String("score")) {
        const std::optional<CharacterScore>& s = world.characterScore.get();
        // Strength prints -1 when no attributes are present; skillPoints goes through digest::opt
        // because it is optional.
        return s ? QStringLiteral("%1 %2 %3 l%4 exp %5/%6 hp %7/%8 skill %9 str %10")
                       .arg(s->name, s->title, s->race)
                       .arg(s->level).arg(s->exp).arg(s->expToLevel).arg(s->hp).arg(s->maxHp)
                       .arg(digest::opt(s->skillPoints))
                       .arg(s->attributes ? s->attributes->strength : -1)
                 : QStringLiteral("-");
    }
    if (property == QLatin1String("skills")) {
        const std::optional<CharacterSkills>& s = world.characterSkills.get();
        QStringList rows;
        // Iterates an empty list when no skills are present, so the loop needs no separate guard.
        for (const SkillEntry& e : s ? s->skills : QList<SkillEntry>())
            rows << QStringLiteral("%1 %2 %3 %4").arg(e.name).arg(e.percent).arg(e.rating, digest::yes(e.canPractice));
        return s ? QStringLiteral("%1/%2: %3").arg(s->skillPoints).arg(s->abilityPoints).arg(rows.join(u',')) : QStringLiteral("-");
    }
    if (property == QLatin1String("questGiver"))
        return world.questGiverKeywords().value(QStringLiteral("a demo errand"), QStringLiteral("-"));
    if (property == QLatin1String("phase"))
        return authPhaseName(run.view->coordinator().phase().kind);
    return QStringLiteral("unknown property ") + property;
}

// Prepends nothing; rows that need --uitest-ingame get it from the row helper in inGameRows_data.
QStringList flags(std::initializer_list<const char*> list)
{
    QStringList made;
    for (const char* flag : list)
        made << QString::fromUtf8(flag);
    return made;
}

} // namespace

// The fixtures: for each row of flags the model holds the values automation looks for,
// later rows win where they write the same property, a harness that does not match the
// sample world stops the run with a message and a failure status, and the store and
// map fixtures bring up their screens without a server.
class TestFixtures final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // Set once before any test, so every screen, screenshots included, is built with the same
        // fonts and motion choice.
        screentest::useStableFonts();
        MotionPreference::instance().setChoice(true);
    }

    void inGameRows_data();
    void inGameRows();
    void inGameMakesNoConnectionAndAsksNothing();
    void readingPageLength();
    void harnessErrors_data();
    void harnessErrors();
    void harnessErrorsEndTheProcess_data();
    void harnessErrorsEndTheProcess();
    void storeFixture();
    void mapFixture_data();
    void mapFixture();
    void mapWalkTimesOutAfterTenMinutes();
    void screenshots();
};

void TestFixtures::inGameRows_data()
{
    // Each row holds the flags, the property passed to read, and the full expected string. Rows
    // after the last-writer note list their flags in the reverse of the row name, so each result
    // follows the order in which the fixtures apply, not the order of the flags.
    QTest::addColumn<QStringList>("given");
    QTest::addColumn<QString>("property");
    QTest::addColumn<QString>("expected");
    const auto row = [](const char* name, QStringList given, const char* property, const QString& expected) {
        // Every row starts with --uitest-ingame, followed by its own flags.
        QTest::addRow("%s", name) << (QStringList {QStringLiteral("--uitest-ingame")} + given)
                                  << QString::fromUtf8(property) << expected;
    };
    // Progress of the plain in-game fixture, reused by rows that should leave it unchanged, such
    // as the shop purse row.
    const QString defaultProgress =
        QStringLiteral("xp 500 level 3 100/900 hp 44/44 streak 0 money 3 gold pieces food - drink -");
    row("ten default exits", {}, "exits",
        "north,east,south,west,up,down,northeast,northwest,southeast,southwest");
    // Short forms expand, case is ignored, and empty or whitespace-only entries are dropped: "n,
    // UP,,\tsw" gives north,up,southwest.
    row("exits: short form, capitals, blank", flags({"--uitest-exits", "n, UP,,\tsw"}), "exits", "north,up,southwest");
    // A lone comma splits into blanks only, which leaves no exits at all rather than the ten
    // defaults.
    row("exits: a lone comma gives none", flags({"--uitest-exits", ","}), "exits", "");
    row("default room", {}, "room", "temple@oskvale");
    row("room by flag", flags({"--uitest-map-room", "karnhold:main_street"}), "room", "main_street@karnhold");
    row("default title", {}, "title", fixturedata::kDefaultRoomTitle);
    row("title by flag", flags({"--uitest-room-title", "Crossroads"}), "title", "Crossroads");
    // A negative hour is kept as given.
    row("hour and weather", flags({"--uitest-hour", "-3", "--uitest-weather", "rain"}), "time", "-3 rain");
    row("hour alone is clear", flags({"--uitest-hour", "22"}), "time", "22 clear");
    // A non-numeric hour sets no world time at all, and weather without an hour likewise reads -.
    row("hour not a number", flags({"--uitest-hour", "7pm"}), "time", "-");
    row("weather alone", flags({"--uitest-weather", "snow"}), "time", "-");
    row("phase in game", {}, "phase", "inGame");
    row("nobody attached", {}, "identity", "-");
    row("shop", flags({"--uitest-ingame-shop"}), "actions",
        "npc bartender 'Sam the bartender' shopkeeper hp100 closed - more - wares ale=mug of green ale@1 cp and 4 "
        "ip/1 sells bread=a loaf of bread@an iron piece/1");
    row("shop purse", flags({"--uitest-ingame-shop"}), "progress", defaultProgress);
    row("bank", flags({"--uitest-bank"}), "bank",
        "fee 5 first false balance 12 gp,4 sp purse 3 sp,40 cp denominations pp=40960,gp=5120,sp=640,cp=80,ip=10");
    row("bank without purse", flags({"--uitest-bank", "--uitest-bank-nopurse"}), "bank",
        "fee 5 first false balance 2 sp purse  denominations pp=40960,gp=5120,sp=640,cp=80,ip=10");
    // The empty-bank flag overrides nopurse: first visit is true and every list is empty.
    row("first bank visit wins", flags({"--uitest-bank", "--uitest-bank-nopurse", "--uitest-bank-empty"}), "bank",
        "fee 5 first true balance  purse  denominations ");
    row("character panel inventory", flags({"--uitest-charpanel"}), "inventory",
        "a hand axe x1 axe weapon; a loaf of bread x2 bread food; a chunk of iron ore x3 iron ore material; a lump "
        "of coal x1 coal material");
    row("character panel score", flags({"--uitest-charpanel"}), "score",
        "Harness the tester halfling l5 exp 2645/6355 hp 30/35 skill 80 str 55");
    row("character panel progress", flags({"--uitest-charpanel"}), "progress",
        "xp 2645 level 5 200/900 hp 30/35 streak 0 money 2 gold, 3 silver and 5 copper food - drink -");
    row("character panel skills", flags({"--uitest-charpanel"}), "skills",
        "80/40: bash 15 impossible true,dodge 72 specialized false,consider 50 skilled true");
    row("character panel equipment", flags({"--uitest-charpanel"}), "equipment", "0");
    row("container", flags({"--uitest-container"}), "inventory",
        "a leather bag x1 bag container; a loaf of bread x1 bread food; a torch x2 torch light");
    row("container open", flags({"--uitest-container"}), "container", "bag 'a leather bag' open true: coin a copper coin x1");
    row("empty container inventory", flags({"--uitest-container", "--uitest-container-empty"}), "inventory",
        "a leather bag x1 bag container");
    row("empty inventory keeps the bag's coin", flags({"--uitest-container", "--uitest-container-empty"}),
        "container", "bag 'a leather bag' open true: coin a copper coin x1");
    row("social friends", flags({"--uitest-social"}), "friends",
        "luna 1 12 on accepted; bram 2 8 off accepted; nix 0 3 on incoming; wren 4 5 off outgoing");
    row("social attaches the fixture account", flags({"--uitest-social"}), "identity", "uitest-harness|quester");
    row("social presence", flags({"--uitest-social"}), "players", "p-sable Sable sprite");
    row("social mail", flags({"--uitest-social"}), "mail",
        "2: luna -300 meet me at the fountain; bram -7200 the vault opens at moonrise");
    // Online status starts off here; the scripts test sees luna turn on at 2 s.
    row("friend online", flags({"--uitest-friend-online"}), "friends", "luna 1 12 off accepted");
    row("hunger", flags({"--uitest-ingame-hunger"}), "progress",
        "xp 500 level 3 100/900 hp 20/44 streak 0 money - food 2 drink 3");
    row("guild invitation", flags({"--uitest-ingame-guild-invite"}), "guild",
        "name '' rank - invite ravens pending - members ");
    row("guild leader", flags({"--uitest-ingame-guild-leader"}), "guild",
        "name 'ravens' rank leader invite - pending dorn members quester leader on, bravo officer on, charlie member off");
    row("guild member", flags({"--uitest-ingame-guild-member"}), "guild",
        "name 'ravens' rank member invite - pending - members alpha leader on, bravo officer on, charlie member off");
    // With both flags, the leader fixture's values are the ones left, including dorn as pending.
    row("both guild flags lead", flags({"--uitest-ingame-guild-member", "--uitest-ingame-guild-leader"}), "guild",
        "name 'ravens' rank leader invite - pending dorn members quester leader on, bravo officer on, charlie member off");
    row("guild attaches the fixture account", flags({"--uitest-ingame-guild-member"}), "identity",
        "uitest-harness|quester");
    row("group leader", flags({"--uitest-ingame-group-leader"}), "group",
        "in 1 you p-harness-you leader p-harness-you: p-harness-you Quester l12 r0 hp87 pos8 here1 on1 npc0, "
        "p-harness-luna Luna l9 r0 hp55 pos8 here1 on1 npc0, p-harness-kane Kane l11 r2 hp30 pos7 here0 on1 npc0");
    row("group member", flags({"--uitest-ingame-group-member"}), "group",
        "in 1 you p-harness-you leader p-harness-luna: p-harness-luna Luna l12 r0 hp87 pos8 here1 on1 npc0, "
        "p-harness-you Quester l9 r0 hp55 pos8 here1 on1 npc0, p-harness-kane Kane l11 r2 hp30 pos7 here0 on1 npc0");
    // With both group flags, the leader layout remains, with the player's own entry as leader.
    row("both group flags lead", flags({"--uitest-ingame-group-member", "--uitest-ingame-group-leader"}), "group",
        "in 1 you p-harness-you leader p-harness-you: p-harness-you Quester l12 r0 hp87 pos8 here1 on1 npc0, "
        "p-harness-luna Luna l9 r0 hp55 pos8 here1 on1 npc0, p-harness-kane Kane l11 r2 hp30 pos7 here0 on1 npc0");
    row("group players with sprites", flags({"--uitest-ingame-group-member"}), "players",
        "p-harness-luna Luna sprite; p-harness-kane Kane sprite");
    // The request starts as outgoing; the script accepts it at 3 s.
    row("social moment", flags({"--uitest-social-moment"}), "friends", "wren 4 5 on outgoing");
    row("presence players", flags({"--uitest-presence"}), "players",
        "p-harness-luna Luna sprite; p-harness-kane Kane sprite");
    row("presence friend", flags({"--uitest-presence"}), "friends", "vex 0 5 on accepted");
    row("presence blocked", flags({"--uitest-presence"}), "blocked", "mira");
    row("guards title", flags({"--uitest-guards"}), "title", "Inside the South Gate of Karnhold");
    row("guards", flags({"--uitest-guards"}), "figures",
        "ra-cityguard-0 'the Cityguard' cityguard@karnhold talks; ra-cityguard-1 'the Cityguard' cityguard@karnhold "
        "talks; ra-cityguard-2 'the Cityguard' cityguard@karnhold talks; ra-cityguard-3 'the Cityguard' "
        "cityguard@karnhold talks; ra-cityguard-4 'the Cityguard' cityguard@karnhold talks; ra-cityguard-5 'the "
        "Cityguard' cityguard@karnhold talks");
    row("corpse", flags({"--uitest-corpse"}), "actions", "object corpse of the duckling corpse");
    row("corpse title", flags({"--uitest-corpse"}), "title", "Park Pond Field");
    row("corpse keyword", flags({"--uitest-corpse", "--uitest-corpse-keyword", "corpse of a rat"}), "actions",
        "object corpse of a rat corpse");
    row("celebration progress", flags({"--uitest-celebrate"}), "progress",
        "xp 5000 level 4 600/1500 hp 40/44 streak - money - food - drink -");
    row("celebration rabbit", flags({"--uitest-celebrate"}), "figures", "ra-rabbit-0 'the cute rabbit' rabbit@mirefen talks");
    row("celebration quest giver", flags({"--uitest-celebrate"}), "questGiver", "rabbit");
    row("celebration leaves the actions", flags({"--uitest-celebrate"}), "actions", "-");
    row("bubble edge title", flags({"--uitest-bubbles-edge"}), "title", "Oskvale Village Square");
    row("bubble edge figures", flags({"--uitest-bubbles-edge"}), "figures",
        "ra-cityguard-0 'the Cityguard' cityguard@karnhold talks; ra-boldin-0 'Boldin the wise' boldin@oskvale talks");
    row("reading", flags({"--uitest-reading"}), "reading", "The Thief's Handbook: content 304 chars");
    row("reading loading", flags({"--uitest-reading", "--uitest-reading-phase", "loading"}), "reading",
        "The Thief's Handbook: loading");
    row("reading error", flags({"--uitest-reading", "--uitest-reading-phase", "error"}), "reading",
        "The Thief's Handbook: error");
    row("reading empty", flags({"--uitest-reading", "--uitest-reading-phase", "empty"}), "reading",
        "The Thief's Handbook: content 14 chars");
    row("reading other word", flags({"--uitest-reading", "--uitest-reading-phase", "pages"}), "reading",
        "The Thief's Handbook: content 304 chars");
    // Loads the karnhold zone once into a static world that outlives this function, so the
    // returned reference stays valid; loaded makes the load run only on first use.
    const Zone& karnhold = [] {
        static WorldState world;
        static const bool loaded = [] {
            // The read result is dereferenced, so karnhold.zon must exist among the resources.
            world.loadZone(QString::fromUtf8(*resources::read(QStringLiteral("karnhold"), QStringLiteral("zon"))));
            return true;
        }();
        Q_UNUSED(loaded);
        return world.zones->value(QStringLiteral("karnhold"));
    }();
    // The expected examine lengths come from each object's first extra description, so they follow
    // the zone file instead of a fixed count.
    const QString sign = karnhold.objects.value(QStringLiteral("engraver_sign")).extras.value(0).description;
    const QString map = karnhold.objects.value(QStringLiteral("map")).extras.value(0).description;
    row("examine sign", flags({"--uitest-examine-sign"}), "examine",
        QStringLiteral("sign 'a copper sign': content %1 chars").arg(sign.size()));
    // With both examine flags, the map is the session left.
    row("examine map wins", flags({"--uitest-examine-sign", "--uitest-examine-map"}), "examine",
        QStringLiteral("map 'a weathered map of Karnhold': content %1 chars").arg(map.size()));
    row("command link", flags({"--uitest-cmdlink"}), "description", "<a cmd='read #'>sign</a>");
    // Last writer wins, in the order of the rows.
    row("progress: shop, panel, hunger, celebration",
        flags({"--uitest-celebrate", "--uitest-ingame-hunger", "--uitest-charpanel", "--uitest-ingame-shop"}),
        "progress", "xp 5000 level 4 600/1500 hp 40/44 streak - money - food - drink -");
    // Without the celebration flag, the hunger values are the last written, even though hunger is
    // listed first among the flags.
    row("progress: shop, panel, hunger", flags({"--uitest-ingame-hunger", "--uitest-charpanel", "--uitest-ingame-shop"}),
        "progress", "xp 500 level 3 100/900 hp 20/44 streak 0 money - food 2 drink 3");
    // Presence writes last among these four friend fixtures.
    row("friends: social, online, moment, presence",
        flags({"--uitest-presence", "--uitest-social-moment", "--uitest-friend-online", "--uitest-social"}),
        "friends", "vex 0 5 on accepted");
    row("friends: social, online", flags({"--uitest-friend-online", "--uitest-social"}), "friends",
        "luna 1 12 off accepted");
    row("players: group, presence", flags({"--uitest-presence", "--uitest-ingame-group-leader"}), "players",
        "p-harness-luna Luna sprite; p-harness-kane Kane sprite");
    // Membership overrides the invitation, so no invite is shown.
    row("guild: invitation, membership", flags({"--uitest-ingame-guild-member", "--uitest-ingame-guild-invite"}),
        "guild", "name 'ravens' rank member invite - pending - members alpha leader on, bravo officer on, charlie member off");
    // The corpse actions replace the shop's.
    row("actions: shop, corpse", flags({"--uitest-corpse", "--uitest-ingame-shop"}), "actions",
        "object corpse of the duckling corpse");
    row("inventory: panel, container", flags({"--uitest-container", "--uitest-charpanel"}), "inventory",
        "a leather bag x1 bag container; a loaf of bread x1 bread food; a torch x2 torch light");
    // The bubble edge title wins over guards, corpse and the title flag; without the bubble edge
    // flag, the next row shows corpse winning.
    row("title: flag, guards, corpse, bubble edge",
        flags({"--uitest-bubbles-edge", "--uitest-corpse", "--uitest-guards", "--uitest-room-title", "X"}), "title",
        "Oskvale Village Square");
    row("title: flag, guards, corpse", flags({"--uitest-corpse", "--uitest-guards", "--uitest-room-title", "X"}),
        "title", "Park Pond Field");
    // The bubble edge figures win over celebration and guards; without the bubble edge flag,
    // celebration's rabbit wins.
    row("figures: guards, celebration, bubble edge",
        flags({"--uitest-bubbles-edge", "--uitest-celebrate", "--uitest-guards"}), "figures",
        "ra-cityguard-0 'the Cityguard' cityguard@karnhold talks; ra-boldin-0 'Boldin the wise' boldin@oskvale talks");
    row("figures: guards, celebration", flags({"--uitest-celebrate", "--uitest-guards"}), "figures",
        "ra-rabbit-0 'the cute rabbit' rabbit@mirefen talks");
}

void TestFixtures::inGameRows()
{
    QFETCH(QStringList, given);
    QFETCH(QString, property);
    QFETCH(QString, expected);
    FixtureRun run(given);
    run.start();
    // A harness error stops setup partway, so the row fails on the error before comparing the
    // property.
    QCOMPARE(run.error, std::nullopt);
    QCOMPARE(read(run, property), expected);
}

// The in-game fixture's session never connects; entering the game binds nothing and
// sends no "block list"; the game layout shows at once.
void TestFixtures::inGameMakesNoConnectionAndAsksNothing()
{
    FixtureRun run({QStringLiteral("--uitest-ingame")});
    ContentView& root = run.start();
    // The connection and command processor both exist, even though nothing connects.
    QVERIFY(root.connection());
    QVERIFY(root.commandProcessor());
    QCOMPARE(root.rootScreen(), RootScreen::game);
    run.scheduler.advance(std::chrono::seconds(60));
    // After a minute of fake time the status is still disconnected.
    QCOMPARE(root.connectionState().status(), ConnectionStatus::disconnected);
    // False because entering the game sent no block list request.
    QVERIFY(!run.world().blocksPrimeEchoArmed());
    // No account is attached, unlike with the social and guild fixtures.
    QCOMPARE(digest::identity(run.world()), QStringLiteral("-"));
    QCOMPARE(run.lines.size(), 3);
    // A command still has its local effects; the connection drops the text.
    root.commandProcessor()->send(QStringLiteral("score"));
}

void TestFixtures::readingPageLength()
{
    const QString page = fixturedata::handbookPage();
    // The same page the reading fixture shows; its 304 characters match the "content 304 chars"
    // rows.
    QCOMPARE(page.size(), 304);
    QVERIFY(page.startsWith(QStringLiteral("<pre>                <div class='cpy'>The Thief's Handbook to Eldmarch")));
    QCOMPARE(page.count(QLatin1Char('\n')), 10);
    QVERIFY(page.endsWith(QStringLiteral("\n   &gt; read chapter 1\n</div></pre>")));
}

void TestFixtures::harnessErrors_data()
{
    QTest::addColumn<QStringList>("given");
    QTest::addColumn<QString>("message");
    // phase records where the run stopped: checking for the exit and room errors, and inGame for
    // the examine error, which is raised later in start-up.
    QTest::addColumn<QString>("phase");
    QTest::addRow("unknown exit word") << flags({"--uitest-exits", "north,sideways"})
                                       << "uitest --uitest-exits: unknown direction 'sideways'" << "checking";
    QTest::addRow("missing room") << flags({"--uitest-map-room", "oskvale:nowhere"})
                                  << "uitest harness room oskvale:nowhere not found in parsed zones" << "checking";
    QTest::addRow("missing zone") << flags({"--uitest-map-room", "highpass:ledge"})
                                  << "uitest harness room highpass:ledge not found in parsed zones" << "checking";
    // Fails because this test's resource root holds only oskvale.
    QTest::addRow("examine without karnhold") << flags({"--uitest-examine-map"})
                                              << "uitest examine harness: karnhold object map extra missing"
                                              << "inGame";
}

// Stops at the first mismatch with its message; nothing after it runs.
void TestFixtures::harnessErrors()
{
    QFETCH(QStringList, given);
    QFETCH(QString, message);
    QFETCH(QString, phase);
    // A resource root holding only oskvale's zone file, so the rows that need karnhold fail.
    QTemporaryDir oskvaleOnly;
    QVERIFY(QFile::copy(*resources::path(QStringLiteral("oskvale"), QStringLiteral("zon")),
                        oskvaleOnly.filePath(QStringLiteral("oskvale.zon"))));
    // Set before start and reset right after it, so later tests load every zone again.
    resources::setRoot(oskvaleOnly.path());
    // --uitest-cmdlink is added to every row; it would set the room description if setup went on,
    // so the empty description checked below shows that setup stopped.
    FixtureRun run(QStringList {QStringLiteral("--uitest-ingame"), QStringLiteral("--uitest-cmdlink")} + given);
    run.start();
    resources::resetRoot();
    QCOMPARE(run.error, std::optional<QString>(message));
    QCOMPARE(read(run, QStringLiteral("phase")), phase);
    QCOMPARE(run.world().currentRoomDescription.get(), QString());
}

void TestFixtures::harnessErrorsEndTheProcess_data()
{
    QTest::addColumn<QStringList>("given");
    QTest::addColumn<bool>("withoutKarnhold");
    QTest::addColumn<QString>("message");
    QTest::addRow("unknown exit word") << flags({"--uitest-exits", "n,widdershins"}) << false
                                       << "uitest --uitest-exits: unknown direction 'widdershins'";
    QTest::addRow("missing room") << flags({"--uitest-map-room", "karnhold:cellar"}) << false
                                  << "uitest harness room karnhold:cellar not found in parsed zones";
    QTest::addRow("missing examine object") << flags({"--uitest-examine-sign"}) << true
                                            << "uitest examine harness: karnhold object engraver_sign extra missing";
}

// The client run as a process of its own (this executable in child mode, running the
// same client code as larkspire): the message on standard error, a failure status.
void TestFixtures::harnessErrorsEndTheProcess()
{
    QFETCH(QStringList, given);
    QFETCH(bool, withoutKarnhold);
    QFETCH(QString, message);
    // Temporary home for the child's configuration and, when needed, its reduced resource root.
    QTemporaryDir home;
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The child's configuration goes to a temporary directory instead of the user's.
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    // The offscreen platform lets the child create its QApplication without a display.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Removing the session bus address keeps the child away from the desktop's D-Bus session.
    environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    if (withoutKarnhold) {
        QVERIFY(QFile::copy(*resources::path(QStringLiteral("oskvale"), QStringLiteral("zon")),
                            home.filePath(QStringLiteral("oskvale.zon"))));
        // Set only in this case; without the variable, the child keeps its default resources.
        environment.insert(QString::fromLatin1(kChildResources), home.path());
    }
    child.setProcessEnvironment(environment);
    // Starts this same executable with the child flag first, since main checks only argv[1],
    // followed by the client's flags.
    child.start(QCoreApplication::applicationFilePath(),
                QStringList {QString::fromLatin1(kChildFlag), QStringLiteral("--uitest-ingame")} + given);
    // Waits up to 60 s; a child that hangs fails the test here.
    QVERIFY(child.waitForFinished(60000));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    // The child must exit normally with EXIT_FAILURE, which rules out a crash.
    QCOMPARE(child.exitCode(), EXIT_FAILURE);
    const QString errors = QString::fromUtf8(child.readAllStandardError());
    // The message must appear as a complete line on standard error; on failure, all of standard
    // error is printed.
    QVERIFY2(errors.contains(message + QLatin1Char('\n')), qPrintable(errors));
}

// The store as the root screen: no connection, the phase untouched, closed and
// truncated by their flags, each trade lightening the purse or failing with full
// hands, and its own dismissal ignored (L4).
void TestFixtures::storeFixture()
{
    // The store flag selects the store screen even when --uitest-ingame is present, and the phase
    // stays at checking.
    FixtureRun run({QStringLiteral("--uitest-store"), QStringLiteral("--uitest-ingame")});
    ContentView& root = run.start();
    QCOMPARE(root.rootScreen(), RootScreen::storeFixture);
    QCOMPARE(root.connection(), nullptr);
    QCOMPARE(read(run, QStringLiteral("phase")), QStringLiteral("checking"));
    QCOMPARE(read(run, QStringLiteral("room")), QStringLiteral("temple@oskvale"));
    QCOMPARE(read(run, QStringLiteral("actions")),
             QStringLiteral("npc bartender 'The Lantern Inn' shopkeeper hp100 closed - more - wares ale=mug of green "
                            "ale@1 cp and 4 ip/1,barrel=beer barrel@7 cp and 4 ip/1,elvenmead=elven mead@1 gp, 6 cp/0 "
                            "sells bread=a loaf of bread@an iron piece/1,pelt=a wolf pelt@3 copper/1"));
    QCOMPARE(read(run, QStringLiteral("progress")),
             QStringLiteral("xp 500 level 3 100/900 hp 44/44 streak 0 money 7 copper pieces and an iron piece food - "
                            "drink -"));
    // The current screen is the store panel itself.
    auto* panel = qobject_cast<StorePanel*>(root.currentScreen());
    QVERIFY(panel);
    root.resize(900, 700);
    root.show();
    // The panel's Buy reaches the fixture's trade answer.
    auto* buy = panel->findChild<QAbstractButton*>(QStringLiteral("store_buy_ale"));
    QVERIFY(buy);
    QTest::mouseClick(buy, Qt::LeftButton);
    const QString after = QStringLiteral("xp 500 level 3 100/900 hp 44/44 streak 0 money 3 copper pieces food - drink -");
    // QTRY_COMPARE polls until the progress matches, because the trade answer can land after the
    // click returns.
    QTRY_COMPARE(read(run, QStringLiteral("progress")), after);
    // A second trade, called directly, leaves the purse where the first trade put it.
    Fixtures::storeTrade(run.world(), run.flags);
    QCOMPARE(read(run, QStringLiteral("progress")), after);
    // Dismissing the panel and then running deferred deletes leaves the panel in place as the
    // current screen.
    panel->dismiss();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(root.currentScreen(), panel);
    QCOMPARE(root.rootScreen(), RootScreen::storeFixture);

    // This run has no --uitest-ingame. The closed and truncated flags show as "closed 1 more 1",
    // and the fail flag makes trades fail.
    FixtureRun flagged({QStringLiteral("--uitest-store"), QStringLiteral("--uitest-store-closed"),
                        QStringLiteral("--uitest-store-truncated"), QStringLiteral("--uitest-store-fail")});
    flagged.start();
    QVERIFY(read(flagged, QStringLiteral("actions")).contains(QStringLiteral("closed 1 more 1")));
    // After two failing trades the purse is unchanged, and a pending failure holds a non-empty
    // message.
    Fixtures::storeTrade(flagged.world(), flagged.flags);
    Fixtures::storeTrade(flagged.world(), flagged.flags);
    QVERIFY(read(flagged, QStringLiteral("progress")).contains(QStringLiteral("money 7 copper pieces and an iron piece")));
    const std::optional<ActionFailureEvent>& failure = flagged.world().pendingActionFailure.get();
    QVERIFY(failure);
    QVERIFY(!failure->message.isEmpty());
}

void TestFixtures::mapFixture_data()
{
    QTest::addColumn<QStringList>("given");
    QTest::addColumn<QStringList>("visited");
    QTest::addColumn<QString>("room");
    QTest::addRow("default temple") << QStringList() << QStringList {"oskvale:square", "oskvale:temple"}
                                    << "temple@oskvale";
    // The neighbour south_road lies in oskvale and is marked as visited too.
    QTest::addRow("cross-zone neighbour") << flags({"--uitest-map-room", "karnhold:south_gate"})
                                          << QStringList {"karnhold:main_street", "karnhold:south_gate",
                                                          "oskvale:south_road"}
                                          << "south_gate@karnhold";
    // All three listed rooms are in karnhold; the neighbour in a zone that is not loaded is left
    // out.
    QTest::addRow("neighbour in a zone not loaded is skipped")
        << flags({"--uitest-map-room", "karnhold:north_gate"})
        << QStringList {"karnhold:main_street", "karnhold:north_gate", "karnhold:watchtower"} << "north_gate@karnhold";
    QTest::addRow("empty") << flags({"--uitest-map-empty"}) << QStringList() << "-";
    // With the map flag, a missing room leaves no room and no error; without the map flag, the
    // same room flag stops the run, as harnessErrors shows.
    QTest::addRow("missing room, no error") << flags({"--uitest-map-room", "oskvale:nowhere"}) << QStringList() << "-";
}

// The game layout around a room and its neighbours, marked visited; always in the game.
void TestFixtures::mapFixture()
{
    QFETCH(QStringList, given);
    QFETCH(QStringList, visited);
    QFETCH(QString, room);
    FixtureRun run(QStringList {QStringLiteral("--uitest-map"), QStringLiteral("--uitest-ingame")} + given);
    ContentView& root = run.start();
    QCOMPARE(run.error, std::nullopt);
    QStringList seen = run.world().visitedRooms.get().values();
    // values() has no fixed order, so the list is sorted before it is compared with the sorted
    // rows.
    seen.sort();
    QCOMPARE(seen, visited);
    QCOMPARE(read(run, QStringLiteral("room")), room);
    QCOMPARE(read(run, QStringLiteral("phase")), QStringLiteral("inGame"));
    QCOMPARE(root.rootScreen(), RootScreen::game);
    // Map walks wait 600000 ms, which is ten minutes, for each step.
    QCOMPARE(root.autowalk().stepTimeout(), std::chrono::milliseconds(600000));
    QCOMPARE(root.connectionState().status(), ConnectionStatus::disconnected);
}

// A walk whose arrivals never come fails only after ten minutes.
void TestFixtures::mapWalkTimesOutAfterTenMinutes()
{
    // Only the map flag, without --uitest-ingame.
    FixtureRun run({QStringLiteral("--uitest-map")});
    ContentView& root = run.start();
    AutowalkController& walk = root.autowalk();
    walk.walk(QStringLiteral("square@oskvale"));
    QCOMPARE(walk.status().kind, AutowalkController::Status::Kind::walking);
    // At 599 s the walk is still going, one second before the ten-minute limit; at 601 s it has
    // failed.
    run.scheduler.advance(std::chrono::seconds(599));
    QCOMPARE(walk.status().kind, AutowalkController::Status::Kind::walking);
    run.scheduler.advance(std::chrono::seconds(2));
    QCOMPARE(walk.status().kind, AutowalkController::Status::Kind::failed);
}

void TestFixtures::screenshots()
{
    // Each entry holds the flags and the state name the screenshot is saved under.
    const struct {
        QStringList given;
        const char* state;
    } screens[] = {
        {flags({"--uitest-ingame"}), "fixture_ingame"},
        {flags({"--uitest-ingame", "--uitest-guards", "--uitest-ingame-group-leader", "--uitest-charpanel",
                "--uitest-hour", "20", "--uitest-weather", "rain"}),
         "fixture_ingame_guards_group"},
        {flags({"--uitest-store"}), "fixture_store"},
        {flags({"--uitest-store", "--uitest-store-closed"}), "fixture_store_closed"},
        {flags({"--uitest-map", "--uitest-map-room", "oskvale:square"}), "fixture_map"},
    };
    for (const auto& screen : screens) {
        FixtureRun run(screen.given);
        ContentView& root = run.start();
        root.resize(1180, 760);
        root.show();
        // Two fake seconds let the first scripted events run before the capture.
        run.scheduler.advance(std::chrono::seconds(2));
        // Pending events are processed so layout and painting catch up before the accessibility
        // check and the capture.
        QCoreApplication::processEvents();
        QVERIFY_ACCESSIBLE(&root);
        screentest::writeScreenshot(&root, QStringLiteral("app"), QString::fromLatin1(screen.state));
    }

    // The settings sheet over the game screen, as the player opens it.
    FixtureRun run(flags({"--uitest-ingame", "--uitest-social"}));
    ContentView& root = run.start();
    root.resize(1180, 760);
    root.show();
    // A username is set so the settings sheet has a name to show.
    root.coordinator().setCurrentUsername(QStringLiteral("Quester"));
    root.shellState().showSettings = true;
    run.scheduler.advance(std::chrono::seconds(2));
    QCoreApplication::processEvents();
    QVERIFY_ACCESSIBLE(&root);
    screentest::writeScreenshot(&root, QStringLiteral("app"), QStringLiteral("fixture_ingame_settings"));
}

int main(int argc, char** argv)
{
    // Child mode is chosen only by argv[1]: it runs the client under its own QApplication, returns
    // the client's status, and skips the tests.
    if (argc > 1 && qstrcmp(argv[1], kChildFlag) == 0) {
        QApplication app(argc, argv);
        const QString resourceRoot = qEnvironmentVariable(kChildResources);
        // An empty or unset variable keeps the default resource root.
        if (!resourceRoot.isEmpty())
            resources::setRoot(resourceRoot);
        return runClient(app, "test");
    }
    QApplication app(argc, argv);
    TestFixtures test;
    // Records this source file's path for QTest before the tests run.
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "TestFixtures.moc"

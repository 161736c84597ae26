// The in-game fixture: Fixtures::setUpInGame and its steps.

#include "app/ContentView.h"
#include "app/FixtureData.h"
#include "app/FixtureScripts.h"
#include "app/Fixtures.h"
#include "ui/signin/AuthenticationCoordinator.h"
#include "world/WorldState.h"

#include <QDateTime>
#include <QUuid>

namespace fd = fixturedata;
using Flags = LaunchFlags;

namespace {

// All ten directions; placeInRoom uses them unless the exits flag supplies its own list.
const QList<Direction> kDefaultExits {Direction::north,     Direction::east,      Direction::south,
                                      Direction::west,      Direction::up,        Direction::down,
                                      Direction::northeast, Direction::northwest, Direction::southeast,
                                      Direction::southwest};

// One FixtureScripts per root view, found as a direct child or created with the root as parent, so
// startScripts and the celebration and bubble rows share the same scripts.
FixtureScripts& scriptsOf(ContentView& root)
{
    if (auto* existing = root.findChild<FixtureScripts*>(QString(), Qt::FindDirectChildrenOnly))
        return *existing;
    return *new FixtureScripts(root.world(), root.scheduler(), &root);
}

void attachFixtureAccount(WorldState& world)
{
    world.attach(Flags::kFixtureHost, Flags::kFixtureCharacter);
}

double secondsNow(const ContentView& root)
{
    // The scheduler's clock, not the system's, in seconds: 1500 ms since the epoch gives 1.5, so
    // mail times follow whatever clock the scheduler runs.
    return static_cast<double>(root.scheduler().clock().now().toMSecsSinceEpoch()) / 1000.0;
}

// Any value other than loading, error or empty, including an unset one, shows the handbook page.
SessionPhase readingPhase(const QString& value)
{
    if (value == QLatin1String("loading"))
        return SessionPhase::loading();
    if (value == QLatin1String("error"))
        return SessionPhase::error();
    // Content that is only a pre block of spaces, so the sheet has a page with nothing readable on
    // it.
    if (value == QLatin1String("empty"))
        return SessionPhase::content(QStringLiteral("<pre>   </pre>"));
    return SessionPhase::content(fd::handbookPage());
}

} // namespace

std::optional<QString> Fixtures::setUpInGame(ContentView& root)
{
    // The session is made first, before any step writes into the world; a failed room placement
    // stops setup and leaves what was already applied in place.
    makeSession(root);
    if (std::optional<QString> error = placeInRoom(root))
        return error;
    applyPanelRows(root);
    applySocialRows(root);
    startScripts(root);
    // The phase switches to in-game only after the world, social rows and scripts are filled, and
    // before the screen rows and the examine sheet.
    root.coordinator().setPhase(AuthPhaseState::of(AuthPhase::inGame));
    applyScreenRows(root);
    if (std::optional<QString> error = applyExamine(root))
        return error;
    // Replaces the room description with one command link, after every other row has run.
    if (root.flags().isSet(Flags::kCommandLink))
        root.world().currentRoomDescription = QStringLiteral("<a cmd='read #'>sign</a>");
    return std::nullopt;
}

// Exits, zones, the room, its title and the time of day.
std::optional<QString> Fixtures::placeInRoom(ContentView& root)
{
    WorldState& world = root.world();
    const LaunchFlags& flags = root.flags();
    // Any listed word replaces the whole default list, so an empty list gives a room without
    // exits.
    QList<Direction> exits = kDefaultExits;
    if (const std::optional<QStringList> words = flags.exits()) {
        exits.clear();
        for (const QString& word : *words) {
            const std::optional<Direction> direction = Direction::fromWord(word);
            // One unknown word aborts the fixture with its message; exits read so far are
            // discarded, never applied.
            if (!direction)
                return QStringLiteral("uitest --uitest-exits: unknown direction '%1'").arg(word);
            exits.append(*direction);
        }
    }
    world.currentExits = exits;
    root.loadZones();
    const LaunchFlags::MapRoom place = flags.mapRoom();
    const std::optional<Room> room = zoneRoom(world.zones.get(), place.zone, place.room);
    if (!room)
        return QStringLiteral("uitest harness room %1:%2 not found in parsed zones").arg(place.zone, place.room);
    world.currentLocalRoom = *room;
    world.currentRoomTitle = flags.roomTitle().value_or(fd::kDefaultRoomTitle);
    // The weather flag only counts when an hour is given; otherwise worldTime keeps its value.
    if (const std::optional<qint64> hour = flags.hour())
        world.worldTime = WorldTime {*hour, flags.weather()};
    return std::nullopt;
}

// Rows 1 to 4: shop, bank, character panels, container.
void Fixtures::applyPanelRows(ContentView& root)
{
    WorldState& world = root.world();
    const LaunchFlags& flags = root.flags();
    // The rows run in this order and later ones win: with the character-panel flag, its progress
    // replaces the shop's, and the container's inventory replaces the panel's.
    if (flags.isSet(Flags::kInGameShop)) {
        world.roomActions = fd::shopActions();
        world.characterProgress = fd::progress(500, 3, 100, 900, 44, 44, 0, QStringLiteral("3 gold pieces"));
    }
    if (flags.isSet(Flags::kBank))
        world.bankState = fd::bank(flags.isSet(Flags::kBankEmpty), flags.isSet(Flags::kBankNoPurse));
    if (flags.isSet(Flags::kCharacterPanel)) {
        world.characterInventory = fd::characterPanelInventory();
        world.characterEquipment = CharacterEquipment {};
        world.characterScore = fd::characterPanelScore();
        world.characterProgress =
            fd::progress(2645, 5, 200, 900, 30, 35, 0, QStringLiteral("2 gold, 3 silver and 5 copper"));
        world.characterSkills = fd::characterPanelSkills();
    }
    if (flags.isSet(Flags::kContainer)) {
        world.characterInventory = fd::containerInventory(flags.isSet(Flags::kContainerEmpty));
        world.characterEquipment = CharacterEquipment {};
        // The bag frame is applied after the container inventory and empty equipment are in place.
        world.applyContainerFrame(fd::openBag());
    }
}

// Rows 5 to 12: friends, mail, hunger, guild, group and the players in the room.
void Fixtures::applySocialRows(ContentView& root)
{
    WorldState& world = root.world();
    const LaunchFlags& flags = root.flags();
    // The account is attached before the presence event, and mail times are built from the fixture
    // clock's now.
    if (flags.isSet(Flags::kSocial)) {
        world.friends = fd::socialFriends();
        attachFixtureAccount(world);
        world.handle({PresenceEvent {fd::presence(QStringLiteral("p-sable"), QStringLiteral("Sable"), 2)}});
        world.mailbox = fd::mails(secondsNow(root));
        world.mailCount = 2;
    }
    // friends is overwritten by each later flag, so with several set the presence row's single
    // friend wins, then the social moment's, then friend online's.
    if (flags.isSet(Flags::kFriendOnline))
        world.friends = QList<Friend> {fd::oneFriend(QStringLiteral("luna"), 1, 12, false, QStringLiteral("accepted"))};
    if (flags.isSet(Flags::kInGameHunger)) {
        CharacterProgress hungry = fd::progress(500, 3, 100, 900, 20, 44, 0);
        hungry.foodband = 2;
        hungry.drinkband = 3;
        world.characterProgress = hungry;
    }
    // An invite is replaced by the full guild when the leader or member flag is also set.
    if (flags.isSet(Flags::kInGameGuildInvite))
        world.guildState = fd::guildInvite();
    const bool guildLeader = flags.isSet(Flags::kInGameGuildLeader);
    if (guildLeader || flags.isSet(Flags::kInGameGuildMember)) {
        attachFixtureAccount(world);
        world.guildState = fd::guild(guildLeader);
    }
    const bool groupLeader = flags.isSet(Flags::kInGameGroupLeader);
    if (groupLeader || flags.isSet(Flags::kInGameGroupMember)) {
        world.otherPlayers = fd::lunaAndKane();
        world.groupState = fd::group(groupLeader);
    }
    if (flags.isSet(Flags::kSocialMoment))
        world.friends = QList<Friend> {fd::oneFriend(QStringLiteral("wren"), 4, 5, true, QStringLiteral("outgoing"))};
    if (flags.isSet(Flags::kPresence)) {
        world.otherPlayers = fd::lunaAndKane();
        world.friends = QList<Friend> {fd::oneFriend(QStringLiteral("vex"), 0, 5, true, QStringLiteral("accepted"))};
        world.blockedPlayers = QStringList {QStringLiteral("mira")};
    }
}

// The scripts of rows 6, 9, 11, 13 and 14 (rows 18 and 19 start theirs with their
// scenes).
void Fixtures::startScripts(ContentView& root)
{
    const LaunchFlags& flags = root.flags();
    FixtureScripts& scripts = scriptsOf(root);
    if (flags.isSet(Flags::kFriendOnline))
        scripts.runFriendOnline();
    // Guild chat runs only when a guild exists, leader or member; the guild-chat flag alone starts
    // nothing.
    const bool inGuild = flags.isSet(Flags::kInGameGuildLeader) || flags.isSet(Flags::kInGameGuildMember);
    if (inGuild && flags.isSet(Flags::kGuildChat))
        scripts.runGuildChat();
    if (flags.isSet(Flags::kSocialMoment))
        scripts.runSocialMoment();
    if (flags.isSet(Flags::kPeerArrival)) {
        // The script gets a pointer to the root's flags, so the departure flag is read each time
        // it asks rather than fixed now; the flags must outlive the script.
        const LaunchFlags* read = &flags;
        scripts.runPeerArrival(flags.peerArrivalDirection(), [read] { return read->isSet(Flags::kPeerDeparture); });
    }
    if (flags.isSet(Flags::kTells))
        scripts.runTells();
}

// Rows 16 to 20: the scene's figures, the room's title and objects, the celebration,
// the bubbles and the reading sheet.
void Fixtures::applyScreenRows(ContentView& root)
{
    WorldState& world = root.world();
    const LaunchFlags& flags = root.flags();
    const QString karnhold = QStringLiteral("karnhold");
    if (flags.isSet(Flags::kGuards)) {
        world.currentRoomTitle = QStringLiteral("Inside the South Gate of Karnhold");
        QList<SceneNPC> guards;
        // Six guards with indices 0 to 5, all sharing one name and zone.
        for (int i = 0; i < 6; ++i)
            guards.append(fd::figure(QStringLiteral("cityguard"), i, QStringLiteral("the Cityguard"), karnhold));
        world.sceneNPCs = guards;
    }
    if (flags.isSet(Flags::kCorpse)) {
        world.currentRoomTitle = QStringLiteral("Park Pond Field");
        world.roomActions = fd::corpse(flags.corpseKeyword());
    }
    if (flags.isSet(Flags::kCelebrate)) {
        // The celebration replaces any guards with a single rabbit and starts its cycle at 0.
        world.characterProgress = fd::progress(5000, 4, 600, 1500, 40, 44, std::nullopt);
        world.sceneNPCs = QList<SceneNPC> {
            fd::figure(QStringLiteral("rabbit"), 0, QStringLiteral("the cute rabbit"), QStringLiteral("mirefen"))};
        world.recordQuestGivers(fd::rabbitQuestGiver());
        scriptsOf(root).runCelebrationCycle(0);
    }
    if (flags.isSet(Flags::kBubbles)) {
        const bool edge = flags.isSet(Flags::kBubblesEdge);
        // Only the edge variant sets its own square and two figures; plain bubbles keep whatever
        // scene earlier rows left.
        if (edge) {
            world.currentRoomTitle = QStringLiteral("Oskvale Village Square");
            world.sceneNPCs = QList<SceneNPC> {
                fd::figure(QStringLiteral("cityguard"), 0, QStringLiteral("the Cityguard"), karnhold),
                fd::figure(QStringLiteral("boldin"), 0, QStringLiteral("Boldin the wise"), QStringLiteral("gremlin"))};
        }
        scriptsOf(root).runBubbles(edge);
    }
    if (flags.isSet(Flags::kReading)) {
        world.readingSession =
            ReadingSession {QUuid::createUuid(), QStringLiteral("The Thief's Handbook"), readingPhase(flags.readingPhase())};
    }
}

// Row 21, which may find the harness wrong.
std::optional<QString> Fixtures::applyExamine(ContentView& root)
{
    const LaunchFlags& flags = root.flags();
    const bool map = flags.isSet(Flags::kExamineMap);
    if (!map && !flags.isSet(Flags::kExamineSign))
        return std::nullopt;
    const QString id = map ? QStringLiteral("map") : QStringLiteral("engraver_sign");
    // Every lookup failure below returns this one message naming the object.
    const QString missing = QStringLiteral("uitest examine harness: karnhold object %1 extra missing").arg(id);
    const ZoneMap& zones = root.world().zones.get();
    const auto zone = zones.constFind(QStringLiteral("karnhold"));
    if (zone == zones.constEnd())
        return missing;
    const auto object = zone->objects.constFind(id);
    // The object needs at least one extra, and the first must hold a pre block; otherwise the
    // harness counts it missing.
    if (object == zone->objects.constEnd() || object->extras.isEmpty()
        || !object->extras.first().description.contains(QLatin1String("<pre>")))
        return missing;
    // The session's kind is map or sign, while the object looked up for the sign is engraver_sign;
    // its page is the first extra's description.
    root.world().examineSession =
        ExamineSession {QUuid::createUuid(), map ? QStringLiteral("map") : QStringLiteral("sign"), object->title,
                        SessionPhase::content(object->extras.first().description)};
    return std::nullopt;
}

/*
 * Sets up the store and map fixtures and dispatches to the chosen fixture, filling the world
 * model's properties directly from FixtureData instead of from a server. Only the in-game path can
 * report a harness error. The store and map paths return nothing and skip placement when the
 * loaded zones lack the room. makeSession gives the map fixture a connection and a command
 * processor, both owned by the root view.
 */
#include "app/Fixtures.h"

#include "app/ContentView.h"
#include "app/FixtureData.h"
#include "app/SessionWiring.h"
#include "connection/ConnectionState.h"
#include "ui/signin/AuthenticationCoordinator.h"
#include "world/AutowalkController.h"
#include "world/WorldState.h"

// A missing zone and a missing room both give nullopt; a room that is found is returned by value.
std::optional<Room> Fixtures::zoneRoom(const ZoneMap& zones, const QString& zone, const QString& room)
{
    const auto foundZone = zones.constFind(zone);
    if (foundZone == zones.constEnd())
        return std::nullopt;
    const auto foundRoom = foundZone->rooms.constFind(room);
    if (foundRoom == foundZone->rooms.constEnd())
        return std::nullopt;
    return *foundRoom;
}

// The connection is parented to the root view, which therefore deletes it.
MUDConnection& Fixtures::makeSession(ContentView& root)
{
    auto* connection = new MUDConnection(root.connectionState(), root.scheduler(), &root);
    root.adoptSession(connection,
                      SessionWiring::makeCommandProcessor(*connection, root.world(), root.autowalk(), &root));
    return *connection;
}

std::optional<QString> Fixtures::setUp(LaunchFlags::Fixture fixture, ContentView& root)
{
    switch (fixture) {
    case LaunchFlags::Fixture::store:
        setUpStore(root);
        return std::nullopt;
    case LaunchFlags::Fixture::map:
        setUpMap(root);
        return std::nullopt;
    case LaunchFlags::Fixture::inGame:
        return setUpInGame(root);
    // none does nothing and reports no error, like the store and map cases.
    case LaunchFlags::Fixture::none:
        break;
    }
    return std::nullopt;
}

void Fixtures::setUpStore(ContentView& root)
{
    WorldState& world = root.world();
    const LaunchFlags& flags = root.flags();
    root.loadZones();
    // If the temple is missing, the current room is left as it was.
    if (const std::optional<Room> temple = zoneRoom(world.zones.get(), QStringLiteral("oskvale"), QStringLiteral("temple")))
        world.currentLocalRoom = *temple;
    world.roomActions = fixturedata::storeActions(flags.isSet(LaunchFlags::kStoreClosed),
                                                  flags.isSet(LaunchFlags::kStoreTruncated));
    // The store starts at 44 of 44 hit points, with a streak of 0 and the purse as it is before
    // any trade.
    world.characterProgress = fixturedata::progress(500, 3, 100, 900, 44, 44, 0, fixturedata::kStorePurse);
}

// On the failure flag only the failure event is sent and the purse stays as it is. Otherwise xp,
// level and hit points are kept from the current frame (or from the store's starting values if
// there is none), only the purse changes, and the streak is set to 0.
void Fixtures::storeTrade(WorldState& world, const LaunchFlags& flags)
{
    if (flags.isSet(LaunchFlags::kStoreFail)) {
        world.handle({ActionFailEvent {fixturedata::handsFull()}});
        return;
    }
    const CharacterProgress kept =
        world.characterProgress.get().value_or(fixturedata::progress(500, 3, 100, 900, 44, 44, 0));
    world.characterProgress = fixturedata::progress(kept.xp, kept.level, kept.xpIntoLevel, kept.xpForLevel, kept.hp,
                                                    kept.maxHp, 0, fixturedata::kStorePurseAfterTrade);
}

void Fixtures::setUpMap(ContentView& root)
{
    WorldState& world = root.world();
    makeSession(root);
    root.autowalk().setStepTimeout(kMapStepTimeout);
    root.loadZones();
    const LaunchFlags::MapRoom place = root.flags().mapRoom();
    const std::optional<Room> room = zoneRoom(world.zones.get(), place.zone, place.room);
    // With kMapEmpty or an unknown room, nothing is placed or marked visited, but the phase below
    // still moves to in-game.
    if (!root.flags().isSet(LaunchFlags::kMapEmpty) && room) {
        QSet<QString> visited = world.visitedRooms.get();
        visited.insert(place.zone + QLatin1Char(':') + place.room);
        // Visited keys take the form "zone:room". An exit with no target zone stays in the current
        // zone, and an exit to a room the loaded zones lack is not marked.
        for (const Exit& exit : room->exits) {
            const QString zone = exit.toZone.value_or(place.zone);
            if (zoneRoom(world.zones.get(), zone, exit.toRoom))
                visited.insert(zone + QLatin1Char(':') + exit.toRoom);
        }
        world.visitedRooms = visited;
        world.currentLocalRoom = *room;
    }
    root.coordinator().setPhase(AuthPhaseState::of(AuthPhase::inGame));
}

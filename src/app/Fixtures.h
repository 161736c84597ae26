#pragma once

#include "connection/LaunchFlags.h"
#include "world/RoomLookup.h"

#include <QString>

#include <optional>

class ContentView;
class MUDConnection;
class WorldState;

// The interface-automation fixtures: instead of wiring a real session, the start-up
// fills the world model with a fixed state chosen by the launch flags and never talks
// to a server. The store fixture shows one shop on its own; the map fixture the game
// layout around a room and its neighbours; the in-game fixture the whole game screen,
// with timed scripts (FixtureScripts) for what happens later. A harness that does not
// match the sample world (an unknown exit word, a missing room, a missing examine
// object) is an error of the test set-up: the set-up stops and returns the message,
// and the process is to end with a failure status.
class Fixtures final {
public:
    Fixtures() = delete;

    // The fixture the flags chose; the message of a harness error, else nothing.
    static std::optional<QString> setUp(LaunchFlags::Fixture fixture, ContentView& root);

    static std::optional<QString> setUpInGame(ContentView& root);
    static void setUpStore(ContentView& root);
    static void setUpMap(ContentView& root);
    // The store fixture's answer to every purchase and sale: the hands-full failure under
    // "--uitest-store-fail", else a lighter purse.
    static void storeTrade(WorldState& world, const LaunchFlags& flags);

    static constexpr std::chrono::seconds kMapStepTimeout {600};

    // A room of the loaded zones, if both exist.
    static std::optional<Room> zoneRoom(const ZoneMap& zones, const QString& zone, const QString& room);

private:
    // A connection that never connects and a processor over it, handed to the root view.
    static MUDConnection& makeSession(ContentView& root);
    // The steps of the in-game fixture, in their order.
    static std::optional<QString> placeInRoom(ContentView& root);
    static void applySocialRows(ContentView& root);
    static void applyPanelRows(ContentView& root);
    static void applyScreenRows(ContentView& root);
    static void startScripts(ContentView& root);
    static std::optional<QString> applyExamine(ContentView& root);
};

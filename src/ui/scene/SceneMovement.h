#pragma once

#include "connection/Direction.h"
#include "world/SceneEvents.h"
#include "world/SceneFigures.h"
#include "world/SceneSlot.h"

#include <QString>

#include <chrono>

class SceneDirector;

// The walks and the deaths: the player walking to a place, toward an exit and back,
// characters walking in through the edge they come from and out through the edge they
// leave by, and a character's death with its thud, shake and corpse. Every end is a task
// bound to the director; the player's walks check their generation before they end.
class SceneMovement final {
public:
    static constexpr double kWalkSpeed = 0.75; // scene units a second
    static constexpr std::chrono::milliseconds kShortestWalk {280};
    static constexpr std::chrono::milliseconds kLongestWalk {900};
    static constexpr std::chrono::milliseconds kTravelReturn {1000};
    static constexpr std::chrono::milliseconds kNPCWalk {200};
    static constexpr std::chrono::milliseconds kDepartureEnd {220};
    static constexpr std::chrono::milliseconds kArrivalDelay {20};
    static constexpr std::chrono::milliseconds kDeath {1500};
    static constexpr std::chrono::milliseconds kKillDim {100};

    SceneMovement() = delete;

    // Where a character leaving by `direction` walks to, and where one arriving starts.
    static SceneSlot edgePosition(Direction direction);
    // How long a walk over `distance` scene units takes.
    static std::chrono::milliseconds walkDuration(double distance);

    static void walkPlayer(SceneDirector& scene, const SceneSlot& target);
    static void setTravelFacing(SceneDirector& scene, const SceneSlot& from, const SceneSlot& to);
    static void finishPlayerWalk(SceneDirector& scene, qint64 generation);
    static void travelWalk(SceneDirector& scene, Direction direction);
    static void returnHomeAfterTravel(SceneDirector& scene, qint64 generation);
    static void returnHomeIfIdle(SceneDirector& scene);

    static void handleNPCMovement(SceneDirector& scene, const NPCMovementEvent& event);
    static void walkNPCIn(SceneDirector& scene, const SceneNPC& npc, const SceneSlot& slot);
    static void finishNPCArrival(SceneDirector& scene, const SceneNPC& npc);
    static void finishNPCDeparture(SceneDirector& scene, const SceneNPC& npc);
    // The engaged character walks back to its slot when combat ends, unless it is dying.
    static void stepBack(SceneDirector& scene, const QString& id, std::chrono::milliseconds walk,
                         std::chrono::milliseconds end);

    static void handleNPCKill(SceneDirector& scene, const NPCKillEvent& event);

private:
    static void departNPC(SceneDirector& scene, const NPCMovementEvent& event);
    static void arriveNPC(SceneDirector& scene, const NPCMovementEvent& event);
    static void killImpact(SceneDirector& scene);
};

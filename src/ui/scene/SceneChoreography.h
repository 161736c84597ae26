#pragma once

#include "connection/Direction.h"
#include "world/SceneEvents.h"
#include "world/SceneFigures.h"
#include "world/SceneSlot.h"

#include <QString>
#include <QStringList>

class SceneDirector;

// The choreography the director's reactions hand their events to: combat, walks, arrivals
// and departures, deaths, bubbles. This base plays nothing: effects do nothing, moves
// land at once and bubbles stay up for their life, so a scene without choreography keeps a consistent state. The figures'
// and effects' workers override what they play, reading and writing the director's state
// and scheduling their steps on its scheduler, bound to the director.
class SceneChoreography {
public:
    virtual ~SceneChoreography() = default;

    // Combat (reaction 1, then the facing rule runs).
    virtual void playPlayerHit(SceneDirector& /*scene*/) { }
    virtual void playPlayerMiss(SceneDirector& /*scene*/) { }
    virtual void playPlayerBlock(SceneDirector& /*scene*/) { }
    virtual void playNPCHit(SceneDirector& /*scene*/) { }
    virtual void playSpell(SceneDirector& /*scene*/) { }
    // Combat starts or ends (reaction 3).
    virtual void combatEngagementChanged(SceneDirector& /*scene*/, bool /*inCombat*/) { }
    // A damage number landed on a character or the player (reaction 5).
    virtual void flashNPC(SceneDirector& /*scene*/, const QString& /*targetId*/) { }

    // The player asked to move; enter and exit never reach here (reaction 2).
    virtual void travelWalk(SceneDirector& /*scene*/, Direction /*direction*/) { }
    // A character arrived or left (reaction 4). Without choreography an arrival is marked
    // present and a departure leaves the room at once.
    virtual void handleNPCMovement(SceneDirector& scene, const NPCMovementEvent& event);
    // A character was killed (reaction 10): thud, shake, corpse and the attending intent.
    virtual void handleNPCKill(SceneDirector& /*scene*/, const NPCKillEvent& /*event*/) { }
    // The player walks to a place (the corpse intent's way home); without choreography it
    // stands there at once.
    virtual void walkPlayer(SceneDirector& scene, const SceneSlot& target);

    // Another player walks from the edge the peers step put it at to its slot. Without
    // choreography it stands there at once.
    virtual void walkPeer(SceneDirector& scene, const QString& playerId, const SceneSlot& slot);

    // A bubble the queue lets through is shown (it times out and promotes the next).
    virtual void showBubble(SceneDirector& scene, const ChatBubbleEvent& bubble);

    // Whether one of the room's corpse names is the corpse of the character killed
    // under `keyword`.
    virtual bool corpseMatches(const QStringList& names, const QString& keyword) const;
};

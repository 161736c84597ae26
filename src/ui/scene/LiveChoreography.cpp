/*
 * Plays the live scene's choreography by passing each combat call to SceneCombat and each walk,
 * movement or kill event to SceneMovement, unchanged and with no state of its own. Only a peer's
 * walk to its slot is carried out here. It animates the peer's position linearly toward the slot,
 * books the walk's end on the director's scheduler and tells the director that the scene changed.
 */
#include "ui/scene/LiveChoreography.h"

#include "ui/scene/SceneCombat.h"
#include "ui/scene/SceneDirector.h"
#include "ui/scene/SceneMovement.h"

#include <chrono>

namespace {

// The length of a peer's walk. The end step fires 20 ms after it, so finishPeerWalk runs only once
// the walk's time has passed.
constexpr std::chrono::milliseconds kPeerWalk {250};
constexpr std::chrono::milliseconds kPeerWalkEnd {270};

} // namespace

void LiveChoreography::playPlayerHit(SceneDirector& scene)
{
    SceneCombat::playPlayerHit(scene);
}

void LiveChoreography::playPlayerMiss(SceneDirector& scene)
{
    SceneCombat::playPlayerMiss(scene);
}

void LiveChoreography::playPlayerBlock(SceneDirector& scene)
{
    SceneCombat::playPlayerBlock(scene);
}

void LiveChoreography::playNPCHit(SceneDirector& scene)
{
    SceneCombat::playNPCHit(scene);
}

void LiveChoreography::playSpell(SceneDirector& scene)
{
    SceneCombat::playSpell(scene);
}

void LiveChoreography::combatEngagementChanged(SceneDirector& scene, bool inCombat)
{
    SceneCombat::combatEngagementChanged(scene, inCombat);
}

void LiveChoreography::flashNPC(SceneDirector& scene, const QString& targetId)
{
    SceneCombat::flashNPC(scene, targetId);
}

void LiveChoreography::travelWalk(SceneDirector& scene, Direction direction)
{
    SceneMovement::travelWalk(scene, direction);
}

void LiveChoreography::handleNPCMovement(SceneDirector& scene, const NPCMovementEvent& event)
{
    SceneMovement::handleNPCMovement(scene, event);
}

void LiveChoreography::handleNPCKill(SceneDirector& scene, const NPCKillEvent& event)
{
    SceneMovement::handleNPCKill(scene, event);
}

void LiveChoreography::walkPlayer(SceneDirector& scene, const SceneSlot& target)
{
    SceneMovement::walkPlayer(scene, target);
}

void LiveChoreography::walkPeer(SceneDirector& scene, const QString& playerId, const SceneSlot& slot)
{
    // The peers step put the player at its edge; it walks to its slot.
    SceneState& s = scene.state();
    // Indexing creates the peer's position entry if there is none, and the animation starts from
    // wherever that entry stands at the director's present time.
    s.peerAnimatedPositions[playerId].animate(slot, scene.nowMs(), scene.motion(Transition::linear(kPeerWalk)));
    // playerId is captured by value because the caller's reference need not live until the
    // scheduled step fires.
    scene.scheduler().schedule(kPeerWalkEnd, &scene, [&scene, playerId] { scene.finishPeerWalk(playerId); });
    scene.notifyChanged();
}

#pragma once

#include "ui/scene/SceneChoreography.h"

// The choreography a shown scene plays: combat moves, sparks and shakes, walks, arrivals,
// departures and deaths, with their sounds. Stateless: everything it changes is the
// director's state, and its steps are bound to the director.
class LiveChoreography final : public SceneChoreography {
public:
    void playPlayerHit(SceneDirector& scene) override;
    void playPlayerMiss(SceneDirector& scene) override;
    void playPlayerBlock(SceneDirector& scene) override;
    void playNPCHit(SceneDirector& scene) override;
    void playSpell(SceneDirector& scene) override;
    void combatEngagementChanged(SceneDirector& scene, bool inCombat) override;
    void flashNPC(SceneDirector& scene, const QString& targetId) override;
    void travelWalk(SceneDirector& scene, Direction direction) override;
    void handleNPCMovement(SceneDirector& scene, const NPCMovementEvent& event) override;
    void handleNPCKill(SceneDirector& scene, const NPCKillEvent& event) override;
    void walkPlayer(SceneDirector& scene, const SceneSlot& target) override;
    void walkPeer(SceneDirector& scene, const QString& playerId, const SceneSlot& slot) override;
};

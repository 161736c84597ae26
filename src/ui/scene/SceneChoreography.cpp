/*
 * Default choreography in which every move lands at once instead of playing, so the director's
 * state stays consistent without animation. Arrivals become present and departures leave the list,
 * the player jumps to its target, the director finishes a peer's walk, bubbles go through
 * SceneBubbles, and corpse matching defers to SceneFigureRules.
 */
#include "ui/scene/SceneChoreography.h"

#include "ui/scene/SceneBubbles.h"
#include "ui/scene/SceneFigureRules.h"

#include "core/Text.h"
#include "ui/scene/SceneDirector.h"
#include "world/WorldState.h"

namespace {

// The first character titled `name` (any letter case) in the given transition.
qsizetype findByTitle(const QList<SceneNPC>& npcs, const QString& name, SceneNPC::TransitionState::Kind kind)
{
    // Only the titles are lowercased here, so callers pass a name that is already lowercased.
    // Returns -1 when no character matches.
    for (qsizetype i = 0; i < npcs.size(); ++i) {
        if (npcs.at(i).transitionState.kind == kind && text::lowercased(npcs.at(i).title) == name)
            return i;
    }
    return -1;
}

} // namespace

void SceneChoreography::walkPeer(SceneDirector& scene, const QString& playerId, const SceneSlot& /*slot*/)
{
    scene.finishPeerWalk(playerId);
}

void SceneChoreography::handleNPCMovement(SceneDirector& scene, const NPCMovementEvent& event)
{
    using Kind = SceneNPC::TransitionState::Kind;
    const QString name = text::lowercased(event.npcTitle);
    const bool arrived = event.type == NPCMovementEvent::EventType::arrived;
    Published<QList<SceneNPC>>& npcs = scene.world().sceneNPCs;
    // An arrival looks among entering characters and a departure among leaving ones; an event with
    // no such character changes nothing.
    const qsizetype index = findByTitle(npcs, name, arrived ? Kind::entering : Kind::leaving);
    if (index < 0)
        return;
    npcs.mutate([index, arrived](QList<SceneNPC>& list) {
        if (arrived)
            list[index].transitionState = SceneNPC::TransitionState::present();
        else
            list.removeAt(index);
    });
}

void SceneChoreography::walkPlayer(SceneDirector& scene, const SceneSlot& target)
{
    scene.state().playerSlot.jump(target);
    scene.notifyChanged();
}

void SceneChoreography::showBubble(SceneDirector& scene, const ChatBubbleEvent& bubble)
{
    SceneBubbles::show(scene, bubble);
}

bool SceneChoreography::corpseMatches(const QStringList& names, const QString& keyword) const
{
    return SceneFigureRules::corpseMatches(names, keyword);
}

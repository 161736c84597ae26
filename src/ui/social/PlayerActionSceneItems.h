#pragma once

#include "ui/scene/SceneDisplayList.h"
#include "ui/social/PlayerActions.h"

#include <QList>

// The player action menu in the room scene's own menu items, for SceneInputs::peerMenu:
// the same sections (a separator between each), labels, symbols, destructive marks,
// identifiers, enabled states ("Request Pending" is disabled) and actions; each item
// that sends a line names it in `command`.
//
// Usage (where the game screen builds the scene's inputs):
//     inputs.peerMenu = [&world, callbacks](const ScenePC& pc) {
//         return playerActionSceneItems(PlayerActions::fromWorld(pc, world, callbacks));
//     };
//     inputs.peerTargetToken = &targetToken;
QList<SceneMenuItem> playerActionSceneItems(const PlayerActions& actions);

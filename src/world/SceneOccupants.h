#pragma once

#include "data/SpriteManager.h"
#include "data/Zone.h"
#include "world/SceneFigures.h"

#include <QList>
#include <QString>

// Small rules of who and what the room scene shows, shared by the world model's scene
// operations and the event dispatcher. The scene lays the figures out and animates them.

// One object to draw: the zone-file object (or one made up from the room-actions
// frame) and its sprite.
struct SceneObject {
    GameObject object;
    SpriteManager::SpriteInfo sprite;
    friend bool operator==(const SceneObject&, const SceneObject&) = default;
};

// The race name of a race index 0…10; anything else is "human".
QString raceName(qint64 race);

// Removes the figures made for an arrival line that the presence frame shows to be one
// of the players: "tp-" figures titled with a player's name in any letter case.
void removePlayerStandIns(QList<SceneNPC>& npcs, const QList<ScenePC>& players);

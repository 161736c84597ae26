#pragma once

#include "data/SpellInfo.h"
#include "ui/scene/SceneDisplayList.h"
#include "ui/scene/SceneInputs.h"

#include <QList>
#include <QString>

struct GameObject;
class WorldState;

// The context menus of the scene's figures: a character's, an object's, a corpse's and
// the player's own. Built when a menu opens, from the model at that moment; every item
// ends in one of the scene's callbacks, commands being a verb, a space and a keyword.
class SceneFigureMenus final {
public:
    SceneFigureMenus(const SceneInputs& inputs, const WorldState& world);

    QList<SceneMenuItem> npcMenu(const QString& keyword, const QString& title) const;
    QList<SceneMenuItem> objectMenu(const GameObject& object) const;
    QList<SceneMenuItem> corpseMenu(const QString& keyword) const;
    QList<SceneMenuItem> playerMenu() const;

    // The keyword an object answers to: its first name, else its id.
    static QString objectKeyword(const GameObject& object);
    // "magic missile" → "Magic Missile".
    static QString spellLabel(const QString& name);

private:
    SceneMenuItem command(const QString& label, const QString& symbol, const QString& line) const;
    SceneMenuItem examine(const QString& keyword) const;
    // The items an object's kind offers, by its exact type.
    QList<SceneMenuItem> kindCommands(const QString& type, const QString& keyword) const;
    QList<SceneMenuItem> spellItems(const QList<SpellInfo>& spells, const QString& keyword) const;
    QList<SpellInfo> targetedSpells() const;
    QList<SpellInfo> selfSpells() const;

    SceneInputs m_inputs;
    const WorldState& m_world;
};

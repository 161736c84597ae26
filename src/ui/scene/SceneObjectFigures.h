#pragma once

#include "ui/scene/SceneFigureContext.h"

// Layers 5 and 6: the room's objects in their row (hanging signs sway) and the corpses,
// grey death sprites where the character fell, each with its label, control and menu.
class SceneObjectFigures final {
public:
    static constexpr double kObjectSide = 48;
    static constexpr double kCorpseSide = 56;
    static constexpr double kSwayDegrees = 2.5;
    static constexpr double kSwayPeriod = 3.6;
    static constexpr SceneSlot kLooseCorpseSlot {0.5, 0.7};

    SceneObjectFigures() = delete;

    static void add(SceneDisplayList& list, const SceneFigureContext& context);

    // The sway of an object at a scene time: only signs swing, and not under reduced motion.
    static double swayDegrees(const QString& objectId, double sceneTime, bool reduceMotion);
    // The death strip a corpse is drawn with: the one recorded at the kill, else the
    // sprite of the character its name names; none when no death strip loads.
    static std::optional<SpriteManager::SpriteInfo> corpseSprite(const SceneFigureContext& context,
                                                                 const QString& keyword);

private:
    static qsizetype addObjects(SceneDisplayList& list, const SceneFigureContext& context);
    static void addCorpse(SceneDisplayList& list, const SceneFigureContext& context, const QString& keyword,
                          const SceneSlot& slot, qsizetype index);
};

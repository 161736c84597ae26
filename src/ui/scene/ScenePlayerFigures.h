#pragma once

#include "ui/scene/SceneFigureContext.h"

// Layers 8 and 9: the other players present and leaving, with their party bars and
// rings, and the player's own figure with its health header, flashes and menu; each with
// its speech bubble and its control.
class ScenePlayerFigures final {
public:
    static constexpr double kPlayerSide = 80;
    static constexpr double kPeerSide = 88;
    static constexpr double kIdleSeconds = 0.3;
    static constexpr double kBobPeriod = 3.2;

    ScenePlayerFigures() = delete;

    static void addPeers(SceneDisplayList& list, const SceneFigureContext& context);
    static void addPlayer(SceneDisplayList& list, const SceneFigureContext& context);

private:
    static void addPeer(SceneDisplayList& list, const SceneFigureContext& context, const ScenePC& peer,
                        const SceneSlot& slot);
};

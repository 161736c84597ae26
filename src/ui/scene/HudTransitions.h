#pragma once

#include "ui/scene/SceneState.h"
#include "world/DayPhase.h"

#include <QString>

#include <optional>

class WorldState;

// Follows what the heads-up layers show as the world changes: the low-health banner
// fades in and out over 0.3 s, the rain and the sky's tint over 2 s (the tint only when
// the hour's phase changes), and a new title text starts short again.
class HudTransitions final {
public:
    // Records the world's present state as the starting point, without fading.
    void start(SceneState& state, const WorldState& world);
    // Applies a change of the world, fading from where the state is at `nowMs`.
    void follow(SceneState& state, const WorldState& world, qint64 nowMs);

private:
    void apply(SceneState& state, const WorldState& world, qint64 nowMs, bool animated);

    std::optional<DayPhase> m_tintPhase;
    QString m_titleText;
};

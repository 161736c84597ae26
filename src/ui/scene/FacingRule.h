#pragma once

#include "ui/scene/NpcLayout.h"
#include "ui/scene/SceneState.h"
#include "world/CombatState.h"

#include <QList>

// Which way the player figure should look, from the first rule that has an opinion:
// its walk, the combat target, the attacker, a conversation or the newest bubble, the
// corpse it attends, else east. Pure; the director applies the result with its debounce.
class FacingRule final {
public:
    struct Inputs {
        const SceneState& state;
        const NpcLayout& layout;
        const CombatState& combat;
        const QList<ScenePC>& otherPlayers;
        int maxVisiblePlayers = 6;
        double now = 0; // scene seconds
    };

    struct Opinion {
        Facing facing = Facing::east;
        bool fromWalk = false; // a walk's facing shows at once
        friend bool operator==(const Opinion&, const Opinion&) = default;
    };

    FacingRule() = delete;

    static Opinion candidate(const Inputs& in);
    // Facing from x toward targetX; equal x keeps `current`.
    static Facing toward(double targetX, double x, Facing current);
    // Where the speaker of a bubble stands: a displayed character or a shown player.
    static std::optional<SceneSlot> speakerSlot(const Inputs& in, const QString& targetId);

private:
    static std::optional<Facing> towardTarget(const Inputs& in);
    static std::optional<Facing> towardAttacker(const Inputs& in);
    static std::optional<Facing> towardConversation(const Inputs& in);
    static std::optional<Facing> towardCorpse(const Inputs& in);
};

#pragma once

#include "ui/scene/SceneFigureContext.h"

struct CombatState;
struct NPCStack;

// Layer 7: one figure per displayed character stack, with its health header, badges
// (talk, quest offer, count), name label in its lane and speech bubble, and the overflow
// chip that opens the room's roster; each with its control.
class SceneNpcFigures final {
public:
    static constexpr double kTalkFacingSeconds = 2.5;
    static constexpr double kBreathPeriod = 3.2;
    static constexpr double kGlancePeriod = 13;
    static constexpr double kGlanceSeconds = 1.4;
    static constexpr double kDimmedOpacity = 0.45;
    static constexpr double kBadgeTarget = 44;
    static constexpr SceneSlot kChipSlot {0.94, 0.36};

    SceneNpcFigures() = delete;

    static void add(SceneDisplayList& list, const SceneFigureContext& context);

    // Whether the player's fight is with this character.
    static bool engaged(const SceneNPC& npc, const CombatState& combat);
    // The way a character looks, by the rules of walking, dying, attending the player,
    // the first moments in the room and its idle glances.
    static Facing facing(const SceneFigureContext& context, const SceneNPC& npc, double x);
    // "death", "melee_attack", "walk" or "idle".
    static QString animation(const SceneState& state, const SceneNPC& npc, qsizetype index);
    // Turns the character toward the player for a while, the player toward it, and talks.
    // By value: the redraw it starts replaces the hotspot whose action holds the caller's strings.
    static void talk(SceneDirector& director, QString keyword, QString title);

private:
    static void addFigure(SceneDisplayList& list, const SceneFigureContext& context, const NPCStack& stack,
                          qsizetype index, const SceneSlot& slot, const QPointF& labelOffset, double labelWidth);
    static void addBadges(SceneDisplayList& list, const SceneFigureContext& context, const SceneNPC& npc,
                          qint64 count, const QRectF& frame);
    static void addOverflowChip(SceneDisplayList& list, const SceneFigureContext& context, qint64 hidden);
};

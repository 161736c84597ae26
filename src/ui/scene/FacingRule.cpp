/*
 * Picks the player's facing by asking rules in a fixed order and taking the first answer. Each
 * rule compares a scene x against the player's target x, and a tie keeps the current facing.
 * Positions come from layout slots, a moving character's animated target, shown other players'
 * slots or corpse positions.
 */
#include "ui/scene/FacingRule.h"

#include "world/SceneEvents.h"

namespace {

// Used for a shown player whose index runs past the slots that pcSlots returned.
constexpr SceneSlot kSparePlayerSlot {0.62, 0.7};

// The figure's own position when it moves, else its layout slot.
std::optional<SceneSlot> npcPosition(const FacingRule::Inputs& in, std::optional<qsizetype> index)
{
    const std::optional<SceneSlot> slot = in.layout.slot(index);
    if (!slot)
        return std::nullopt;
    const auto moving = in.state.npcAnimatedPositions.constFind(in.layout.stacks.at(*index).id());
    // An animated entry overrides the static slot, so the player turns toward where a moving
    // figure is heading rather than where it was laid out.
    return moving != in.state.npcAnimatedPositions.constEnd() ? moving->target() : *slot;
}

} // namespace

Facing FacingRule::toward(double targetX, double x, Facing current)
{
    if (targetX < x)
        return Facing::west;
    if (targetX > x)
        return Facing::east;
    return current;
}

FacingRule::Opinion FacingRule::candidate(const Inputs& in)
{
    // A walk with a known travel facing beats every other rule.
    if (in.state.playerAnimationType == QLatin1String("walk") && in.state.playerTravelFacing)
        return {*in.state.playerTravelFacing, true};
    // The order is the priority: target, then attacker, then conversation, then corpse; the first
    // non-empty answer ends the search.
    for (const auto rule : {&FacingRule::towardTarget, &FacingRule::towardAttacker, &FacingRule::towardConversation,
                            &FacingRule::towardCorpse}) {
        if (const std::optional<Facing> facing = rule(in))
            return {*facing, false};
    }
    return {Facing::east, false};
}

std::optional<Facing> FacingRule::towardTarget(const Inputs& in)
{
    if (!in.combat.isInCombat || !in.combat.targetKeyword)
        return std::nullopt;
    const std::optional<SceneSlot> slot = in.layout.slot(in.layout.stackIndex(*in.combat.targetKeyword));
    if (!slot)
        return std::nullopt;
    return toward(slot->x, in.state.playerSlot.target().x, in.state.playerFacingState.current);
}

std::optional<Facing> FacingRule::towardAttacker(const Inputs& in)
{
    if (!in.combat.isInCombat || !in.combat.attackerKeyword)
        return std::nullopt;
    const std::optional<SceneSlot> position = npcPosition(in, in.layout.stackIndex(*in.combat.attackerKeyword));
    if (!position)
        return std::nullopt;
    return toward(position->x, in.state.playerSlot.target().x, in.state.playerFacingState.current);
}

std::optional<Facing> FacingRule::towardConversation(const Inputs& in)
{
    const double x = in.state.playerSlot.target().x;
    const Facing current = in.state.playerFacingState.current;
    // An explicit talk facing counts only while its until time is later than now; if its keyword
    // has no slot, the bubbles are tried instead.
    if (const std::optional<TalkFacing>& talk = in.state.talkFacing; talk && talk->until > in.now) {
        if (const std::optional<SceneSlot> slot = in.layout.slot(in.layout.stackIndex(talk->keyword)))
            return toward(slot->x, x, current);
    }
    // Otherwise the newest bubble of someone else turns the player toward its speaker.
    for (auto it = in.state.chatBubbles.crbegin(); it != in.state.chatBubbles.crend(); ++it) {
        // Only the newest bubble from someone else is looked at: the loop returns on it even when
        // its speaker has no position, which leaves the choice to the corpse rule.
        if (it->targetId == kPlayerFigureId)
            continue;
        const std::optional<SceneSlot> slot = speakerSlot(in, it->targetId);
        return slot ? std::optional<Facing>(toward(slot->x, x, current)) : std::nullopt;
    }
    return std::nullopt;
}

std::optional<SceneSlot> FacingRule::speakerSlot(const Inputs& in, const QString& targetId)
{
    if (const std::optional<qsizetype> index = in.layout.indexOfId(targetId))
        return npcPosition(in, index);
    // Only the first maxVisiblePlayers others are shown, with a negative limit treated as zero;
    // e.g. 8 others with a limit of 6 gives 6 slots, and a speaker at index 7 is not found.
    const qsizetype shown = std::min<qsizetype>(in.otherPlayers.size(), std::max(0, in.maxVisiblePlayers));
    const QList<SceneSlot> places = SceneSlot::pcSlots(static_cast<int>(shown));
    for (qsizetype i = 0; i < shown; ++i) {
        if (in.otherPlayers.at(i).playerId == targetId)
            return i < places.size() ? places.at(i) : kSparePlayerSlot;
    }
    return std::nullopt;
}

std::optional<Facing> FacingRule::towardCorpse(const Inputs& in)
{
    const PlayerIntent& intent = in.state.playerIntent;
    if (intent.isIdle())
        return std::nullopt;
    const auto corpse = in.state.corpsePositions.constFind(intent.key);
    if (corpse == in.state.corpsePositions.constEnd())
        return std::nullopt;
    return toward(corpse->x, in.state.playerSlot.target().x, in.state.playerFacingState.current);
}

/*
 * Moves figures through timed steps: the player's walks, the step toward an exit and back,
 * characters walking in and out, the step back after a fight, and a kill's effects. A step
 * animates a SceneSlot kept in SceneState and schedules its end on the director's scheduler.
 * Player steps capture the incremented intentGeneration, so a finishing task whose generation is
 * outdated returns without effect. A moving character's id sits in npcWalking, npcTravelFacing and
 * npcAnimatedPositions until its finishing task removes it. The world's sceneNPCs list changes
 * only through Published::mutate, and changes are followed by notifyChanged.
 */
#include "ui/scene/SceneMovement.h"

#include "audio/SoundEngine.h"
#include "core/Text.h"
#include "ui/scene/SceneCombat.h"
#include "ui/scene/SceneDirector.h"
#include "world/WorldState.h"

#include <algorithm>
#include <cmath>

using namespace std::chrono_literals;

namespace {

// Names of the animation types set in playerAnimationType.
const QString kWalk = QStringLiteral("walk");
const QString kIdle = QStringLiteral("idle");
// Easing time between the keyframes of the kill shake.
constexpr std::chrono::milliseconds kKillShakeEase {40};

double distance(const SceneSlot& a, const SceneSlot& b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

double facingSign(Facing facing)
{
    // East counts as +1; west, and any other value, as -1.
    return facing == Facing::east ? 1.0 : -1.0;
}

// The facing of a move from x to x', none when it is purely vertical.
std::optional<Facing> facingOf(double from, double to)
{
    if (from > to)
        return Facing::west;
    if (from < to)
        return Facing::east;
    return std::nullopt;
}

// Marks the first character of the world's list that matches as standing in the room.
template <typename Match>
void markPresent(Published<QList<SceneNPC>>& npcs, Match match)
{
    // Only the first match is changed; when nothing matches, the list is left unmutated.
    const auto found = std::find_if(npcs->cbegin(), npcs->cend(), match);
    if (found == npcs->cend())
        return;
    const qsizetype at = std::distance(npcs->cbegin(), found);
    npcs.mutate([at](QList<SceneNPC>& list) { list[at].transitionState = SceneNPC::TransitionState::present(); });
}

std::optional<SceneSlot> slotOfId(const SceneDirector& scene, const QString& id)
{
    const NpcLayout layout = scene.npcLayout();
    return layout.slot(layout.indexOfId(id));
}

} // namespace

SceneSlot SceneMovement::edgePosition(Direction direction)
{
    // Off-scene points outside 0 to 1 on one axis. North and up leave above the top at 0.7 across,
    // south and down below the bottom, west past the left edge, and east or any other way past the
    // right edge.
    if (direction == Direction::north || direction == Direction::up)
        return {0.7, -0.15};
    if (direction == Direction::south || direction == Direction::down)
        return {0.7, 1.15};
    if (direction == Direction::west)
        return {-0.2, 0.5};
    return {1.2, 0.5}; // east and every other way
}

std::chrono::milliseconds SceneMovement::walkDuration(double distance)
{
    // A non-finite distance counts as zero seconds. The time is distance over kWalkSpeed, held to
    // 0.28 through 0.9 s and then to kShortestWalk through kLongestWalk, so even a zero-length
    // walk lasts at least 280 ms.
    const double seconds = std::isfinite(distance) ? distance / kWalkSpeed : 0.0;
    const auto ms = std::chrono::milliseconds(std::llround(std::clamp(seconds, 0.28, 0.9) * 1000.0));
    return std::clamp(ms, kShortestWalk, kLongestWalk);
}

// --- The player ---

void SceneMovement::walkPlayer(SceneDirector& scene, const SceneSlot& target)
{
    SceneState& s = scene.state();
    // The pending attack reset is cancelled so it does not run during the walk.
    cancelTask(scene.scheduler(), s.playerAttackResetWork);
    // Captured by the finishing task; any later intent bumps the counter and makes this walk's
    // finish return early.
    const qint64 generation = ++s.intentGeneration;
    s.playerAnimationType = kWalk;
    // Measured from the current target rather than the drawn position, so a walk that interrupts
    // another starts from where that one was heading.
    const SceneSlot from = s.playerSlot.target();
    setTravelFacing(scene, from, target);
    const std::chrono::milliseconds walk = walkDuration(distance(from, target));
    s.playerSlot.animate(target, scene.nowMs(), scene.motion(Transition::linear(walk)));
    // Under reduced motion the figure is there at once but still shows the walk.
    scene.scheduler().schedule(walk, &scene, [&scene, generation] { finishPlayerWalk(scene, generation); });
    scene.notifyChanged();
}

void SceneMovement::setTravelFacing(SceneDirector& scene, const SceneSlot& from, const SceneSlot& to)
{
    // Equal x values give no facing, so a purely vertical walk keeps the current facing.
    const std::optional<Facing> facing = facingOf(from.x, to.x);
    if (!facing)
        return; // a purely vertical walk keeps the facing
    SceneState& s = scene.state();
    s.playerTravelFacing = *facing;
    if (s.playerFacingState.current != *facing) {
        s.playerFacingState = {*facing, scene.sceneNow()};
        // Walks turn at once; only a standing figure's flip is eased.
        s.playerFacingTurn.jump(facingSign(*facing));
    }
}

void SceneMovement::finishPlayerWalk(SceneDirector& scene, qint64 generation)
{
    SceneState& s = scene.state();
    // A newer intent has begun since this walk started; its own task finishes it instead.
    if (s.intentGeneration != generation)
        return;
    // Only a walk becomes idle; any other animation set since then stays.
    if (s.playerAnimationType == kWalk)
        s.playerAnimationType = kIdle;
    // The travel facing is cleared before updateFacing, so the standing rules choose the facing
    // again.
    s.playerTravelFacing.reset();
    scene.updateFacing();
    scene.notifyChanged();
}

void SceneMovement::travelWalk(SceneDirector& scene, Direction direction)
{
    // Enter and exit have no side to walk toward, so the figure stays put.
    if (direction == Direction::enter || direction == Direction::exit)
        return;
    SceneState& s = scene.state();
    cancelTask(scene.scheduler(), s.playerAttackResetWork);
    const qint64 generation = ++s.intentGeneration;
    s.playerAnimationType = kWalk;
    const SceneSlot home = scene.homeSlot();
    // The figure walks only an offset from home toward the exit, not off the scene.
    const SceneSlot toward = SceneSlot::transitionOffset(home, direction);
    setTravelFacing(scene, home, toward);
    const std::chrono::milliseconds walk = walkDuration(distance(toward, home));
    s.playerSlot.animate(toward, scene.nowMs(), scene.motion(Transition::linear(walk)));
    // A new room within the second resets the generation; otherwise the move was refused.
    scene.scheduler().schedule(kTravelReturn, &scene,
                               [&scene, generation] { returnHomeAfterTravel(scene, generation); });
    scene.notifyChanged();
}

void SceneMovement::returnHomeAfterTravel(SceneDirector& scene, qint64 generation)
{
    SceneState& s = scene.state();
    if (s.intentGeneration != generation)
        return;
    // The return takes as long as the distance from the current target back home.
    const std::chrono::milliseconds walk = walkDuration(distance(s.playerSlot.target(), scene.homeSlot()));
    scene.placePlayerHome(scene.motion(Transition::linear(walk)));
    // The figure glides back already idle.
    if (s.playerAnimationType == kWalk)
        s.playerAnimationType = kIdle;
    s.playerTravelFacing.reset();
    scene.updateFacing();
    scene.notifyChanged();
}

void SceneMovement::returnHomeIfIdle(SceneDirector& scene)
{
    // Does nothing while any intent is active or the player is in combat.
    if (!scene.state().playerIntent.isIdle() || scene.world().combatState->isInCombat)
        return;
    walkPlayer(scene, scene.homeSlot());
}

// --- Characters coming and going ---

void SceneMovement::handleNPCMovement(SceneDirector& scene, const NPCMovementEvent& event)
{
    if (event.type == NPCMovementEvent::EventType::departed)
        departNPC(scene, event);
    else
        arriveNPC(scene, event);
    scene.notifyChanged();
}

void SceneMovement::departNPC(SceneDirector& scene, const NPCMovementEvent& event)
{
    const QString name = text::lowercased(event.npcTitle);
    // Titles match without regard to case, and only among characters already marked leaving.
    const auto leaving = [&name](const SceneNPC& npc) {
        return npc.transitionState.isLeaving() && text::lowercased(npc.title) == name;
    };
    const NpcLayout layout = scene.npcLayout();
    qsizetype index = -1;
    // The first shown stack whose representative matches; the loop stops once one is found.
    for (qsizetype i = 0; i < layout.stacks.size() && index < 0; ++i) {
        if (leaving(layout.stacks.at(i).representative))
            index = i;
    }
    if (index < 0) {
        // Not shown: it leaves the room at once.
        Published<QList<SceneNPC>>& npcs = scene.world().sceneNPCs;
        const auto found = std::find_if(npcs->cbegin(), npcs->cend(), leaving);
        if (found == npcs->cend())
            return;
        const qsizetype at = std::distance(npcs->cbegin(), found);
        // A character that is not shown leaves the list at once, without a walk or a scheduled
        // removal.
        npcs.mutate([at](QList<SceneNPC>& list) { list.removeAt(at); });
        return;
    }
    const SceneNPC npc = layout.stacks.at(index).representative;
    // A stack without a slot walks out from kSpareSlot.
    const SceneSlot slot = layout.slot(index).value_or(NpcLayout::kSpareSlot);
    const SceneSlot edge = edgePosition(event.direction);
    SceneState& s = scene.state();
    s.npcWalking.insert(npc.id);
    if (const std::optional<Facing> facing = facingOf(slot.x, edge.x))
        s.npcTravelFacing.insert(npc.id, *facing);
    // A character already moving starts from its animated position; otherwise a position is
    // created at its slot.
    auto position = s.npcAnimatedPositions.find(npc.id);
    if (position == s.npcAnimatedPositions.end())
        position = s.npcAnimatedPositions.insert(npc.id, Animated<SceneSlot>(slot));
    position->animate(edge, scene.nowMs(), scene.motion(Transition::linear(kNPCWalk)));
    // A repeated departure of the same id cancels the pending removal, so only one removal task
    // stays scheduled.
    TaskHandle& work = s.npcRemovalWork[npc.id];
    cancelTask(scene.scheduler(), work);
    work = scene.scheduler().schedule(kDepartureEnd, &scene, [&scene, npc] { finishNPCDeparture(scene, npc); });
}

void SceneMovement::finishNPCDeparture(SceneDirector& scene, const SceneNPC& npc)
{
    SceneState& s = scene.state();
    s.npcAnimatedPositions.remove(npc.id);
    s.npcRemovalWork.remove(npc.id);
    s.npcWalking.remove(npc.id);
    s.npcTravelFacing.remove(npc.id);
    Published<QList<SceneNPC>>& npcs = scene.world().sceneNPCs;
    const QString id = npc.id;
    // Checked first so mutate runs only when there is something to remove.
    if (std::any_of(npcs->cbegin(), npcs->cend(), [&id](const SceneNPC& each) { return each.id == id; }))
        npcs.mutate([&id](QList<SceneNPC>& list) { list.removeIf([&id](const SceneNPC& each) { return each.id == id; }); });
    scene.notifyChanged();
}

void SceneMovement::arriveNPC(SceneDirector& scene, const NPCMovementEvent& event)
{
    const QString name = text::lowercased(event.npcTitle);
    const NpcLayout layout = scene.npcLayout();
    qsizetype index = -1;
    // Searched from the last stack backwards, so among stacks with the same title the last one is
    // taken.
    for (qsizetype i = layout.stacks.size() - 1; i >= 0 && index < 0; --i) {
        if (text::lowercased(layout.stacks.at(i).representative.title) == name)
            index = i;
    }
    if (index < 0 || layout.stacks.at(index).count >= 2) {
        // A grouped figure does not walk in, and one not shown has nowhere to walk to:
        // either is only marked present, so it never stays entering.
        markPresent(scene.world().sceneNPCs, [&name](const SceneNPC& npc) {
            return npc.transitionState.kind == SceneNPC::TransitionState::Kind::entering
                && text::lowercased(npc.title) == name;
        });
        return;
    }
    const SceneNPC npc = layout.stacks.at(index).representative;
    const SceneSlot slot = layout.slot(index).value_or(NpcLayout::kSpareSlot);
    const SceneSlot edge = edgePosition(event.direction);
    SceneState& s = scene.state();
    // operator[] creates the position when it is absent, and jump places it at the edge without
    // animating.
    s.npcAnimatedPositions[npc.id].jump(edge);
    s.npcWalking.insert(npc.id);
    if (const std::optional<Facing> facing = facingOf(edge.x, slot.x))
        s.npcTravelFacing.insert(npc.id, *facing);
    // First drawn at the edge, then it walks.
    scene.scheduler().schedule(kArrivalDelay, &scene, [&scene, npc, slot] { walkNPCIn(scene, npc, slot); });
}

void SceneMovement::walkNPCIn(SceneDirector& scene, const SceneNPC& npc, const SceneSlot& slot)
{
    SceneState& s = scene.state();
    s.npcAnimatedPositions[npc.id].animate(slot, scene.nowMs(), scene.motion(Transition::linear(kNPCWalk)));
    // Arrival is finished one walk's length after the walk begins.
    scene.scheduler().schedule(kNPCWalk, &scene, [&scene, npc] { finishNPCArrival(scene, npc); });
    scene.notifyChanged();
}

void SceneMovement::finishNPCArrival(SceneDirector& scene, const SceneNPC& npc)
{
    const QString id = npc.id;
    // Marked present by id, so the finish changes only the character that walked in.
    markPresent(scene.world().sceneNPCs, [&id](const SceneNPC& each) { return each.id == id; });
    SceneState& s = scene.state();
    s.npcAnimatedPositions.remove(id);
    s.npcWalking.remove(id);
    s.npcTravelFacing.remove(id);
    scene.notifyChanged();
}

void SceneMovement::stepBack(SceneDirector& scene, const QString& id, std::chrono::milliseconds walk,
                             std::chrono::milliseconds end)
{
    const QList<SceneNPC>& npcs = scene.world().sceneNPCs.get();
    SceneState& s = scene.state();
    const bool standing = std::any_of(npcs.cbegin(), npcs.cend(), [&id](const SceneNPC& npc) { return npc.id == id; });
    if (!standing || s.dyingNPCs.contains(id))
        return; // a dying character stays where it fell
    // Held as walking until the scheduled end, even when it has no position of its own to animate.
    s.npcWalking.insert(id);
    const std::optional<SceneSlot> slot = slotOfId(scene, id);
    auto position = s.npcAnimatedPositions.find(id);
    // Only a character that already holds its own position walks back; when its stack has no slot,
    // that position is dropped.
    if (position != s.npcAnimatedPositions.end()) {
        if (slot)
            position->animate(*slot, scene.nowMs(), scene.motion(Transition::linear(walk)));
        else
            s.npcAnimatedPositions.erase(position);
    }
    // The slot is captured now; the end task compares it with wherever the position is heading by
    // then.
    scene.scheduler().schedule(end, &scene, [&scene, id, slot] {
        SceneState& state = scene.state();
        state.npcWalking.remove(id);
        // Back at its slot, it no longer needs a position of its own.
        const auto at = state.npcAnimatedPositions.constFind(id);
        // A position since moved to another target is kept for that move.
        if (at != state.npcAnimatedPositions.constEnd() && slot && at->target() == *slot)
            state.npcAnimatedPositions.remove(id);
        scene.notifyChanged();
    });
}

// --- Death ---

void SceneMovement::killImpact(SceneDirector& scene)
{
    SoundEngine::shared().play(SoundEngine::Effect::thud);
    SceneState& s = scene.state();
    // Under reduced motion a dimming pulse stands in for the shake.
    if (scene.reduceMotion()) {
        scene.setScenePulse(true);
        cancelTask(scene.scheduler(), s.scenePulseWork);
        // Restarting replaces the pending end, so quick kills keep one pulse lit until kKillDim
        // after the last.
        s.scenePulseWork = scene.scheduler().schedule(kKillDim, &scene, [&scene] {
            scene.state().scenePulseWork = {};
            scene.setScenePulse(false);
        });
        return;
    }
    // Offsets in 50 ms steps: 3, -2.5, 1.5, -0.5, then rest at 200 ms.
    SceneCombat::playShake(scene, &SceneState::sceneShake, &SceneState::sceneShakeWork,
                           {{0ms, 3}, {50ms, -2.5}, {100ms, 1.5}, {150ms, -0.5}, {200ms, 0}}, kKillShakeEase);
}

void SceneMovement::handleNPCKill(SceneDirector& scene, const NPCKillEvent& event)
{
    // An empty keyword is ignored before any sound or shake.
    if (event.keyword.isEmpty())
        return;
    // The impact happens even when the character is not shown.
    killImpact(scene);
    const NpcLayout layout = scene.npcLayout();
    const std::optional<qsizetype> index = layout.stackIndex(event.keyword);
    if (!index)
        return;
    const SceneNPC npc = layout.stacks.at(*index).representative;
    SceneState& s = scene.state();
    const auto moved = s.npcAnimatedPositions.constFind(npc.id);
    // Where it fell: the animated target if the character was moving, else its stack's slot, else
    // kSpareSlot.
    const SceneSlot fell = moved != s.npcAnimatedPositions.constEnd() ? moved->target()
                                                                       : layout.slot(index).value_or(NpcLayout::kSpareSlot);
    // Keyed by the kill's keyword as it came.
    const QString& key = event.keyword;
    s.corpsePositions.insert(key, fell);
    s.lastKillSlot = fell;
    const SceneSlot player = s.playerSlot.target();
    // Only a player standing further than kAttendingDistance from home is given the
    // attendingCorpse intent for this corpse.
    if (distance(player, scene.homeSlot()) > SceneDirector::kAttendingDistance)
        s.playerIntent = PlayerIntent::attendingCorpse(key, false, 0);
    if (npc.spriteInfo)
        s.corpseSprites.insert(key, *npc.spriteInfo);
    // The corpse faces the player: east when the player stands to its right, otherwise west.
    s.corpseFacing.insert(key, player.x > fell.x ? Facing::east : Facing::west);
    s.dyingNPCs.insert(npc.id);
    // Bumped on each kill, including repeated kills of one character.
    ++s.npcDeathTrigger;
    const QString id = npc.id;
    // The dying mark, which keeps stepBack from moving the character, is cleared after kDeath.
    scene.scheduler().schedule(kDeath, &scene, [&scene, id] {
        scene.state().dyingNPCs.remove(id);
        scene.notifyChanged();
    });
    scene.notifyChanged();
}

/*
 * Turns combat events into short-lived changes to the director's scene state: animation names,
 * flags, animated scale, offsets and positions, spark bursts and sounds. Each change is undone by
 * a task on the director's scheduler, owned by the director. restart keeps one reset per work-item
 * member and cancels the previous one first. Targets are found by the combat state's keywords in
 * the director's NPC layout, and each entry point ends with notifyChanged.
 */
#include "ui/scene/SceneCombat.h"

#include "audio/SoundEngine.h"
#include "ui/scene/SceneDirector.h"
#include "ui/scene/SceneMovement.h"
#include "world/WorldState.h"

#include <algorithm>
#include <cmath>

using namespace std::chrono_literals;

namespace {

const QString kWalk = QStringLiteral("walk");
const QString kIdle = QStringLiteral("idle");
// Each wobble step eases over 50 ms, the miss steps' spacing, and each shake step eases over 40
// ms, the shake's spacing, so one move ends as the next begins.
constexpr std::chrono::milliseconds kWobbleEase {50};
constexpr std::chrono::milliseconds kShakeEase {40};

// Cancels the reset a work-item member holds, then schedules the new one there.
void restart(SceneDirector& scene, TaskHandle SceneState::*work, std::chrono::milliseconds delay,
             std::function<void()> reset)
{
    // A reference into the state, so the new handle overwrites the cancelled one.
    TaskHandle& handle = scene.state().*work;
    cancelTask(scene.scheduler(), handle);
    handle = scene.scheduler().schedule(delay, &scene, [&scene, reset = std::move(reset)] {
        reset();
        scene.notifyChanged();
    });
}

// The displayed character a combat keyword names, with its index and slot.
struct Found {
    qsizetype index = 0;
    SceneNPC npc;
    SceneSlot slot;
};

std::optional<Found> findNPC(const SceneDirector& scene, const std::optional<QString>& keyword)
{
    // No keyword, or a keyword the layout has no stack or slot for, gives nothing; the character
    // returned is its stack's representative.
    if (!keyword)
        return std::nullopt;
    const NpcLayout layout = scene.npcLayout();
    const std::optional<qsizetype> index = layout.stackIndex(*keyword);
    const std::optional<SceneSlot> slot = layout.slot(index);
    if (!index || !slot)
        return std::nullopt;
    return Found {*index, layout.stacks.at(*index).representative, *slot};
}

void play(SoundEngine::Effect effect)
{
    SoundEngine::shared().play(effect);
}

} // namespace

void SceneCombat::playPlayerOneShot(SceneDirector& scene, const QString& name, std::chrono::milliseconds duration)
{
    SceneState& s = scene.state();
    // A walking player is not interrupted; its own end brings it back to idle.
    if (s.playerAnimationType == kWalk)
        return;
    s.playerAnimationType = name;
    // Bumping the trigger lets the composer restart the one-shot from the first frame that sees
    // the new value, even when the name is unchanged.
    ++s.playerOneShotTrigger;
    restart(scene, &SceneState::playerAttackResetWork, duration, [&scene, name] {
        // Returns to idle only if this one-shot's name is still set, so a walk begun meanwhile
        // stays in place.
        if (scene.state().playerAnimationType == name)
            scene.state().playerAnimationType = kIdle;
    });
}

void SceneCombat::playPlayerHit(SceneDirector& scene)
{
    SceneState& s = scene.state();
    cancelTask(scene.scheduler(), s.scaleResetWork);
    playPlayerOneShot(scene, QStringLiteral("melee_attack"), kStrike);
    // The lunge grows the figure to 1.15 over 80 ms, then the scale reset eases it back to 1.0
    // over 100 ms.
    s.playerScale.animate(kLungeScale, scene.nowMs(), Transition::easeInOut(kLunge));
    restart(scene, &SceneState::scaleResetWork, kLunge, [&scene] {
        scene.state().playerScale.animate(1.0, scene.nowMs(), Transition::easeInOut(kLungeBack));
    });
    // The spark marks the target's place in the layout, not where it may be walking.
    if (const std::optional<Found> target = findNPC(scene, scene.world().combatState->targetKeyword))
        addSpark(scene, HitSparkEvent::SparkColor::light, target->slot);
    play(SoundEngine::Effect::hit);
    scene.notifyChanged();
}

void SceneCombat::playPlayerMiss(SceneDirector& scene)
{
    playPlayerOneShot(scene, QStringLiteral("melee_attack"), kStrike);
    // The wobble is no linear move: it plays under reduced motion too.
    playShake(scene, &SceneState::shakeOffset, &SceneState::shakeWork,
              {{0ms, -6}, {50ms, 6}, {100ms, -3}, {150ms, 0}}, kWobbleEase);
    play(SoundEngine::Effect::miss);
    scene.notifyChanged();
}

void SceneCombat::playPlayerBlock(SceneDirector& scene)
{
    scene.state().blockFlash = true;
    restart(scene, &SceneState::blockFlashWork, kFlash, [&scene] { scene.state().blockFlash = false; });
    play(SoundEngine::Effect::block);
    scene.notifyChanged();
}

void SceneCombat::playNPCHit(SceneDirector& scene)
{
    SceneState& s = scene.state();
    const CombatState& combat = scene.world().combatState;
    std::optional<Found> attacker = findNPC(scene, combat.attackerKeyword);
    // When the attacker keyword finds nothing on the layout, the target's stack strikes the pose
    // instead; when neither is found, only the player reacts.
    if (!attacker)
        attacker = findNPC(scene, combat.targetKeyword);
    if (attacker) {
        s.npcAttackingIndex = attacker->index;
        restart(scene, &SceneState::npcAttackResetWork, kAttackPose,
                [&scene] { scene.state().npcAttackingIndex.reset(); });
    }
    playPlayerOneShot(scene, QStringLiteral("hit_react"), kHitReact);
    s.hitFlashPlayer = true;
    restart(scene, &SceneState::playerFlashWork, kFlash, [&scene] { scene.state().hitFlashPlayer = false; });
    play(SoundEngine::Effect::hit);
    addSpark(scene, HitSparkEvent::SparkColor::danger, s.playerSlot.target());
    shakeScene(scene);
    scene.notifyChanged();
}

void SceneCombat::shakeScene(SceneDirector& scene)
{
    if (scene.reduceMotion())
        return;
    playShake(scene, &SceneState::sceneShake, &SceneState::sceneShakeWork,
              {{0ms, -10}, {40ms, 9}, {80ms, -6}, {120ms, 3}, {160ms, 0}}, kShakeEase);
}

void SceneCombat::playShake(SceneDirector& scene, Animated<double> SceneState::*value,
                            QList<TaskHandle> SceneState::*work, const QList<ShakeStep>& steps,
                            std::chrono::milliseconds ease)
{
    // Cancelling every pending step keeps the rest of an earlier list from interleaving with the
    // new one.
    QList<TaskHandle>& pending = scene.state().*work;
    for (TaskHandle& handle : pending)
        cancelTask(scene.scheduler(), handle);
    pending.clear();
    for (const ShakeStep& step : steps) {
        const double offset = step.offset;
        // Each step captures its own offset and eases the value to it; the scene shake goes -10,
        // 9, -6, 3, 0 points, 40 ms apart.
        pending.append(scene.scheduler().schedule(step.delay, &scene, [&scene, value, offset, ease] {
            (scene.state().*value).animate(offset, scene.nowMs(), Transition::easeInOut(ease));
            scene.notifyChanged();
        }));
    }
}

void SceneCombat::playSpell(SceneDirector& scene)
{
    const std::optional<Found> target = findNPC(scene, scene.world().combatState->targetKeyword);
    if (!target)
        return;
    SceneState& s = scene.state();
    cancelTask(scene.scheduler(), s.projectileWork);
    // The projectile starts at the player's destination slot and travels linearly to the target's
    // slot over 300 ms, its transition passed through scene.motion.
    s.projectilePosition.jump(s.playerSlot.target());
    s.projectileVisible = true;
    s.projectilePosition.animate(target->slot, scene.nowMs(), scene.motion(Transition::linear(kProjectileFlight)));
    const qsizetype index = target->index;
    // The stack index is the one captured at casting; the handle is cleared when the flight ends
    // so later casts cancel nothing stale.
    s.projectileWork = scene.scheduler().schedule(kProjectileFlight, &scene, [&scene, index] {
        scene.state().projectileWork = {};
        landProjectile(scene, index);
    });
    scene.notifyChanged();
}

void SceneCombat::landProjectile(SceneDirector& scene, qsizetype npcIndex)
{
    scene.state().projectileVisible = false;
    const NpcLayout layout = scene.npcLayout();
    // The layout is rebuilt at landing and may hold fewer stacks than at casting, so the index is
    // checked first.
    if (npcIndex >= 0 && npcIndex < layout.stacks.size())
        flashNPC(scene, layout.stacks.at(npcIndex).representative.id);
    scene.notifyChanged();
}

void SceneCombat::flashNPC(SceneDirector& scene, const QString& id)
{
    SceneState& s = scene.state();
    const qint64 now = scene.nowMs();
    // The flag's changes ease over 0.08 s: the old figure fades back as the new one lights.
    if (s.hitFlashNPCId && *s.hitFlashNPCId != id)
        s.npcFlashLevels[*s.hitFlashNPCId].animate(0.0, now, Transition::easeInOut(kFlashEase));
    // A repeated flash on the same id restarts its timer; 100 ms after the latest flash the id
    // clears and its level eases back to 0.
    s.hitFlashNPCId = id;
    s.npcFlashLevels[id].animate(1.0, now, Transition::easeInOut(kFlashEase));
    restart(scene, &SceneState::npcFlashWork, kNPCFlash, [&scene, id] {
        SceneState& state = scene.state();
        state.hitFlashNPCId.reset();
        state.npcFlashLevels[id].animate(0.0, scene.nowMs(), Transition::easeInOut(kFlashEase));
    });
    scene.notifyChanged();
}

void SceneCombat::addSpark(SceneDirector& scene, HitSparkEvent::SparkColor color, const SceneSlot& slot)
{
    if (scene.reduceMotion())
        return;
    SceneState& s = scene.state();
    // Pre-incrementing gives every spark a fresh id, and the removal task searches by that id
    // because indexes shift as sparks come and go.
    const qint64 id = ++s.sparkSeq;
    s.sparkBursts.append({id, slot, color, scene.nowMs()});
    // Not a work item: sparks overlap freely, each with its own life.
    scene.scheduler().schedule(kSparkLife, &scene, [&scene, id] {
        scene.state().sparkBursts.removeIf([id](const HitSparkEvent& spark) { return spark.id == id; });
        scene.notifyChanged();
    });
}

void SceneCombat::combatEngagementChanged(SceneDirector& scene, bool inCombat)
{
    SceneState& s = scene.state();
    const CombatState& combat = scene.world().combatState;
    if (inCombat) {
        s.playerIntent = PlayerIntent::idle();
        if (combat.isSpellCombat)
            return; // a caster stays where it stands
        const std::optional<Found> target = findNPC(scene, combat.targetKeyword);
        if (!target)
            return;
        double tx = target->slot.x;
        if (!scene.reduceMotion()) {
            const double px = s.playerSlot.target().x;
            const double sign = px - tx < 0 ? -1.0 : 1.0;
            // With the player at x 0.3 and the target at 0.7, sign is -1 and half the gap is 0.2,
            // so the target steps min(0.2, 0.07) toward the player, to 0.63.
            tx += sign * std::min(0.5 * std::abs(px - tx), kEngageReach);
            const QString id = target->npc.id;
            s.engagedMobID = id;
            s.npcWalking.insert(id);
            auto position = s.npcAnimatedPositions.find(id);
            if (position == s.npcAnimatedPositions.end())
                position = s.npcAnimatedPositions.insert(id, Animated<SceneSlot>(target->slot));
            position->animate({tx, target->slot.y}, scene.nowMs(), Transition::linear(kEngageStep));
            // The walking flag drops when the step ends; this task is not a work item and nothing
            // cancels it.
            scene.scheduler().schedule(kEngageStep, &scene, [&scene, id] {
                scene.state().npcWalking.remove(id);
                scene.notifyChanged();
            });
        }
        // The player always stops kPlayerStandOff to the left of the target's x: 0.63 - 0.12 =
        // 0.51 in the example, or 0.58 under reduced motion, where the target does not move.
        SceneMovement::walkPlayer(scene, {tx - kPlayerStandOff, target->slot.y});
        return;
    }
    // Reads and clears the engaged id in one step. No engaged id, as when the last engagement was
    // a spell or ran under reduced motion, means no step back.
    if (const std::optional<QString> engaged = std::exchange(s.engagedMobID, std::nullopt))
        SceneMovement::stepBack(scene, *engaged, kEngageStep, kStepBackEnd);
    // Returning home runs from a zero-delay task after the current handling, not inline.
    scene.scheduler().schedule(0ms, &scene, [&scene] { SceneMovement::returnHomeIfIdle(scene); });
    scene.notifyChanged();
}

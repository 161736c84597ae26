#pragma once

#include "ui/scene/SceneState.h"

#include <QString>

#include <chrono>

class SceneDirector;

// The combat choreography: what each combat event, damage flash and engagement does to
// the scene's state, a fraction of a second long. Every reset is a task bound to the
// director; a reset kept in a work-item member is replaced by the next event of its kind,
// so the latest event always wins.
class SceneCombat final {
public:
    static constexpr std::chrono::milliseconds kStrike {500};
    static constexpr std::chrono::milliseconds kHitReact {350};
    static constexpr std::chrono::milliseconds kLunge {80};
    static constexpr std::chrono::milliseconds kLungeBack {100};
    static constexpr double kLungeScale = 1.15;
    static constexpr std::chrono::milliseconds kFlash {150};
    static constexpr std::chrono::milliseconds kNPCFlash {100};
    static constexpr std::chrono::milliseconds kFlashEase {80};
    static constexpr std::chrono::milliseconds kAttackPose {400};
    static constexpr std::chrono::milliseconds kProjectileFlight {300};
    static constexpr std::chrono::milliseconds kSparkLife {350};
    static constexpr std::chrono::milliseconds kEngageStep {220};
    static constexpr std::chrono::milliseconds kStepBackEnd {250};
    static constexpr double kEngageReach = 0.07;
    static constexpr double kPlayerStandOff = 0.12;

    // One step of a wobble or shake: when it starts and where it moves to, in points.
    struct ShakeStep {
        std::chrono::milliseconds delay;
        double offset;
    };

    SceneCombat() = delete;

    static void playPlayerHit(SceneDirector& scene);
    static void playPlayerMiss(SceneDirector& scene);
    static void playPlayerBlock(SceneDirector& scene);
    static void playNPCHit(SceneDirector& scene);
    static void playSpell(SceneDirector& scene);
    static void combatEngagementChanged(SceneDirector& scene, bool inCombat);

    // A one-shot animation of the player's figure, unless it walks.
    static void playPlayerOneShot(SceneDirector& scene, const QString& name, std::chrono::milliseconds duration);
    static void addSpark(SceneDirector& scene, HitSparkEvent::SparkColor color, const SceneSlot& slot);
    static void shakeScene(SceneDirector& scene);
    static void landProjectile(SceneDirector& scene, qsizetype npcIndex);
    static void flashNPC(SceneDirector& scene, const QString& id);

    // Plays a list of steps on one value, cancelling what is left of the previous list.
    static void playShake(SceneDirector& scene, Animated<double> SceneState::*value, QList<TaskHandle> SceneState::*work,
                          const QList<ShakeStep>& steps, std::chrono::milliseconds ease);
};

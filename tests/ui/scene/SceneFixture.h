/*
 * Scene test fixtures: SceneWorld stands the sample character in a room, starts a scene clock at
 * the fake scheduler's time, and hands out SceneInputs whose callbacks record walks, examines and
 * commands. DirectorFixture adds a SceneDirector driven by RecordingChoreography, which logs each
 * hook it receives as a text entry in calls, so tests compare plain string lists.
 * RecordingCelebrations logs orb launches and spawns in the same way. Declaration order matters:
 * the director is built from the base's inputs() and only gets its choreography in the constructor
 * body.
 */
#pragma once

#include "ui/scene/SceneCelebrations.h"
#include "ui/scene/SceneChoreography.h"
#include "ui/scene/SceneDirector.h"
#include "ui/scene/SceneInputs.h"
#include "world/SampleWorld.h"
#include "world/SceneClock.h"

#include <QStringList>

#include <chrono>

using namespace std::chrono_literals;

// Records what the reactions hand the choreography; bubbles it is asked to show are put
// on screen so the queue can be watched.
struct RecordingChoreography final : SceneChoreography {
    QStringList calls;
    // The answer corpseMatches gives; it stays false, so no corpse matches, until a test sets it.
    bool corpseListed = false;

    void playPlayerHit(SceneDirector&) override { calls << "playerHit"; }
    void playPlayerMiss(SceneDirector&) override { calls << "playerMiss"; }
    void playPlayerBlock(SceneDirector&) override { calls << "playerBlock"; }
    void playNPCHit(SceneDirector&) override { calls << "npcHit"; }
    void playSpell(SceneDirector&) override { calls << "spell"; }
    void combatEngagementChanged(SceneDirector&, bool inCombat) override
    {
        calls << (inCombat ? "engage" : "disengage");
    }
    void flashNPC(SceneDirector&, const QString& id) override { calls << "flash:" + id; }
    void travelWalk(SceneDirector&, Direction direction) override { calls << "travel:" + direction.fullName(); }
    void handleNPCMovement(SceneDirector&, const NPCMovementEvent& event) override { calls << "move:" + event.npcTitle; }
    void handleNPCKill(SceneDirector&, const NPCKillEvent& event) override { calls << "kill:" + event.keyword; }
    void walkPlayer(SceneDirector& scene, const SceneSlot& target) override
    {
        // A target slot of 3,1 is logged as "walkPlayer:3,1".
        calls << QStringLiteral("walkPlayer:%1,%2").arg(target.x).arg(target.y);
        // Forwards to the base after logging, so the director's default walk still runs.
        SceneChoreography::walkPlayer(scene, target);
    }
    void walkPeer(SceneDirector& scene, const QString& id, const SceneSlot& slot) override
    {
        calls << "walkPeer:" + id;
        SceneChoreography::walkPeer(scene, id, slot);
    }
    // Unlike the walk hooks this does not call the base; it puts the bubble straight into the
    // director's state.
    void showBubble(SceneDirector& scene, const ChatBubbleEvent& bubble) override
    {
        calls << "bubble:" + bubble.text;
        scene.state().chatBubbles.append(bubble);
    }
    bool corpseMatches(const QStringList& names, const QString& keyword) const override
    {
        // The interface method is const, so the log is reached through const_cast; names rat and
        // wolf with keyword rat log "corpseMatches:rat,wolf|rat".
        const_cast<RecordingChoreography*>(this)->calls << "corpseMatches:" + names.join(',') + "|" + keyword;
        return corpseListed;
    }
};

struct RecordingCelebrations final : SceneCelebrations {
    QStringList calls;
    void launchOrbs(qint64 amount, bool reduceMotion, const QPointF& from) override
    {
        calls << QStringLiteral("orbs %1 %2 %3,%4").arg(amount).arg(reduceMotion).arg(from.x()).arg(from.y());
    }
    void spawn(int count, bool glow, const QPointF& at, double radius) override
    {
        calls << QStringLiteral("spawn %1 %2 %3,%4 r%5").arg(count).arg(glow).arg(at.x()).arg(at.y()).arg(radius);
    }
};

// A world over the sample zones, a scene clock on the fake scheduler, and the scene's
// callbacks recorded.
struct SceneWorld {
    SampleWorld sample;
    // Scene time and the fake scheduler's clock start at the same instant.
    SceneClock sceneClock {sample.scheduler.clock().now()};
    QList<Direction> walked;
    QStringList examined;
    QStringList commands;
    // Runs inside the examine callback, to see the scene as the examine goes out.
    std::function<void()> examineHook;

    // The default room is the square; any other room is passed to standIn unchanged.
    explicit SceneWorld(const QString& room = QStringLiteral("square@oskvale")) { sample.standIn(room); }

    SceneInputs inputs()
    {
        SceneInputs in;
        // Every callback captures this, so the returned inputs are valid only while this world
        // lives.
        in.onDirection = [this](Direction direction) { walked << direction; };
        in.onExamine = [this](const QString& keyword) {
            examined << keyword;
            // The hook is optional and runs after the keyword is recorded, so it sees that keyword
            // in examined.
            if (examineHook)
                examineHook();
        };
        in.onCommand = [this](const QString& line) { commands << line; };
        return in;
    }

    WorldState& world() { return sample.world; }
    FakeScheduler& scheduler() { return sample.scheduler; }
    void advance(std::chrono::milliseconds by) { sample.scheduler.advance(by); }

    static SceneNPC npc(const QString& id, const QString& keyword, const QString& title)
    {
        SceneNPC figure;
        figure.id = id;
        figure.keyword = keyword;
        figure.title = title;
        return figure;
    }
    static ScenePC pc(const QString& id, const QString& name) { return ScenePC {id, name, std::nullopt}; }

    // Replaces the whole characterProgress; position may be std::nullopt.
    void setProgress(qint64 hp, qint64 maxHp, std::optional<qint64> position)
    {
        CharacterProgress progress;
        progress.hp = hp;
        progress.maxHp = maxHp;
        progress.position = position;
        sample.world.characterProgress = progress;
    }
    void setTime(qint64 hour, const QString& weather = QStringLiteral("clear"))
    {
        sample.world.worldTime = WorldTime {hour, weather};
    }
};

// A director over a scene world, with recording choreography.
struct DirectorFixture : SceneWorld {
    RecordingChoreography choreography;
    // Built after the SceneWorld base, so the world and recorders that inputs() captures already
    // exist.
    SceneDirector director {sample.world, inputs(), sample.scheduler, sceneClock};

    explicit DirectorFixture(const QString& room = QStringLiteral("square@oskvale"))
        : SceneWorld(room)
    {
        // Set in the body because the director is constructed before this point and holds the
        // choreography only by address.
        director.setChoreography(&choreography);
    }
    const SceneState& state() const { return director.state(); }
    SceneState& mutableState() { return director.state(); }
    qint64 nowMs() const { return director.nowMs(); }
};

#pragma once

#include "SceneFixture.h"
#include "audio/FakeAudioBackend.h"
#include "audio/SoundEngine.h"
#include "ui/scene/LiveChoreography.h"

// A director playing the live choreography over a scene world, with the sound effects on
// a fake backend so a test can count what sounded.
struct LiveFixture : SceneWorld {
    FakeAudioBackend audio;
    SoundEngine sound {audio};
    LiveChoreography live;
    SceneDirector director {sample.world, inputs(), sample.scheduler, sceneClock};
    qint64 combatSeq = 0;

    explicit LiveFixture(const QString& room = QStringLiteral("square@oskvale"))
        : SceneWorld(room)
    {
        director.setChoreography(&live);
        sound.prepare();
        SoundEngine::setShared(&sound);
    }
    ~LiveFixture() { SoundEngine::setShared(nullptr); }

    const SceneState& state() const { return director.state(); }
    SceneState& mutableState() { return director.state(); }
    qint64 now() const { return director.nowMs(); }

    // The effects played so far, each as often as it played, in the engine's order.
    QStringList played() const
    {
        static const QStringList names {"hit", "miss", "block", "thud", "levelUp"};
        QStringList out;
        for (size_t i = 0; i < audio.players().size() && i < size_t(names.size()); ++i) {
            for (const QString& call : audio.players().at(i)->calls) {
                if (call == QLatin1String("play"))
                    out << names.at(qsizetype(i));
            }
        }
        return out;
    }

    // Characters standing in the room, each a keyword and a title.
    void setNPCs(const QList<std::pair<QString, QString>>& npcs)
    {
        QList<SceneNPC> list;
        for (const auto& [keyword, title] : npcs)
            list << npc(keyword + "_id", keyword, title);
        world().sceneNPCs = list;
    }

    void combat(CombatState::CombatEventType type, const std::optional<QString>& target = std::nullopt,
                const std::optional<QString>& attacker = std::nullopt)
    {
        const qint64 seq = ++combatSeq;
        world().combatState.mutate([&](CombatState& c) {
            c.targetKeyword = target;
            c.attackerKeyword = attacker;
            c.lastEvent = {type, seq};
        });
    }

    void engage(bool inCombat, const std::optional<QString>& target = std::nullopt, bool spell = false)
    {
        world().combatState.mutate([&](CombatState& c) {
            c.isInCombat = inCombat;
            c.isSpellCombat = spell;
            if (target)
                c.targetKeyword = target;
        });
    }

    SceneSlot npcSlot(const QString& keyword) const
    {
        const NpcLayout layout = director.npcLayout();
        return layout.slot(layout.stackIndex(keyword)).value_or(SceneSlot {-1, -1});
    }
};

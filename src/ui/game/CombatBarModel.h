#pragma once

#include "core/Clock.h"
#include "data/SpellInfo.h"
#include "world/CombatMove.h"
#include "world/SceneFigures.h"

#include <QObject>
#include <QPointer>
#include <chrono>
#include <functional>
#include <optional>

class WorldState;

// The combat bar's decisions: which figures can be aimed at and which one is aimed at,
// which controls show, the line each control sends, and the short guard after a send
// that holds back Attack, skills and Cast until the next combat event or 1.5 s.
class CombatBarModel final : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kPendingGuard {1500};
    static constexpr qsizetype kMinTargetChips = 2;

    CombatBarModel(WorldState* world, std::function<void(const QString&)> onCommand,
                   Scheduler& scheduler = TimerScheduler::instance(), QObject* parent = nullptr);

    QList<SceneNPC> attackable() const;
    bool showsTargetChips() const { return attackable().size() >= kMinTargetChips; }
    std::optional<SceneNPC> currentTarget() const;
    bool isEngaged() const;
    bool isLevelUpReady() const;
    QList<CombatMove> moves() const;
    QList<SpellInfo> targetedSpells() const;
    QList<SpellInfo> selfSpells() const;
    bool showsCast() const { return !targetedSpells().isEmpty() || !selfSpells().isEmpty(); }
    // Whether an ally move has anyone to aim at.
    bool hasAllies() const;
    QList<ScenePC> allies() const;

    std::optional<QString> selectedTargetId() const { return m_selectedTargetId; }
    // Selecting sends nothing; an id no attackable figure has is ignored.
    void selectTarget(const QString& id);
    bool isPending() const { return m_pending; }

    // The lines the controls send.
    std::optional<QString> attackCommand() const;
    QString skillCommand(const CombatMove& move) const;
    static QString allyCommand(const CombatMove& move, const QString& playerName);
    static QString castCommand(const SpellInfo& spell, const std::optional<SceneNPC>& target);
    // "magic missile" → "Magic Missile".
    static QString spellTitle(const QString& name);

    // The actions; each sends one line and starts the guard.
    void attack();
    void useSkill(const CombatMove& move);
    void useAllySkill(const CombatMove& move, const QString& playerName);
    void cast(const SpellInfo& spell, const std::optional<SceneNPC>& target);
    void levelUp();
    void flee();

Q_SIGNALS:
    // Anything the bar shows may have changed.
    void changed();

private:
    QList<SpellInfo> spells(bool targeted) const;
    void send(const QString& command);
    void onCombatEvent();
    void onFiguresChanged();

    QPointer<WorldState> m_world;
    std::function<void(const QString&)> m_onCommand;
    Scheduler& m_scheduler;
    std::optional<QString> m_selectedTargetId;
    bool m_pending = false;
    quint64 m_pendingSeq = 0;
    std::optional<qint64> m_lastEventSeq;
};

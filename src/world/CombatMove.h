#pragma once

#include "connection/SkillRecords.h"

#include <QList>
#include <QString>

#include <optional>

// One button of the combat bar: a fighting skill the character has learnt. The fixed
// catalog names the moves the client knows; the server may define more in its skill
// list. Sending the command and laying the buttons out is the combat bar's job.
struct CombatMove {
    enum class TargetMode { enemy, ally, untargeted };

    QString skillName; // lower-case, as the skill list spells it
    QString command;
    QString label;
    QString icon; // system symbol name
    TargetMode target = TargetMode::enemy;
    bool requiresFighting = false;

    // Button order: enemy moves, then untargeted ones, then those aimed at an ally.
    static int targetRank(TargetMode mode);

    // The known moves in catalog order.
    static const QList<CombatMove>& catalog();

    // The move for one skill entry, or none when the entry makes no sense as a move.
    static std::optional<CombatMove> fromSkill(const SkillEntry& entry);

    // The buttons for the last skills frame (none when no frame came), in button order.
    static QList<CombatMove> availableMoves(const std::optional<QList<SkillEntry>>& skills, bool isFighting);

    friend bool operator==(const CombatMove&, const CombatMove&) = default;
};

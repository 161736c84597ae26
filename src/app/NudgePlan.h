#pragma once

#include "world/PlannedNudge.h"

#include <QList>

#include <optional>

class WorldState;

// What the background nudges are planned from: the character's health with the
// estimated time to heal, the daily objective and the streak of days played.
struct NudgeFacts {
    qint64 hp = 0;
    qint64 maxHp = 0;
    std::optional<double> secondsUntilFullHealth;
    // Present only while a daily objective is known.
    std::optional<bool> dailyDone;
    // 0 when the progress or its streak is missing.
    qint64 streak = 0;

    static NudgeFacts of(const WorldState& world);
};

// The nudges to leave behind when the player goes to the background in the game, in
// the order "wounds", "daily", "streak"; each only when its condition holds.
QList<PlannedNudge> planNudges(const NudgeFacts& facts);

namespace nudge {
inline constexpr double kDailyAfterSeconds = 64800;  // 18 hours
inline constexpr double kStreakAfterSeconds = 72000; // 20 hours
} // namespace nudge

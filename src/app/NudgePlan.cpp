/*
 * Collects health, the daily objective's state and the streak from the world into NudgeFacts.
 * planNudges turns these facts into up to three nudges, each with a fixed id and delay.
 */
#include "app/NudgePlan.h"

#include "world/WorldState.h"

#include <QCoreApplication>

namespace {

// Free functions have no QObject::tr, so this one translates in the "NudgePlan" context.
QString tr(const char* text)
{
    return QCoreApplication::translate("NudgePlan", text);
}

} // namespace

NudgeFacts NudgeFacts::of(const WorldState& world)
{
    NudgeFacts facts;
    facts.hp = world.hp.get();
    facts.maxHp = world.maxHp.get();
    facts.secondsUntilFullHealth = world.secondsUntilFullHealth();
    if (const std::optional<DailyObjective>& daily = world.dailyObjective.get())
        facts.dailyDone = daily->done;
    if (const std::optional<CharacterProgress>& progress = world.characterProgress.get())
        facts.streak = progress->streak.value_or(0);
    return facts;
}

QList<PlannedNudge> planNudges(const NudgeFacts& facts)
{
    QList<PlannedNudge> nudges;
    // Only when the character is wounded and a heal estimate exists. The delay is that estimate,
    // so the nudge arrives about when health is full.
    if (facts.hp < facts.maxHp && facts.secondsUntilFullHealth) {
        nudges.append({QStringLiteral("wounds"), tr("Your wounds have healed — you're back to full health."),
                       *facts.secondsUntilFullHealth});
    }
    // True only when an objective is known and not done. A missing objective compares unequal to
    // false and plans nothing.
    if (facts.dailyDone == false) {
        nudges.append({QStringLiteral("daily"), tr("Your daily objective is waiting. A few minutes is all it takes."),
                       nudge::kDailyAfterSeconds});
    }
    // A streak of 0 or 1 plans nothing; a streak of 5 reads "Your 5-day streak…".
    if (facts.streak > 1) {
        nudges.append({QStringLiteral("streak"),
                       tr("Your %1-day streak ends tonight — log in to keep it going!").arg(facts.streak),
                       nudge::kStreakAfterSeconds});
    }
    return nudges;
}

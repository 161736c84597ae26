/*
 * Compares two snapshots to find one-time notices: achievements unlocked now that were not
 * unlocked before, and quests that newly started or completed. The results follow the order of the
 * `now` list.
 */
#include "world/ProgressNotices.h"

#include <QHash>
#include <QSet>

QList<Achievement> newlyUnlockedAchievements(const QList<Achievement>& before, const QList<Achievement>& now)
{
    // Matched by id, so an achievement absent before counts as new when it is unlocked now.
    QSet<QString> unlockedBefore;
    for (const Achievement& a : before) {
        if (a.unlocked)
            unlockedBefore.insert(a.id);
    }
    QList<Achievement> result;
    for (const Achievement& a : now) {
        if (a.unlocked && !unlockedBefore.contains(a.id))
            result.append(a);
    }
    return result;
}

QList<QuestUpdate> questUpdates(const QList<QuestEntry>& before, const QList<QuestEntry>& now)
{
    QHash<QString, QString> stateByName; // a later entry of the same name wins
    for (const QuestEntry& q : before)
        stateByName.insert(q.name, q.state);

    QList<QuestUpdate> result;
    for (const QuestEntry& q : now) {
        const auto known = stateByName.constFind(q.name);
        if (known != stateByName.cend() && *known == q.state)
            continue;
        // A change to "complete" is always reported, even for a quest not seen before. "ongoing"
        // is reported only for a quest that is new, and every other state change yields nothing.
        if (q.state == QLatin1String("complete"))
            result.append({q.name, QuestUpdate::Kind::completed});
        else if (q.state == QLatin1String("ongoing") && known == stateByName.cend())
            result.append({q.name, QuestUpdate::Kind::started});
    }
    return result;
}

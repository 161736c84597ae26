#pragma once

#include "connection/GameNotices.h"
#include "connection/QuestRecords.h"

#include <QList>

// What a new achievements or quests frame has to celebrate compared with the last one.

// The achievements unlocked in `now` that were not unlocked in `before`, in `now`'s order.
QList<Achievement> newlyUnlockedAchievements(const QList<Achievement>& before, const QList<Achievement>& now);

// Quests that started or were completed between the two lists, in `now`'s order.
QList<QuestUpdate> questUpdates(const QList<QuestEntry>& before, const QList<QuestEntry>& now);

#pragma once

#include "core/JsonInput.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

// One quest, open or finished.
struct QuestEntry {
    QString name;
    // Exactly "ongoing" while open; any other text counts as finished.
    QString state;
    QString description;

    // Row identity: name, "|" and state; the description takes no part.
    QString id() const;

    static std::optional<QuestEntry> fromJson(const JsonInput& value);
    QJsonObject toJson() const;
    friend bool operator==(const QuestEntry&, const QuestEntry&) = default;
};

// Payload of "$quests": every quest, open and finished alike, in the server's order.
struct CharacterQuests {
    QList<QuestEntry> active;

    QList<QuestEntry> ongoingQuests() const;
    QList<QuestEntry> finishedQuests() const;

    static std::optional<CharacterQuests> fromJson(const JsonInput& value);
    QJsonObject toJson() const;
    friend bool operator==(const CharacterQuests&, const CharacterQuests&) = default;
};

// One achievement, earned or not; its id field is also its identity.
struct Achievement {
    QString id;
    QString name;
    QString description;
    bool unlocked = false;

    static std::optional<Achievement> fromJson(const JsonInput& value);
    QJsonObject toJson() const;
    friend bool operator==(const Achievement&, const Achievement&) = default;
};

// Payload of "$achievements".
struct CharacterAchievements {
    QList<Achievement> achievements;

    qint64 unlockedCount() const;

    static std::optional<CharacterAchievements> fromJson(const JsonInput& value);
    QJsonObject toJson() const;
    friend bool operator==(const CharacterAchievements&, const CharacterAchievements&) = default;
};

// Payload of "$daily": the day's objective.
struct DailyObjective {
    qint64 kind = 0;
    QString objective;
    bool done = false;

    static std::optional<DailyObjective> fromJson(const JsonInput& value);
    QJsonObject toJson() const;
    friend bool operator==(const DailyObjective&, const DailyObjective&) = default;
};

// Payload of "$tutorial": the current step of the server's tutorial. Only decoded.
struct TutorialStep {
    QString step;
    qint64 index = 0;
    qint64 count = 0;
    QString instruction;
    std::optional<QString> target;
    bool done = false;

    static std::optional<TutorialStep> fromJson(const JsonInput& value);
    friend bool operator==(const TutorialStep&, const TutorialStep&) = default;
};

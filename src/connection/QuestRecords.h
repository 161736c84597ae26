#pragma once

#include <QJsonObject>
#include <QJsonValue>

#include <optional>

// Placeholder records: replaced by the real ones with their fields and decoders.

struct CharacterAchievements {
    static std::optional<CharacterAchievements> fromJson(const QJsonValue&) { return std::nullopt; }
    QJsonObject toJson() const { return {}; }
    friend bool operator==(const CharacterAchievements&, const CharacterAchievements&) = default;
};

struct CharacterQuests {
    static std::optional<CharacterQuests> fromJson(const QJsonValue&) { return std::nullopt; }
    QJsonObject toJson() const { return {}; }
    friend bool operator==(const CharacterQuests&, const CharacterQuests&) = default;
};

struct DailyObjective {
    static std::optional<DailyObjective> fromJson(const QJsonValue&) { return std::nullopt; }
    QJsonObject toJson() const { return {}; }
    friend bool operator==(const DailyObjective&, const DailyObjective&) = default;
};

struct TutorialStep {
    static std::optional<TutorialStep> fromJson(const QJsonValue&) { return std::nullopt; }
    QJsonObject toJson() const { return {}; }
    friend bool operator==(const TutorialStep&, const TutorialStep&) = default;
};

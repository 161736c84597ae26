#pragma once

#include <QJsonObject>
#include <QJsonValue>

#include <optional>

// Placeholder records: replaced by the real ones with their fields and decoders.

struct CharacterSkills {
    static std::optional<CharacterSkills> fromJson(const QJsonValue&) { return std::nullopt; }
    QJsonObject toJson() const { return {}; }
    friend bool operator==(const CharacterSkills&, const CharacterSkills&) = default;
};

struct LevelUpData {
    static std::optional<LevelUpData> fromJson(const QJsonValue&) { return std::nullopt; }
    QJsonObject toJson() const { return {}; }
    friend bool operator==(const LevelUpData&, const LevelUpData&) = default;
};

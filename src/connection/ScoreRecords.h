#pragma once

#include <QJsonObject>
#include <QJsonValue>

#include <optional>

// Placeholder records: replaced by the real ones with their fields and decoders.

struct CharacterScore {
    static std::optional<CharacterScore> fromJson(const QJsonValue&) { return std::nullopt; }
    QJsonObject toJson() const { return {}; }
    friend bool operator==(const CharacterScore&, const CharacterScore&) = default;
};

struct CharacterProgress {
    static std::optional<CharacterProgress> fromJson(const QJsonValue&) { return std::nullopt; }
    QJsonObject toJson() const { return {}; }
    friend bool operator==(const CharacterProgress&, const CharacterProgress&) = default;
};

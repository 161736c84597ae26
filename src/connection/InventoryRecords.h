#pragma once

#include <QJsonObject>
#include <QJsonValue>

#include <optional>

// Placeholder records: replaced by the real ones with their fields and decoders.

struct CharacterInventory {
    static std::optional<CharacterInventory> fromJson(const QJsonValue&) { return std::nullopt; }
    QJsonObject toJson() const { return {}; }
    friend bool operator==(const CharacterInventory&, const CharacterInventory&) = default;
};

struct CharacterEquipment {
    static std::optional<CharacterEquipment> fromJson(const QJsonValue&) { return std::nullopt; }
    QJsonObject toJson() const { return {}; }
    friend bool operator==(const CharacterEquipment&, const CharacterEquipment&) = default;
};

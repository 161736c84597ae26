#pragma once

#include <QJsonObject>
#include <QJsonValue>

#include <optional>

// Placeholder records: replaced by the real ones with their fields and decoders.

struct CombatHit {
    static std::optional<CombatHit> fromJson(const QJsonValue&) { return std::nullopt; }
    QJsonObject toJson() const { return {}; }
    friend bool operator==(const CombatHit&, const CombatHit&) = default;
};

struct ActionFail {
    static std::optional<ActionFail> fromJson(const QJsonValue&) { return std::nullopt; }
    QJsonObject toJson() const { return {}; }
    friend bool operator==(const ActionFail&, const ActionFail&) = default;
};

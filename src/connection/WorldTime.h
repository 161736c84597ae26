#pragma once

#include <QJsonObject>
#include <QJsonValue>

#include <optional>

// Placeholder: replaced by the real record.
struct WorldTime {
    static std::optional<WorldTime> fromJson(const QJsonValue&) { return std::nullopt; }
    QJsonObject toJson() const { return {}; }
    friend bool operator==(const WorldTime&, const WorldTime&) = default;
};

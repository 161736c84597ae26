#pragma once

#include <QJsonObject>
#include <QJsonValue>

#include <optional>

// Placeholder records: replaced by the real ones with their fields and decoders.

struct GuildState {
    static std::optional<GuildState> fromJson(const QJsonValue&) { return std::nullopt; }
    QJsonObject toJson() const { return {}; }
    friend bool operator==(const GuildState&, const GuildState&) = default;
};

struct GtellFrame {
    static std::optional<GtellFrame> fromJson(const QJsonValue&) { return std::nullopt; }
    QJsonObject toJson() const { return {}; }
    friend bool operator==(const GtellFrame&, const GtellFrame&) = default;
};

struct GroupState {
    static std::optional<GroupState> fromJson(const QJsonValue&) { return std::nullopt; }
    QJsonObject toJson() const { return {}; }
    friend bool operator==(const GroupState&, const GroupState&) = default;
};

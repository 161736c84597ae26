#pragma once

#include <QJsonObject>
#include <QJsonValue>

#include <optional>

// Placeholder records: replaced by the real ones with their fields and decoders.

struct TilemapState {
    static std::optional<TilemapState> fromJson(const QJsonValue&) { return std::nullopt; }
    QJsonObject toJson() const { return {}; }
    friend bool operator==(const TilemapState&, const TilemapState&) = default;
};

struct ContainerFrame {
    static std::optional<ContainerFrame> fromJson(const QJsonValue&) { return std::nullopt; }
    QJsonObject toJson() const { return {}; }
    friend bool operator==(const ContainerFrame&, const ContainerFrame&) = default;
};

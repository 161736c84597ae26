#pragma once

#include "core/JsonInput.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

// A tile of the grid. Coordinates have no range; they decode as sent.
struct TilemapPoint {
    qint64 x = 0;
    qint64 y = 0;

    static std::optional<TilemapPoint> fromJson(const JsonInput& value);
    QJsonObject toJson() const;
    friend bool operator==(const TilemapPoint&, const TilemapPoint&) = default;
};

// Another player on the grid.
struct TilemapPeer {
    QString id;
    QString name;
    qint64 x = 0;
    qint64 y = 0;

    static std::optional<TilemapPeer> fromJson(const JsonInput& value);
    QJsonObject toJson() const;
    friend bool operator==(const TilemapPeer&, const TilemapPeer&) = default;
};

// Payload of "$tilemap": the sandbox grid, the player's tile and the other players.
struct TilemapState {
    qint64 w = 0;
    qint64 h = 0;
    TilemapPoint you;
    QList<TilemapPeer> others;

    static std::optional<TilemapState> fromJson(const JsonInput& value);
    QJsonObject toJson() const;
    friend bool operator==(const TilemapState&, const TilemapState&) = default;
};

// The container looked into.
struct ContainerInfo {
    QString keyword;
    QString title;
    // False while the container is closed.
    bool open = false;

    static std::optional<ContainerInfo> fromJson(const JsonInput& value);
    QJsonObject toJson() const;
    friend bool operator==(const ContainerInfo&, const ContainerInfo&) = default;
};

// One entry of a container's contents.
struct ContainerItem {
    static constexpr qint64 kDefaultCount = 1;

    QString keyword;
    QString title;
    // False for contents that are only there to be seen.
    bool gettable = false;
    // 1 when the key is missing or null; 0 and negative values stay as sent.
    qint64 count = kDefaultCount;

    static std::optional<ContainerItem> fromJson(const JsonInput& value);
    QJsonObject toJson() const;
    friend bool operator==(const ContainerItem&, const ContainerItem&) = default;
};

// Payload of "$container": a container and what it holds.
struct ContainerFrame {
    ContainerInfo container;
    QList<ContainerItem> items;

    // The entries that can be taken out, and the others, each in received order.
    QList<ContainerItem> gettableItems() const;
    QList<ContainerItem> fixedItems() const;

    static std::optional<ContainerFrame> fromJson(const JsonInput& value);
    QJsonObject toJson() const;
    friend bool operator==(const ContainerFrame&, const ContainerFrame&) = default;
};

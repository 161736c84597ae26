#pragma once

#include "connection/Direction.h"
#include "data/ZoneEnums.h"

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

// The records of one zone file as the zone parser fills them. Plain values: the world
// model keeps zones by id, the room graph and the map read them; a room is known across
// the client by its id, "@" and its zone id, which others build from these fields.

struct ExtraDescription {
    QStringList keywords;
    QString description;

    friend bool operator==(const ExtraDescription&, const ExtraDescription&) = default;
};

struct Exit {
    Direction direction = Direction::north;
    QString toRoom;
    // Absent: the zone of the room that holds the exit.
    std::optional<QString> toZone;
    QStringList keywords;
    std::optional<QString> description;
    QSet<ExitFlag> flags;
    qint64 difficulty = 0;

    friend bool operator==(const Exit&, const Exit&) = default;
};

struct Room {
    QString id;
    QString zoneId;
    QStringList names;
    QString title;
    QString description;
    // At most one exit per direction, iterated in direction order.
    QMap<Direction, Exit> exits;
    QList<ExtraDescription> extras;
    SectorType sectorType = SectorType::city;
    QSet<RoomFlag> flags;
    std::optional<qint64> gmapX;
    std::optional<qint64> gmapY;
    qint64 light = 0;
    // Scripts attached with "dilcopy", each as name@zone (or as the file wrote it).
    QStringList dilPrograms;
    // Filled from the zone's load commands after parsing.
    QStringList npcIds;
    QStringList objectIds;

    friend bool operator==(const Room&, const Room&) = default;
};

struct NPC {
    QString id;
    QString zoneId;
    QStringList names;
    QString title;
    // The line shown when it stands in a room.
    QString roomDescription;
    QList<ExtraDescription> extras;
    qint64 level = 0;
    QString race = QStringLiteral("Human");
    QString sex = QStringLiteral("neutral");
    qint64 alignment = 0;
    QSet<RoomFlag> flags;

    friend bool operator==(const NPC&, const NPC&) = default;
};

struct GameObject {
    QString id;
    QString zoneId;
    QStringList names;
    QString title;
    QString roomDescription;
    QList<ExtraDescription> extras;
    ItemType itemType = ItemType::other;
    qint64 weight = 0;
    QSet<RoomFlag> flags;

    friend bool operator==(const GameObject&, const GameObject&) = default;
};

// One reset command. An absent zone of a reference means the reset's own zone.
struct Reset {
    struct LoadMobile {
        QString npcId;
        std::optional<QString> npcZone;
        QString roomId;
        std::optional<QString> roomZone;
        qint64 maxCount = 1;
        qint64 localCount = 0;
        friend bool operator==(const LoadMobile&, const LoadMobile&) = default;
    };
    struct LoadObject {
        QString objId;
        std::optional<QString> objZone;
        QString roomId;
        qint64 maxCount = 1;
        qint64 localCount = 0;
        friend bool operator==(const LoadObject&, const LoadObject&) = default;
    };
    struct EquipItem {
        QString objId;
        std::optional<QString> objZone;
        // The wear position word as written.
        QString position;
        friend bool operator==(const EquipItem&, const EquipItem&) = default;
    };
    struct Door {
        QString roomId;
        Direction direction = Direction::north;
        QSet<ExitFlag> flags;
        friend bool operator==(const Door&, const Door&) = default;
    };
    using ResetType = std::variant<LoadMobile, LoadObject, EquipItem, Door>;

    ResetType type;

    friend bool operator==(const Reset&, const Reset&) = default;
};

struct Zone {
    QString id;
    QString title;
    qint64 lifespan = 0;
    // The header's reset word, as written.
    QString resetMode;
    QStringList creators;
    QString notes;
    QString help;
    QMap<QString, Room> rooms;
    QMap<QString, GameObject> objects;
    QMap<QString, NPC> npcs;
    // In file order.
    QList<Reset> resets;

    // The mini-map's label: the title up to its first "@", else the id capitalised.
    QString displayName() const;

    friend bool operator==(const Zone&, const Zone&) = default;
};

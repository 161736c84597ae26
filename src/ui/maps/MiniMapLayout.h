#pragma once

#include "connection/Direction.h"
#include "data/Zone.h"

#include <QHashFunctions>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

// Lays the zone-file rooms around the player on a square grid: the current room sits in
// cell (0, 0), the exits are walked breadth-first and every reached room takes one
// cell. It reports the lines to draw between rooms, the compass exits that lead off the
// drawn map (stubs) and the stairs and portals that are not drawn. A pure function of
// its arguments: the mini-map view decides when to run it and how to draw the result.
class MiniMapLayout final {
public:
    MiniMapLayout() = delete;

    struct RoomKey {
        QString zoneId;
        QString roomId;

        friend bool operator==(const RoomKey&, const RoomKey&) = default;
        friend size_t qHash(const RoomKey& key, size_t seed = 0) noexcept
        {
            return qHashMulti(seed, key.zoneId, key.roomId);
        }
    };

    // x grows eastwards, y southwards.
    struct Cell {
        qint64 x = 0;
        qint64 y = 0;

        friend bool operator==(const Cell&, const Cell&) = default;
        friend size_t qHash(const Cell& cell, size_t seed = 0) noexcept { return qHashMulti(seed, cell.x, cell.y); }
    };

    struct PlacedRoom {
        RoomKey key;
        Cell cell;
        QString title;
        SectorType sector = SectorType::city;
        // Breadth-first level at which the room was placed; 0 for the current room.
        qint64 depth = 0;
        bool isCurrent = false;
        bool isVisited = false;
        // Planar exits drawn as stubs; never up, down, enter or exit.
        QSet<Direction> openExits;
        // Stairs that no drawn vertical line stands for.
        bool hasUp = false;
        bool hasDown = false;
        bool hasPortal = false;

        // zone id, ":", room id.
        QString id() const { return key.zoneId + QLatin1Char(':') + key.roomId; }
        friend bool operator==(const PlacedRoom&, const PlacedRoom&) = default;
    };

    struct Edge {
        enum class Kind { planar, vertical };

        // The cell of the room whose exit produced the edge, and the cell it leads to.
        Cell from;
        Cell to;
        Kind kind = Kind::planar;

        // The same for both cells in either order: "a-b" with a before b in code-unit
        // order, and "|v" after a vertical edge.
        QString id() const;
        friend bool operator==(const Edge&, const Edge&) = default;
    };

    struct Result {
        // Placement order, the current room first.
        QList<PlacedRoom> rooms;
        // Planar edges in the order found, then vertical ones.
        QList<Edge> edges;
        // Bounds over the rooms and (0, 0).
        Cell minCell;
        Cell maxCell;

        friend bool operator==(const Result&, const Result&) = default;
    };

    // Finds a zone-file room; the answer must not change during one build, and the room
    // must stay alive until build returns.
    using Lookup = std::function<const Room*(const QString& zoneId, const QString& roomId)>;

    // A lookup over zones kept by id, as the world model keeps them; the map must
    // outlive the lookup.
    static Lookup lookupIn(const QMap<QString, Zone>& zones);

    static constexpr qint64 kViewDepth = 4;
    static constexpr qint64 kViewRooms = 64;

    // Places at most maxRooms rooms no deeper than maxDepth levels around `current`.
    // Never fails: an unknown current room gives the empty result.
    static Result build(const std::optional<RoomKey>& current, const QSet<QString>& visited, qint64 maxDepth,
                        qint64 maxRooms, const Lookup& lookup);

    // The planar step of a compass direction; none for up, down, enter and exit.
    static std::optional<Cell> planarStep(Direction direction);
    // The eight cells an up or down room may take around its parent, in preference order.
    static QList<Cell> verticalCandidates(const Cell& parent, Direction direction);
    // An edge id for two cells, as Edge::id builds it.
    static QString edgeId(const Cell& a, const Cell& b, Edge::Kind kind);
};

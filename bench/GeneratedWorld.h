/*
 * generateWorld walks the grid row by row, builds each room, gives it at most one kind, links it
 * to its neighbours inside the grid and files it under its zone. Zone and room ids come only from
 * worldZoneOf and worldRoomId, so exits name rooms by the same keys the zones store them under.
 * The generator is made anew in each call, so every call returns the same world.
 */
#pragma once

#include "data/Zone.h"

#include <QMap>
#include <QString>

#include <random>

// The generated world of 10,000 rooms that several benchmarks play on: a 100 × 100 grid
// in ten zones of ten rows each, with lakes, currents, closed rooms and temples
// scattered and half the exits between neighbours left out, all by a fixed seed.
namespace bench {

constexpr int kWorldWidth = 100;
constexpr int kWorldHeight = 100;
constexpr int kWorldRowsPerZone = 10;

inline QString worldZoneOf(int y)
{
    // Integer division groups the rows: y = 37 gives zone3.
    return QStringLiteral("zone%1").arg(y / kWorldRowsPerZone);
}

inline QString worldRoomId(int x, int y)
{
    return QStringLiteral("r%1_%2").arg(x).arg(y);
}

inline QMap<QString, Zone> generateWorld()
{
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> percent(0, 999);
    QMap<QString, Zone> zones;
    for (int y = 0; y < kWorldHeight; ++y) {
        Zone& zone = zones[worldZoneOf(y)];
        zone.id = worldZoneOf(y);
        for (int x = 0; x < kWorldWidth; ++x) {
            Room room;
            room.id = worldRoomId(x, y);
            room.zoneId = zone.id;
            room.title = QStringLiteral("Room %1, %2").arg(x).arg(y);
            // One draw from 0..999 per room, so the thresholds are out of 1000: below 60 makes
            // about 6% swim rooms. The else chain gives a room at most one kind.
            const int roll = percent(rng);
            if (roll < 60)
                room.sectorType = SectorType::swim;
            else if (roll < 70)
                room.sectorType = SectorType::underwater;
            else if (roll < 75)
                room.dilPrograms << QStringLiteral("watercurrent@") + zone.id;
            else if (roll < 80)
                room.flags.insert(RoomFlag::pcNoEnter);
            else if (roll < 90) {
                room.flags.insert(RoomFlag::sacred);
                room.title = QStringLiteral("Temple %1").arg(x);
            }
            const auto link = [&](Direction direction, int tx, int ty) {
                // The bounds test comes first, so edge rooms draw fewer numbers. A link is skipped
                // when its draw falls below 50.
                if (tx < 0 || ty < 0 || tx >= kWorldWidth || ty >= kWorldHeight || percent(rng) < 50)
                    return;
                Exit exit;
                exit.direction = direction;
                exit.toRoom = worldRoomId(tx, ty);
                // Only links that cross a zone boundary carry toZone, such as y = 9 going south to
                // y = 10.
                if (worldZoneOf(ty) != zone.id)
                    exit.toZone = worldZoneOf(ty);
                room.exits.insert(direction, exit);
            };
            link(Direction::north, x, y - 1);
            link(Direction::east, x + 1, y);
            link(Direction::south, x, y + 1);
            link(Direction::west, x - 1, y);
            zone.rooms.insert(room.id, room);
        }
    }
    return zones;
}

} // namespace bench

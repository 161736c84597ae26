#pragma once

#include "data/Zone.h"
#include "data/ZoneTokenCursor.h"

#include <QMap>
#include <QString>

#include <optional>

// Reads the "%rooms" section: rooms with their exits, sector, flags, light and grid
// position. Words it does not know are passed over; nothing here fails.
class ZoneRoomReader final {
public:
    ZoneRoomReader(ZoneTokenCursor& cursor, const QString& zoneId);

    // Up to, not including, the next section marker or eof.
    QMap<QString, Room> parseRooms();
    // One exit, read after its direction word or index.
    Exit parseExit(Direction direction);
    std::optional<SectorType> parseSector();
    void parseGmap(Room& room);

private:
    void readRoomBody(Room& room);
    bool readRoomWord(Room& room, const QString& word);
    void readIndexedExit(Room& room);

    ZoneTokenCursor& m_cursor;
    QString m_zoneId;
};

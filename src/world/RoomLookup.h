#pragma once

#include "connection/Direction.h"
#include "data/Zone.h"

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

#include <optional>

// The loaded zones by zone id.
using ZoneMap = QMap<QString, Zone>;

// One room under its title in the world model's title index.
struct TitleIndexEntry {
    QString zone;   // id of the zone the room was loaded with
    QString roomId; // key of the room in that zone's rooms
    Room room;
    friend bool operator==(const TitleIndexEntry&, const TitleIndexEntry&) = default;
};

// The room questions the world model answers from the zone files. Every function is
// pure: it reads its arguments only.
class RoomLookup final {
public:
    RoomLookup() = delete;

    // Which of the rooms sharing a title a room-title event stands for.
    static std::optional<Room> chooseRoomForTitle(const QString& title, const std::optional<QString>& zone,
                                                  const QList<TitleIndexEntry>& candidates,
                                                  const QSet<Direction>& currentExits,
                                                  const std::optional<Room>& previousRoom,
                                                  const std::optional<Direction>& travelDirection,
                                                  const ZoneMap& zones);
    // The room behind an exit of `from`, in the exit's zone or else in the room's own.
    static std::optional<Room> roomBehind(const Room& from, Direction direction, const ZoneMap& zones);
    // A room's exit directions without enter and exit.
    static QSet<Direction> exitSet(const Room& room);
    // Lower-cased keywords of the room's extra descriptions, without "$" keywords or
    // repeats, at most 20.
    static QStringList examinable(const Room& room);
    // What the zone files say of a character: the current room's first, then the
    // current zone's, then any zone's.
    static std::optional<QString> npcDescription(const QString& keyword, const std::optional<Room>& localRoom,
                                                 const QString& currentZoneId, const ZoneMap& zones);
    // The description of a thing in the room: its extras, then its characters', then
    // its objects'.
    static std::optional<QString> localDescription(const QString& keyword, const Room& localRoom,
                                                   const ZoneMap& zones);
};

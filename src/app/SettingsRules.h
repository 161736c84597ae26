#pragma once

#include "world/RoomLookup.h"

#include <QList>
#include <QString>

#include <optional>

class AuthenticationCoordinator;
class WorldState;

// The settings sheet's decisions, apart from its widgets: the developer list of loaded
// zones, how the port is shown and read back, and what Sign Out does.
namespace settingsrules {

struct ZoneRow {
    QString id;
    QString title;
    // "12 rooms, 3 NPCs, 5 objects".
    QString counts;

    friend bool operator==(const ZoneRow&, const ZoneRow&) = default;
};

// One row per loaded zone, by ascending id (plain string order) whatever the titles.
QList<ZoneRow> zoneRows(const ZoneMap& zones);
QString zoneCounts(qint64 rooms, qint64 npcs, qint64 objects);

// The port as a whole number without grouping separators.
QString portText(int port);
// A typed port: a whole number (optionally signed), else nothing; ports outside the
// valid range are kept as typed so the connection reports them, never wrapped.
std::optional<int> parsePort(const QString& text);

// Clears the world model of everything learned since sign-in, then signs out: the
// coordinator forgets the stored credentials, disconnects and starts over.
void signOut(WorldState& world, AuthenticationCoordinator& coordinator);

} // namespace settingsrules

#pragma once

#include "data/Zone.h"
#include "data/ZoneTokenCursor.h"

#include <QList>
#include <QMap>
#include <QString>

// Reads the "%mobiles", "%objects" and "%reset" sections, and files the ids of the load
// commands into the rooms they load into. Words it does not know are passed over;
// nothing here fails.
class ZoneUnitReader final {
public:
    ZoneUnitReader(ZoneTokenCursor& cursor, const QString& zoneId);

    // Each reads up to, not including, the next section marker or eof.
    QMap<QString, NPC> parseMobiles();
    QMap<QString, GameObject> parseObjects();
    QList<Reset> parseResets();

    // Each reads one command after its word.
    Reset::ResetType parseLoad();
    Reset::ResetType parseDoor();
    Reset::ResetType parseEquip();

    // Appends the id of every load command of the zone to its room's npcIds or
    // objectIds. Loads of another zone, or into a room the zone lacks, file nothing.
    static void fileLoadedIds(Zone& zone);

private:
    template <typename Record, typename ReadWord>
    QMap<QString, Record> parseRecords(ReadWord readWord);
    bool readMobileWord(NPC& npc, const QString& word);
    bool readObjectWord(GameObject& object, const QString& word);

    ZoneTokenCursor& m_cursor;
    QString m_zoneId;
};

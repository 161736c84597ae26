#pragma once

#include "connection/GuildRecords.h"

#include <QList>
#include <QString>

// How the party bar reads one group member and which quick actions it offers.
namespace partyrules {

struct MemberLook {
    bool isYou = false;
    bool isLeader = false;
    qint64 health = 100;
    bool linkDead = false;
    bool elsewhere = false;
    bool reachable = true;
    bool pet = false;
    bool fighting = false;
    qreal dimming = 1.0;
    // "You" for the user, else the name as received.
    QString shownName;
    // The user and pets have no menu.
    bool hasMenu = true;
};

MemberLook memberLook(const GroupMember& member, const GroupState& group);

enum class MenuItem { assist, whisper, remove };

struct MenuEntry {
    MenuItem item;
    QString label;
    QString symbol;
    bool destructive = false;
    // The identifier's prefix followed by the member's name as received.
    QString identifier;
};

// Assist when reachable, Whisper always, Remove when the user leads and the member is
// reachable; in that order.
QList<MenuEntry> memberMenu(const GroupMember& member, const GroupState& group);

// The command a menu entry sends for a member ("assist bob", "group bob"); empty for
// Whisper, which opens the composer instead.
QString memberCommand(MenuItem item, const GroupMember& member);

} // namespace partyrules

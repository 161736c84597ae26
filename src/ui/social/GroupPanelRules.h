#pragma once

#include "connection/GuildRecords.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// What the group panel and the group chat composer decide without widgets: each member's
// facts, badge and menus, the actions menu's one item, and the commands they send. Who
// is "you" and who leads comes from grouproles (one predicate for every group view).
namespace grouppanel {

// The values a member row is drawn from.
struct MemberFacts {
    bool you = false;
    bool leader = false;
    bool linkDead = false;
    bool elsewhere = false;
    bool pet = false;
    bool fighting = false;
    bool actionable = false;
    qint64 health = 100;
};

enum class Badge { none, linkDead, elsewhere };

// One entry of a member's menu or of the actions menu: what it says and sends.
struct MenuItem {
    enum class Kind { assist, remove, leave, disband };
    Kind kind = Kind::assist;
    QString label;
    QString symbol;
    QString identifier;
    bool destructive = false;
    // The command a member item sends; empty for the actions menu (it asks first).
    QString command;
    friend bool operator==(const MenuItem&, const MenuItem&) = default;
};

// The position code of a member in combat.
inline constexpr qint64 kFightingPosition = 7;

// In a group: the frame is present and says so.
bool showsMembers(const std::optional<GroupState>& group);
MemberFacts facts(const GroupMember& member, const GroupState& group);
Badge badge(const MemberFacts& facts);
QString badgeText(Badge badge);
// The row's symbol: the crown for the leader (a pet leader too), else pawprint or person.
QString symbolName(const MemberFacts& facts);
// The name with every word capitalised, and " (you)" for the player.
QString displayName(const GroupMember& member, const MemberFacts& facts);
// "Aria, 80 percent health": the capitalised name without " (you)".
QString accessibleLabel(const GroupMember& member, const MemberFacts& facts);
QString rowIdentifier(const GroupMember& member);

// The member's context menu: none unless the row is actionable.
QList<MenuItem> memberMenu(const GroupMember& member, const GroupState& group);
// The actions menu's one item: disbanding for the leader, leaving for anyone else.
MenuItem actionsMenuItem(const GroupState& group);

// "group <name>" for every member here with the player who is neither the player nor a
// pet, in list order; nothing without a frame.
QStringList disbandCommands(const std::optional<GroupState>& group);
QString leaveCommand();

// Every line break (and any other control character, which no sent line may hold) one
// space, the ends trimmed; inner runs of spaces stay.
QString normalizedChat(const QString& text);
// "tell group " + the normalised text, or nothing when there is nothing to say.
std::optional<QString> groupTellCommand(const QString& text);

} // namespace grouppanel

#pragma once

#include "connection/GuildRecords.h"
#include "connection/SocialRecords.h"
#include "ui/social/FriendRules.h"
#include "world/FingerPresence.h"
#include "world/Sessions.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The player-information sheet's decisions without widgets: what the header shows, the
// symbol of each reply line, which buttons the action column offers and the commands
// each one sends. Everything is worked out from the lookup and the world model's
// roster, block list and guild as they stand at a redraw.
namespace friendinfo {

// What the sheet reads from the world model for one redraw.
struct Input {
    FingerSession session;
    QList<Friend> friends;
    std::optional<QStringList> blocked;
    std::optional<GuildState> guild;
};

struct Header {
    QString title;                // the looked-up name capitalised
    QString subtitle;             // empty: no subtitle line
    std::optional<qint64> race;   // none: the human picture
    bool online = true;           // false draws the avatar dimmed
    friend bool operator==(const Header&, const Header&) = default;
};

// The first roster entry whose name equals the looked-up name exactly (case counts).
std::optional<Friend> friendEntry(const QString& name, const QList<Friend>& friends);
// The reply's verdict; undetermined unless the lookup holds content.
FingerPresence presence(const FingerSession& session);
Header header(const Input& input);
// "Elf • Level 12"; empty for an entry with neither a race nor a level above 0.
QString subtitle(const Friend& entry);

// The symbol of one reply line, by its first matching prefix (case counts).
QString lineSymbol(const QString& line);
// The online line's symbol is drawn in gold, every other in the tertiary colour.
bool isOnlineLine(const QString& line);

QString loadingText();
QString errorText();

// One button of the action column.
struct ActionButton {
    enum class Kind { message, mail, guildInvite, rosterAction };
    enum class Tint { online, gold, danger };
    Kind kind;
    QString identifier;
    QString label;
    QString systemImage;
    Tint tint;
    // What runs: the guild invitation and the roster actions.
    std::optional<FriendAction> action;
    friend bool operator==(const ActionButton&, const ActionButton&) = default;
};

// The column in order; empty when a reply says there is no such player.
QList<ActionButton> actionColumn(const Input& input);
// The invitation offered to a leader for an accepted friend the guild does not hold yet.
FriendAction guildInviteAction(const QString& name);
// Every command a run action sends, in order: its own, the roster request, and the
// guild request after an invitation.
QStringList runCommands(const FriendAction& action);
// Whether running the action queues the "request sent" moment.
bool announcesRequest(const FriendAction& action);

} // namespace friendinfo

#pragma once

#include "connection/GuildRecords.h"
#include "ui/kit/NameSuggest.h"
#include "world/SocialEvents.h"
#include "world/SocialIdentity.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

struct Friend;
struct RecentlyMetEntry;
struct ScenePC;

// What the guild panel decides without widgets: who leads and who is the player, which
// actions each row and the actions menu offer by rank, the roster's groups, the chat
// log's form, the texts, and every command line it sends. Ranks are the exact words
// "leader", "officer" and "member"; any other word (even "Leader") is none of them.
namespace guildpanel {

enum class Rank { leader, officer, member, other };
Rank rankOf(const QString& word);

bool inGuild(const std::optional<GuildState>& guild);
// The player's own rank is exactly "leader".
bool isLeader(const std::optional<GuildState>& guild);
QList<GuildMember> onlineMembers(const std::optional<GuildState>& guild);
QList<GuildMember> offlineMembers(const std::optional<GuildState>& guild);
// The player's own row: by the social identity's character, else (without one) the
// leader's row of a player who leads.
bool isSelf(const GuildMember& member, const std::optional<GuildState>& guild,
            const std::optional<SocialIdentity>& identity);

// One item of a member row's menu or of the actions menu.
struct MenuItem {
    enum class Kind { whisper, playerInfo, promote, demote, kick, report, block, invite, leave, disband };
    Kind kind = Kind::whisper;
    QString label;
    QString symbol;
    QString identifier;
    bool destructive = false;
    bool dividerBefore = false;
    friend bool operator==(const MenuItem&, const MenuItem&) = default;
};

// The row's menu, by the player's rank and the member's; none for the player's own row.
QList<MenuItem> memberActions(const GuildMember& member, const std::optional<GuildState>& guild,
                              const std::optional<SocialIdentity>& identity);
// Invite and Disband for the leader, Leave for everyone in the guild.
QList<MenuItem> actionsMenu(const std::optional<GuildState>& guild);

// The first piece of the text between white space and line breaks; empty for none.
QString firstWord(const QString& text);
// Not empty, and every character a letter by its Unicode properties.
bool isValidGuildWord(const QString& word);
// What a name field sends: the verb + the first word, then "guild"; nothing when the
// word is not valid.
QStringList inviteCommands(const QString& field);
QStringList createCommands(const QString& field);
// "guild disband " + the first word as typed, then "guild"; nothing without a word.
QStringList disbandCommands(const QString& typed);
// The command, then the "guild" refresh.
QStringList thenRefresh(const QString& command);
QString refreshCommand();
QString fingerCommand(const QString& name);

// The chat field's line: breaks (and other control characters) one space each, spaces
// and tabs trimmed at the ends.
QString chatMessage(const QString& text);
// "gtell " + the message, or nothing when it is empty.
std::optional<QString> chatCommand(const QString& text);

// At most five names for the invite field: friends, then players in the room, then
// players met lately; guild members, the player and blocked players left out.
QList<NameSuggest::Candidate> inviteSuggestions(const QString& typed, const QList<Friend>& friends,
                                                const QList<ScenePC>& roomPlayers,
                                                const QList<RecentlyMetEntry>& recentlyMet,
                                                const std::optional<GuildState>& guild,
                                                const std::optional<SocialIdentity>& identity,
                                                const std::optional<QStringList>& blocked);

// Without a guild: the waiting invitation's banner, or the empty state and create form.
enum class NoGuildContent { invitation, emptyAndCreate };
NoGuildContent noGuildContent(const std::optional<GuildState>& guild);

// The chat log: blank until the first guild-chat frame, then the empty text or the list.
enum class ChatLogForm { blank, emptyText, list };
ChatLogForm chatLogForm(bool capable, const QList<GuildChatItem>& items);

// Texts.
QString pendingCaption(qsizetype count);
QString membersCaption(qsizetype count);
QString offlineCaption(qsizetype count);
QString rosterToggleLabel(qsizetype count, bool expanded);
QString memberRowLabel(const GuildMember& member);
QString chatLineLabel(const QString& from, const QString& text);
QString chatPlaceholder(const std::optional<GuildState>& guild);
QString kickTitle(const GuildMember& member, const std::optional<GuildState>& guild);
QString leaveTitle(const std::optional<GuildState>& guild);
QString leaveMessage(const std::optional<GuildState>& guild);
QString disbandTitle(const std::optional<GuildState>& guild);
QString invitationText(const QString& guildName);
QString pendingRowLabel(const QString& name);
QString withdrawLabel(const QString& name);
// The rank icon of a member row.
QString rankSymbol(const QString& rank);

} // namespace guildpanel

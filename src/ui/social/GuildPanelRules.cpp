/*
 * Pure helpers that turn the world's optional guild state into menus, captions, accessibility
 * labels and command lines. Ranks come from exact matches on the server's rank word. Leadership
 * and self-detection build on that, and the menu builders pick their items from those answers.
 * Command builders take the first word of a field and validate it where needed, then append the
 * "guild" refresh. An empty optional is treated as having no guild throughout, and the only state
 * kept is the constant refresh word.
 */
#include "ui/social/GuildPanelRules.h"

#include "ui/kit/PanelText.h"
#include "ui/social/ChatLine.h"
#include "world/WorldState.h"

#include <QCoreApplication>

namespace {

// Uses the "GuildPanel" context, the same context the Q_OBJECT class's own tr uses, so these
// strings share its translations.
QString tr(const char* text)
{
    return QCoreApplication::translate("GuildPanel", text);
}

const QString kGuild = QStringLiteral("guild");

QStringList wordCommands(const QString& verb, const QString& field)
{
    // For example, "  Ash knights" yields "Ash" and becomes {"guild invite Ash", "guild"}. "r2d2"
    // fails the letter check and yields an empty list.
    const QString word = guildpanel::firstWord(field);
    if (!guildpanel::isValidGuildWord(word))
        return {};
    return guildpanel::thenRefresh(verb + word);
}

QString guildNameOr(const std::optional<GuildState>& guild, const QString& fallback)
{
    return guild ? paneltext::capitalized(guild->name) : fallback;
}

QList<GuildMember> membersOnline(const std::optional<GuildState>& guild, bool online)
{
    QList<GuildMember> result;
    if (!guild)
        return result;
    // Server order is kept within each of the online and offline groups.
    for (const GuildMember& member : guild->members) {
        if (member.online == online)
            result.append(member);
    }
    return result;
}

} // namespace

namespace guildpanel {

Rank rankOf(const QString& word)
{
    // Matching is exact and case-sensitive, so "Leader" or any unknown word maps to other.
    if (word == QLatin1String("leader"))
        return Rank::leader;
    if (word == QLatin1String("officer"))
        return Rank::officer;
    if (word == QLatin1String("member"))
        return Rank::member;
    return Rank::other;
}

bool inGuild(const std::optional<GuildState>& guild)
{
    // A present state whose name is empty still counts as not being in a guild.
    return guild && !guild->name.isEmpty();
}

bool isLeader(const std::optional<GuildState>& guild)
{
    // Requires a rank to be present and to read exactly "leader".
    return guild && guild->rank && rankOf(*guild->rank) == Rank::leader;
}

QList<GuildMember> onlineMembers(const std::optional<GuildState>& guild)
{
    return membersOnline(guild, true);
}

QList<GuildMember> offlineMembers(const std::optional<GuildState>& guild)
{
    return membersOnline(guild, false);
}

bool isSelf(const GuildMember& member, const std::optional<GuildState>& guild,
            const std::optional<SocialIdentity>& identity)
{
    // With no identity, the leader's row is taken as the player's own, but only when the player
    // leads. A non-leader then has no row recognised as self.
    if (identity)
        return member.name.toLower() == identity->character;
    return isLeader(guild) && rankOf(member.rank) == Rank::leader;
}

QList<MenuItem> memberActions(const GuildMember& member, const std::optional<GuildState>& guild,
                              const std::optional<SocialIdentity>& identity)
{
    // Own row: no menu at all.
    if (isSelf(member, guild, identity))
        return {};
    const QString& name = member.name;
    QList<MenuItem> items {
        {MenuItem::Kind::whisper, tr("Whisper"), QStringLiteral("bubble.left"),
         QStringLiteral("guild_member_whisper_") + name, false, false},
        {MenuItem::Kind::playerInfo, tr("Player Info"), QStringLiteral("person.text.rectangle"),
         QStringLiteral("guild_member_info_") + name, false, false},
    };
    // The item order is whisper, info, then promote or demote, kick, report and block. As a trace,
    // a leader viewing an officer gets Demote opening a section, Kick inside it, and Report
    // opening the next section.
    if (isLeader(guild)) {
        const Rank rank = rankOf(member.rank);
        if (rank == Rank::member)
            items.append({MenuItem::Kind::promote, tr("Promote to Officer"), QStringLiteral("star"),
                          QStringLiteral("guild_member_promote_") + name, false, true});
        else if (rank == Rank::officer)
            items.append({MenuItem::Kind::demote, tr("Demote to Member"), QStringLiteral("star.slash"),
                          QStringLiteral("guild_member_demote_") + name, false, true});
        // Kick opens a section itself only when no promote or demote came before it (size still
        // 2). That happens for a leader row or a rank outside member and officer.
        items.append({MenuItem::Kind::kick, tr("Kick from Guild"), QStringLiteral("person.badge.minus"),
                      QStringLiteral("guild_member_kick_") + name, true, items.size() == 2});
    }
    items.append({MenuItem::Kind::report, tr("Report to staff…"), QStringLiteral("flag"),
                  QStringLiteral("guild_member_report_") + name, false, true});
    items.append({MenuItem::Kind::block, tr("Block…"), QStringLiteral("nosign"),
                  QStringLiteral("guild_member_block_") + name, true, false});
    return items;
}

QList<MenuItem> actionsMenu(const std::optional<GuildState>& guild)
{
    QList<MenuItem> items;
    // Empty for anyone outside a guild, so the panel's actionsMenu returns null. A non-leader gets
    // only Leave. A leader gets Invite, Leave and Disband.
    if (!inGuild(guild))
        return items;
    const bool leads = isLeader(guild);
    if (leads)
        items.append({MenuItem::Kind::invite, tr("Invite Member"), QStringLiteral("person.badge.plus"),
                      QStringLiteral("guild_action_invite"), false, false});
    items.append({MenuItem::Kind::leave, tr("Leave Guild"), QStringLiteral("rectangle.portrait.and.arrow.right"),
                  QStringLiteral("guild_action_leave"), true, false});
    if (leads)
        items.append({MenuItem::Kind::disband, tr("Disband Guild"), QStringLiteral("xmark.shield"),
                      QStringLiteral("guild_action_disband"), true, false});
    return items;
}

QString firstWord(const QString& text)
{
    qsizetype start = 0;
    const qsizetype size = text.size();
    // Leading spaces and line-break characters are skipped, and the word ends at the next of
    // either. For example, "\n  Ash  knights" gives "Ash". Blank input gives an empty string.
    while (start < size && (text.at(start).isSpace() || chatline::breaksLine(text.at(start))))
        ++start;
    qsizetype end = start;
    while (end < size && !text.at(end).isSpace() && !chatline::breaksLine(text.at(end)))
        ++end;
    return text.mid(start, end - start);
}

bool isValidGuildWord(const QString& word)
{
    // Only letters are accepted, so digits, hyphens and apostrophes all fail.
    if (word.isEmpty())
        return false;
    for (qsizetype i = 0; i < word.size(); ++i) {
        const QChar c = word.at(i);
        // A letter outside the basic plane comes as a surrogate pair.
        if (c.isHighSurrogate() && i + 1 < word.size() && word.at(i + 1).isLowSurrogate()) {
            if (!QChar::isLetter(QChar::surrogateToUcs4(c, word.at(i + 1))))
                return false;
            // Skips the low half already checked with its pair. A lone surrogate reaches the
            // letter test below and fails it.
            ++i;
            continue;
        }
        // Combining marks belong to the letter before them ("Zoë" typed decomposed).
        if (!c.isLetter() && !(i > 0 && c.isMark()))
            return false;
    }
    return true;
}

QStringList inviteCommands(const QString& field)
{
    return wordCommands(QStringLiteral("guild invite "), field);
}

QStringList createCommands(const QString& field)
{
    return wordCommands(QStringLiteral("guild create "), field);
}

QStringList disbandCommands(const QString& typed)
{
    // Unlike invite and create, the word is not held to letters, so whatever was typed goes to the
    // server.
    const QString word = firstWord(typed);
    if (word.isEmpty())
        return {};
    return thenRefresh(QStringLiteral("guild disband ") + word);
}

QStringList thenRefresh(const QString& command)
{
    // Always two lines: the command, then the "guild" refresh that brings the new state back.
    return {command, kGuild};
}

QString refreshCommand()
{
    return kGuild;
}

QString fingerCommand(const QString& name)
{
    return QStringLiteral("finger ") + name;
}

QString chatMessage(const QString& text)
{
    const QString joined = chatline::joined(text);
    qsizetype start = 0;
    qsizetype end = joined.size();
    // Only ASCII spaces are trimmed at each end, after chatline::joined, so "  hi  " becomes "hi".
    while (start < end && joined.at(start) == QLatin1Char(' '))
        ++start;
    while (end > start && joined.at(end - 1) == QLatin1Char(' '))
        --end;
    return joined.mid(start, end - start);
}

std::optional<QString> chatCommand(const QString& text)
{
    const QString message = chatMessage(text);
    if (message.isEmpty())
        return std::nullopt;
    // Empty messages give nullopt, which lets sendChat skip the send without checking again.
    return QStringLiteral("gtell ") + message;
}

QList<NameSuggest::Candidate> inviteSuggestions(const QString& typed, const QList<Friend>& friends,
                                                const QList<ScenePC>& roomPlayers,
                                                const QList<RecentlyMetEntry>& recentlyMet,
                                                const std::optional<GuildState>& guild,
                                                const std::optional<SocialIdentity>& identity,
                                                const std::optional<QStringList>& blocked)
{
    // Current members and the player are matched lowercased, so case differences never bring them
    // back as suggestions. The blocked list is passed through unchanged.
    QSet<QString> excluded;
    if (guild) {
        for (const GuildMember& member : guild->members)
            excluded.insert(member.name.toLower());
    }
    if (identity)
        excluded.insert(identity->character.toLower());
    return NameSuggest::candidates(typed,
                                   {NameSuggest::fromFriends(friends), NameSuggest::fromRoomPlayers(roomPlayers),
                                    NameSuggest::fromRecentlyMet(recentlyMet)},
                                   excluded, blocked);
}

NoGuildContent noGuildContent(const std::optional<GuildState>& guild)
{
    // A present but empty invite counts as no invitation and shows the create form.
    return guild && guild->invite && !guild->invite->isEmpty() ? NoGuildContent::invitation
                                                               : NoGuildContent::emptyAndCreate;
}

ChatLogForm chatLogForm(bool capable, const QList<GuildChatItem>& items)
{
    // A log that is not capable stays blank even when items exist.
    if (!capable)
        return ChatLogForm::blank;
    return items.isEmpty() ? ChatLogForm::emptyText : ChatLogForm::list;
}

QString pendingCaption(qsizetype count)
{
    // The count is filled in before uppercasing, so translators see the mixed-case source string.
    return tr("Pending — %1").arg(paneltext::plainNumber(count)).toUpper();
}

QString membersCaption(qsizetype count)
{
    return tr("Members — %1").arg(paneltext::plainNumber(count)).toUpper();
}

QString offlineCaption(qsizetype count)
{
    return tr("Offline — %1").arg(paneltext::plainNumber(count)).toUpper();
}

QString rosterToggleLabel(qsizetype count, bool expanded)
{
    // Spoken label for the toggle, left in normal case, unlike the visible captions.
    return tr("Members, %1, %2").arg(paneltext::plainNumber(count), expanded ? tr("expanded") : tr("collapsed"));
}

QString memberRowLabel(const GuildMember& member)
{
    // Only the name is capitalized. The rank word appears exactly as the server sent it.
    return tr("%1, %2, %3")
        .arg(paneltext::capitalized(member.name), member.rank, member.online ? tr("online") : tr("offline"));
}

QString chatLineLabel(const QString& from, const QString& text)
{
    return tr("%1 said: %2").arg(paneltext::capitalized(from), text);
}

QString chatPlaceholder(const std::optional<GuildState>& guild)
{
    // With no guild, the name is empty and the placeholder reads "Message …".
    return tr("Message %1…").arg(guild ? paneltext::capitalized(guild->name) : QString());
}

QString kickTitle(const GuildMember& member, const std::optional<GuildState>& guild)
{
    return tr("Kick %1 from %2?").arg(paneltext::capitalized(member.name), guildNameOr(guild, tr("the guild")));
}

QString leaveTitle(const std::optional<GuildState>& guild)
{
    return tr("Leave %1?").arg(guildNameOr(guild, tr("your guild")));
}

QString leaveMessage(const std::optional<GuildState>& guild)
{
    // Leaders are warned about the succession, non-leaders about rejoining.
    if (isLeader(guild))
        return tr("Leadership passes to your earliest-joined officer. With no officers, the guild disbands.");
    return tr("You can only rejoin by invitation.");
}

QString disbandTitle(const std::optional<GuildState>& guild)
{
    return tr("Disband %1?").arg(guildNameOr(guild, tr("guild")));
}

QString invitationText(const QString& guildName)
{
    return tr("You have been invited to join %1.").arg(paneltext::capitalized(guildName));
}

QString pendingRowLabel(const QString& name)
{
    return tr("%1, invited").arg(paneltext::capitalized(name));
}

QString withdrawLabel(const QString& name)
{
    return tr("Withdraw invitation to %1").arg(paneltext::capitalized(name));
}

QString rankSymbol(const QString& rank)
{
    switch (rankOf(rank)) {
    case Rank::leader:
        return QStringLiteral("crown.fill");
    case Rank::officer:
        return QStringLiteral("star.fill");
    case Rank::member:
    case Rank::other:
        break;
    }
    // Members and unknown ranks share the same symbol.
    return QStringLiteral("person.fill");
}

} // namespace guildpanel

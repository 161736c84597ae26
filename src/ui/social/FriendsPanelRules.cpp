/*
 * Rules for the Friends panel that touch no widgets. body picks one of three page forms from a
 * PanelInput, and mainListBlocks orders the sections of the list form. rosters splits entries by
 * state and sorts the accepted ones by name. The remaining helpers build row texts, accessible
 * names, command lines and the row menu.
 */
#include "ui/social/FriendsPanelRules.h"

#include "ui/kit/PanelText.h"

#include <QCoreApplication>

#include <algorithm>

namespace friendspanel {

namespace {

// Uses the FriendsPanel context, so these strings share a catalogue with the panel's own tr calls.
QString tr(const char* text)
{
    return QCoreApplication::translate("FriendsPanel", text);
}

// States compare exactly, case included; an entry in any other state matches none of the checks.
bool isState(const Friend& entry, const char* state)
{
    return entry.state == QLatin1String(state);
}

const QString kFriendList = QStringLiteral("friend list");

} // namespace

// Example: with no friends, no threads, three players recently met and the field unfocused, the
// result is emptyWithRecentlyMet. Focusing the field turns it into emptyPage, since Recently Met
// hides while typing. Any roster entry or thread gives list.
Body body(const PanelInput& input)
{
    const bool entirelyEmpty = input.friends.isEmpty() && !input.hasThreads;
    if (entirelyEmpty && (!input.hasRecentlyMet || input.addFocused))
        return Body::emptyPage;
    if (entirelyEmpty)
        return Body::emptyWithRecentlyMet;
    return Body::list;
}

// Section order is fixed: Messages, empty state, Requests, Online, Offline, Sent, Recently Met.
// Online appears for any roster entry, even when everyone is offline or pending. A thread-only
// list with no roster gets the empty state under Messages.
QList<Block> mainListBlocks(const PanelInput& input)
{
    const Rosters split = rosters(input.friends);
    QList<Block> blocks;
    if (input.hasConversations)
        blocks << Block::messages;
    if (input.friends.isEmpty())
        blocks << Block::emptyState;
    if (!split.incoming.isEmpty())
        blocks << Block::requests;
    if (!input.friends.isEmpty())
        blocks << Block::online;
    if (!split.offline.isEmpty())
        blocks << Block::offline;
    if (!split.outgoing.isEmpty())
        blocks << Block::sent;
    if (input.hasRecentlyMet && !input.addFocused)
        blocks << Block::recentlyMet;
    return blocks;
}

// Compares code point by code point after NFC normalization, so composed and decomposed accents
// sort alike. The order is case-sensitive: "Zed" sorts before "adam".
bool nameLess(const QString& left, const QString& right)
{
    return left.normalized(QString::NormalizationForm_C).toUcs4() <
           right.normalized(QString::NormalizationForm_C).toUcs4();
}

// Entries in any other state are dropped. Only the online and offline lists are sorted, with a
// stable sort that keeps roster order for equal names; requests keep roster order.
Rosters rosters(const QList<Friend>& friends)
{
    Rosters split;
    for (const Friend& entry : friends) {
        if (isState(entry, "incoming"))
            split.incoming << entry;
        else if (isState(entry, "outgoing"))
            split.outgoing << entry;
        else if (isState(entry, "accepted"))
            (entry.online ? split.online : split.offline) << entry;
    }
    const auto byName = [](const Friend& left, const Friend& right) { return nameLess(left.name, right.name); };
    std::stable_sort(split.online.begin(), split.online.end(), byName);
    std::stable_sort(split.offline.begin(), split.offline.end(), byName);
    return split;
}

// Example: an accepted entry with a known race and level 12 reads "<Race> • Level 12"; with a
// level and no race, just "Level 12". With neither it falls back to Online or Offline, and a level
// below 1 counts as none.
QString statusLine(const Friend& entry)
{
    if (isState(entry, "incoming"))
        return tr("wants to be your friend");
    if (isState(entry, "outgoing"))
        return tr("request sent — awaiting them");
    QStringList parts;
    if (const auto race = avatarRace(entry))
        parts << paneltext::capitalized(friendrules::raceKey(race));
    if (entry.level && *entry.level >= 1)
        parts << tr("Level %1").arg(paneltext::plainNumber(*entry.level));
    else if (parts.isEmpty())
        parts << (entry.online ? tr("Online") : tr("Offline"));
    return parts.join(QStringLiteral(" • "));
}

QString sectionHeader(const QString& title)
{
    return title.toUpper();
}

QString onlineTitle(qsizetype count)
{
    return tr("Online — %1").arg(paneltext::plainNumber(count));
}

QString offlineTitle(qsizetype count)
{
    return tr("Offline — %1").arg(paneltext::plainNumber(count));
}

QString rowAccessibleName(const Friend& entry)
{
    return QStringLiteral("%1, %2, %3")
        .arg(paneltext::capitalized(entry.name), entry.online ? tr("online") : tr("offline"), statusLine(entry));
}

QString threadAccessibleName(const QString& displayName, qint64 unread)
{
    return tr("Message thread with %1, %2 unread").arg(displayName, paneltext::plainNumber(unread));
}

// A missing or negative race number counts as unknown.
std::optional<qint64> avatarRace(const Friend& entry)
{
    if (entry.race && *entry.race >= 0)
        return entry.race;
    return std::nullopt;
}

// Every roster command is paired with a friend list request so the panel receives the updated
// roster.
QStringList friendCommand(const QString& prefix, const QString& name)
{
    return {prefix + name, kFriendList};
}

QString fingerCommand(const QString& name)
{
    return QStringLiteral("finger ") + name;
}

QStringList guildInviteCommands(const QString& name)
{
    return {QStringLiteral("guild invite ") + name, QStringLiteral("guild")};
}

QStringList befriendCommands(const QString& name)
{
    return friendCommand(QStringLiteral("friend "), name);
}

QString typedFriendName(const QString& field)
{
    return paneltext::cleanedName(field);
}

// Offered only when the player is a guild leader and the friend is accepted, and only if the
// friend is neither a member nor already pending; both checks ignore case.
bool offersGuildInvite(const Friend& entry, const std::optional<GuildState>& guild)
{
    if (!guild || guild->rank != QStringLiteral("leader") || !isState(entry, "accepted"))
        return false;
    const bool member = std::any_of(guild->members.cbegin(), guild->members.cend(), [&entry](const GuildMember& m) {
        return m.name.compare(entry.name, Qt::CaseInsensitive) == 0;
    });
    if (member)
        return false;
    return !guild->pending || !guild->pending->contains(entry.name, Qt::CaseInsensitive);
}

// Order: Message or mail for accepted friends, by online state; Player Info; an optional guild
// invite behind a divider; the roster actions; then Report and the destructive Block. Pending
// entries get neither Message nor mail.
QList<MenuItem> friendMenu(const Friend& entry, const QList<Friend>& friends, const std::optional<QStringList>& blocked,
                           const std::optional<GuildState>& guild)
{
    using Kind = MenuItem::Kind;
    const QString& n = entry.name;
    QList<MenuItem> items;
    if (isState(entry, "accepted") && entry.online)
        items.append({Kind::message, tr("Message"), QStringLiteral("bubble.left.fill"), QStringLiteral("friend_message_") + n});
    else if (isState(entry, "accepted"))
        items.append({Kind::mail, tr("Send mail — offline"), QStringLiteral("envelope"), QStringLiteral("friend_mail_") + n});
    items.append({Kind::playerInfo, tr("Player Info"), QStringLiteral("info.circle"), QString()});
    if (offersGuildInvite(entry, guild)) {
        MenuItem invite {Kind::guildInvite, tr("Invite to %1").arg(paneltext::capitalized(guild->name)),
                         QStringLiteral("person.badge.plus"), QStringLiteral("friend_guild_invite_") + n};
        invite.dividerBefore = true;
        items.append(invite);
    }
    const FriendAddState addState = friendrules::resolve(n, friends, blocked);
    for (const FriendAction& action : friendrules::actions(n, entry.state, addState)) {
        // Roster actions carry their FriendAction so runMenuItem can send its command or confirm
        // it first; their identifier stays empty.
        MenuItem item {Kind::friendAction, action.label, action.systemImage, QString(), action.isDestructive};
        item.action = action;
        items.append(item);
    }
    items.append({Kind::report, tr("Report to staff…"), QStringLiteral("flag"), QStringLiteral("friend_report_") + n});
    items.append({Kind::block, tr("Block…"), QStringLiteral("nosign"), QStringLiteral("friend_block_") + n, true});
    return items;
}

} // namespace friendspanel

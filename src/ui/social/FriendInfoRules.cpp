/*
 * Functions without widgets behind the player-information sheet. header and actionColumn read an
 * Input snapshot, find the roster entry by exact name, and fall back to the lookup's reply when
 * there is no entry. The action column chains message or mail, the guild invitation, and the
 * roster actions from friendrules. runCommands and announcesRequest describe what a chosen action
 * sends and triggers afterwards.
 */
#include "ui/social/FriendInfoRules.h"

#include "ui/kit/PanelText.h"
#include "ui/social/FriendsPanelRules.h"

#include <QCoreApplication>

#include <array>
#include <utility>

namespace friendinfo {

namespace {

// This local tr places every string under the FriendInfo translation context.
QString tr(const char* text)
{
    return QCoreApplication::translate("FriendInfo", text);
}

const QString kOnlinePrefix = QStringLiteral("Currently online");

bool isAccepted(const std::optional<Friend>& entry)
{
    // A missing entry is never accepted, so callers can test the optional directly.
    return entry && entry->state == QLatin1String("accepted");
}

} // namespace

std::optional<Friend> friendEntry(const QString& name, const QList<Friend>& friends)
{
    for (const Friend& entry : friends) {
        if (entry.name == name)
            return entry;
    }
    return std::nullopt;
}

FingerPresence presence(const FingerSession& session)
{
    // A loading or failed lookup gives undetermined rather than a guess.
    if (session.phase.kind != FingerSession::Phase::Kind::content)
        return FingerPresence::undetermined;
    return fingerPresence(session.phase.lines);
}

QString subtitle(const Friend& entry)
{
    QStringList parts;
    if (const auto race = friendspanel::avatarRace(entry))
        parts << paneltext::capitalized(friendrules::raceKey(race));
    // A missing level, or one of 0 or less, adds nothing. With no race either, the join yields an
    // empty string.
    if (entry.level && *entry.level > 0)
        parts << tr("Level %1").arg(paneltext::plainNumber(*entry.level));
    return parts.join(QStringLiteral(" • "));
}

Header header(const Input& input)
{
    Header result;
    result.title = paneltext::capitalized(input.session.name);
    const std::optional<Friend> entry = friendEntry(input.session.name, input.friends);
    if (entry) {
        result.race = friendspanel::avatarRace(*entry);
        result.online = entry->online;
        result.subtitle = subtitle(*entry);
    } else {
        // Without a roster entry, only an offline reply dims the avatar. An undetermined or
        // no-such-player verdict still counts as online.
        result.online = presence(input.session) != FingerPresence::offline;
    }
    return result;
}

QString lineSymbol(const QString& line)
{
    // The first matching prefix wins, and a line matching none gets info.circle.
    static const std::array<std::pair<QString, QString>, 7> kSymbols {{
        {kOnlinePrefix, QStringLiteral("circle.fill")},
        {QStringLiteral("Offline"), QStringLiteral("moon.zzz")},
        {QStringLiteral("You are friends"), QStringLiteral("person.2.fill")},
        {QStringLiteral("You have a friend request pending"), QStringLiteral("hourglass")},
        {QStringLiteral("They have asked to be your friend"), QStringLiteral("envelope.badge")},
        {QStringLiteral("You are ignoring them"), QStringLiteral("speaker.slash")},
        {QStringLiteral("No player by that name"), QStringLiteral("person.fill.questionmark")},
    }};
    for (const auto& [prefix, symbol] : kSymbols) {
        if (line.startsWith(prefix))
            return symbol;
    }
    return QStringLiteral("info.circle");
}

bool isOnlineLine(const QString& line)
{
    return line.startsWith(kOnlinePrefix);
}

QString loadingText()
{
    return tr("Looking them up");
}

QString errorText()
{
    return tr("No response — check your connection");
}

FriendAction guildInviteAction(const QString& name)
{
    FriendAction invite;
    invite.id = QStringLiteral("guild-invite");
    invite.command = QStringLiteral("guild invite ") + name;
    invite.systemImage = QStringLiteral("person.badge.plus");
    return invite;
}

QList<ActionButton> actionColumn(const Input& input)
{
    using Kind = ActionButton::Kind;
    using Tint = ActionButton::Tint;
    // A no-such-player reply offers no buttons at all, not even befriend.
    if (presence(input.session) == FingerPresence::noSuchPlayer)
        return {};
    const QString& name = input.session.name;
    const std::optional<Friend> entry = friendEntry(name, input.friends);
    QList<ActionButton> column;
    // An accepted friend gets Message when online and mail otherwise. Entries in any other state,
    // or no entry, get neither.
    if (isAccepted(entry) && entry->online) {
        column.append({Kind::message, QStringLiteral("finger_message_") + entry->name, tr("Message"),
                       QStringLiteral("bubble.left.fill"), Tint::online, std::nullopt});
    } else if (isAccepted(entry)) {
        column.append({Kind::mail, QStringLiteral("finger_mail_") + entry->name, tr("Send mail — offline"),
                       QStringLiteral("envelope"), Tint::online, std::nullopt});
    }
    // The entry's name is the looked-up name, so the friends panel's test applies as is.
    if (entry && input.guild && friendspanel::offersGuildInvite(*entry, input.guild)) {
        // The label is set here from the guild name, because guildInviteAction sets none.
        FriendAction invite = guildInviteAction(name);
        invite.label = tr("Invite to %1").arg(paneltext::capitalized(input.guild->name));
        column.append({Kind::guildInvite, QStringLiteral("finger_guild_invite_") + name, invite.label,
                       invite.systemImage, Tint::gold, invite});
    }
    const FriendAddState addState = friendrules::resolve(name, input.friends, input.blocked);
    // With no roster entry, no state is passed on to friendrules::actions.
    const std::optional<QString> state = entry ? std::optional<QString>(entry->state) : std::nullopt;
    for (const FriendAction& action : friendrules::actions(name, state, addState)) {
        // Destructive roster actions use the danger tint and the rest use gold. Identifiers prefix
        // the action id.
        column.append({Kind::rosterAction, QStringLiteral("friend_info_") + action.id, action.label,
                       action.systemImage, action.isDestructive ? Tint::danger : Tint::gold, action});
    }
    return column;
}

QStringList runCommands(const FriendAction& action)
{
    // Every action is followed by a roster request so the friends list refreshes. An invitation
    // also requests the guild.
    QStringList commands {action.command, QStringLiteral("friend list")};
    if (action.id == QLatin1String("guild-invite"))
        commands << QStringLiteral("guild");
    return commands;
}

bool announcesRequest(const FriendAction& action)
{
    return action.id == QLatin1String("add");
}

} // namespace friendinfo

/*
 * Pure functions that turn friend data into decisions and command strings. resolve picks a
 * FriendAddState for a name, actions lists the friend actions for a known state or an add state,
 * and the remaining functions build race keys and the block, unblock and report command lines.
 * Commands are a fixed verb followed by the name as given.
 */
#include "ui/social/FriendRules.h"

#include "ui/kit/PanelText.h"
#include "world/SceneOccupants.h"

#include <QCoreApplication>

namespace friendrules {

namespace {

// Free functions have no QObject::tr, so texts are translated under the "FriendRules" context.
QString tr(const char* text)
{
    return QCoreApplication::translate("FriendRules", text);
}

} // namespace

FriendAddState resolve(const QString& name, const QList<Friend>& friends, const std::optional<QStringList>& blocked)
{
    // Blocking is checked before the friends list, so a blocked name resolves to hidden even if it
    // has an incoming request; a blocked list of "Bob" hides "bob".
    if (blocked && blocked->contains(name, Qt::CaseInsensitive))
        return FriendAddState::hidden;
    // The first case-insensitive match is used, and an unrecognised state falls through to
    // addFriend.
    const auto entry = std::find_if(friends.cbegin(), friends.cend(), [&name](const Friend& friendEntry) {
        return friendEntry.name.compare(name, Qt::CaseInsensitive) == 0;
    });
    if (entry == friends.cend())
        return FriendAddState::addFriend;
    if (entry->state == QLatin1String("accepted"))
        return FriendAddState::hidden;
    if (entry->state == QLatin1String("outgoing"))
        return FriendAddState::requestPending;
    if (entry->state == QLatin1String("incoming"))
        return FriendAddState::acceptRequest;
    return FriendAddState::addFriend;
}

QList<FriendAction> actions(const QString& name, const std::optional<QString>& state, FriendAddState addState)
{
    // A missing state becomes empty, which matches no known state and leaves the choice to
    // addState.
    const QString known = state.value_or(QString());
    if (known == QLatin1String("accepted")) {
        // Of all the actions built here, only remove carries a confirmation title.
        const QString title = tr("Remove %1 from your friends?").arg(paneltext::capitalized(name));
        return {{QStringLiteral("remove"), QStringLiteral("Remove Friend"), QStringLiteral("person.badge.minus"),
                 QStringLiteral("friend remove ") + name, true, title}};
    }
    if (known == QLatin1String("incoming")) {
        return {{QStringLiteral("accept"), QStringLiteral("Accept Request"), QStringLiteral("checkmark.circle"),
                 QStringLiteral("friend accept ") + name, false, std::nullopt},
                {QStringLiteral("decline"), QStringLiteral("Decline Request"), QStringLiteral("xmark.circle"),
                 QStringLiteral("friend decline ") + name, true, std::nullopt}};
    }
    if (known == QLatin1String("outgoing")) {
        return {{QStringLiteral("cancel"), QStringLiteral("Cancel Request"), QStringLiteral("xmark.circle"),
                 QStringLiteral("friend remove ") + name, true, std::nullopt}};
    }
    // addState matters only when there is no known state; hidden, requestPending and acceptRequest
    // all give an empty list.
    if (addState == FriendAddState::addFriend) {
        return {{QStringLiteral("add"), QStringLiteral("Add Friend"), QStringLiteral("person.badge.plus"),
                 QStringLiteral("friend ") + name, false, std::nullopt}};
    }
    return {};
}

QString raceKey(std::optional<qint64> raceIndex)
{
    // A missing race index is treated as index 0.
    return raceName(raceIndex.value_or(0));
}

QString avatarSpriteKey(std::optional<qint64> raceIndex)
{
    // Sprite keys replace hyphens with underscores, so "a-b" becomes "a_b".
    return raceKey(raceIndex).replace(QLatin1Char('-'), QLatin1Char('_'));
}

QString blockCommand(const QString& name)
{
    return QStringLiteral("block ") + name;
}

QString unblockCommand(const QString& name)
{
    return QStringLiteral("unblock ") + name;
}

QString reportCommand(const QString& name, const QString& reason)
{
    // The reason is passed through cleanedReason and joined to the name with a single space.
    return QStringLiteral("flag ") + name + QLatin1Char(' ') + paneltext::cleanedReason(reason);
}

} // namespace friendrules

#include "ui/social/FriendAddState.h"

FriendAddState resolveFriendAddState(const QString& name, const QList<Friend>& friends,
                                     const std::optional<QStringList>& blocked)
{
    if (blocked && blocked->contains(name, Qt::CaseInsensitive))
        return FriendAddState::hidden;
    for (const Friend& entry : friends) {
        if (entry.name.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        if (entry.state == QLatin1StringView("accepted"))
            return FriendAddState::hidden;
        if (entry.state == QLatin1StringView("outgoing"))
            return FriendAddState::requestPending;
        if (entry.state == QLatin1StringView("incoming"))
            return FriendAddState::acceptRequest;
        return FriendAddState::addFriend;
    }
    return FriendAddState::addFriend;
}

/*
 * A thin wrapper that returns whatever friendrules::resolve gives for the same arguments.
 */
#include "ui/social/FriendAddState.h"

#include "ui/social/FriendRules.h"

FriendAddState resolveFriendAddState(const QString& name, const QList<Friend>& friends,
                                     const std::optional<QStringList>& blocked)
{
    return friendrules::resolve(name, friends, blocked);
}

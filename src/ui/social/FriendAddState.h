#pragma once

#include "connection/SocialRecords.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// What a befriend control offers for one player name, from the friends list and the
// block list as they stand now.
enum class FriendAddState { hidden, addFriend, requestPending, acceptRequest };

// A blocked name (any case) hides the offer; otherwise the first friend record with the
// name (any case) decides: accepted hides it, outgoing is pending, incoming can be
// accepted, anything else (or no record) can be asked for.
FriendAddState resolveFriendAddState(const QString& name, const QList<Friend>& friends,
                                     const std::optional<QStringList>& blocked);

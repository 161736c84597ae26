#pragma once

#include "world/SocialEvents.h"

#include <QString>

// One row of the conversation list: a peer's thread summed up by its last message.
struct TellConversation {
    QString peerKey;
    QString displayName;
    TellMessage lastMessage;
    qint64 unreadCount = 0;
    friend bool operator==(const TellConversation&, const TellConversation&) = default;
};

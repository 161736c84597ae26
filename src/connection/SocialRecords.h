#pragma once

#include "core/JsonInput.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

// One player present in a room; the id field is the identity.
struct PresencePlayer {
    QString id;
    QString name;
    std::optional<qint64> race;

    static std::optional<PresencePlayer> fromJson(const JsonInput& value);
    QJsonObject toJson() const;
    friend bool operator==(const PresencePlayer&, const PresencePlayer&) = default;
};

// Payload of "$presence": the players in one room.
struct CharacterPresence {
    QString room;
    QList<PresencePlayer> players;

    static std::optional<CharacterPresence> fromJson(const JsonInput& value);
    QJsonObject toJson() const;
    friend bool operator==(const CharacterPresence&, const CharacterPresence&) = default;
};

// One entry of the friend list, requests in both directions included.
struct Friend {
    QString name;
    std::optional<qint64> race;
    std::optional<qint64> level;
    bool online = false;
    // "accepted", "incoming" or "outgoing", matched exactly.
    QString state;

    // Identity: the other player's name.
    const QString& id() const { return name; }

    static std::optional<Friend> fromJson(const JsonInput& value);
    QJsonObject toJson() const;
    friend bool operator==(const Friend&, const Friend&) = default;
};

// Payload of "$friends": the whole friend list.
struct FriendRoster {
    QList<Friend> friends;

    static std::optional<FriendRoster> fromJson(const JsonInput& value);
    QJsonObject toJson() const;
    friend bool operator==(const FriendRoster&, const FriendRoster&) = default;
};

// Payload of "$friend": one friend coming online or going offline. The id field is
// the identity.
struct FriendOnline {
    QString id;
    QString name;
    bool online = false;

    static std::optional<FriendOnline> fromJson(const JsonInput& value);
    QJsonObject toJson() const;
    friend bool operator==(const FriendOnline&, const FriendOnline&) = default;
};

// A friend-online notice made by the world model; the sequence number keeps two notices
// about the same friend apart.
struct FriendOnlineEvent {
    FriendOnline push;
    qint64 sequenceId = 0;

    qint64 id() const { return sequenceId; }

    friend bool operator==(const FriendOnlineEvent&, const FriendOnlineEvent&) = default;
};

// Payload of "$blocks": the names of the players the player has blocked.
struct BlockList {
    QList<QString> blocks;

    static std::optional<BlockList> fromJson(const JsonInput& value);
    QJsonObject toJson() const;
    friend bool operator==(const BlockList&, const BlockList&) = default;
};

// One mail message; ts is seconds since 1970, fractions allowed.
struct MailMessage {
    QString from;
    double ts = 0;
    QString body;

    static std::optional<MailMessage> fromJson(const JsonInput& value);
    QJsonObject toJson() const;
    friend bool operator==(const MailMessage&, const MailMessage&) = default;
};

// Payload of "$mail". count is the server's own figure, never checked against the list.
struct MailBox {
    qint64 count = 0;
    QList<MailMessage> mail;

    static std::optional<MailBox> fromJson(const JsonInput& value);
    QJsonObject toJson() const;
    friend bool operator==(const MailBox&, const MailBox&) = default;
};

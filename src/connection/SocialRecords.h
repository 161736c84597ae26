#pragma once

#include <QJsonObject>
#include <QJsonValue>

#include <optional>

// Placeholder records: replaced by the real ones with their fields and decoders.

struct CharacterPresence {
    static std::optional<CharacterPresence> fromJson(const QJsonValue&) { return std::nullopt; }
    QJsonObject toJson() const { return {}; }
    friend bool operator==(const CharacterPresence&, const CharacterPresence&) = default;
};

struct FriendRoster {
    static std::optional<FriendRoster> fromJson(const QJsonValue&) { return std::nullopt; }
    QJsonObject toJson() const { return {}; }
    friend bool operator==(const FriendRoster&, const FriendRoster&) = default;
};

struct FriendOnline {
    static std::optional<FriendOnline> fromJson(const QJsonValue&) { return std::nullopt; }
    QJsonObject toJson() const { return {}; }
    friend bool operator==(const FriendOnline&, const FriendOnline&) = default;
};

struct BlockList {
    static std::optional<BlockList> fromJson(const QJsonValue&) { return std::nullopt; }
    QJsonObject toJson() const { return {}; }
    friend bool operator==(const BlockList&, const BlockList&) = default;
};

struct MailBox {
    static std::optional<MailBox> fromJson(const QJsonValue&) { return std::nullopt; }
    QJsonObject toJson() const { return {}; }
    friend bool operator==(const MailBox&, const MailBox&) = default;
};

#pragma once

#include "connection/RoomActions.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The records exchanged with the generated-content service, besides RoomContext. Absent
// optionals are left out of the JSON, never written as null.

// The body of an ambient-lines request: one character muttering in one room.
struct AmbientRequest {
    QString npcKeyword;
    QString npcName;
    std::optional<QString> npcDescription;
    QStringList npcRoles;
    std::optional<QString> roomTitle;
    std::optional<QString> roomDescription;
    qint64 count = 12;

    QJsonObject toJson() const;
    static std::optional<AmbientRequest> fromJson(const QJsonValue& value);
    friend bool operator==(const AmbientRequest&, const AmbientRequest&) = default;
};

// One earlier turn of a conversation; role is "player" or "npc".
struct ChatTurn {
    QString role;
    QString text;

    QJsonObject toJson() const;
    static std::optional<ChatTurn> fromJson(const QJsonValue& value);
    friend bool operator==(const ChatTurn&, const ChatTurn&) = default;
};

// Something in the room the character may point the player to.
struct ActionableTarget {
    QString kind;
    QString target;
    QString label;

    QJsonObject toJson() const;
    static std::optional<ActionableTarget> fromJson(const QJsonValue& value);
    friend bool operator==(const ActionableTarget&, const ActionableTarget&) = default;
};

// An action hint attached to a character's reply ("go", "look", "quest" or another kind).
struct NPCHint {
    QString kind;
    QString target;
    QString label;

    QJsonObject toJson() const;
    static std::optional<NPCHint> fromJson(const QJsonValue& value);
    friend bool operator==(const NPCHint&, const NPCHint&) = default;
};

// The body of a conversation request.
struct NPCTalkRequest {
    QString npcKeyword;
    QString npcName;
    std::optional<QString> npcDescription;
    QStringList npcRoles;
    QString playerMessage;
    std::optional<QString> roomTitle;
    std::optional<QString> roomDescription;
    QList<ChatTurn> history;
    std::optional<QString> playerContext;
    QStringList roomEntities;
    QList<ActionableTarget> actionableTargets;
    std::optional<QuestOffer> npcQuest;

    QJsonObject toJson() const;
    static std::optional<NPCTalkRequest> fromJson(const QJsonValue& value);
    friend bool operator==(const NPCTalkRequest&, const NPCTalkRequest&) = default;
};

// One reply of a character; an empty reply stands for "no answer".
struct NPCTalkResult {
    QString reply;
    std::optional<NPCHint> hint;

    friend bool operator==(const NPCTalkResult&, const NPCTalkResult&) = default;
};

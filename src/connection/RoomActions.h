#pragma once

#include "core/JsonInput.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

// One ware a merchant sells, or one of the player's goods the merchant buys.
struct ShopItem {
    QString keyword;
    QString name;
    // Display text; never read as a number.
    QString price;
    // 0 when the player cannot afford it; anything else sets no restriction.
    std::optional<qint64> affordable;

    static std::optional<ShopItem> fromJson(const JsonInput& value);
    QJsonObject toJson() const;
    friend bool operator==(const ShopItem&, const ShopItem&) = default;
};

// Whom a quest's delivery goes to.
struct DeliverTarget {
    QString keyword;
    QString name;

    static std::optional<DeliverTarget> fromJson(const JsonInput& value);
    QJsonObject toJson() const;
    friend bool operator==(const DeliverTarget&, const DeliverTarget&) = default;
};

// A quest a character offers. Also sent as is to the generated-content service.
struct QuestOffer {
    bool available = false;
    // Sent to the server unchanged when the player takes the offer up.
    QString verb;
    QString name;
    std::optional<DeliverTarget> deliver;

    static std::optional<QuestOffer> fromJson(const JsonInput& value);
    QJsonObject toJson() const;
    friend bool operator==(const QuestOffer&, const QuestOffer&) = default;
};

// One non-player character in the room.
struct RoomNPC {
    QString keyword;
    // Mark-up tags are removed while decoding.
    QString title;
    // "shopkeeper", "trainer", "banker", "protected" or any other word.
    std::optional<QList<QString>> roles;
    // Read from and written to "hp_pct".
    std::optional<qint64> hpPct;
    std::optional<bool> talks;
    std::optional<QuestOffer> quest;
    std::optional<QList<ShopItem>> wares;
    std::optional<QList<ShopItem>> sellables;
    // 1 when the shop is closed.
    std::optional<qint64> closed;
    // "wares_more": 1 when there are more wares than listed.
    std::optional<qint64> waresMore;
    // "sellables_more": 1 when the player has more to sell than listed.
    std::optional<qint64> sellablesMore;

    static std::optional<RoomNPC> fromJson(const JsonInput& value);
    QJsonObject toJson() const;
    friend bool operator==(const RoomNPC&, const RoomNPC&) = default;
};

// One object lying in the room.
struct RoomObject {
    QString keyword;
    QString type;
    // Capability words; "take" means it can be picked up.
    QList<QString> flags;
    // Kept exactly as sent, mark-up included.
    std::optional<QString> title;
    // For a container: exactly "enter" for one the player steps into.
    std::optional<QString> cmode;

    static std::optional<RoomObject> fromJson(const JsonInput& value);
    QJsonObject toJson() const;
    friend bool operator==(const RoomObject&, const RoomObject&) = default;
};

// The door on one exit; dir is a direction word in any form and letter case.
struct RoomDoor {
    QString dir;
    // "closed" and "locked" matter to the client.
    QString state;
    // The door's keyword for open and unlock commands.
    QString name;

    static std::optional<RoomDoor> fromJson(const JsonInput& value);
    QJsonObject toJson() const;
    friend bool operator==(const RoomDoor&, const RoomDoor&) = default;
};

// The player's own character as the room frame reports it (numeric game codes).
struct PlayerInfo {
    qint64 profession = 0;
    qint64 level = 0;
    qint64 race = 0;

    static std::optional<PlayerInfo> fromJson(const JsonInput& value);
    QJsonObject toJson() const;
    friend bool operator==(const PlayerInfo&, const PlayerInfo&) = default;
};

// An extra action the room offers.
struct RoomAffordance {
    // Chooses the icon.
    QString verb;
    // The complete game command to send.
    QString command;
    QString label;
    // Keyword of the room object concerned, matched without regard to letter case.
    std::optional<QString> object;

    static std::optional<RoomAffordance> fromJson(const JsonInput& value);
    QJsonObject toJson() const;
    friend bool operator==(const RoomAffordance&, const RoomAffordance&) = default;
};

// Payload of "$roomactions": what can be done in the current room.
struct RoomActions {
    QList<RoomNPC> npcs;
    QList<RoomObject> objects;
    QList<RoomDoor> doors;
    std::optional<PlayerInfo> player;
    // An empty list differs from none.
    std::optional<QList<RoomAffordance>> affordances;

    static std::optional<RoomActions> fromJson(const JsonInput& value);
    QJsonObject toJson() const;
    friend bool operator==(const RoomActions&, const RoomActions&) = default;
};

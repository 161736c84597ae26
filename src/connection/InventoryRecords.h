#pragma once

#include "core/JsonInput.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

// One carried item, or one stack of like items, as the inventory frame lists it.
struct InventoryItem {
    QString title;
    QString type;
    qint64 count = 0;
    std::optional<QString> keyword;
    // "material" marks a crafting supply.
    std::optional<QString> objecttype;
    QList<QString> flags;

    // Row identity: keyword (or title when there is none), type and count joined by ":".
    QString id() const;

    static std::optional<InventoryItem> fromJson(const JsonInput& value);
    QJsonObject toJson() const;
    friend bool operator==(const InventoryItem&, const InventoryItem&) = default;
};

// Payload of "$inventory": everything the character carries, in the server's order.
struct CharacterInventory {
    QList<InventoryItem> items;

    QList<InventoryItem> materialItems() const;
    QList<InventoryItem> nonMaterialItems() const;
    // Objects that can go into the container named by containerKeyword; the container
    // itself is never offered.
    QList<InventoryItem> stowableItems(const QString& containerKeyword) const;

    static std::optional<CharacterInventory> fromJson(const JsonInput& value);
    QJsonObject toJson() const;
    friend bool operator==(const CharacterInventory&, const CharacterInventory&) = default;
};

// One worn or held item with its wear position.
struct EquipmentSlot {
    QString slot;
    QString title;
    std::optional<QString> keyword;
    QList<QString> flags;

    // Row identity: keyword (or the slot name when there is none), ":" and the title.
    QString id() const;

    static std::optional<EquipmentSlot> fromJson(const JsonInput& value);
    QJsonObject toJson() const;
    friend bool operator==(const EquipmentSlot&, const EquipmentSlot&) = default;
};

// Payload of "$equipment". The list is read from the key "slots"; the member cannot
// carry that name because Qt reserves it as a keyword macro.
struct CharacterEquipment {
    QList<EquipmentSlot> equipmentSlots;

    // Keyword of the first slot whose name contains "wield" in any letter case; none
    // when there is no such slot or that slot has no keyword.
    std::optional<QString> wieldedItem() const;

    static std::optional<CharacterEquipment> fromJson(const JsonInput& value);
    QJsonObject toJson() const;
    friend bool operator==(const CharacterEquipment&, const CharacterEquipment&) = default;
};

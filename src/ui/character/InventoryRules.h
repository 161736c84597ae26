#pragma once

#include "connection/InventoryRecords.h"
#include "ui/character/ItemActions.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// What the inventory section shows and sends, without widgets: the state of its body,
// how items are grouped, each row's symbol, badge and flags, each item's menu, and the
// lines an action sends (Wield takes off the weapon in hand first).
class InventoryRules final {
public:
    InventoryRules() = delete;

    enum class Body {
        loading, // no inventory frame yet
        empty,   // nothing carried and no purse to show
        list,    // the purse row and/or the items
    };

    // A run of rows under one header (no header: an empty title).
    struct Group {
        QString title;
        QList<InventoryItem> items;
        friend bool operator==(const Group&, const Group&) = default;
    };

    static Body body(const std::optional<CharacterInventory>& inventory, const std::optional<QString>& purse);
    // Without crafting materials one untitled group (none when nothing is carried);
    // otherwise "Items" (when any) and "Crafting Supplies", each in frame order.
    static QList<Group> groups(const CharacterInventory& inventory);

    // The row's symbol for an object type (exact match; absent or unknown: a cube).
    static QString iconName(const std::optional<QString>& objecttype);
    // "x3" for a count of 2 or more; empty below 2.
    static QString countBadge(qint64 count);
    // What a screen reader says for a row: title, then badge and flags when present.
    static QString rowDescription(const InventoryItem& item);

    // The object type's own actions, between the menu's two dividers.
    static QList<ItemAction> typeActions(const std::optional<QString>& objecttype);
    // The whole menu of a carried object ("obj"): Examine, divider, the type's actions,
    // divider, Drop. Any other item has an empty menu.
    static QList<ItemMenuEntry> menu(const InventoryItem& item);

    // The lines an action on the item sends, in order.
    static QStringList commands(ItemAction action, const InventoryItem& item,
                                const std::optional<CharacterEquipment>& equipment);
    // Wield: "remove W" first when another weapon W is wielded (compared ignoring case,
    // W sent exactly as the frame gives it), then "wield T".
    static QStringList wieldCommands(const QString& target, const std::optional<CharacterEquipment>& equipment);
};

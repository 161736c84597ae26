#pragma once

#include "connection/InventoryRecords.h"
#include "ui/character/ItemActions.h"

#include <QList>
#include <QString>

#include <optional>

// What the equipment section shows and sends, without widgets: the state of its body,
// each row's spoken text, and each worn item's menu and lines.
class EquipmentRules final {
public:
    EquipmentRules() = delete;

    // The slot names' column: every title starts at the same place.
    static constexpr int kSlotColumnPx = 132;

    enum class Body {
        loading, // no equipment frame yet
        empty,   // nothing worn
        list,
    };

    static Body body(const std::optional<CharacterEquipment>& equipment);
    // "wielded: a long sword, (magic)".
    static QString rowDescription(const EquipmentSlot& slot);
    // Examine, a divider, Remove.
    static QList<ItemMenuEntry> menu();
    // The line an action on the worn item sends.
    static QString command(ItemAction action, const EquipmentSlot& slot);
};

/*
 * Widget-free helpers for the equipment section: which page to show, a row's spoken text, the
 * worn-item menu and the line each action sends.
 */
#include "ui/character/EquipmentRules.h"

#include "ui/kit/PanelText.h"

#include <QStringList>

EquipmentRules::Body EquipmentRules::body(const std::optional<CharacterEquipment>& equipment)
{
    if (!equipment)
        return Body::loading;
    // A frame with no slots is "empty", which is kept apart from having no frame at all
    // ("loading").
    return equipment->equipmentSlots.isEmpty() ? Body::empty : Body::list;
}

QString EquipmentRules::rowDescription(const EquipmentSlot& slot)
{
    // With no slot name only the title is spoken, for example "a ring" rather than ": a ring".
    QString spoken = slot.slot.isEmpty() ? slot.title : slot.slot + QStringLiteral(": ") + slot.title;
    if (!slot.flags.isEmpty())
        spoken += QStringLiteral(", ") + paneltext::parenthesizedFlags(slot.flags);
    return spoken;
}

QList<ItemMenuEntry> EquipmentRules::menu()
{
    // std::nullopt is the divider between Examine and Remove.
    return {ItemAction::examine, std::nullopt, ItemAction::remove};
}

QString EquipmentRules::command(ItemAction action, const EquipmentSlot& slot)
{
    return ItemActions::command(action, ItemActions::targetWord(slot.keyword, slot.title));
}

/*
 * Widget-free rules for the inventory section: which page to show, how items split into groups,
 * each item's icon, count badge and spoken text, which actions its menu offers and which lines an
 * action sends. Item types are matched by exact, case-sensitive comparison against fixed names,
 * and any other type falls through to a default. Wielding can send two lines, so that a different
 * weapon already wielded is removed first.
 */
#include "ui/character/InventoryRules.h"

#include "core/Text.h"
#include "ui/kit/PanelText.h"

#include <QCoreApplication>

namespace {

// Only items whose type equals this get a menu at all; every other item's menu is empty.
const QString kCarriedObject = QStringLiteral("obj");

QString tr(const char* text)
{
    return QCoreApplication::translate("InventoryRules", text);
}

// A missing value matches nothing, and the comparison is exact, so "Weapon" does not match
// "weapon".
bool isOneOf(const std::optional<QString>& value, std::initializer_list<QLatin1StringView> choices)
{
    if (!value)
        return false;
    for (const QLatin1StringView choice : choices) {
        if (*value == choice)
            return true;
    }
    return false;
}

} // namespace

InventoryRules::Body InventoryRules::body(const std::optional<CharacterInventory>& inventory,
                                          const std::optional<QString>& purse)
{
    if (!inventory)
        return Body::loading;
    // A purse alone keeps the list page even when there are no items; only no items and no purse
    // together give the empty page.
    if (inventory->items.isEmpty() && !purse)
        return Body::empty;
    return Body::list;
}

QList<InventoryRules::Group> InventoryRules::groups(const CharacterInventory& inventory)
{
    if (inventory.items.isEmpty())
        return {};
    const QList<InventoryItem> materials = inventory.materialItems();
    // Without materials, one untitled group keeps the inventory's own order.
    if (materials.isEmpty())
        return {Group {QString(), inventory.items}};
    QList<Group> out;
    const QList<InventoryItem> others = inventory.nonMaterialItems();
    // With materials, the other items come first under "Items" (left out when there are none) and
    // materials come last under "Crafting Supplies".
    if (!others.isEmpty())
        out.append(Group {tr("Items"), others});
    out.append(Group {tr("Crafting Supplies"), materials});
    return out;
}

QString InventoryRules::iconName(const std::optional<QString>& type)
{
    using L = QLatin1StringView;
    // Types are checked in order and the first match wins; a missing or unrecognised type gets the
    // generic cube.
    if (isOneOf(type, {L("weapon")}))
        return QStringLiteral("bolt.fill");
    if (isOneOf(type, {L("armor"), L("shield"), L("worn")}))
        return QStringLiteral("shield.lefthalf.filled");
    if (isOneOf(type, {L("food")}))
        return QStringLiteral("fork.knife");
    if (isOneOf(type, {L("drink")}))
        return QStringLiteral("waterbottle.fill");
    if (isOneOf(type, {L("potion")}))
        return QStringLiteral("flask");
    if (isOneOf(type, {L("container")}))
        return QStringLiteral("shippingbox.fill");
    if (isOneOf(type, {L("note"), L("scroll"), L("spell-book")}))
        return QStringLiteral("doc.text.fill");
    if (isOneOf(type, {L("light")}))
        return QStringLiteral("flame.fill");
    if (isOneOf(type, {L("key")}))
        return QStringLiteral("key.fill");
    if (isOneOf(type, {L("corpse")}))
        return QStringLiteral("xmark.bin.fill");
    if (isOneOf(type, {L("material")}))
        return QStringLiteral("diamond.fill");
    return QStringLiteral("cube.fill");
}

QString InventoryRules::countBadge(qint64 count)
{
    // A count of 1, 0 or a negative number gets no badge; for example, 3 gives "x3".
    return count >= 2 ? QStringLiteral("x") + paneltext::plainNumber(count) : QString();
}

QString InventoryRules::rowDescription(const InventoryItem& item)
{
    QStringList parts {item.title};
    // The title comes first, then the badge and the flags, each only when present, all joined by
    // commas.
    if (const QString badge = countBadge(item.count); !badge.isEmpty())
        parts << badge;
    if (!item.flags.isEmpty())
        parts << paneltext::parenthesizedFlags(item.flags);
    return parts.join(QStringLiteral(", "));
}

QList<ItemAction> InventoryRules::typeActions(const std::optional<QString>& type)
{
    using L = QLatin1StringView;
    // An item with no type can still be held. Keys and materials get no type-specific actions, and
    // unknown types default to hold.
    if (!type)
        return {ItemAction::hold};
    if (isOneOf(type, {L("weapon")}))
        return {ItemAction::wield, ItemAction::hold};
    if (isOneOf(type, {L("armor"), L("shield"), L("worn")}))
        return {ItemAction::wear};
    if (isOneOf(type, {L("food")}))
        return {ItemAction::eat};
    if (isOneOf(type, {L("drink")}))
        return {ItemAction::drink};
    if (isOneOf(type, {L("potion")}))
        return {ItemAction::quaff};
    if (isOneOf(type, {L("container")}))
        return {ItemAction::lookIn, ItemAction::open};
    if (isOneOf(type, {L("note")}))
        return {ItemAction::read};
    if (isOneOf(type, {L("scroll")}))
        return {ItemAction::recite};
    if (isOneOf(type, {L("spell-book")}))
        return {ItemAction::hold};
    if (isOneOf(type, {L("light")}))
        return {ItemAction::light, ItemAction::hold};
    if (isOneOf(type, {L("key"), L("material")}))
        return {};
    return {ItemAction::hold};
}

QList<ItemMenuEntry> InventoryRules::menu(const InventoryItem& item)
{
    // Anything that is not a carried object gets an empty menu, so it offers no actions.
    if (item.type != kCarriedObject)
        return {};
    // The order is Examine, a divider, the type's actions, another divider, then Drop. For a key
    // the middle is empty, so the two dividers end up next to each other.
    QList<ItemMenuEntry> entries {ItemAction::examine, std::nullopt};
    for (const ItemAction action : typeActions(item.objecttype))
        entries.append(action);
    entries.append(std::nullopt);
    entries.append(ItemAction::drop);
    return entries;
}

QStringList InventoryRules::commands(ItemAction action, const InventoryItem& item,
                                     const std::optional<CharacterEquipment>& equipment)
{
    const QString target = ItemActions::targetWord(item.keyword, item.title);
    // Only wield can produce more than one line; every other action sends exactly one.
    if (action == ItemAction::wield)
        return wieldCommands(target, equipment);
    return {ItemActions::command(action, target)};
}

QStringList InventoryRules::wieldCommands(const QString& target, const std::optional<CharacterEquipment>& equipment)
{
    QStringList lines;
    if (equipment) {
        const std::optional<QString> wielded = equipment->wieldedItem();
        // Names are compared case-insensitively. If the same item is already wielded, no remove is
        // sent; a different wielded item is removed by its own name, with that line placed before
        // the wield line.
        if (wielded && text::lowercased(*wielded) != text::lowercased(target))
            lines << ItemActions::command(ItemAction::remove, *wielded);
    }
    // Without an equipment frame, the wield line is sent alone.
    lines << ItemActions::command(ItemAction::wield, target);
    return lines;
}

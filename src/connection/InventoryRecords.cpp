/*
 * Reads and writes the inventory and equipment records carried in server frames, and offers
 * filtered views of an inventory. Each fromJson fills its record field by field through one
 * JsonReader and yields nothing when the reader reports a failure. Nested lists ("items", "slots")
 * are read element by element with that element type's own fromJson. toJson writes the same keys
 * back through JsonWriter, with optional fields passed to setOptional. The id() methods build a
 * text key from a record's fields.
 */
#include "connection/InventoryRecords.h"

#include "core/JsonReader.h"
#include "core/Text.h"

namespace {
// objecttype is compared with this exact, case-sensitive text.
const QString kMaterial = QStringLiteral("material");
} // namespace

QString InventoryItem::id() const
{
    // Example: keyword "sword", type "obj" and count 2 give "sword:obj:2". Without a keyword, the
    // title takes its place.
    return keyword.value_or(title) + u':' + type + u':' + QString::number(count);
}

std::optional<InventoryItem> InventoryItem::fromJson(const JsonInput& value)
{
    JsonReader r(value);
    InventoryItem item;
    item.title = r.string(QStringLiteral("title"));
    item.type = r.string(QStringLiteral("type"));
    item.count = r.integer(QStringLiteral("count"));
    item.keyword = r.optString(QStringLiteral("keyword"));
    item.objecttype = r.optString(QStringLiteral("objecttype"));
    item.flags = r.stringList(QStringLiteral("flags"));
    return r.ok() ? std::optional(item) : std::nullopt;
}

QJsonObject InventoryItem::toJson() const
{
    return JsonWriter()
        .set(QStringLiteral("title"), title)
        .set(QStringLiteral("type"), type)
        .set(QStringLiteral("count"), count)
        .setOptional(QStringLiteral("keyword"), keyword)
        .setOptional(QStringLiteral("objecttype"), objecttype)
        .setList(QStringLiteral("flags"), flags)
        .object();
}

QList<InventoryItem> CharacterInventory::materialItems() const
{
    QList<InventoryItem> out;
    for (const InventoryItem& item : items) {
        // An item with no objecttype is not material, so materialItems and nonMaterialItems
        // together hold every item exactly once.
        if (item.objecttype == kMaterial)
            out.append(item);
    }
    return out;
}

QList<InventoryItem> CharacterInventory::nonMaterialItems() const
{
    QList<InventoryItem> out;
    for (const InventoryItem& item : items) {
        if (item.objecttype != kMaterial)
            out.append(item);
    }
    return out;
}

QList<InventoryItem> CharacterInventory::stowableItems(const QString& containerKeyword) const
{
    // The container keyword is matched without regard to case.
    const QString container = text::lowercased(containerKeyword);
    QList<InventoryItem> out;
    for (const InventoryItem& item : items) {
        // Only items of type "obj" can be stowed.
        if (item.type != QLatin1String("obj"))
            continue;
        // Example: container "Bag" excludes an item with keyword "bag". Items with no keyword are
        // always included.
        if (!item.keyword || text::lowercased(*item.keyword) != container)
            out.append(item);
    }
    return out;
}

std::optional<CharacterInventory> CharacterInventory::fromJson(const JsonInput& value)
{
    JsonReader r(value);
    CharacterInventory inventory;
    inventory.items = r.list<InventoryItem>(QStringLiteral("items"));
    return r.ok() ? std::optional(inventory) : std::nullopt;
}

QJsonObject CharacterInventory::toJson() const
{
    return JsonWriter().setList(QStringLiteral("items"), items).object();
}

QString EquipmentSlot::id() const
{
    // Example: keyword "ring", title "a gold ring" gives "ring:a gold ring". Without a keyword,
    // the slot name is used instead.
    return keyword.value_or(slot) + u':' + title;
}

std::optional<EquipmentSlot> EquipmentSlot::fromJson(const JsonInput& value)
{
    JsonReader r(value);
    EquipmentSlot entry;
    entry.slot = r.string(QStringLiteral("slot"));
    entry.title = r.string(QStringLiteral("title"));
    entry.keyword = r.optString(QStringLiteral("keyword"));
    entry.flags = r.stringList(QStringLiteral("flags"));
    return r.ok() ? std::optional(entry) : std::nullopt;
}

QJsonObject EquipmentSlot::toJson() const
{
    return JsonWriter()
        .set(QStringLiteral("slot"), slot)
        .set(QStringLiteral("title"), title)
        .setOptional(QStringLiteral("keyword"), keyword)
        .setList(QStringLiteral("flags"), flags)
        .object();
}

std::optional<QString> CharacterEquipment::wieldedItem() const
{
    // The slot name is lowercased and searched for "wield", so names such as "Wielded" also match.
    for (const EquipmentSlot& entry : equipmentSlots) {
        // The first wield slot decides, even when it names no keyword.
        if (text::lowercased(entry.slot).contains(QLatin1String("wield")))
            return entry.keyword;
    }
    return std::nullopt;
}

std::optional<CharacterEquipment> CharacterEquipment::fromJson(const JsonInput& value)
{
    JsonReader r(value);
    CharacterEquipment equipment;
    // The JSON key is "slots", not the field's name.
    equipment.equipmentSlots = r.list<EquipmentSlot>(QStringLiteral("slots"));
    return r.ok() ? std::optional(equipment) : std::nullopt;
}

QJsonObject CharacterEquipment::toJson() const
{
    return JsonWriter().setList(QStringLiteral("slots"), equipmentSlots).object();
}

/*
 * Stateless helpers used by the give sheet and its rows. They filter the inventory to objects,
 * build the give command and the count text, and name rows for lookup.
 */
#include "ui/social/GiveRules.h"

namespace giverules {

QList<InventoryItem> giveableItems(const std::optional<CharacterInventory>& inventory)
{
    QList<InventoryItem> items;
    if (!inventory)
        return items;
    for (const InventoryItem& item : inventory->items) {
        // The match is exact and case-sensitive, so only the type string "obj" passes.
        if (item.type == QLatin1StringView("obj"))
            items.append(item);
    }
    return items;
}

QString firstWord(const QString& text)
{
    const QStringList pieces = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // For example, "  silver  ring" gives "silver", while "   " leaves no pieces and comes back
    // unchanged.
    return pieces.isEmpty() ? text : pieces.first();
}

QString giveCommand(const InventoryItem& item, const QString& targetToken)
{
    // A present keyword wins even when it is empty. firstWord("") returns "", so the command then
    // has no item word.
    const QString word = firstWord(item.keyword ? *item.keyword : item.title);
    return QStringLiteral("give ") + word + QLatin1Char(' ') + targetToken;
}

QString countText(qint64 count)
{
    // For example, 3 gives "×3", while 1, 0 or a negative count give an empty string.
    return count >= 2 ? QStringLiteral("×") + QString::number(count) : QString();
}

QString itemIdentifier(const InventoryItem& item)
{
    return QStringLiteral("pc_give_item_") + (item.keyword ? *item.keyword : item.title);
}

} // namespace giverules

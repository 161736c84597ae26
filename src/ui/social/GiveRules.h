#pragma once

#include "connection/InventoryRecords.h"

#include <QList>
#include <QString>

#include <optional>

// What the give sheet offers and sends: carried objects only, addressed by the first
// word of their keyword (or title when there is none).
namespace giverules {

// Items of type "obj" exactly, in the inventory's order.
QList<InventoryItem> giveableItems(const std::optional<CharacterInventory>& inventory);

// The first piece of `text` split at spaces (U+0020 only, empty pieces dropped), or the
// text unchanged when no piece remains.
QString firstWord(const QString& text);

// "give <word> <token>"; a present but empty keyword gives an empty word.
QString giveCommand(const InventoryItem& item, const QString& targetToken);

// "×3" from a count of 2 on; empty otherwise.
QString countText(qint64 count);

// "pc_give_item_" and the keyword when present, else the title.
QString itemIdentifier(const InventoryItem& item);

} // namespace giverules

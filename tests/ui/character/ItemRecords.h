/*
 * Builds InventoryItem and EquipmentSlot records with defaults, so that a test spells out only the
 * fields it checks.
 */
#pragma once

#include "connection/InventoryRecords.h"

#include <QStringList>

#include <optional>

// Short builders for the frame records the character panels draw.
namespace items {

// The parameters run title, keyword, objecttype, count, flags, type. The record's fields run
// title, type, count, keyword, objecttype, flags, so the return line reorders them.
inline InventoryItem carried(const QString& title, std::optional<QString> keyword = std::nullopt,
                             std::optional<QString> objecttype = std::nullopt, qint64 count = 1,
                             const QStringList& flags = {}, const QString& type = QStringLiteral("obj"))
{
    return InventoryItem {title, type, count, std::move(keyword), std::move(objecttype), flags};
}

inline EquipmentSlot worn(const QString& slot, const QString& title, std::optional<QString> keyword = std::nullopt,
                          const QStringList& flags = {})
{
    return EquipmentSlot {slot, title, std::move(keyword), flags};
}

// Two slots: a jerkin worn on the body and a wielded weapon carrying the given keyword, which may
// be none.
inline CharacterEquipment wielding(const std::optional<QString>& keyword)
{
    return CharacterEquipment {{worn(QStringLiteral("worn on body"), QStringLiteral("a leather jerkin"),
                                     QStringLiteral("jerkin")),
                                worn(QStringLiteral("wielded"), QStringLiteral("a weapon"), keyword)}};
}

} // namespace items

/*
 * Static helpers that turn the world's room and character data into the shop's decisions, texts,
 * spoken labels and game commands, used by StorePanelModel and StoreRow. Each function works only
 * on its arguments and keeps no state between calls.
 */
#include "ui/character/StoreRules.h"

#include "core/Text.h"
#include "ui/kit/PanelText.h"
#include "world/CoinAbbreviation.h"

namespace {

constexpr qint64 kClosed = 1;
constexpr qint64 kCutShort = 1;
constexpr qint64 kCannotAfford = 0;

} // namespace

std::optional<RoomNPC> StoreRules::merchant(const std::optional<RoomActions>& room, const QString& npcKeyword)
{
    if (!room)
        return std::nullopt;
    // Keywords match without regard to case, and the first matching NPC in the room wins.
    const QString wanted = text::lowercased(npcKeyword);
    for (const RoomNPC& npc : room->npcs) {
        if (text::lowercased(npc.keyword) == wanted)
            return npc;
    }
    return std::nullopt;
}

QList<ShopItem> StoreRules::items(const std::optional<RoomNPC>& merchant, StoreMode mode)
{
    if (!merchant)
        return {};
    // Buy mode lists the merchant's wares, sell mode its sellables; a list the merchant lacks
    // reads as empty.
    const std::optional<QList<ShopItem>>& list = mode == StoreMode::buy ? merchant->wares : merchant->sellables;
    return list.value_or(QList<ShopItem>());
}

bool StoreRules::hasMoreItems(const std::optional<RoomNPC>& merchant, StoreMode mode)
{
    if (!merchant)
        return false;
    const std::optional<qint64>& more = mode == StoreMode::buy ? merchant->waresMore : merchant->sellablesMore;
    // Only a value equal to kCutShort counts; a missing value compares unequal, so the truncation
    // note stays hidden.
    return more == kCutShort;
}

bool StoreRules::isClosed(const std::optional<RoomNPC>& merchant)
{
    // A missing merchant reads as open; only a value equal to kClosed closes the shop.
    return merchant && merchant->closed == kClosed;
}

bool StoreRules::isUnaffordable(const ShopItem& item, StoreMode mode)
{
    // Affordability matters only when buying; in sell mode no item is unaffordable.
    return mode == StoreMode::buy && item.affordable == kCannotAfford;
}

std::optional<QString> StoreRules::money(const std::optional<CharacterProgress>& progress)
{
    // An empty money text says nothing; it reads as no money at all.
    if (!progress || !progress->money || progress->money->isEmpty())
        return std::nullopt;
    return progress->money;
}

QString StoreRules::balanceText(const std::optional<QString>& money)
{
    // Without money the balance shows a dash rather than an amount.
    return money ? abbreviateCoins(*money) : QStringLiteral("—");
}

QString StoreRules::statusText(const std::optional<QString>& lastStatus, const std::optional<QString>& money)
{
    // A trade's status wins over the balance, which wins over the default prompt.
    if (lastStatus)
        return *lastStatus;
    if (money)
        return tr("You have %1.").arg(*money);
    return tr("Browse the wares.");
}

QString StoreRules::buyingStatus(const ShopItem& item, qint64 quantity)
{
    return tr("Buying %1× %2…").arg(paneltext::plainNumber(quantity), item.name);
}

QString StoreRules::sellingStatus(const ShopItem& item)
{
    return tr("Selling %1…").arg(item.name);
}

QString StoreRules::doneStatus(const std::optional<QString>& money)
{
    return money ? tr("Done — you have %1.").arg(*money) : tr("Done.");
}

QString StoreRules::title(const std::optional<RoomNPC>& merchant)
{
    return merchant ? merchant->title : tr("Shop");
}

QString StoreRules::subtitle(StoreMode mode)
{
    return mode == StoreMode::buy ? tr("Wares") : tr("Selling");
}

QString StoreRules::emptyText(StoreMode mode)
{
    return mode == StoreMode::buy ? tr("This merchant has nothing for you yet.") : tr("Nothing here they'll buy.");
}

QString StoreRules::emptySymbol(StoreMode mode)
{
    return mode == StoreMode::buy ? QStringLiteral("bag") : QStringLiteral("shippingbox");
}

QString StoreRules::truncationNote(StoreMode mode)
{
    return mode == StoreMode::buy ? tr("Showing the first 30 wares — this merchant stocks more.")
                                  : tr("Showing the first 30 — sell some to reveal the rest.");
}

QString StoreRules::buySpokenLabel(const ShopItem& item, qint64 quantity, bool closed, bool unaffordable)
{
    // Closure is reported ahead of affordability, and only the plain label includes the chosen
    // quantity.
    if (closed)
        return tr("Buy %1, %2, shop closed").arg(item.name, item.price);
    if (unaffordable)
        return tr("Buy %1, %2, can't afford").arg(item.name, item.price);
    return tr("Buy %1 %2, %3").arg(paneltext::plainNumber(quantity), item.name, item.price);
}

QString StoreRules::sellSpokenLabel(const ShopItem& item, bool closed)
{
    const QString label = tr("Sell %1, %2").arg(item.name, item.price);
    return closed ? label + tr(", shop closed") : label;
}

QString StoreRules::buyCommand(const ShopItem& item, qint64 quantity)
{
    // Built as buy, then the quantity, then the keyword; the sell command carries no quantity.
    return QStringLiteral("buy %1 %2").arg(paneltext::plainNumber(quantity), item.keyword);
}

QString StoreRules::sellCommand(const ShopItem& item)
{
    return QStringLiteral("sell ") + item.keyword;
}

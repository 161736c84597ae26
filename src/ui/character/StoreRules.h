#pragma once

#include "connection/RoomActions.h"
#include "connection/ScoreRecords.h"

#include <QCoreApplication>
#include <QString>

#include <optional>

// Which list a shop shows: what the merchant sells, or what it buys from the player.
enum class StoreMode { buy, sell };

// What opens a shop sheet: the merchant, named by its keyword.
struct StoreTarget {
    QString npcKeyword;

    const QString& id() const { return npcKeyword; }
    friend bool operator==(const StoreTarget&, const StoreTarget&) = default;
};

// What a shop shows and sends, worked out from the room's characters and the player's
// money: the merchant, its lists and flags, the texts of the balance and status lines,
// the spoken labels and the trade commands. Pure functions; the server decides prices,
// stock, affordability and whether the shop is open.
class StoreRules final {
    Q_DECLARE_TR_FUNCTIONS(StoreRules)
public:
    StoreRules() = delete;

    // The first character of the room whose keyword matches, letter case ignored.
    static std::optional<RoomNPC> merchant(const std::optional<RoomActions>& room, const QString& npcKeyword);
    static QList<ShopItem> items(const std::optional<RoomNPC>& merchant, StoreMode mode);
    // The server cut the list short.
    static bool hasMoreItems(const std::optional<RoomNPC>& merchant, StoreMode mode);
    static bool isClosed(const std::optional<RoomNPC>& merchant);
    static bool isUnaffordable(const ShopItem& item, StoreMode mode);

    // The player's money as the server wrote it; none without a progress frame or money.
    static std::optional<QString> money(const std::optional<CharacterProgress>& progress);
    // The balance pill: the money abbreviated ("3gp 1sp"), or "—".
    static QString balanceText(const std::optional<QString>& money);
    // The status line at rest or after a trade.
    static QString statusText(const std::optional<QString>& lastStatus, const std::optional<QString>& money);
    static QString buyingStatus(const ShopItem& item, qint64 quantity);
    static QString sellingStatus(const ShopItem& item);
    static QString doneStatus(const std::optional<QString>& money);

    static QString title(const std::optional<RoomNPC>& merchant);
    static QString subtitle(StoreMode mode);
    static QString emptyText(StoreMode mode);
    static QString emptySymbol(StoreMode mode);
    static QString truncationNote(StoreMode mode);

    static QString buySpokenLabel(const ShopItem& item, qint64 quantity, bool closed, bool unaffordable);
    static QString sellSpokenLabel(const ShopItem& item, bool closed);

    // What the game screen sends for a trade: "buy 3 sword", "sell sword".
    static QString buyCommand(const ShopItem& item, qint64 quantity);
    static QString sellCommand(const ShopItem& item);
};

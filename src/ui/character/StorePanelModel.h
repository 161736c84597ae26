#pragma once

#include "core/Clock.h"
#include "ui/character/StoreRules.h"
#include "world/CombatState.h"

#include <QHash>
#include <QObject>
#include <QPointer>

#include <chrono>
#include <functional>
#include <optional>

class WorldState;

// What the shop panel decides, without widgets: the list on show, the quantity chosen
// per item, and the wait after a trade, which the next change of the player's money
// answers as done and the next action failure as refused (taken over from the world
// model), or which lapses after 10 s. The traded row flashes green or red for 0.7 s.
// It asks to be dismissed when its merchant leaves the room. Lives as long as the
// panel: every opening starts in buy mode with no quantities and no status.
class StorePanelModel final : public QObject {
    Q_OBJECT
public:
    using BuyAction = std::function<void(const ShopItem& item, qint64 quantity)>;
    using SellAction = std::function<void(const ShopItem& item)>;

    static constexpr qint64 kDefaultMaxQuantity = 100;
    static constexpr std::chrono::milliseconds kResultTimeout {10000};
    static constexpr std::chrono::milliseconds kRowFlash {700};

    enum class Highlight { none, success, failure };

    StorePanelModel(WorldState* world, const QString& npcKeyword, BuyAction onBuy, SellAction onSell,
                    qint64 maxQuantity = kDefaultMaxQuantity, QObject* parent = nullptr,
                    Scheduler& scheduler = TimerScheduler::instance());

    const QString& npcKeyword() const { return m_npcKeyword; }
    StoreMode mode() const { return m_mode; }
    qint64 maxQuantity() const { return m_maxQuantity; }
    bool isAwaitingResult() const { return m_awaitingResult; }
    const std::optional<QString>& lastStatus() const { return m_lastStatus; }
    bool statusIsFailure() const { return m_statusIsFailure; }
    const std::optional<QString>& flashKeyword() const { return m_flashKeyword; }
    const std::optional<QString>& failFlashKeyword() const { return m_failFlashKeyword; }
    const std::optional<QString>& pendingKeyword() const { return m_pendingKeyword; }
    qint64 awaitToken() const { return m_awaitToken; }

    // Derived afresh from the world model on every call.
    std::optional<RoomNPC> merchant() const;
    QList<ShopItem> items() const;
    bool hasMoreItems() const;
    bool isClosed() const;
    bool isUnaffordable(const ShopItem& item) const;
    qint64 chosenQuantity(const ShopItem& item) const;
    bool canDecrease(const ShopItem& item) const;
    bool canIncrease(const ShopItem& item) const;
    Highlight highlight(const ShopItem& item) const;
    std::optional<QString> money() const;
    QString balanceText() const;
    QString statusText() const;
    // The zone of the room the player stands in, for the sprites.
    std::optional<QString> zone() const;

    void setMode(StoreMode mode);
    // Stores n within 1 and the largest quantity.
    void setQuantity(const ShopItem& item, qint64 n);
    void decreaseQuantity(const ShopItem& item);
    void increaseQuantity(const ShopItem& item);
    void buyItem(const ShopItem& item);
    void sellItem(const ShopItem& item);

Q_SIGNALS:
    // Something the panel shows changed.
    void changed();
    // The merchant left the room: the sheet closes.
    void dismissRequested();

private:
    void beginAwait(const QString& status, const QString& keyword);
    void moneyStored();
    void failureStored(const std::optional<ActionFailureEvent>& failure);
    void roomStored();
    void flashRow(std::optional<QString>& field, const QString& keyword);
    void endWait(const std::optional<QString>& status, bool failure);

    QPointer<WorldState> m_world;
    QString m_npcKeyword;
    BuyAction m_onBuy;
    SellAction m_onSell;
    qint64 m_maxQuantity;
    Scheduler& m_scheduler;

    StoreMode m_mode = StoreMode::buy;
    QHash<QString, qint64> m_quantities;
    std::optional<QString> m_lastStatus;
    bool m_statusIsFailure = false;
    bool m_awaitingResult = false;
    std::optional<QString> m_balanceAtAction;
    std::optional<QString> m_flashKeyword;
    std::optional<QString> m_failFlashKeyword;
    std::optional<QString> m_pendingKeyword;
    qint64 m_awaitToken = 0;

    // The values last seen, so that only changes count.
    std::optional<QString> m_lastMoney;
    std::optional<ActionFailureEvent> m_lastFailure;
    bool m_merchantAbsent = true;
};

/*
 * Holds the shop panel's state between trades and derives everything else on demand from the world
 * model through StoreRules. A trade records a pending status and keyword, calls the injected buy
 * or sell action and starts a timeout. The world callbacks registered in the constructor then
 * close the wait: a money change closes it as done, an action failure as refused, and either way
 * the traded row flashes. Every state change ends in changed(), and the merchant leaving the room
 * also raises dismissRequested().
 */
#include "ui/character/StorePanelModel.h"

#include "world/WorldState.h"

// The largest quantity is held at least 1, so a value of 0 or below still leaves the valid range
// 1..1.
StorePanelModel::StorePanelModel(WorldState* world, const QString& npcKeyword, BuyAction onBuy, SellAction onSell,
                                 qint64 maxQuantity, QObject* parent, Scheduler& scheduler)
    : QObject(parent)
    , m_world(world)
    , m_npcKeyword(npcKeyword)
    , m_onBuy(std::move(onBuy))
    , m_onSell(std::move(onSell))
    , m_maxQuantity(std::max<qint64>(maxQuantity, 1))
    , m_scheduler(scheduler)
{
    // Without a world no callbacks are registered, so a trade's wait can only end by its timeout.
    if (!world)
        return;
    // Only changes from here on count: the values found at opening are the baseline.
    m_lastMoney = money();
    m_lastFailure = world->pendingActionFailure.get();
    // Recorded so that roomStored reports a departure only on a change from present to absent; a
    // merchant missing at opening does not dismiss the panel until it has appeared and then left.
    m_merchantAbsent = !merchant();
    world->characterProgress.observeStored(this, [this](const auto&) { moneyStored(); });
    world->pendingActionFailure.observeStored(this, [this](const auto& failure) { failureStored(failure); });
    world->roomActions.observeStored(this, [this](const auto&) { roomStored(); });
    world->currentLocalRoom.observeStored(this, [this](const auto&) { Q_EMIT changed(); });
}

std::optional<RoomNPC> StorePanelModel::merchant() const
{
    return m_world ? StoreRules::merchant(m_world->roomActions.get(), m_npcKeyword) : std::nullopt;
}

QList<ShopItem> StorePanelModel::items() const
{
    return StoreRules::items(merchant(), m_mode);
}

bool StorePanelModel::hasMoreItems() const
{
    return StoreRules::hasMoreItems(merchant(), m_mode);
}

bool StorePanelModel::isClosed() const
{
    return StoreRules::isClosed(merchant());
}

bool StorePanelModel::isUnaffordable(const ShopItem& item) const
{
    return StoreRules::isUnaffordable(item, m_mode);
}

qint64 StorePanelModel::chosenQuantity(const ShopItem& item) const
{
    // Items never adjusted read as 1; entries are keyed by keyword alone, so the same keyword
    // shares one quantity in buy and sell mode.
    return m_quantities.value(item.keyword, 1);
}

bool StorePanelModel::canDecrease(const ShopItem& item) const
{
    return !isUnaffordable(item) && !isClosed() && chosenQuantity(item) >= 2;
}

bool StorePanelModel::canIncrease(const ShopItem& item) const
{
    return !isUnaffordable(item) && !isClosed() && chosenQuantity(item) < m_maxQuantity;
}

// The success flash is checked first, so if both fields hold the same keyword the row shows green.
StorePanelModel::Highlight StorePanelModel::highlight(const ShopItem& item) const
{
    if (m_flashKeyword == item.keyword)
        return Highlight::success;
    if (m_failFlashKeyword == item.keyword)
        return Highlight::failure;
    return Highlight::none;
}

std::optional<QString> StorePanelModel::money() const
{
    return m_world ? StoreRules::money(m_world->characterProgress.get()) : std::nullopt;
}

QString StorePanelModel::balanceText() const
{
    return StoreRules::balanceText(money());
}

QString StorePanelModel::statusText() const
{
    return StoreRules::statusText(m_lastStatus, money());
}

std::optional<QString> StorePanelModel::zone() const
{
    if (!m_world || !m_world->currentLocalRoom.get())
        return std::nullopt;
    return m_world->currentLocalRoom->value().zoneId;
}

void StorePanelModel::setMode(StoreMode mode)
{
    if (mode == m_mode)
        return;
    m_mode = mode;
    Q_EMIT changed();
}

void StorePanelModel::setQuantity(const ShopItem& item, qint64 n)
{
    // Example with the default largest of 100: n = 0 stores 1, and n = 250 stores 100.
    m_quantities.insert(item.keyword, std::min(std::max<qint64>(n, 1), m_maxQuantity));
    Q_EMIT changed();
}

void StorePanelModel::decreaseQuantity(const ShopItem& item)
{
    // At least 1, so one less never wraps.
    setQuantity(item, chosenQuantity(item) - 1);
}

void StorePanelModel::increaseQuantity(const ShopItem& item)
{
    const qint64 q = chosenQuantity(item);
    // At the largest quantity q + 1 would exceed it, so the value stays put.
    setQuantity(item, q < m_maxQuantity ? q + 1 : m_maxQuantity);
}

void StorePanelModel::buyItem(const ShopItem& item)
{
    const qint64 quantity = chosenQuantity(item);
    // The wait begins before the action runs, so a result reported during the call still finds the
    // pending keyword.
    beginAwait(StoreRules::buyingStatus(item, quantity), item.keyword);
    if (m_onBuy)
        m_onBuy(item, quantity);
}

void StorePanelModel::sellItem(const ShopItem& item)
{
    beginAwait(StoreRules::sellingStatus(item), item.keyword);
    if (m_onSell)
        m_onSell(item);
}

void StorePanelModel::beginAwait(const QString& status, const QString& keyword)
{
    // A later money change is compared against this balance to tell whether the trade went
    // through.
    m_balanceAtAction = money();
    m_pendingKeyword = keyword;
    m_awaitingResult = true;
    m_lastStatus = status;
    m_statusIsFailure = false;
    // A success highlight still showing is left to its own timer.
    m_failFlashKeyword.reset();
    // Each trade takes a new token; with trades 1 and 2 in flight, the timer of trade 1 finds the
    // token at 2 and does nothing.
    const qint64 token = ++m_awaitToken;
    m_scheduler.schedule(kResultTimeout, this, [this, token] {
        // Only the latest trade lapses, and only while it is still unanswered.
        if (!m_awaitingResult || m_awaitToken != token)
            return;
        m_awaitingResult = false;
        m_pendingKeyword.reset();
        m_lastStatus.reset();
        Q_EMIT changed();
    });
    Q_EMIT changed();
}

void StorePanelModel::moneyStored()
{
    const std::optional<QString> now = money();
    // Repeated stores of an unchanged money value are ignored.
    if (now == m_lastMoney)
        return;
    m_lastMoney = now;
    // A change back to the balance held when the trade began does not count as its result.
    if (m_awaitingResult && now != m_balanceAtAction) {
        // Taken before endWait, which clears the pending keyword.
        const std::optional<QString> keyword = m_pendingKeyword;
        endWait(StoreRules::doneStatus(now), false);
        if (keyword)
            flashRow(m_flashKeyword, *keyword);
    }
    Q_EMIT changed();
}

void StorePanelModel::failureStored(const std::optional<ActionFailureEvent>& failure)
{
    if (failure == m_lastFailure)
        return;
    m_lastFailure = failure;
    // A failure arriving while no trade is pending, or a cleared failure, is remembered but not
    // reported.
    if (!m_awaitingResult || !failure)
        return;
    const std::optional<QString> keyword = m_pendingKeyword;
    endWait(failure->message, true);
    // The panel reports the refusal itself; nothing else shows it again.
    if (m_world)
        m_world->pendingActionFailure = std::nullopt;
    if (keyword)
        flashRow(m_failFlashKeyword, *keyword);
    Q_EMIT changed();
}

void StorePanelModel::endWait(const std::optional<QString>& status, bool failure)
{
    m_awaitingResult = false;
    m_lastStatus = status;
    m_statusIsFailure = failure;
    m_pendingKeyword.reset();
}

void StorePanelModel::flashRow(std::optional<QString>& field, const QString& keyword)
{
    field = keyword;
    // The timer compares against the keyword it set, so an older timer cannot cut short a newer
    // flash of a different row.
    m_scheduler.schedule(kRowFlash, this, [this, &field, keyword] {
        // Another trade may have moved the highlight meanwhile: leave that one alone.
        if (field != keyword)
            return;
        field.reset();
        Q_EMIT changed();
    });
}

void StorePanelModel::roomStored()
{
    const bool absent = !merchant();
    const bool left = absent && !m_merchantAbsent;
    m_merchantAbsent = absent;
    Q_EMIT changed();
    if (left)
        Q_EMIT dismissRequested();
}

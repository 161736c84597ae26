/*
 * Holds the bank panel's state: the player's current BankSelection, the last bank data seen and
 * whether a transaction's answer is still pending. Each action updates the selection and emits
 * changed, and the getters are thin wrappers that pass m_lastState and m_selection to
 * BankArithmetic. confirm takes a snapshot of the bank data and arms the wait. The next different
 * bank data stored by the world clears the wait, and if it differs from the snapshot it lights the
 * pool the mode points to and schedules the end of that light.
 */
#include "ui/character/BankPanelModel.h"

#include "world/WorldState.h"

BankPanelModel::BankPanelModel(WorldState* world, SendCommand onCommand, QObject* parent, Scheduler& scheduler)
    : QObject(parent)
    , m_world(world)
    , m_onCommand(std::move(onCommand))
    , m_scheduler(scheduler)
{
    // Without a world there is no observer: the bank data stays nullopt, and appear sends the
    // command directly.
    if (!world)
        return;
    // Starting from the world's current value lets the panel show bank data before the next
    // notification.
    m_lastState = world->bankState.get();
    world->bankState.observeStored(this, [this](const std::optional<BankState>& state) { bankStateStored(state); });
}

const std::optional<BankState>& BankPanelModel::bankState() const
{
    return m_lastState;
}

void BankPanelModel::setPanelWidth(int width)
{
    // Only a flip in stacking is news: 400 → 390 stays side by side and emits nothing, while 390 →
    // 370 crosses 380 and emits changed.
    if (width == m_panelWidth)
        return;
    const bool stacked = poolsStacked();
    m_panelWidth = width;
    if (stacked != poolsStacked())
        Q_EMIT changed();
}

bool BankPanelModel::showsFirstRunNotice() const
{
    return m_lastState && m_lastState->firstRun;
}

QList<CoinAmount> BankPanelModel::sourceCoins() const
{
    return BankArithmetic::sourceCoins(m_lastState, m_selection.mode);
}

std::optional<CoinAmount> BankPanelModel::selectedCoin() const
{
    return BankArithmetic::selectedCoin(m_lastState, m_selection);
}

qint64 BankPanelModel::clampedAmount() const
{
    return BankArithmetic::clampedAmount(m_lastState, m_selection);
}

std::optional<Denomination> BankPanelModel::targetDenomination() const
{
    return BankArithmetic::targetDenomination(m_lastState, m_selection);
}

QString BankPanelModel::emptySourceText() const
{
    return m_selection.mode == BankMode::withdraw ? tr("Nothing in the bank to withdraw.")
                                                  : tr("No coins in your purse.");
}

QString BankPanelModel::previewText() const
{
    return m_selection.mode == BankMode::exchange ? BankArithmetic::exchangePreviewText(m_lastState, m_selection)
                                                  : BankArithmetic::feeLineText(m_lastState, m_selection);
}

QString BankPanelModel::confirmLabel() const
{
    return BankArithmetic::confirmLabel(m_lastState, m_selection);
}

void BankPanelModel::appear()
{
    // The panel shows the bank data; the answer is no news to read out over it.
    if (m_world)
        m_world->sendOwn(QStringLiteral("balance"), [this](const QString& line) { send(line); });
    else
        send(QStringLiteral("balance"));
}

void BankPanelModel::setMode(BankMode mode)
{
    if (mode == m_selection.mode)
        return;
    m_selection.mode = mode;
    // A new transaction starts from one coin and the default target; the coin stays.
    m_selection.amount = 1;
    m_selection.toDenom.clear();
    Q_EMIT changed();
}

void BankPanelModel::chooseSource(const QString& denom)
{
    // The amount is first clamped to what the new coin holds (50 asked, 12 held → 12); for a
    // different coin, selectedDenom is set before allAmount reads it, and the exchange target is
    // reset.
    m_selection.amount = BankArithmetic::amountForCoin(m_lastState, m_selection.mode, denom, m_selection.amount);
    if (denom != m_selection.selectedDenom) {
        m_selection.selectedDenom = denom;
        m_selection.amount = std::min(BankArithmetic::allAmount(m_lastState, m_selection), m_selection.amount);
        m_selection.toDenom.clear();
    }
    Q_EMIT changed();
}

void BankPanelModel::chooseTarget(const QString& denom)
{
    // The name is stored unchecked; targetDenomination falls back to a default when it names no
    // denomination.
    m_selection.toDenom = denom;
    Q_EMIT changed();
}

void BankPanelModel::stepDown()
{
    setAmount(BankArithmetic::stepDown(m_lastState, m_selection));
}

void BankPanelModel::stepUp()
{
    setAmount(BankArithmetic::stepUp(m_lastState, m_selection));
}

void BankPanelModel::depositAll()
{
    setAmount(BankArithmetic::allAmount(m_lastState, m_selection));
}

void BankPanelModel::confirm()
{
    // Without a source coin nothing is armed and no changed signal is sent.
    if (!selectedCoin())
        return;
    // The snapshot is taken before sending so that the answer can be compared against it.
    m_beforeState = m_lastState;
    m_awaitingResult = true;
    // An exchange with no denomination to go to sends nothing, yet the wait is armed.
    const std::optional<QString> command = BankArithmetic::confirmCommand(m_lastState, m_selection);
    if (command)
        send(*command);
    // The command has already been built from the old amount; the reset only affects the next
    // transaction.
    m_selection.amount = 1;
    Q_EMIT changed();
}

void BankPanelModel::bankStateStored(const std::optional<BankState>& state)
{
    // The world model notifies every assignment; only a different value is news.
    if (state == m_lastState)
        return;
    m_lastState = state;
    // Data that arrives as nullopt leaves the wait armed for the next frame.
    if (m_awaitingResult && m_beforeState && state) {
        m_awaitingResult = false;
        // An answer equal to the snapshot clears the wait without lighting anything.
        if (*state != *m_beforeState) {
            const BankFlashTarget target =
                m_selection.mode == BankMode::deposit ? BankFlashTarget::bank : BankFlashTarget::purse;
            m_flash = target;
            // A pending end is cancelled so a second flash gets its full time instead of being cut
            // short by the first one's timer.
            cancelTask(m_scheduler, m_flashEnd);
            // The light is cleared kFlashFallDelay + kFlashFall = 250 + 450 = 700 ms after it
            // starts; kFlashRise plays no part in this timing.
            m_flashEnd = m_scheduler.schedule(kFlashFallDelay + kFlashFall, this, [this] {
                m_flashEnd = {};
                m_flash.reset();
                Q_EMIT changed();
            });
            Q_EMIT flashStarted(target);
        }
    }
    // changed follows every new value, whether or not a flash started.
    Q_EMIT changed();
}

void BankPanelModel::setAmount(qint64 amount)
{
    m_selection.amount = amount;
    Q_EMIT changed();
}

void BankPanelModel::send(const QString& line)
{
    // Without a callback the command is dropped silently.
    if (m_onCommand)
        m_onCommand(line);
}

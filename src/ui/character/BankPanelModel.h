#pragma once

#include "core/Clock.h"
#include "ui/character/BankArithmetic.h"

#include <QObject>
#include <QPointer>

#include <chrono>
#include <functional>
#include <optional>

class WorldState;

// What the bank panel decides, without widgets: the player's picks, the command each
// confirm sends, and the wait for the bank data that answers it, which names the pool
// to light up. It reads only the world model's bank data and sends only through the
// command callback; the server performs every transaction. Lives as long as the panel,
// so every opening starts from deposit, amount 1 and nothing chosen.
class BankPanelModel final : public QObject {
    Q_OBJECT
public:
    using SendCommand = std::function<void(const QString& line)>;

    // Below this content width the two pools stand one above the other.
    static constexpr int kSideBySideMinWidthPx = 380;
    // The width assumed until the panel has been measured.
    static constexpr int kInitialWidthPx = 400;
    // A pool lights up over the rise, and fades out over the fall after the delay.
    static constexpr std::chrono::milliseconds kFlashRise {120};
    static constexpr std::chrono::milliseconds kFlashFallDelay {250};
    static constexpr std::chrono::milliseconds kFlashFall {450};

    BankPanelModel(WorldState* world, SendCommand onCommand, QObject* parent = nullptr,
                   Scheduler& scheduler = TimerScheduler::instance());

    const std::optional<BankState>& bankState() const;
    const BankSelection& selection() const { return m_selection; }
    BankMode mode() const { return m_selection.mode; }
    bool isAwaitingResult() const { return m_awaitingResult; }
    const std::optional<BankState>& beforeState() const { return m_beforeState; }
    // The pool lit up right now, until its fade-out has ended.
    std::optional<BankFlashTarget> flash() const { return m_flash; }

    int panelWidth() const { return m_panelWidth; }
    void setPanelWidth(int width);
    bool poolsStacked() const { return m_panelWidth < kSideBySideMinWidthPx; }

    // Bank data whose first-run flag is set: the notice stands alone.
    bool showsFirstRunNotice() const;
    QList<CoinAmount> sourceCoins() const;
    std::optional<CoinAmount> selectedCoin() const;
    qint64 clampedAmount() const;
    std::optional<Denomination> targetDenomination() const;
    // The one line of an action area without source coins.
    QString emptySourceText() const;
    // The fee line (deposit, withdraw) or the exchange preview (exchange).
    QString previewText() const;
    QString confirmLabel() const;

    // The panel came into view: ask for the bank data.
    void appear();
    void setMode(BankMode mode);
    // A coin chosen in the source picker, or a target in the exchange picker.
    void chooseSource(const QString& denom);
    void chooseTarget(const QString& denom);
    void stepDown();
    void stepUp();
    void depositAll();
    // Sends the transaction and waits for the bank data that answers it.
    void confirm();

Q_SIGNALS:
    // Something the panel shows changed: the bank data, a pick or the wait.
    void changed();
    // The answer to a transaction landed in this pool: light it up.
    void flashStarted(BankFlashTarget target);

private:
    void bankStateStored(const std::optional<BankState>& state);
    void setAmount(qint64 amount);
    void send(const QString& line);

    QPointer<WorldState> m_world;
    SendCommand m_onCommand;
    Scheduler& m_scheduler;
    BankSelection m_selection;
    bool m_awaitingResult = false;
    std::optional<BankState> m_beforeState;
    std::optional<BankFlashTarget> m_flash;
    TaskHandle m_flashEnd;
    // The last bank data seen: an equal frame is no change.
    std::optional<BankState> m_lastState;
    int m_panelWidth = kInitialWidthPx;
};

#pragma once

#include "connection/BankRecords.h"

#include <QColor>
#include <QCoreApplication>
#include <QList>
#include <QString>

#include <optional>

// The transaction the bank panel prepares.
enum class BankMode { deposit, withdraw, exchange };

// The pool of coins a transaction's result lands in.
enum class BankFlashTarget { bank, purse };

// The player's picks in the bank panel, as the arithmetic reads them.
struct BankSelection {
    BankMode mode = BankMode::deposit;
    // Coins asked for, before clamping to what is held.
    qint64 amount = 1;
    // Name of the chosen source coin; empty when none was chosen.
    QString selectedDenom;
    // Name of the chosen exchange target; empty when none was chosen.
    QString toDenom;

    friend bool operator==(const BankSelection&, const BankSelection&) = default;
};

// Everything the bank panel works out from the bank data and the player's picks: which
// coins a transaction draws on, the amount in effect, the fee and exchange previews,
// the labels and commands. Pure functions of their arguments; the server performs every
// transaction, so these only preview and label. Amounts are 64-bit and never overflow:
// products saturate, and a fee outside 0…100 never previews a negative worth.
class BankArithmetic final {
    Q_DECLARE_TR_FUNCTIONS(BankArithmetic)
public:
    BankArithmetic() = delete;

    // "Deposit", "Withdraw", "Exchange": the segment title and the confirm label's verb.
    static QString modeTitle(BankMode mode);
    // The untranslated title, for identifiers ("bank_mode_Deposit").
    static QString modeKey(BankMode mode);
    // Exactly one of those three untranslated words, else none.
    static std::optional<BankMode> modeFromTitle(const QString& title);
    static QList<BankMode> modes() { return {BankMode::deposit, BankMode::withdraw, BankMode::exchange}; }

    // Withdraw draws on the bank balance; deposit and exchange on the purse.
    static QList<CoinAmount> sourceCoins(const std::optional<BankState>& state, BankMode mode);
    // The source coin named by selectedDenom, else the first source coin.
    static std::optional<CoinAmount> selectedCoin(const std::optional<BankState>& state,
                                                  const BankSelection& selection);
    // The amount asked for, within 1 and the coins held (1 when nothing is held).
    static qint64 clampedAmount(const std::optional<BankState>& state, const BankSelection& selection);

    // What the stepper's minus, plus and the "All" button set the amount to.
    static qint64 stepDown(const std::optional<BankState>& state, const BankSelection& selection);
    static qint64 stepUp(const std::optional<BankState>& state, const BankSelection& selection);
    static qint64 allAmount(const std::optional<BankState>& state, const BankSelection& selection);
    // The amount once another source coin is chosen: no more than that coin holds.
    static qint64 amountForCoin(const std::optional<BankState>& state, BankMode mode, const QString& denom,
                                qint64 amount);

    // Worth of one coin in base units; 1 for a name the bank does not list.
    static qint64 relativeValue(const std::optional<BankState>& state, const QString& denom);
    // The exchange target: the one chosen, else the last denomination that is not the
    // source coin, else the last denomination.
    static std::optional<Denomination> targetDenomination(const std::optional<BankState>& state,
                                                          const BankSelection& selection);
    // Worth of the amount in base units once the bank's fee is taken; never negative.
    static qint64 worthAfterFee(const std::optional<BankState>& state, const BankSelection& selection);
    // A worth in base units written greedily as coins in the server's order: "2g 8s 5c",
    // or "0" when nothing can be expressed.
    static QString coinBreakdown(const std::optional<BankState>& state, qint64 value);

    // The preview line under a deposit or a withdrawal.
    static QString feeLineText(const std::optional<BankState>& state, const BankSelection& selection);
    // The preview line under an exchange.
    static QString exchangePreviewText(const std::optional<BankState>& state, const BankSelection& selection);

    // "Deposit 3 gp".
    static QString confirmLabel(const std::optional<BankState>& state, const BankSelection& selection);
    // The game command of the confirm button; none without a coin, or for an exchange
    // without a target.
    static std::optional<QString> confirmCommand(const std::optional<BankState>& state,
                                                 const BankSelection& selection);

    // "≈ 3g 12s": every coin of a pool, empty ones too.
    static QString poolSummary(const QList<CoinAmount>& coins);
    // The summary in words, with where the coins are as a row says it: "About 3 golds,
    // 12 silvers, in your purse".
    static QString poolSummaryAccessibilityLabel(const QList<CoinAmount>& coins, const QString& context = {});
    // "3 golds, in the bank".
    static QString coinAccessibilityLabel(const CoinAmount& coin, const QString& context);
    // The dot colour of a coin, by its exact abbreviation.
    static QColor coinColor(const QString& abbrev);

    // The first user-perceived character of a text; empty for an empty text.
    static QString firstCharacter(const QString& text);
    // Products that stop at the 64-bit limits instead of wrapping.
    static qint64 saturatingMultiply(qint64 a, qint64 b);
};

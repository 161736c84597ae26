/*
 * Static helpers that turn an optional BankState plus a BankSelection into what the bank panel
 * shows or sends: mode names, the selected coin, stepper amounts, fee and exchange arithmetic,
 * preview text, the confirm label and the command string. Most functions build on selectedCoin and
 * clampedAmount rather than reading selection.amount directly. A function given an absent state
 * falls back to an empty list, 1, 0, "0", the default fee or no value, rather than failing.
 * Overflow is avoided by comparing before adding, by saturatingMultiply and by clamping doubles to
 * the 64-bit range.
 */
#include "ui/character/BankArithmetic.h"

#include "core/Text.h"
#include "ui/kit/PanelText.h"
#include "ui/kit/Theme.h"

#include <QStringList>

#include <cmath>
#include <limits>

namespace {

constexpr qint64 kMaxAmount = std::numeric_limits<qint64>::max();
// The divisor that turns a fee percentage into a fraction.
constexpr double kWholePercent = 100.0;
// 2^63: the first double past the 64-bit range.
constexpr double kPastMaxAmount = 9223372036854775808.0;

// The coin dots: platinum, gold, silver, copper, and grey for any other coin.
constexpr float kPlatinumLevel = 0.85f;
constexpr float kSilver[] = {0.75f, 0.76f, 0.80f};
constexpr float kCopper[] = {0.72f, 0.45f, 0.20f};
constexpr float kOtherCoin[] = {0.55f, 0.55f, 0.58f};

} // namespace

QString BankArithmetic::modeTitle(BankMode mode)
{
    switch (mode) {
    case BankMode::deposit:
        return tr("Deposit");
    case BankMode::withdraw:
        return tr("Withdraw");
    case BankMode::exchange:
        return tr("Exchange");
    }
    // Reached only for a value outside the named modes.
    return {};
}

// Untranslated, so it stays the same in every UI language, unlike modeTitle.
QString BankArithmetic::modeKey(BankMode mode)
{
    switch (mode) {
    case BankMode::deposit:
        return QStringLiteral("Deposit");
    case BankMode::withdraw:
        return QStringLiteral("Withdraw");
    case BankMode::exchange:
        return QStringLiteral("Exchange");
    }
    return {};
}

std::optional<BankMode> BankArithmetic::modeFromTitle(const QString& title)
{
    for (BankMode mode : modes()) {
        // Compares against modeKey, so only the fixed English words map back to a mode; any other
        // text yields nothing.
        if (title == modeKey(mode))
            return mode;
    }
    return std::nullopt;
}

QList<CoinAmount> BankArithmetic::sourceCoins(const std::optional<BankState>& state, BankMode mode)
{
    if (!state)
        return {};
    // Withdraw draws from the bank balance. Deposit and exchange both draw from the purse.
    return mode == BankMode::withdraw ? state->balance : state->purse;
}

std::optional<CoinAmount> BankArithmetic::selectedCoin(const std::optional<BankState>& state,
                                                       const BankSelection& selection)
{
    const QList<CoinAmount> coins = sourceCoins(state, selection.mode);
    for (const CoinAmount& coin : coins) {
        if (coin.denom == selection.selectedDenom)
            return coin;
    }
    // A denomination no longer in the pool falls back to the pool's first coin, so a stale choice
    // still selects something.
    if (coins.isEmpty())
        return std::nullopt;
    return coins.first();
}

qint64 BankArithmetic::clampedAmount(const std::optional<BankState>& state, const BankSelection& selection)
{
    const std::optional<CoinAmount> coin = selectedCoin(state, selection);
    const qint64 held = coin ? coin->amount : 1;
    // Bounds the request to 1..held. With 30 held, a request of 50 gives 30 and a request of 0
    // gives 1. With 0 held or no coin, the result is 1.
    return std::min(std::max<qint64>(held, 1), std::max<qint64>(selection.amount, 1));
}

qint64 BankArithmetic::stepDown(const std::optional<BankState>& state, const BankSelection& selection)
{
    const std::optional<CoinAmount> coin = selectedCoin(state, selection);
    // No coin, or an empty holding, pins the amount at 1.
    if (!coin || coin->amount < 1)
        return 1;
    // The clamped amount is at least 1, so one less never leaves the range.
    return std::max<qint64>(1, clampedAmount(state, selection) - 1);
}

qint64 BankArithmetic::stepUp(const std::optional<BankState>& state, const BankSelection& selection)
{
    // The cap is the whole holding, never below 1. With 5 held and 5 chosen, the step stays at 5.
    const qint64 cap = allAmount(state, selection);
    const qint64 n = clampedAmount(state, selection);
    // Compared before adding: a purse of the largest amount must not wrap.
    return n < cap ? n + 1 : cap;
}

qint64 BankArithmetic::allAmount(const std::optional<BankState>& state, const BankSelection& selection)
{
    const std::optional<CoinAmount> coin = selectedCoin(state, selection);
    // The whole holding, but at least 1, and 1 when no coin is selected.
    return std::max<qint64>(coin ? coin->amount : 1, 1);
}

qint64 BankArithmetic::amountForCoin(const std::optional<BankState>& state, BankMode mode, const QString& denom,
                                     qint64 amount)
{
    // Only mode and denomination are set, so the cap is that coin's holding. Switching to a coin
    // with 7 held while 20 is requested gives 7.
    BankSelection chosen;
    chosen.mode = mode;
    chosen.selectedDenom = denom;
    return std::min(allAmount(state, chosen), amount);
}

qint64 BankArithmetic::relativeValue(const std::optional<BankState>& state, const QString& denom)
{
    if (state) {
        for (const Denomination& denomination : state->denominations) {
            if (denomination.denom == denom)
                return denomination.relative;
        }
    }
    // An unknown denomination, or no state, counts as one base unit.
    return 1;
}

std::optional<Denomination> BankArithmetic::targetDenomination(const std::optional<BankState>& state,
                                                               const BankSelection& selection)
{
    if (!state || state->denominations.isEmpty())
        return std::nullopt;
    const QList<Denomination>& all = state->denominations;
    // An explicit target choice wins when the bank still knows it.
    for (const Denomination& denomination : all) {
        if (denomination.denom == selection.toDenom)
            return denomination;
    }
    if (const std::optional<CoinAmount> coin = selectedCoin(state, selection)) {
        // Otherwise scans from the end for the first denomination that is not the source coin.
        // With [pp, gp, sp, cp] and copper as source, this picks sp.
        for (qsizetype i = all.size() - 1; i >= 0; --i) {
            if (all.at(i).denom != coin->denom)
                return all.at(i);
        }
    }
    // Used when no coin is selected or every denomination is the source coin.
    return all.last();
}

qint64 BankArithmetic::worthAfterFee(const std::optional<BankState>& state, const BankSelection& selection)
{
    if (!state)
        return 0;
    const std::optional<CoinAmount> coin = selectedCoin(state, selection);
    const qint64 perCoin = coin ? relativeValue(state, coin->denom) : 1;
    // The worth is in base units and saturates instead of wrapping.
    const qint64 worth = saturatingMultiply(clampedAmount(state, selection), perCoin);
    // Example: 10 coins with a relative value of 100 and a 5% fee give a worth of 1000 and
    // floor(95 × 1000 / 100) = 950 kept.
    const double kept = std::floor((kWholePercent - double(state->feePercent)) * double(worth) / kWholePercent);
    // A fee above 100 %, or a worthless coin, leaves nothing rather than a debt.
    if (!(kept > 0))
        return 0;
    // The double can pass the 64-bit range after a negative fee, so it is capped before the cast.
    if (kept >= kPastMaxAmount)
        return kMaxAmount;
    return static_cast<qint64>(kept);
}

QString BankArithmetic::coinBreakdown(const std::optional<BankState>& state, qint64 value)
{
    if (!state)
        return QStringLiteral("0");
    QStringList parts;
    // A greedy split in the state's order. With relatives 1000, 100, 10 and 1, a value of 950
    // gives "9g 5s". The split is largest-first only when denominations are listed largest-first.
    for (const Denomination& denomination : state->denominations) {
        // A coin worth nothing (or less) cannot divide anything.
        if (denomination.relative <= 0)
            continue;
        const qint64 count = value / denomination.relative;
        if (count <= 0)
            continue;
        parts << paneltext::plainNumber(count) + firstCharacter(denomination.abbrev);
        value -= count * denomination.relative;
    }
    // "0" also covers a value too small for every coin.
    return parts.isEmpty() ? QStringLiteral("0") : parts.join(QLatin1Char(' '));
}

QString BankArithmetic::feeLineText(const std::optional<BankState>& state, const BankSelection& selection)
{
    // Withdrawals name the coin and the bounded amount, and no fee.
    if (selection.mode == BankMode::withdraw) {
        const std::optional<CoinAmount> coin = selectedCoin(state, selection);
        return tr("No fee · you withdraw %1 %2")
            .arg(paneltext::plainNumber(clampedAmount(state, selection)), coin ? coin->denom : QString());
    }
    // Without a state, the text uses the default fee percentage and a "0" breakdown.
    const qint64 fee = state ? state->feePercent : BankState::kDefaultFeePercent;
    return tr("Fee %1% · bank gets ~%2").arg(paneltext::plainNumber(fee), coinBreakdown(state, worthAfterFee(state, selection)));
}

QString BankArithmetic::exchangePreviewText(const std::optional<BankState>& state, const BankSelection& selection)
{
    const qint64 afterFee = worthAfterFee(state, selection);
    const std::optional<Denomination> target = targetDenomination(state, selection);
    // A target worth less than 1 counts as 1, so the division below never divides by zero.
    const qint64 perCoin = target && target->relative >= 1 ? target->relative : 1;
    const qint64 whole = afterFee / perCoin;
    // Example: 950 kept with a gold target worth 100 gives 9 whole coins and 50 change, which
    // reads "~9g + 5s change".
    const qint64 change = afterFee - whole * perCoin;
    const qint64 fee = state ? state->feePercent : BankState::kDefaultFeePercent;
    QString text = tr("Fee %1% · you get ~%2%3")
                       .arg(paneltext::plainNumber(fee), paneltext::plainNumber(whole), target ? firstCharacter(target->abbrev) : QString());
    const QString changeText = coinBreakdown(state, change);
    // Change that splits into no coins is left out of the text.
    if (changeText != QLatin1StringView("0"))
        text += tr(" + %1 change").arg(changeText);
    return text;
}

QString BankArithmetic::confirmLabel(const std::optional<BankState>& state, const BankSelection& selection)
{
    const std::optional<CoinAmount> coin = selectedCoin(state, selection);
    // Uses the translated mode title and the full abbreviation, for example "Deposit 30 gp".
    return QStringLiteral("%1 %2 %3")
        .arg(modeTitle(selection.mode), paneltext::plainNumber(clampedAmount(state, selection)), coin ? coin->abbrev : QString());
}

std::optional<QString> BankArithmetic::confirmCommand(const std::optional<BankState>& state,
                                                      const BankSelection& selection)
{
    const std::optional<CoinAmount> coin = selectedCoin(state, selection);
    // No selected coin means there is nothing to send.
    if (!coin)
        return std::nullopt;
    const QString n = paneltext::plainNumber(clampedAmount(state, selection));
    switch (selection.mode) {
    case BankMode::deposit:
        // Commands use fixed English verbs, the full denomination name and the bounded amount.
        return QStringLiteral("deposit %1 %2").arg(n, coin->denom);
    case BankMode::withdraw:
        return QStringLiteral("withdraw %1 %2").arg(n, coin->denom);
    case BankMode::exchange:
        if (const std::optional<Denomination> target = targetDenomination(state, selection))
            return QStringLiteral("exchange %1 %2 to %3").arg(n, coin->denom, target->denom);
        // An exchange without a target denomination produces no command.
        return std::nullopt;
    }
    return std::nullopt;
}

QString BankArithmetic::poolSummary(const QList<CoinAmount>& coins)
{
    QStringList parts;
    for (const CoinAmount& coin : coins)
        parts << paneltext::plainNumber(coin.amount) + firstCharacter(coin.abbrev);
    // An empty coin list still yields the "≈ " prefix alone.
    return QStringLiteral("≈ ") + parts.join(QLatin1Char(' '));
}

QString BankArithmetic::poolSummaryAccessibilityLabel(const QList<CoinAmount>& coins, const QString& context)
{
    QStringList parts;
    for (const CoinAmount& coin : coins)
        parts << coinAccessibilityLabel(coin, QString());
    // Both pools read alike but for where the coins are.
    if (!context.isEmpty())
        parts << context;
    // Items are joined with commas, for example "About 12 golds, 3 silvers, in the bank".
    return tr("About %1").arg(parts.join(QStringLiteral(", ")));
}

QString BankArithmetic::coinAccessibilityLabel(const CoinAmount& coin, const QString& context)
{
    QString label = paneltext::plainNumber(coin.amount) + QLatin1Char(' ') + coin.denom;
    // The plural "s" is added for every amount other than 1, including 0.
    if (coin.amount != 1)
        label += QLatin1Char('s');
    if (!context.isEmpty())
        label += QStringLiteral(", ") + context;
    return label;
}

QColor BankArithmetic::coinColor(const QString& abbrev)
{
    // Matches exact lowercase abbreviations only. Anything else gets the grey dot.
    if (abbrev == QLatin1StringView("pp"))
        return QColor::fromRgbF(kPlatinumLevel, kPlatinumLevel, kPlatinumLevel);
    if (abbrev == QLatin1StringView("gp"))
        return Theme::gold();
    if (abbrev == QLatin1StringView("sp"))
        return QColor::fromRgbF(kSilver[0], kSilver[1], kSilver[2]);
    if (abbrev == QLatin1StringView("cp"))
        return QColor::fromRgbF(kCopper[0], kCopper[1], kCopper[2]);
    return QColor::fromRgbF(kOtherCoin[0], kOtherCoin[1], kOtherCoin[2]);
}

QString BankArithmetic::firstCharacter(const QString& text)
{
    if (text.isEmpty())
        return {};
    // Element 0 of text::graphemes, so the result can be more than one QChar.
    return text::graphemes(text).value(0);
}

qint64 BankArithmetic::saturatingMultiply(qint64 a, qint64 b)
{
    qint64 product = 0;
    // A true return from multiplyChecked means the product fit and was written to product.
    if (text::multiplyChecked(a, b, product))
        return product;
    // Overflow: the sign of the true product picks the limit.
    return (a < 0) != (b < 0) ? std::numeric_limits<qint64>::min() : kMaxAmount;
}

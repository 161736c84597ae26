/*
 * Builds named BankState values for the bank tests, so a data table can name its bank data as a
 * string and named() turns it back into a state. Every state except "none" starts from standard()
 * and changes one thing: the fee, or the denominations and purse. A row therefore differs from the
 * standard case in a single respect, and "none" stands for no bank data at all.
 */
#pragma once

#include "connection/BankRecords.h"

#include <QString>

#include <limits>
#include <optional>

// Bank data shared by the bank's arithmetic and panel tests.
namespace bankcases {

// The largest qint64, used both as a coin count and as a coin worth to test amounts at the top of
// the range.
inline constexpr qint64 kMaxAmount = std::numeric_limits<qint64>::max();

inline CoinAmount coin(const QString& denom, const QString& abbrev, qint64 amount)
{
    return CoinAmount {denom, abbrev, amount};
}

inline Denomination denomination(const QString& denom, const QString& abbrev, qint64 relative)
{
    return Denomination {denom, abbrev, relative};
}

// Four coins worth 1000, 100, 10 and 1, most valuable first, and a 5 % fee.
inline BankState standard()
{
    BankState state;
    state.feePercent = 5;
    state.denominations = {denomination("platinum", "pp", 1000), denomination("gold", "gp", 100),
                           denomination("silver", "sp", 10), denomination("copper", "cp", 1)};
    // Purse order decides the default coin: with nothing chosen, a deposit takes gold, the first
    // entry. The purse holds no platinum.
    state.purse = {coin("gold", "gp", 3), coin("silver", "sp", 12), coin("copper", "cp", 7)};
    // The balance lists a platinum entry holding 0, so withdraw rows can choose a coin that holds
    // none; the clamped amount then falls to 1, not 0.
    state.balance = {coin("gold", "gp", 10), coin("platinum", "pp", 0)};
    return state;
}

inline BankState withFee(qint64 fee)
{
    BankState state = standard();
    state.feePercent = fee;
    return state;
}

// The named states of the arithmetic table.
inline std::optional<BankState> named(const QString& name)
{
    // Only "none" gives no bank data; each "fee" name returns a copy of standard() with only the
    // fee changed.
    if (name == QLatin1StringView("none"))
        return std::nullopt;
    if (name == QLatin1StringView("fee 0"))
        return withFee(0);
    if (name == QLatin1StringView("fee 100"))
        return withFee(100);
    if (name == QLatin1StringView("fee 150"))
        return withFee(150);
    if (name == QLatin1StringView("fee -10"))
        return withFee(-10);
    if (name == QLatin1StringView("fee min")) {
        // The lowest qint64 fee, for the "lowest fee saturates" preview row.
        return withFee(std::numeric_limits<qint64>::min());
    }
    // The names below edit this copy. A name that matches none of them, such as "standard", falls
    // through and returns standard() unchanged.
    BankState state = standard();
    if (name == QLatin1StringView("gold only")) {
        state.denominations = {denomination("gold", "gp", 100)};
        state.purse = {coin("gold", "gp", 5)};
    } else if (name == QLatin1StringView("no denominations")) {
        state.denominations.clear();
        state.purse = {coin("copper", "cp", 5)};
    } else if (name == QLatin1StringView("worthless")) {
        // Worths of 0 and -5 come before gold, so the coin lookups must pass over them: 205 is
        // expected to break down as "2g 5c".
        state.denominations = {denomination("broken", "xx", 0), denomination("cursed", "nn", -5),
                               denomination("gold", "gp", 100), denomination("copper", "cp", 1)};
    } else if (name == QLatin1StringView("negative worth")) {
        state.denominations = {denomination("gold", "gp", -100), denomination("copper", "cp", 1)};
    } else if (name == QLatin1StringView("empty abbreviation")) {
        state.denominations = {denomination("token", "", 10), denomination("copper", "cp", 1)};
        state.purse = {coin("token", "", 4)};
    } else if (name == QLatin1StringView("largest purse")) {
        state.purse = {coin("gold", "gp", kMaxAmount)};
    } else if (name == QLatin1StringView("largest coin")) {
        state.denominations = {denomination("gold", "gp", kMaxAmount)};
        state.purse = {coin("gold", "gp", 3)};
    } else if (name == QLatin1StringView("negative purse")) {
        state.purse = {coin("gold", "gp", -3)};
    }
    return state;
}

} // namespace bankcases

/*
 * Checks BankArithmetic's functions against data tables. Each row names a bank state from
 * BankCases and the player's picks, then compares the results with expected numbers and texts.
 * fetchPicks turns the shared first columns into an optional BankState and a BankSelection, so
 * every table that uses it must add them through addPickColumns. The rows cover default coins and
 * targets, clamping to the coins held, fee texts, exchanges and coin breakdowns. They also cover
 * edge values: no bank data, zero or negative worths, empty abbreviations and the qint64 limits.
 */
#include "ui/character/BankArithmetic.h"

#include "BankCases.h"
#include "ui/kit/Theme.h"

#include <QStringList>
#include <QTest>

using namespace bankcases;

namespace {

// Joins the names in list order, so the "sources" column checks both which coins appear and their
// order; an empty list gives "".
QString denoms(const QList<CoinAmount>& coins)
{
    QStringList names;
    for (const CoinAmount& coin : coins)
        names << coin.denom;
    return names.join(QLatin1Char(','));
}

// Every table starts with the bank data (by name) and the player's picks.
void addPickColumns(bool withTarget = true)
{
    // fetchPicks reads these columns by name. With withTarget false, "to" is left out and the
    // target stays an empty string.
    QTest::addColumn<QString>("state");
    QTest::addColumn<BankMode>("mode");
    QTest::addColumn<qint64>("amount");
    QTest::addColumn<QString>("selected");
    if (withTarget)
        QTest::addColumn<QString>("to");
}

struct Picks {
    // Empty for the state name "none".
    std::optional<BankState> bank;
    BankSelection selection;
};

// QFETCH reads the current row, so this helper works only while a data-driven test function runs.
Picks fetchPicks(bool withTarget = true)
{
    QFETCH(QString, state);
    QFETCH(BankMode, mode);
    QFETCH(qint64, amount);
    QFETCH(QString, selected);
    QString target;
    if (withTarget) {
        QFETCH(QString, to);
        target = to;
    }
    // named() runs for each row, so every row gets its own fresh copy of its state.
    return Picks {named(state), BankSelection {mode, amount, selected, target}};
}

} // namespace

class TestBankArithmetic final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void previews_data();
    void previews();
    void stepper_data();
    void stepper();
    void confirmation_data();
    void confirmation();
    void breakdown_data();
    void breakdown();
    void poolTexts_data();
    void poolTexts();
    void coinColours();
    void modeTitles();
};

// Besides the picks, each row expects the source coins, the chosen coin ("-" for none), the amount
// after clamping, the target ("-" for none) and the two preview texts.
void TestBankArithmetic::previews_data()
{
    addPickColumns();
    QTest::addColumn<QString>("sources");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<qint64>("clamped");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("feeLine");
    QTest::addColumn<QString>("exchange");

    const auto deposit = BankMode::deposit;
    const auto withdraw = BankMode::withdraw;
    const auto exchange = BankMode::exchange;
    const QString purse = QStringLiteral("gold,silver,copper");

    // Without bank data there are no sources and no coin, yet the amount still clamps to 1 and
    // both texts read ~0 at the 5% fee.
    QTest::addRow("no bank data") << "none" << deposit << qint64(5) << "" << "" << "" << "-" << qint64(1) << "-"
                                  << "Fee 5% · bank gets ~0" << "Fee 5% · you get ~0";
    // Nothing is chosen, so gold is picked. One gold is worth 100, less 5% is 95, shown as 9s 5c,
    // and the exchange gives 95c in copper, the default target.
    QTest::addRow("first purse coin by default")
        << "standard" << deposit << qint64(1) << "" << "" << purse << "gold" << qint64(1) << "copper"
        << "Fee 5% · bank gets ~9s 5c" << "Fee 5% · you get ~95c";
    // Asking for 50 silver with 12 held clamps to 12: 12 × 10 = 120, less 5% leaves 114, shown as
    // 1g 1s 4c.
    QTest::addRow("amount above the coins held")
        << "standard" << deposit << qint64(50) << "silver" << "" << purse << "silver" << qint64(12) << "copper"
        << "Fee 5% · bank gets ~1g 1s 4c" << "Fee 5% · you get ~114c";
    // Withdraw sources from the balance, and the fee line states no fee. The exchange line still
    // prices 4 gold: 400 less 5% = 380c.
    QTest::addRow("withdraw draws on the balance")
        << "standard" << withdraw << qint64(4) << "" << "" << "gold,platinum" << "gold" << qint64(4) << "copper"
        << "No fee · you withdraw 4 gold" << "Fee 5% · you get ~380c";
    // Silver is not in the balance, so the first balance coin, gold, is taken instead.
    QTest::addRow("chosen coin not in the source")
        << "standard" << withdraw << qint64(1) << "silver" << "" << "gold,platinum" << "gold" << qint64(1)
        << "copper" << "No fee · you withdraw 1 gold" << "Fee 5% · you get ~95c";
    // Platinum holds 0, yet the amount clamps to 1; 1000 less 5% gives 950c.
    QTest::addRow("coin holding none")
        << "standard" << withdraw << qint64(5) << "platinum" << "" << "gold,platinum" << "platinum" << qint64(1)
        << "copper" << "No fee · you withdraw 1 platinum" << "Fee 5% · you get ~950c";
    // 3 gold = 300, less 5% = 285. That is 28 silver with 5 copper left over as change.
    QTest::addRow("exchange to a chosen coin with change")
        << "standard" << exchange << qint64(3) << "gold" << "silver" << purse << "gold" << qint64(3) << "silver"
        << "Fee 5% · bank gets ~2g 8s 5c" << "Fee 5% · you get ~28s + 5c change";
    // 2 gold = 200, less 5% = 190: one whole gold, with 9s as change.
    QTest::addRow("exchange to the source's own coin")
        << "standard" << exchange << qint64(2) << "gold" << "gold" << purse << "gold" << qint64(2) << "gold"
        << "Fee 5% · bank gets ~1g 9s" << "Fee 5% · you get ~1g + 9s change";
    // A negative amount clamps to 1. With copper as the source, the default target moves to
    // silver, and 0.95 of a copper shows as 0.
    QTest::addRow("default target skips the source coin")
        << "standard" << exchange << qint64(-4) << "copper" << "" << purse << "copper" << qint64(1) << "silver"
        << "Fee 5% · bank gets ~0" << "Fee 5% · you get ~0s";
    // An unknown target name falls back to the default, copper: one silver is 10, less 5% gives
    // 9c.
    QTest::addRow("unknown target name") << "standard" << exchange << qint64(1) << "silver" << "mithril" << purse
                                         << "silver" << qint64(1) << "copper" << "Fee 5% · bank gets ~9c"
                                         << "Fee 5% · you get ~9c";
    QTest::addRow("fee 0") << "fee 0" << deposit << qint64(3) << "gold" << "" << purse << "gold" << qint64(3)
                           << "copper" << "Fee 0% · bank gets ~3g" << "Fee 0% · you get ~300c";
    // A 100% fee leaves nothing: both texts read ~0.
    QTest::addRow("fee 100") << "fee 100" << exchange << qint64(3) << "gold" << "silver" << purse << "gold"
                             << qint64(3) << "silver" << "Fee 100% · bank gets ~0" << "Fee 100% · you get ~0s";
    // A fee over 100 is expected to read ~0 as at 100, not a negative worth.
    QTest::addRow("fee above 100 previews nothing")
        << "fee 150" << exchange << qint64(3) << "gold" << "silver" << purse << "gold" << qint64(3) << "silver"
        << "Fee 150% · bank gets ~0" << "Fee 150% · you get ~0s";
    // A negative fee adds: 100 plus 10% = 110, shown as 1g 1s.
    QTest::addRow("negative fee") << "fee -10" << deposit << qint64(1) << "gold" << "" << purse << "gold"
                                  << qint64(1) << "copper" << "Fee -10% · bank gets ~1g 1s"
                                  << "Fee -10% · you get ~110c";
    // The lowest fee is printed as it stands, and the expected worths stay positive.
    QTest::addRow("lowest fee saturates")
        << "fee min" << deposit << qint64(1) << "copper" << "" << purse << "copper" << qint64(1) << "silver"
        << "Fee -9223372036854775808% · bank gets ~92233720368547p 7g 6s"
        << "Fee -9223372036854775808% · you get ~9223372036854776s";
    // With gold as the only denomination, gold is its own default target. 500 less 5% = 475 shows
    // as 4g, whole gold coins only.
    QTest::addRow("single denomination targets itself")
        << "gold only" << exchange << qint64(5) << "" << "" << "gold" << "gold" << qint64(5) << "gold"
        << "Fee 5% · bank gets ~4g" << "Fee 5% · you get ~4g";
    // No denominations means no target, and the exchange amount carries no coin letter.
    QTest::addRow("no denominations") << "no denominations" << exchange << qint64(5) << "" << "" << "copper"
                                      << "copper" << qint64(5) << "-" << "Fee 5% · bank gets ~0"
                                      << "Fee 5% · you get ~4";
    // The worthless target is kept when named. The bank's 190 breaks down as 1g 90c, skipping the
    // 0 and -5 coins.
    QTest::addRow("worthless coins are skipped")
        << "worthless" << exchange << qint64(2) << "gold" << "broken" << purse << "gold" << qint64(2) << "broken"
        << "Fee 5% · bank gets ~1g 90c" << "Fee 5% · you get ~190x";
    // Gold worth -100 gives ~0 in both texts.
    QTest::addRow("negative worth previews nothing")
        << "negative worth" << deposit << qint64(2) << "gold" << "" << purse << "gold" << qint64(2) << "copper"
        << "Fee 5% · bank gets ~0" << "Fee 5% · you get ~0c";
    // The token is worth 10 and has an empty abbreviation: 2 tokens = 20, less 5% = 19, shown as
    // "1 9c", with the token count standing alone.
    QTest::addRow("empty abbreviation") << "empty abbreviation" << exchange << qint64(2) << "" << "" << "token"
                                        << "token" << qint64(2) << "copper" << "Fee 5% · bank gets ~1 9c"
                                        << "Fee 5% · you get ~19c";
    // At the qint64 limit the amount is kept as it is, not clamped down, and both expected texts
    // stay positive.
    QTest::addRow("largest purse and amount")
        << "largest purse" << deposit << kMaxAmount << "gold" << "" << "gold" << "gold" << kMaxAmount << "copper"
        << "Fee 5% · bank gets ~8762203435012036p 6g 8c" << "Fee 5% · you get ~8762203435012036608c";
    // Three coins each worth the qint64 maximum exceed what qint64 holds; both texts are expected
    // to read 0.
    QTest::addRow("largest coin worth")
        << "largest coin" << exchange << qint64(3) << "" << "" << "gold" << "gold" << qint64(3) << "gold"
        << "Fee 5% · bank gets ~0" << "Fee 5% · you get ~0g";
    // A purse holding -3 gold still clamps the amount to 1, priced as one gold: 95 gives 9s 5c.
    QTest::addRow("negative purse amount") << "negative purse" << deposit << qint64(9) << "" << "" << "gold"
                                           << "gold" << qint64(1) << "copper" << "Fee 5% · bank gets ~9s 5c"
                                           << "Fee 5% · you get ~95c";
}

// All six checks share one bank and one set of picks, so a row follows the whole preview chain
// from the source list to the exchange text.
void TestBankArithmetic::previews()
{
    const auto [bank, picks] = fetchPicks();
    QTEST(denoms(BankArithmetic::sourceCoins(bank, picks.mode)), "sources");
    const std::optional<CoinAmount> coin = BankArithmetic::selectedCoin(bank, picks);
    // A missing coin or target compares as "-", so a row can expect none.
    QTEST(coin ? coin->denom : QStringLiteral("-"), "chosen");
    QTEST(BankArithmetic::clampedAmount(bank, picks), "clamped");
    const std::optional<Denomination> target = BankArithmetic::targetDenomination(bank, picks);
    QTEST(target ? target->denom : QStringLiteral("-"), "target");
    QTEST(BankArithmetic::feeLineText(bank, picks), "feeLine");
    QTEST(BankArithmetic::exchangePreviewText(bank, picks), "exchange");
}

// These rows have no target column; "down", "up" and "all" are the results of stepDown, stepUp and
// allAmount.
void TestBankArithmetic::stepper_data()
{
    addPickColumns(false);
    QTest::addColumn<qint64>("down");
    QTest::addColumn<qint64>("up");
    QTest::addColumn<qint64>("all");

    // Steps stay between 1 and the coins held: gold with 3 held, at 1, gives 1, 2 and 3.
    QTest::addRow("minus at 1 stays") << "standard" << BankMode::deposit << qint64(1) << "gold" << qint64(1)
                                      << qint64(2) << qint64(3);
    QTest::addRow("plus at the coins held stays")
        << "standard" << BankMode::deposit << qint64(3) << "gold" << qint64(2) << qint64(3) << qint64(3);
    // 40 silver clamps to the 12 held before stepping, so down gives 11 and up stays at 12.
    QTest::addRow("steps from the clamped amount")
        << "standard" << BankMode::deposit << qint64(40) << "silver" << qint64(11) << qint64(12) << qint64(12);
    QTest::addRow("coin holding none") << "standard" << BankMode::withdraw << qint64(4) << "platinum" << qint64(1)
                                       << qint64(1) << qint64(1);
    QTest::addRow("negative holding") << "negative purse" << BankMode::deposit << qint64(4) << "gold" << qint64(1)
                                      << qint64(1) << qint64(1);
    QTest::addRow("no coin at all") << "none" << BankMode::deposit << qint64(7) << "" << qint64(1) << qint64(1)
                                    << qint64(1);
    // At the qint64 maximum, stepping up stays at the maximum rather than passing it.
    QTest::addRow("largest holding, largest amount")
        << "largest purse" << BankMode::deposit << kMaxAmount << "gold" << kMaxAmount - 1 << kMaxAmount
        << kMaxAmount;
    QTest::addRow("largest holding, one below")
        << "largest purse" << BankMode::deposit << kMaxAmount - 1 << "gold" << kMaxAmount - 2 << kMaxAmount
        << kMaxAmount;
}

void TestBankArithmetic::stepper()
{
    const auto [bank, picks] = fetchPicks(false);
    QTEST(BankArithmetic::stepDown(bank, picks), "down");
    QTEST(BankArithmetic::stepUp(bank, picks), "up");
    QTEST(BankArithmetic::allAmount(bank, picks), "all");
    // Choosing the coin anew keeps the amount within what it holds.
    QTEST(BankArithmetic::amountForCoin(bank, picks.mode, picks.selectedDenom, kMaxAmount), "all");
}

// The label uses the abbreviation and the command uses the full name; "-" means confirmCommand
// gave no command.
void TestBankArithmetic::confirmation_data()
{
    addPickColumns();
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("command");

    QTest::addRow("deposit") << "standard" << BankMode::deposit << qint64(3) << "gold" << "" << "Deposit 3 gp"
                             << "deposit 3 gold";
    // 99 clamps to 10, the gold in the balance; with nothing chosen, gold is taken.
    QTest::addRow("withdraw, clamped") << "standard" << BankMode::withdraw << qint64(99) << "" << ""
                                       << "Withdraw 10 gp" << "withdraw 10 gold";
    // Silver's default target is copper, as gold's is; only a copper source moves the default to
    // silver.
    QTest::addRow("exchange to the default target")
        << "standard" << BankMode::exchange << qint64(12) << "silver" << "" << "Exchange 12 sp"
        << "exchange 12 silver to copper";
    QTest::addRow("exchange to a chosen target")
        << "standard" << BankMode::exchange << qint64(2) << "copper" << "gold" << "Exchange 2 cp"
        << "exchange 2 copper to gold";
    // Without denominations there is no target, so no command is sent, though the label still
    // reads.
    QTest::addRow("exchange without denominations sends nothing")
        << "no denominations" << BankMode::exchange << qint64(2) << "" << "" << "Exchange 2 cp" << "-";
    // With no coin, the amount 2 clamps to 1 and the label ends in a space where the abbreviation
    // would go.
    QTest::addRow("no coin sends nothing") << "none" << BankMode::deposit << qint64(2) << "" << "" << "Deposit 1 "
                                           << "-";
    QTest::addRow("largest amount") << "largest purse" << BankMode::deposit << kMaxAmount << "" << ""
                                    << "Deposit 9223372036854775807 gp" << "deposit 9223372036854775807 gold";
}

void TestBankArithmetic::confirmation()
{
    const auto [bank, picks] = fetchPicks();
    QTEST(BankArithmetic::confirmLabel(bank, picks), "label");
    QTEST(BankArithmetic::confirmCommand(bank, picks).value_or(QStringLiteral("-")), "command");
}

void TestBankArithmetic::breakdown_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<qint64>("value");
    QTest::addColumn<QString>("text");

    // Greedy from the most valuable coin: 285 = 2×100 + 8×10 + 5×1. Platinum, with a count of 0,
    // is left out.
    QTest::addRow("greedy in the server's order") << "standard" << qint64(285) << "2g 8s 5c";
    // Zero and negative worths both give "0", not an empty string.
    QTest::addRow("zero") << "standard" << qint64(0) << "0";
    QTest::addRow("negative") << "standard" << qint64(-40) << "0";
    QTest::addRow("largest worth") << "standard" << kMaxAmount << "9223372036854775p 8g 7c";
    // A worth below every coin also gives "0".
    QTest::addRow("smaller than every coin") << "gold only" << qint64(99) << "0";
    QTest::addRow("no bank data") << "none" << qint64(285) << "0";
    QTest::addRow("worthless coins skipped") << "worthless" << qint64(205) << "2g 5c";
    // 43 with a token worth 10 and no abbreviation gives "4 3c".
    QTest::addRow("empty abbreviation gives the count alone") << "empty abbreviation" << qint64(43) << "4 3c";
}

void TestBankArithmetic::breakdown()
{
    QFETCH(QString, state);
    QFETCH(qint64, value);
    QTEST(BankArithmetic::coinBreakdown(named(state), value), "text");
}

// "summary" is poolSummary of this gold with 0 silver; "spoken" is the accessibility label with
// the given context.
void TestBankArithmetic::poolTexts_data()
{
    QTest::addColumn<qint64>("amount");
    QTest::addColumn<QString>("abbrev");
    QTest::addColumn<QString>("context");
    QTest::addColumn<QString>("summary");
    QTest::addColumn<QString>("spoken");

    // The spoken label uses the denomination's name. It adds "s" for any count but 1, including 0
    // and -1, and adds the context after a comma only when the context is non-empty.
    QTest::addRow("one coin") << qint64(1) << "gp" << "in the bank" << "≈ 1g 0s" << "1 gold, in the bank";
    QTest::addRow("none") << qint64(0) << "gp" << "in your purse" << "≈ 0g 0s" << "0 golds, in your purse";
    QTest::addRow("many, no context") << qint64(12) << "gp" << "" << "≈ 12g 0s" << "12 golds";
    QTest::addRow("negative") << qint64(-1) << "gp" << "" << "≈ -1g 0s" << "-1 golds";
    // An empty abbreviation leaves the count alone in the summary.
    QTest::addRow("empty abbreviation") << qint64(7) << "" << "" << "≈ 7 0s" << "7 golds";
    QTest::addRow("largest") << kMaxAmount << "gp" << "" << "≈ 9223372036854775807g 0s"
                             << "9223372036854775807 golds";
}

void TestBankArithmetic::poolTexts()
{
    QFETCH(qint64, amount);
    QFETCH(QString, abbrev);
    QFETCH(QString, context);
    const CoinAmount gold = coin("gold", abbrev, amount);
    // Silver holding 0 is listed second, so every summary here ends in "0s".
    QTEST(BankArithmetic::poolSummary({gold, coin("silver", "sp", 0)}), "summary");
    QTEST(BankArithmetic::coinAccessibilityLabel(gold, context), "spoken");
}

void TestBankArithmetic::coinColours()
{
    // The colours are compared with exact QColor equality, so any change to these float values
    // fails the test.
    QCOMPARE(BankArithmetic::coinColor("gp"), Theme::gold());
    QCOMPARE(BankArithmetic::coinColor("pp"), QColor::fromRgbF(0.85f, 0.85f, 0.85f));
    QCOMPARE(BankArithmetic::coinColor("sp"), QColor::fromRgbF(0.75f, 0.76f, 0.80f));
    QCOMPARE(BankArithmetic::coinColor("cp"), QColor::fromRgbF(0.72f, 0.45f, 0.20f));
    const QColor grey = QColor::fromRgbF(0.55f, 0.55f, 0.58f);
    // Abbreviations match exactly, letter case included.
    for (const char* other : {"GP", "", "ep", "g"})
        QCOMPARE(BankArithmetic::coinColor(QString::fromLatin1(other)), grey);
}

void TestBankArithmetic::modeTitles()
{
    // Round trip: each mode's title maps back to that mode.
    for (BankMode mode : BankArithmetic::modes())
        QCOMPARE(BankArithmetic::modeFromTitle(BankArithmetic::modeTitle(mode)), mode);
    QCOMPARE(BankArithmetic::modeTitle(BankMode::withdraw), "Withdraw");
    // For exchange, the key and the title are the same text.
    QCOMPARE(BankArithmetic::modeKey(BankMode::exchange), "Exchange");
    // Titles must match whole, letter case included, so lower case, a trailing space, empty text
    // and a plural all give no mode.
    for (const char* other : {"deposit", "Deposit ", "", "Exchanges"})
        QCOMPARE(BankArithmetic::modeFromTitle(QString::fromLatin1(other)), std::nullopt);
}

QTEST_MAIN(TestBankArithmetic)
#include "TestBankArithmetic.moc"

/*
 * Converts the bank and crafting records to and from JSON. Each fromJson reads every field through
 * one JsonReader and only then checks ok(), returning nullopt if it fails. Coin amounts and
 * denominations use the plain readers, while the other records use the opt readers with defaults
 * from value_or. Each toJson writes the same keys through a chained JsonWriter.
 */
#include "connection/BankRecords.h"

#include "core/JsonReader.h"

std::optional<CoinAmount> CoinAmount::fromJson(const JsonInput& value)
{
    JsonReader r(value);
    CoinAmount c;
    c.denom = r.string(QStringLiteral("denom"));
    c.abbrev = r.string(QStringLiteral("abbrev"));
    c.amount = r.integer(QStringLiteral("amount"));
    // ok() is checked once after all three reads, so a fault in any of them yields nullopt rather
    // than a partly filled coin.
    return r.ok() ? std::optional(c) : std::nullopt;
}

QJsonObject CoinAmount::toJson() const
{
    return JsonWriter()
        .set(QStringLiteral("denom"), denom)
        .set(QStringLiteral("abbrev"), abbrev)
        .set(QStringLiteral("amount"), amount)
        .object();
}

std::optional<Denomination> Denomination::fromJson(const JsonInput& value)
{
    JsonReader r(value);
    Denomination d;
    d.denom = r.string(QStringLiteral("denom"));
    d.abbrev = r.string(QStringLiteral("abbrev"));
    d.relative = r.integer(QStringLiteral("relative"));
    return r.ok() ? std::optional(d) : std::nullopt;
}

QJsonObject Denomination::toJson() const
{
    return JsonWriter()
        .set(QStringLiteral("denom"), denom)
        .set(QStringLiteral("abbrev"), abbrev)
        .set(QStringLiteral("relative"), relative)
        .object();
}

std::optional<BankState> BankState::fromJson(const JsonInput& value)
{
    JsonReader r(value);
    BankState b;
    // An absent feePercent falls back to kDefaultFeePercent (5) and absent lists to empty ones,
    // yet the whole record still hinges on ok() at the end.
    b.feePercent = r.optInteger(QStringLiteral("feePercent")).value_or(kDefaultFeePercent);
    b.balance = r.optList<CoinAmount>(QStringLiteral("balance")).value_or(QList<CoinAmount> {});
    b.purse = r.optList<CoinAmount>(QStringLiteral("purse")).value_or(QList<CoinAmount> {});
    b.denominations = r.optList<Denomination>(QStringLiteral("denominations")).value_or(QList<Denomination> {});
    b.firstRun = r.optBoolean(QStringLiteral("firstRun")).value_or(false);
    return r.ok() ? std::optional(b) : std::nullopt;
}

QJsonObject BankState::toJson() const
{
    // Writes exactly the keys fromJson reads, with feePercent and firstRun always present even at
    // their default values.
    return JsonWriter()
        .set(QStringLiteral("feePercent"), feePercent)
        .setList(QStringLiteral("balance"), balance)
        .setList(QStringLiteral("purse"), purse)
        .setList(QStringLiteral("denominations"), denominations)
        .set(QStringLiteral("firstRun"), firstRun)
        .object();
}

std::optional<CraftRecipe> CraftRecipe::fromJson(const JsonInput& value)
{
    JsonReader r(value);
    CraftRecipe c;
    // Every recipe field is optional: a missing key leaves an empty string or false.
    c.id = r.optString(QStringLiteral("id")).value_or(QString());
    c.name = r.optString(QStringLiteral("name")).value_or(QString());
    c.needs = r.optString(QStringLiteral("needs")).value_or(QString());
    c.skill = r.optString(QStringLiteral("skill")).value_or(QString());
    c.quality = r.optString(QStringLiteral("quality")).value_or(QString());
    c.known = r.optBoolean(QStringLiteral("known")).value_or(false);
    // The JSON key is can_craft while the field is canCraft; toJson writes the same key back.
    c.canCraft = r.optBoolean(QStringLiteral("can_craft")).value_or(false);
    return r.ok() ? std::optional(c) : std::nullopt;
}

QJsonObject CraftRecipe::toJson() const
{
    return JsonWriter()
        .set(QStringLiteral("id"), id)
        .set(QStringLiteral("name"), name)
        .set(QStringLiteral("needs"), needs)
        .set(QStringLiteral("skill"), skill)
        .set(QStringLiteral("quality"), quality)
        .set(QStringLiteral("known"), known)
        .set(QStringLiteral("can_craft"), canCraft)
        .object();
}

std::optional<CraftState> CraftState::fromJson(const JsonInput& value)
{
    JsonReader r(value);
    CraftState c;
    c.station = r.optString(QStringLiteral("station")).value_or(QString());
    // A missing station or recipe list gives an empty string or an empty list.
    c.recipes = r.optList<CraftRecipe>(QStringLiteral("recipes")).value_or(QList<CraftRecipe> {});
    return r.ok() ? std::optional(c) : std::nullopt;
}

QJsonObject CraftState::toJson() const
{
    return JsonWriter()
        .set(QStringLiteral("station"), station)
        .setList(QStringLiteral("recipes"), recipes)
        .object();
}

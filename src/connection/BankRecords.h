#pragma once

#include "core/JsonInput.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

// A number of coins of one kind; strict, unlike the bank record around it.
struct CoinAmount {
    QString denom;
    QString abbrev;
    qint64 amount = 0;

    // Identity: the coin kind.
    const QString& id() const { return denom; }

    static std::optional<CoinAmount> fromJson(const JsonInput& value);
    QJsonObject toJson() const;
    friend bool operator==(const CoinAmount&, const CoinAmount&) = default;
};

// One coin kind; n coins of it are worth n × relative units common to all kinds.
struct Denomination {
    QString denom;
    QString abbrev;
    qint64 relative = 0;

    // Identity: the coin kind.
    const QString& id() const { return denom; }

    static std::optional<Denomination> fromJson(const JsonInput& value);
    QJsonObject toJson() const;
    friend bool operator==(const Denomination&, const Denomination&) = default;
};

// Payload of "$bankstate". Every key may be absent or null and then takes its default.
struct BankState {
    static constexpr qint64 kDefaultFeePercent = 5;

    qint64 feePercent = kDefaultFeePercent;
    QList<CoinAmount> balance;
    QList<CoinAmount> purse;
    QList<Denomination> denominations;
    bool firstRun = false;

    static std::optional<BankState> fromJson(const JsonInput& value);
    QJsonObject toJson() const;
    friend bool operator==(const BankState&, const BankState&) = default;
};

// One recipe of a crafting station; every key may be absent or null. The id field is
// the identity and the argument of "craft ".
struct CraftRecipe {
    QString id;
    QString name;
    QString needs;
    QString skill;
    QString quality;
    bool known = false;
    // Read from and written to "can_craft".
    bool canCraft = false;

    static std::optional<CraftRecipe> fromJson(const JsonInput& value);
    QJsonObject toJson() const;
    friend bool operator==(const CraftRecipe&, const CraftRecipe&) = default;
};

// Payload of "$craft": the recipes of the station where the character stands.
struct CraftState {
    QString station;
    QList<CraftRecipe> recipes;

    // Every crafting record has the same identity.
    static QString id() { return QStringLiteral("craft"); }

    static std::optional<CraftState> fromJson(const JsonInput& value);
    QJsonObject toJson() const;
    friend bool operator==(const CraftState&, const CraftState&) = default;
};

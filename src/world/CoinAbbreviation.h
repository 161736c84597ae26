#pragma once

#include <QHash>
#include <QString>

// Coin phrases as the store shows prices and purses: "3 gold pieces and a copper
// piece" becomes "3gp 1cp". Anything not made only of such phrases comes back as it was.
class CoinAbbreviation final {
public:
    CoinAbbreviation() = delete;

    // Coin word ("gold") to its abbreviation ("gp").
    static const QHash<QString, QString>& table();
    static QString abbreviate(const QString& phrase);
};

inline QString abbreviateCoins(const QString& phrase)
{
    return CoinAbbreviation::abbreviate(phrase);
}

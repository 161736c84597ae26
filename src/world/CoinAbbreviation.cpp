/*
 * Rewrites a coin phrase part by part. The phrase is split on " and " and ", ", each part must be
 * exactly "<amount> <coin> piece(s)", and the parts come back as amount plus abbreviation joined
 * by spaces. A single part that does not fit returns the whole phrase unchanged.
 */
#include "world/CoinAbbreviation.h"

#include "core/Text.h"

#include <QStringList>

#include <optional>

namespace {

// "a"/"an" or a whole number with an optional sign; none when it is neither or does
// not fit.
std::optional<qint64> coinAmount(const QString& word)
{
    const QString lower = text::lowercased(word);
    if (lower == QLatin1String("a") || lower == QLatin1String("an"))
        return 1;
    return text::parseInteger(word);
}

// One "<amount> <coin> piece(s)" part, compacted; none when it is anything else.
std::optional<QString> compactPart(const QString& part)
{
    const QStringList pieces = part.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // Exactly three blank-separated words with the third beginning "piece": "2 gold pieces"
    // passes, while "2 gold coins" and "2 shiny gold pieces" do not.
    if (pieces.size() != 3 || !text::lowercased(pieces[2]).startsWith(QLatin1String("piece")))
        return std::nullopt;
    const std::optional<qint64> amount = coinAmount(pieces[0]);
    if (!amount)
        return std::nullopt;
    const auto abbreviation = CoinAbbreviation::table().constFind(text::lowercased(pieces[1]));
    if (abbreviation == CoinAbbreviation::table().constEnd())
        return std::nullopt;
    return QString::number(*amount) + *abbreviation;
}

} // namespace

const QHash<QString, QString>& CoinAbbreviation::table()
{
    static const QHash<QString, QString> kTable {
        {QStringLiteral("iron"), QStringLiteral("ip")},     {QStringLiteral("copper"), QStringLiteral("cp")},
        {QStringLiteral("silver"), QStringLiteral("sp")},   {QStringLiteral("gold"), QStringLiteral("gp")},
        {QStringLiteral("platinum"), QStringLiteral("pp")},
    };
    return kTable;
}

QString CoinAbbreviation::abbreviate(const QString& phrase)
{
    QString joined = phrase;
    // Turning " and " into ", " lets one split handle both joiners, so "3 gold pieces and a copper
    // piece" yields "3 gold pieces" and "a copper piece", then "3gp 1cp".
    joined.replace(QLatin1String(" and "), QLatin1String(", "));
    QStringList parts;
    for (const QString& raw : joined.split(QLatin1String(", "))) {
        const QString part = text::trimmedWhitespace(raw);
        if (!part.isEmpty())
            parts.append(part);
    }
    // A blank phrase has no parts and comes back as given.
    if (parts.isEmpty())
        return phrase;
    QStringList compacted;
    for (const QString& part : std::as_const(parts)) {
        const std::optional<QString> coins = compactPart(part);
        if (!coins)
            return phrase;
        compacted.append(*coins);
    }
    return compacted.join(QLatin1Char(' '));
}

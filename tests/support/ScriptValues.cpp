/*
 * Matches typed text against script patterns, tests and changes named counters, and fills text
 * templates from those values. match() returns a Match whose first value is 2 for an exact
 * case-insensitive hit and 1 for a pattern hit, carrying the text caught by "*" and the number
 * caught by "#". holds() and apply() then read each Amount against that Match. fill() fills named
 * holes first (counters, words and nested pieces up to kDeepestPiece levels), then {*}, {#}, {now}
 * and {began}. Each change to a counter is clamped to ±kLargest.
 */
#include "support/ScriptValues.h"

#include <QDateTime>
#include <QRegularExpression>

#include <algorithm>

namespace scriptvalues {

namespace {

// Nesting limit for pieces inside pieces: past it a plain piece hole stays as written and a
// conditional one becomes empty, which also stops a piece that names itself.
constexpr int kDeepestPiece = 8;
// Largest base an amount such as "5#" may have; times a nine-digit number it stays far inside
// qint64.
constexpr qint64 kLargestFactor = 1'000'000;

qint64 bounded(qint64 value)
{
    return std::clamp(value, -kLargest, kLargest);
}

// The pattern as an expression: "*" once, "#" as a word; everything else literally.
std::optional<QRegularExpression> expressionFor(const QString& pattern)
{
    // Only the first "*" and the first lone "#" are special; later ones match literally.
    bool rest = false;
    bool number = false;
    QStringList words;
    for (const QString& word : pattern.split(u' ')) {
        if (word == QLatin1String("#") && !number) {
            number = true;
            // Up to nine digits, so a caught number always fits and its product with
            // kLargestFactor does too.
            words << QStringLiteral("(?<number>\\d{1,9})");
            continue;
        }
        const qsizetype star = rest ? -1 : word.indexOf(u'*');
        if (star < 0) {
            words << QRegularExpression::escape(word);
            continue;
        }
        rest = true;
        // Text around the star stays literal; the pattern "tell *" on "tell Bob hi" catches "Bob
        // hi" as rest.
        words << QRegularExpression::escape(word.left(star)) + QStringLiteral("(?<rest>.*)")
                + QRegularExpression::escape(word.mid(star + 1));
    }
    // A pattern with neither needs no expression, so match() then accepts only the exact text.
    if (!rest && !number)
        return std::nullopt;
    // Anchored, so the whole text must match and not just part of it.
    return QRegularExpression(QRegularExpression::anchoredPattern(words.join(u' ')),
                              QRegularExpression::DotMatchesEverythingOption
                                  | QRegularExpression::CaseInsensitiveOption);
}

QString fillNamed(const QString& text, const Values& values, const QHash<QString, QString>& pieces, int depth)
{
    // Holes are {name}, {name/N} for a counter divided by N, and {name?piece} for a piece that
    // shows only while the counter is above zero.
    static const QRegularExpression hole(QStringLiteral("\\{([a-z_][a-z0-9_]*)(?:([/?])([a-z0-9_]+))?\\}"));
    QString out;
    qsizetype from = 0;
    QRegularExpressionMatchIterator it = hole.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch found = it.next();
        const QString name = found.captured(1);
        const QString how = found.captured(2);
        const QString what = found.captured(3);
        std::optional<QString> value;
        const auto counter = values.counters.constFind(name);
        if (how == QLatin1String("/") && counter != values.counters.cend()) {
            const qint64 divisor = what.toLongLong();
            // A zero or non-numeric divisor leaves the hole as it is; otherwise division
            // truncates, so {gold/100} with gold at 250 gives 2.
            if (divisor > 0)
                value = QString::number(*counter / divisor);
        } else if (how == QLatin1String("?") && counter != values.counters.cend() && pieces.contains(what)) {
            value = *counter > 0 && depth < kDeepestPiece ? fillNamed(pieces.value(what), values, pieces, depth + 1)
                                                          : QString();
        } else if (how.isEmpty() && values.words.contains(name)) {
            value = values.words.value(name);
        } else if (how.isEmpty() && counter != values.counters.cend()) {
            value = QString::number(*counter);
        } else if (how.isEmpty() && pieces.contains(name) && depth < kDeepestPiece) {
            value = fillNamed(pieces.value(name), values, pieces, depth + 1);
        }
        // A hole that names nothing known stays in the output untouched.
        if (!value)
            continue;
        out += QStringView(text).mid(from, found.capturedStart() - from);
        // A piece that goes on a list starts with its comma; the list's first one drops it.
        if (value->startsWith(u',') && (out.endsWith(u'[') || out.endsWith(u'{')))
            value->remove(0, 1);
        out += *value;
        from = found.capturedEnd();
    }
    out += QStringView(text).mid(from);
    return out;
}

} // namespace

std::optional<Amount> Amount::parse(QStringView text)
{
    Amount amount;
    static const QRegularExpression name(QStringLiteral("^[a-z_][a-z0-9_]*$"));
    // A bare lowercase name means the amount is that counter's current value.
    if (name.match(text.toString()).hasMatch()) {
        amount.counter = text.toString();
        return amount;
    }
    // A trailing "#" multiplies by the matched number, and "#" alone means one times it.
    if (text.endsWith(u'#')) {
        amount.timesNumber = true;
        text.chop(1);
        if (text.isEmpty()) {
            amount.base = 1;
            return amount;
        }
    }
    bool ok = false;
    amount.base = text.toLongLong(&ok);
    // Negative bases are refused, as are bases above the cap, which is tighter when the base
    // multiplies the number.
    if (!ok || amount.base < 0 || amount.base > (amount.timesNumber ? kLargestFactor : kLargest))
        return std::nullopt;
    return amount;
}

qint64 Amount::value(std::optional<qint64> number, const Values& values) const
{
    // A counter that does not exist reads as zero.
    if (!counter.isEmpty())
        return values.counters.value(counter);
    // The number has at most nine digits and the factor at most seven: no overflow.
    return bounded(timesNumber ? base * number.value_or(0) : base);
}

std::optional<Match> match(const QString& pattern, const QString& text)
{
    // Words are compared as a game server compares them: letter case does not count.
    if (pattern.compare(text, Qt::CaseInsensitive) == 0)
        return Match {2, {}, std::nullopt};
    const std::optional<QRegularExpression> expression = expressionFor(pattern);
    if (!expression)
        return std::nullopt;
    const QRegularExpressionMatch found = expression->match(text);
    if (!found.hasMatch())
        return std::nullopt;
    // rest is empty when the pattern had no star.
    Match result {1, found.captured(QStringLiteral("rest")), std::nullopt};
    if (const QString number = found.captured(QStringLiteral("number")); !number.isEmpty())
        result.number = number.toLongLong();
    return result;
}

bool holds(const QList<Need>& needs, const Values& values, const Match& match)
{
    return std::ranges::all_of(needs, [&](const Need& need) {
        // A need is met when its counter reaches the amount; an empty list always holds.
        return values.counters.value(need.counter) >= need.amount.value(match.number, values);
    });
}

void apply(const QList<Change>& changes, Values& values, const Match& match)
{
    for (const Change& change : changes) {
        // Changes apply in order, so an amount that names a counter changed earlier in the list
        // sees its new value; a missing target counter starts at zero.
        const qint64 by = change.amount.value(match.number, values);
        qint64& counter = values.counters[change.counter];
        counter = bounded(change.subtract ? counter - by : counter + by);
    }
}

QString escaped(const QString& text)
{
    QString safe = text.toHtmlEscaped();
    // Beyond HTML escaping, backslashes and "{" become character references, so caught text cannot
    // read as a hole.
    safe.replace(u'\\', QStringLiteral("&#92;"));
    safe.replace(u'{', QStringLiteral("&#123;"));
    return safe;
}

QString fill(const QString& text, const Values& values, const QHash<QString, QString>& pieces, const Match& match)
{
    // Named holes come first, so {*}, {#}, {now} and {began} written inside pieces are replaced as
    // well; the player's text goes in afterwards, escaped.
    QString out = fillNamed(text, values, pieces, 0);
    out.replace(QStringLiteral("{*}"), escaped(match.rest));
    // Without a matched number, {#} stays as written.
    if (match.number)
        out.replace(QStringLiteral("{#}"), QString::number(*match.number));
    out.replace(QStringLiteral("{now}"), QString::number(QDateTime::currentSecsSinceEpoch()));
    out.replace(QStringLiteral("{began}"), QString::number(values.began));
    return out;
}

} // namespace scriptvalues

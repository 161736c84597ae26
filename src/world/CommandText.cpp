/*
 * Parses trimmed command lines. restAfterVerb matches a verb as a whole word in lower case and
 * returns the rest in its original case; the read, examine and finger functions build on it.
 * Movement lines go through Direction::fromWord, either whole or after "swim". The last two
 * functions test text before it is sent as a command and flatten it into one line.
 */
#include "world/CommandText.h"

#include "core/Text.h"

#include <QStringList>

namespace {

// The rest of the line after a verb that stands alone or is followed by a blank.
std::optional<QString> restAfterVerb(const QString& line, QLatin1StringView verb)
{
    // Comparing the lowercased line lets "READ Sign" match while slicing the original keeps
    // "Sign"; "reading" fails, since the verb must end the line or be followed by a blank.
    const QString lower = text::lowercased(line);
    if (lower != verb && !lower.startsWith(verb + QLatin1Char(' ')))
        return std::nullopt;
    return text::trimmed(QStringView(line).mid(verb.size()));
}

// Decimal digits with an optional leading "+".
bool isMessageNumber(QStringView value)
{
    // A lone "+" leaves nothing and fails; "-3" fails on the minus sign, so "read -3" reads a
    // keyword.
    if (value.startsWith(QLatin1Char('+')))
        value = value.mid(1);
    if (value.isEmpty())
        return false;
    for (const QChar c : value) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

QStringList blankSeparated(const QString& value)
{
    return value.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

} // namespace

std::optional<QString> CommandText::readKeyword(const QString& line)
{
    std::optional<QString> rest = restAfterVerb(line, QLatin1StringView("read"));
    if (!rest || rest->isEmpty())
        return std::nullopt;
    // Reading a numbered message opens no sheet, however large the number; a negative
    // number is a keyword.
    if (isMessageNumber(*rest))
        return std::nullopt;
    return rest;
}

std::optional<QString> CommandText::examineKeyword(const QString& line)
{
    std::optional<QString> rest = restAfterVerb(line, QLatin1StringView("examine"));
    if (!rest || rest->isEmpty())
        return std::nullopt;
    return rest;
}

bool CommandText::asksToSee(const QString& line)
{
    // Only the first word is tested: "look" and "LOOK at sign" count, "lookup" does not.
    const QStringList pieces = blankSeparated(text::lowercased(line));
    if (pieces.isEmpty())
        return false;
    const QString& verb = pieces.front();
    return verb == QLatin1String("look") || verb == QLatin1String("examine") || verb == QLatin1String("read");
}

std::optional<QString> CommandText::fingerName(const QString& line)
{
    const std::optional<QString> rest = restAfterVerb(line, QLatin1StringView("finger"));
    if (!rest)
        return std::nullopt;
    const QStringList pieces = blankSeparated(*rest);
    if (pieces.isEmpty())
        return std::nullopt;
    // "finger Bob extra" gives "Bob"; "finger" alone leaves an empty rest and gives nothing.
    return pieces.front();
}

std::optional<Direction> CommandText::moveDirection(const QString& line)
{
    // The whole line is tried first; the swim form needs exactly two words after lowercasing, so
    // "swim" alone or "swim north now" is no movement.
    if (const std::optional<Direction> direction = Direction::fromWord(line))
        return direction;
    const QStringList pieces = blankSeparated(text::lowercased(line));
    if (pieces.size() == 2 && pieces.front() == QLatin1String("swim"))
        return Direction::fromWord(pieces.back());
    return std::nullopt;
}

bool CommandText::hasControlCharacter(QStringView line)
{
    for (const QChar c : line) {
        const char16_t u = c.unicode();
        // Tab, CR and LF are below 0x20 and count as control characters.
        if (u < 0x20 || (u >= 0x80 && u <= 0x9f) || u == 0x2028 || u == 0x2029)
            return true;
    }
    return false;
}

QString CommandText::joinLines(QStringView textIn)
{
    QString result;
    result.reserve(textIn.size());
    // Each character text::isNewline accepts becomes one space, so the result keeps the input's
    // length, as the reserve above assumes.
    for (const QChar c : textIn)
        result += text::isNewline(c.unicode()) ? QChar(QLatin1Char(' ')) : c;
    return result;
}

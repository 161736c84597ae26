/*
 * Turns server mark-up into plain text. Brace codes and tags are each cut by their own pattern.
 * The cleaned text is then either split into a speaker and their words, or flattened into one line
 * for display. Each pattern is built once, on first use, in a function-local static that later
 * calls share.
 */
#include "world/ServerText.h"

#include "connection/Markup.h"
#include "core/Text.h"

#include <QRegularExpression>

namespace {

const QRegularExpression& braceCodePattern()
{
    // A brace with no closing "}" is left as it is, since the pattern needs both ends; "{Y}hi{x}"
    // becomes "hi".
    static const QRegularExpression pattern(QStringLiteral("\\{[^}]*\\}"));
    return pattern;
}

const QRegularExpression& tagPattern()
{
    static const QRegularExpression pattern(QStringLiteral("<[^>]+>"));
    return pattern;
}

const QRegularExpression& speechPattern()
{
    // The speaker is matched lazily up to the first speech verb, optional words without quotes may
    // follow, then an optional "," or ":" and the quoted words to the end of the line. Example:
    // "Bob says, 'hello'" gives "Bob" and "hello".
    static const QRegularExpression pattern(
        QStringLiteral("^(.+?)\\s+(?:says?|asks?|exclaims?|shouts?|whispers?|tells?|responds?)(?:\\s+[^'\"]*?)?"
                       "[,:]?\\s+['\"](.+?)['\"]\\s*$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    return pattern;
}

const QRegularExpression& whitespaceRunPattern()
{
    static const QRegularExpression pattern(QStringLiteral("\\s+"), QRegularExpression::UseUnicodePropertiesOption);
    return pattern;
}

} // namespace

QString removeBraceCodes(const QString& text)
{
    QString out = text;
    return out.remove(braceCodePattern());
}

std::optional<SpokenLine> splitSpeech(const QString& html)
{
    QString plain = removeBraceCodes(html);
    plain.remove(tagPattern());
    plain = text::trimmed(plain);

    const QRegularExpression& pattern = speechPattern();
    if (!pattern.isValid())
        return std::nullopt;
    const QRegularExpressionMatch match = pattern.match(plain);
    // The capture-count check guards the two captured() calls below, so a pattern with other
    // groups yields none.
    if (!match.hasMatch() || pattern.captureCount() != 2)
        return std::nullopt;

    const QString speaker = text::trimmedWhitespace(match.captured(1));
    // A speaker of white space only gives no line.
    if (speaker.isEmpty())
        return std::nullopt;
    return SpokenLine {speaker, match.captured(2)};
}

QString plainDisplayText(const QString& html)
{
    // Tags go first, with both flags set, then brace codes; any run of white space, line breaks
    // included, becomes one space.
    QString plain = removeBraceCodes(stripHTMLTags(html, true, true));
    plain.replace(whitespaceRunPattern(), QStringLiteral(" "));
    return text::trimmed(plain);
}

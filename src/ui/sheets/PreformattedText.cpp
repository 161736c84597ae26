/*
 * Character helpers for the preformatted parser. countCharacters walks the text one grapheme span
 * at a time and classifies each span by its first code point; the smaller helpers split, trim and
 * test case.
 */
#include "ui/sheets/PreformattedText.h"

#include "core/Text.h"
#include "data/GraphemeBreaks.h"
#include "ui/sheets/PreformattedParser.h"

namespace pretext {

QRegularExpression pattern(const QString& text)
{
    return QRegularExpression(text, QRegularExpression::UseUnicodePropertiesOption);
}

CharacterCounts countCharacters(const QString& text)
{
    CharacterCounts counts;
    const GraphemeBreaks breaks(text);
    // Each pass covers the span from at to breaks.next(at), so a span of several code points is
    // counted once, and its letter or number class comes from its first code point only.
    for (qsizetype at = 0; at < text.size();) {
        const qsizetype next = breaks.next(at);
        const QStringView character = QStringView(text).sliced(at, next - at);
        const char32_t first = breaks.codePoint(at);
        ++counts.characters;
        const bool letter = graphemeclass::isLetter(first);
        counts.letters += letter ? 1 : 0;
        counts.lettersOrNumbers += letter || graphemeclass::isNumber(first) ? 1 : 0;
        if (PreformattedParser::isDecorationCharacter(character)) {
            ++counts.decorations;
            // A decoration that is a single space counts in decorations but not in
            // decorationsWithoutSpace.
            counts.decorationsWithoutSpace += character == u" " ? 0 : 1;
        }
        at = next;
    }
    return counts;
}

int characterCount(const QString& text)
{
    return countCharacters(text).characters;
}

qsizetype wordCount(const QString& text)
{
    // Splits on U+0020 only, so tabs do not separate words; " a  b " gives 2.
    return text.split(u' ', Qt::SkipEmptyParts).size();
}

QString trimmedBlanks(const QString& text)
{
    return text::trimmedWhitespace(text);
}

bool startsLowerCase(const QString& text)
{
    if (text.isEmpty())
        return false;
    // Reads the first whole code point, so a surrogate pair is tested as one character.
    const char32_t first = QStringView(text).toUcs4().value(0);
    return QChar::isLower(first);
}

} // namespace pretext

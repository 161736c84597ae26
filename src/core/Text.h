#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

// Small text rules shared by every subsystem.
namespace text {

// White space of the Unicode space separators and tab.
bool isWhitespace(char32_t c);
// Line breaks: LF, VT, FF, CR, NEL, LS, PS.
bool isNewline(char32_t c);

// Trims white space and line breaks from both ends.
QString trimmed(QStringView s);
// Trims white space only (space separators and tab); line breaks stay.
QString trimmedWhitespace(QStringView s);
// Trims plain spaces and tabs only.
QString trimmedSpacesAndTabs(QStringView s);

// An optional sign followed by one or more ASCII digits, nothing else; nullopt on
// anything else or on 64-bit overflow. " 4", "+", "4 " and "" are rejected.
std::optional<qint64> parseInteger(QStringView s);
// The same for a 32-bit value.
std::optional<int> parseInt32(QStringView s);

// Splits into user-perceived characters (extended grapheme clusters).
QList<QString> graphemes(const QString& s);
// A grapheme cluster is a letter when its first code point is alphabetic.
bool isLetter(QStringView grapheme);
bool isDigitGrapheme(QStringView grapheme);
// Every grapheme of a non-empty text is a letter.
bool isAllLetters(const QString& s);
// Number of grapheme clusters.
int graphemeCount(const QString& s);

// Orders by Unicode code points (not UTF-16 units): negative, 0 or positive.
int compareCodePoints(QStringView a, QStringView b);
inline bool codePointLess(QStringView a, QStringView b) { return compareCodePoints(a, b) < 0; }

QString lowercased(QStringView s);

// Arithmetic that reports false instead of overflowing.
bool addChecked(qint64 a, qint64 b, qint64& out);
bool multiplyChecked(qint64 a, qint64 b, qint64& out);

// The value of one hexadecimal digit (either case), or -1.
constexpr int hexDigitValue(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

} // namespace text

#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <QVarLengthArray>

#include <cstring>
#include <initializer_list>

// Hand-written equivalents of the few fixed patterns every message goes through, in
// one pass each. Each gives exactly what the regular expression named beside it gives
// with QRegularExpression's default options (\s is ASCII white space there); when
// nothing matches, the input comes back as it is, without a copy.
namespace markupscan {

// \s of the patterns: tab, line feed, vertical tab, form feed, carriage return, space.
constexpr bool isPatternSpace(char16_t c)
{
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}

// The first occurrence of `needle` at or after `from` (0 <= from), or -1: what
// QStringView::indexOf answers, found by jumping with the vectorised one-character
// search between occurrences of the needle's rarest character (mark-up punctuation
// before letters) instead of hashing every position of the text.
inline qsizetype find(QStringView text, QStringView needle, qsizetype from = 0)
{
    const qsizetype m = needle.size();
    if (m == 0)
        return from <= text.size() ? from : -1;
    qsizetype k = 0;
    for (qsizetype i = 0; i < m; ++i) {
        const char16_t c = needle[i].unicode();
        if (c == u'<' || c == u'=' || c == u'&' || c == u'{' || c == u'$' || c == u'(' || c == u'[') {
            k = i;
            break;
        }
    }
    const QChar anchor = needle[k];
    const qsizetype last = text.size() - m;
    for (qsizetype at = text.indexOf(anchor, from + k); at >= 0; at = text.indexOf(anchor, at + 1)) {
        const qsizetype start = at - k;
        if (start > last)
            return -1;
        if (std::memcmp(text.data() + start, needle.data(), size_t(m) * sizeof(QChar)) == 0)
            return start;
    }
    return -1;
}

inline bool contains(QStringView text, QStringView needle)
{
    return find(text, needle) >= 0;
}

// The last occurrence of `needle`, or -1.
inline qsizetype findLast(QStringView text, QStringView needle)
{
    qsizetype found = -1;
    for (qsizetype at = find(text, needle); at >= 0; at = find(text, needle, at + 1))
        found = at;
    return found;
}

// The parts joined without a heap allocation, for searching.
class Needle {
public:
    Needle(std::initializer_list<QStringView> parts)
    {
        for (QStringView p : parts)
            m_chars.append(p.data(), p.size());
    }
    QStringView view() const { return QStringView(m_chars.data(), m_chars.size()); }

private:
    QVarLengthArray<QChar, 64> m_chars;
};

// The text without any of the occurrences of `needle` it holds (taken left to right,
// not overlapping, the text not searched again after a removal: QString::remove).
QString removeAll(const QString& text, QStringView needle);

// True when the text holds nothing but white space and line ends (what trimming would
// leave empty).
bool isBlank(QStringView text);

// "&nbsp;" " ", "&#39;" "'", "&quot;" '"', "&lt;" "<", "&gt;" ">", then "&amp;" "&".
QString decodeCommonEntities(const QString& text);
// "&nbsp;", "&#39;" and "&quot;" only: the references that can never be read as mark-up.
QString decodeTextEntities(const QString& text);
// "&quot;", "&apos;", "&lt;", "&gt;", then "&amp;" (frame contents and room titles).
QString decodeMarkupReferences(const QString& text);

// UTF-8 of the text with decodeMarkupReferences applied, in one pass over the bytes.
QByteArray utf8WithMarkupReferencesDecoded(QStringView text);

// Replaces every <br\s*/?> by "\n".
QString breaksToNewlines(const QString& text);
// Removes every <[^>]+>.
QString removeTags(const QString& text);
// Removes every </?NAME> for a tag name without special characters ("pre", "u").
QString removeSimpleTag(const QString& text, QStringView name);
// Replaces every <a[^>]*>([^<]*)</a> by its text.
QString anchorsToText(const QString& text);

// The parts joined into one text.
QString concat(std::initializer_list<QStringView> parts);

// Number of UTF-8 bytes the text encodes to (an unpaired surrogate counts as U+FFFD).
qsizetype utf8Length(QStringView text);

} // namespace markupscan

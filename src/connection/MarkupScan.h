#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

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

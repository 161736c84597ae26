/*
 * Wraps the markupscan helpers and finds quoted sections by pairing each quote with the next one
 * of the same kind.
 */
#include "connection/Markup.h"

#include "connection/MarkupScan.h"

QString decodeHTMLEntities(const QString& text)
{
    return markupscan::decodeCommonEntities(text);
}

QString stripHTMLTags(const QString& text, bool convertLineBreaks, bool decodeReferences)
{
    // Line breaks are converted before tags go, since removeTags would otherwise delete the <br>
    // tags themselves.
    QString out = convertLineBreaks ? markupscan::breaksToNewlines(text) : text;
    out = markupscan::removeTags(out);
    // Decoding comes last, so a decoded "&lt;" is never stripped as a tag.
    return decodeReferences ? markupscan::decodeCommonEntities(out) : out;
}

QString quotedArgument(QStringView text, qsizetype index)
{
    if (index < 0 || text.isEmpty())
        return {};
    qsizetype section = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text[i];
        if (c != u'\'' && c != u'"') {
            ++i;
            continue;
        }
        const qsizetype close = text.indexOf(c, i + 1);
        if (close < 0) {
            // Never closed: an ordinary character.
            ++i;
            continue;
        }
        if (section == index)
            return text.sliced(i + 1, close - i - 1).toString();
        ++section;
        // Quotes inside a section are skipped: in `'a "b' "c"`, section 0 is `a "b` and section 1
        // is `c`.
        i = close + 1;
    }
    return {};
}

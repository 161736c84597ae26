/*
 * Cleans stretches of server text before RichTextBuilder takes them. Brace text has its lines
 * joined, then its entities decoded. HTML text has break tags turned into newlines, pre and other
 * tags removed, and entities decoded before its lines are joined. Both paths end in splitEdges,
 * which trims edge whitespace and reports whether that whitespace held a newline. joinLines
 * collapses blank lines and turns a newline into a space unless the character before it ends a
 * sentence. The two spaceAfterSentence helpers insert a space at a lowercase-period-uppercase
 * seam.
 */
#include "ui/sheets/RichTextCleaning.h"

#include "core/Text.h"

namespace richtextclean {

namespace {

bool isLowerAscii(QChar c)
{
    return c.unicode() >= u'a' && c.unicode() <= u'z';
}

bool isUpperAscii(QChar c)
{
    return c.unicode() >= u'A' && c.unicode() <= u'Z';
}

bool isLineBreakTag(QStringView tag)
{
    return tag == u"<br>" || tag == u"<br/>" || tag == u"<br />";
}

bool isEdgeSpace(QChar c)
{
    return text::isWhitespace(c.unicode()) || text::isNewline(c.unicode());
}

// Code units of the one character (code point) that starts at `at`.
qsizetype characterWidth(QStringView text, qsizetype at)
{
    // A lone or final high surrogate counts as one unit, so callers never step past the end.
    if (text[at].isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate())
        return 2;
    return 1;
}

// Any newline in the space makes a line break; other whitespace makes a plain space, and empty
// input gives none.
EdgeSpace edgeOf(QStringView space)
{
    if (space.isEmpty())
        return EdgeSpace::none;
    for (const QChar c : space) {
        if (text::isNewline(c.unicode()))
            return EdgeSpace::lineBreak;
    }
    return EdgeSpace::space;
}

// Example: "\n  Hello  " gives body "Hello", leading lineBreak and trailing space.
CleanedStretch splitEdges(const QString& joined)
{
    qsizetype start = 0;
    qsizetype end = joined.size();
    while (start < end && isEdgeSpace(joined[start]))
        ++start;
    while (end > start && isEdgeSpace(joined[end - 1]))
        --end;
    CleanedStretch out;
    out.body = joined.sliced(start, end - start);
    out.leading = edgeOf(QStringView(joined).first(start));
    out.trailing = edgeOf(QStringView(joined).sliced(end));
    // A stretch of nothing but space: one gap, whichever way it is counted.
    if (out.body.isEmpty())
        out.trailing = out.leading;
    return out;
}

} // namespace

// The apostrophe counts as an ending, so a line ending in ' keeps its newline in joinLines and at
// stretch edges.
bool endsSentence(QChar c)
{
    switch (c.unicode()) {
    case u'.':
    case u'!':
    case u'?':
    case u':':
    case u'\'':
        return true;
    default:
        return false;
    }
}

// Example: "door.You" becomes "door. You"; "v.2" and "A.B" stay as they are, since the period
// needs a lowercase letter before it and an uppercase one after it.
QString spaceAfterSentenceBrace(const QString& text)
{
    if (!text.contains(u'.'))
        return text;
    QString out;
    out.reserve(text.size() + 8);
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        out.append(text[i]);
        if (text[i] == u'.' && i > 0 && i + 1 < n && isLowerAscii(text[i - 1]) && isUpperAscii(text[i + 1]))
            out.append(u' ');
    }
    return out;
}

// Example: "door.</b>You" becomes "door. </b>You", with the space before the tags, while
// "door.<br>You" is left as it is.
QString spaceAfterSentenceHTML(const QString& text)
{
    if (!text.contains(u'.'))
        return text;
    QString out;
    out.reserve(text.size() + 8);
    const qsizetype n = text.size();
    qsizetype copied = 0;
    qsizetype i = 0;
    while (i < n) {
        if (text[i] != u'.' || i == 0 || !isLowerAscii(text[i - 1])) {
            ++i;
            continue;
        }
        // Any run of whole tags, then an upper-case letter. A line-break tag among them
        // already separates the sentences: a space there would turn the break into a
        // blank when lines are joined.
        qsizetype j = i + 1;
        bool lineBreak = false;
        while (j < n && text[j] == u'<') {
            const qsizetype close = text.indexOf(u'>', j + 1);
            // On an unclosed "<" the scan stops at it; that "<" is not uppercase, so no space is
            // added.
            if (close < 0)
                break;
            lineBreak = lineBreak || isLineBreakTag(QStringView(text).sliced(j, close + 1 - j));
            j = close + 1;
        }
        if (!lineBreak && j < n && isUpperAscii(text[j])) {
            out.append(QStringView(text).sliced(copied, i + 1 - copied));
            out.append(u' ');
            copied = i + 1;
            // The scan skips past the tags and the capital; everything from copied onwards is
            // appended unchanged later.
            i = j + 1;
        } else {
            ++i;
        }
    }
    out.append(QStringView(text).sliced(copied));
    return out;
}

// Example: "[room_name]Hall" gives "Hall", while "[]x", "[Room]x" and "[abc" are returned
// unchanged.
QString withoutLeadingClassTag(const QString& text)
{
    if (!text.startsWith(u'['))
        return text;
    qsizetype i = 1;
    while (i < text.size() && (isLowerAscii(text[i]) || text[i] == u'_'))
        ++i;
    if (i == 1 || i >= text.size() || text[i] != u']')
        return text;
    return text.sliced(i + 1);
}

QString joinLines(QStringView text)
{
    if (!text.contains(u'\n'))
        return text.toString();
    // \n{2,} → \n
    QString collapsed;
    collapsed.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\n' && i > 0 && text[i - 1] == u'\n')
            continue;
        collapsed.append(text[i]);
    }
    // ([^.!?:'\n])\n([^\n]) → "$1 $2", leftmost first, matches never overlapping.
    QString out;
    out.reserve(collapsed.size());
    const qsizetype n = collapsed.size();
    // Because the character after a joined newline is consumed, "a\nb\nc" becomes "a b\nc": the
    // "b" cannot start a second match.
    qsizetype i = 0;
    while (i < n) {
        const qsizetype first = characterWidth(collapsed, i);
        const qsizetype newline = i + first;
        // characterWidth keeps a surrogate pair whole on either side of the newline. newline + 1 <
        // n requires a character after it, so a trailing newline is kept.
        if (!endsSentence(collapsed[i]) && collapsed[i] != u'\n' && newline + 1 < n && collapsed[newline] == u'\n'
            && collapsed[newline + 1] != u'\n') {
            const qsizetype last = characterWidth(collapsed, newline + 1);
            out.append(QStringView(collapsed).sliced(i, first));
            out.append(u' ');
            out.append(QStringView(collapsed).sliced(newline + 1, last));
            i = newline + 1 + last;
            continue;
        }
        out.append(QStringView(collapsed).sliced(i, first));
        i += first;
    }
    return out;
}

// An empty "<>" is not treated as a tag and is kept, and an unclosed "<" keeps the rest. Example:
// "a<b>c<>d<e" gives "ac<>d<e".
QString removeTags(QStringView text)
{
    qsizetype open = text.indexOf(u'<');
    if (open < 0)
        return text.toString();
    QString out;
    out.reserve(text.size());
    qsizetype copied = 0;
    while (open >= 0) {
        const qsizetype close = text.indexOf(u'>', open + 1);
        if (close < 0)
            break;
        if (close == open + 1) {
            open = text.indexOf(u'<', open + 1);
            continue;
        }
        out.append(text.sliced(copied, open - copied));
        copied = close + 1;
        open = text.indexOf(u'<', copied);
    }
    out.append(text.sliced(copied));
    return out;
}

// &gt; and &lt; are replaced before &amp;, so "&amp;lt;" becomes "&lt;" rather than "<".
void decodeRendererEntities(QString& text)
{
    if (!text.contains(u'&'))
        return;
    text.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    text.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    text.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
}

CleanedStretch cleanBraceStretch(QStringView text)
{
    // Brace text comes from the connection with "<", ">" and "&" still escaped.
    QString joined = joinLines(text);
    decodeRendererEntities(joined);
    return splitEdges(joined);
}

// Break tags become newlines before removeTags would delete them. Entities are decoded after tag
// removal, so "&lt;b&gt;" survives as a literal "<b>". Joining comes last: "Hello.<br>World" keeps
// its newline, while "Hello<br>world" becomes "Hello world".
CleanedStretch cleanHTMLStretch(QStringView text)
{
    QString cleaned = text.toString();
    if (cleaned.contains(u'<')) {
        cleaned.replace(QStringLiteral("<br>"), QStringLiteral("\n"));
        cleaned.replace(QStringLiteral("<br/>"), QStringLiteral("\n"));
        cleaned.replace(QStringLiteral("<br />"), QStringLiteral("\n"));
        cleaned.remove(QStringLiteral("<pre>"));
        cleaned.remove(QStringLiteral("</pre>"));
        cleaned = removeTags(cleaned);
    }
    decodeRendererEntities(cleaned);
    return splitEdges(joinLines(cleaned));
}

} // namespace richtextclean

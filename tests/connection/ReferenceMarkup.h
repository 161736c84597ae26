/*
 * Gives regular-expression and repeated-search versions of each mark-up pass: tag stripping, line
 * breaks, entity decoding, frame finding, command-link rewriting, class and colour conversion, and
 * a UTF-8 length count. Each function is free-standing and works on its own copy of the text, so
 * they can be called in any order. Patterns are compiled once, either as function statics or
 * through a shared per-text cache. Passes that edit at match offsets collect every match first and
 * then apply them from last to first.
 */
#pragma once

// The mark-up passes written the slow, obvious way: with the regular expressions
// and the replace-until-done loops exactly as described. The tests and the fuzz
// target compare the fast passes with these.

#include "connection/CommandLink.h"
#include "connection/FrameScan.h"
#include "connection/Markup.h"
#include "core/Text.h"

#include <QHash>
#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace reference {

// Works on a copy, so the caller's text is never changed; every non-overlapping match is replaced.
inline QString replaceAll(const QString& text, const QRegularExpression& pattern, const QString& with)
{
    QString out = text;
    out.replace(pattern, with);
    return out;
}

// Needs at least one character between the brackets, so "<>" survives, and a lone "<" with no
// later ">" is kept.
inline QString removeTags(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("<[^>]+>"));
    return replaceAll(text, pattern, QString());
}
// Matches "<br>", "<br/>" and "<br />" only in lower case; "<BR>" is left as it is.
inline QString breaksToNewlines(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("<br\\s*/?>"));
    return replaceAll(text, pattern, QStringLiteral("\n"));
}
// Patterns built from a name are compiled once per name.
inline const QRegularExpression& cachedPattern(const QString& pattern)
{
    // Keyed by the full pattern text and never emptied, so each distinct name adds one compiled
    // entry for the life of the process.
    static QHash<QString, QRegularExpression> cache;
    auto it = cache.find(pattern);
    if (it == cache.end())
        it = cache.insert(pattern, QRegularExpression(pattern));
    return *it;
}

inline QString removeSimpleTag(const QString& text, const QString& name)
{
    // The name goes into the pattern unescaped, so any regular-expression characters in it act as
    // pattern syntax.
    return replaceAll(text, cachedPattern(QStringLiteral("</?") + name + u'>'), QString());
}
inline QString anchorsToText(const QString& text)
{
    // Only anchors whose label holds no "<" match; an anchor wrapping other tags is left whole.
    static const QRegularExpression pattern(QStringLiteral("<a[^>]*>([^<]*)</a>"));
    return replaceAll(text, pattern, QStringLiteral("\\1"));
}

inline QString decodeCommonEntities(QString text)
{
    // "&amp;" is decoded last so that a doubly encoded entity decodes once only: "&amp;lt;"
    // becomes "&lt;", not "<".
    return text.replace(QStringLiteral("&nbsp;"), QStringLiteral(" "))
        .replace(QStringLiteral("&#39;"), QStringLiteral("'"))
        .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
        .replace(QStringLiteral("&lt;"), QStringLiteral("<"))
        .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
        .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
}

inline QString decodeMarkupReferences(QString text)
{
    // Same last-"&amp;" order as above, but this set has "&apos;" and lacks "&nbsp;" and "&#39;".
    return text.replace(QStringLiteral("&quot;"), QStringLiteral("\""))
        .replace(QStringLiteral("&apos;"), QStringLiteral("'"))
        .replace(QStringLiteral("&lt;"), QStringLiteral("<"))
        .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
        .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
}

inline const QRegularExpression& framePattern()
{
    // The type value must begin with "$"; capture 1 is that name and capture 2 the body, taken
    // lazily up to the first "</data>".
    static const QRegularExpression pattern(QStringLiteral("<data[^>]*type=['\"](\\$[^'\"]+)['\"][^>]*>([\\s\\S]*?)</data>"));
    return pattern;
}

inline QList<framescan::FrameMatch> findFrames(const QString& text)
{
    QList<framescan::FrameMatch> out;
    auto it = framePattern().globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        // Each FrameMatch holds three start/end offset pairs: the whole frame, the type name and
        // the body.
        out.append(framescan::FrameMatch { { m.capturedStart(0), m.capturedEnd(0) }, { m.capturedStart(1), m.capturedEnd(1) },
            { m.capturedStart(2), m.capturedEnd(2) } });
    }
    return out;
}

inline QList<framescan::Range> findNamedFrames(const QString& text, const QString& name)
{
    // Unlike removeSimpleTag, the name is escaped here, so it matches only as literal text.
    const QRegularExpression& pattern = cachedPattern(QStringLiteral("<data[^>]*type=['\"]")
        + QRegularExpression::escape(name) + QStringLiteral("['\"][^>]*>[\\s\\S]*?</data>"));
    QList<framescan::Range> out;
    auto it = pattern.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        out.append(framescan::Range { m.capturedStart(0), m.capturedEnd(0) });
    }
    return out;
}

inline QString rewriteCommandLinks(const QString& text)
{
    // Text without "<a" cannot match, so it is returned without running the pattern.
    if (!text.contains(QStringLiteral("<a")))
        return text;
    // "cmd" must follow whitespace, and the greedy "[^>]*" before it makes the last cmd attribute
    // of a tag the one captured; a quote ends the value, but ">" inside it is allowed.
    static const QRegularExpression pattern(QStringLiteral("<a[^>]*\\scmd=['\"]([^'\"]*)['\"][^>]*>([^<]*)</a>"));
    QList<QRegularExpressionMatch> matches;
    auto it = pattern.globalMatch(text);
    while (it.hasNext())
        matches.append(it.next());
    QString out = text;
    // Replacing from the last match backwards keeps the offsets of earlier matches valid while the
    // replacements change the text's length.
    for (auto m = matches.crbegin(); m != matches.crend(); ++m) {
        const QString rawLabel = m->captured(2);
        // The cleaned label is used only to fill the "#" in the command; the output keeps the raw
        // label.
        QString label = decodeHTMLEntities(rawLabel);
        static const QRegularExpression spaces(QStringLiteral("\\s+"));
        label.replace(spaces, QStringLiteral(" "));
        label = text::trimmed(label);
        QString command = decodeHTMLEntities(m->captured(1));
        // Only the first "#" is replaced; any later ones stay in the command.
        const qsizetype hash = command.indexOf(u'#');
        if (hash >= 0)
            command.replace(hash, 1, label);
        command = text::trimmed(command);
        QString replacement = rawLabel;
        // An empty command or label, or a command encodeLinkCommand refuses, drops the anchor tags
        // and keeps just the raw label.
        if (!command.isEmpty() && !label.isEmpty()) {
            if (const std::optional<QString> encoded = encodeLinkCommand(command))
                replacement = QStringLiteral("{cmd:") + *encoded + u'}' + rawLabel + QStringLiteral("{/cmd}");
        }
        out.replace(m->capturedStart(0), m->capturedLength(0), replacement);
    }
    return out;
}

// UTF-8 bytes counted one code point at a time; an unpaired surrogate counts as U+FFFD.
inline qsizetype utf8Length(QStringView text)
{
    qsizetype bytes = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        const bool pair = QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        // Each UTF-16 unit adds 1 byte below U+0080 and 2 below U+0800; a valid surrogate pair
        // adds 4 and skips its low half; anything else adds 3, the size of U+FFFD. For example "é"
        // counts 2, "漢" 3 and U+1F600 4.
        bytes += c < 0x80 ? 1 : c < 0x800 ? 2 : pair ? 4 : 3;
        i += pair ? 1 : 0;
    }
    return bytes;
}

// The structure test as a list of substring tests.
inline bool isStructuredServerMarkup(const QString& text)
{
    // Any one of these markers, in either quote style, is enough to call the text structured.
    for (const char* marker : { "class='room_title'", "class=\"room_title\"", "class='prompt'", "class=\"prompt\"",
             "class='echo'", "class=\"echo\"", "PasswordOn()", "PasswordOff(", "<paged>", "</paged>" }) {
        if (text.contains(QLatin1String(marker)))
            return true;
    }
    // A "<data" tag counts only when the text also has a type value beginning with "$".
    if (text.contains(QStringLiteral("<data")) && (text.contains(QStringLiteral("type='$")) || text.contains(QStringLiteral("type=\"$"))))
        return true;
    for (const char* marker : { "</data>", "<mud-init", "By what name" }) {
        if (text.contains(QLatin1String(marker)))
            return true;
    }
    return false;
}

inline QStringList knownServerClasses()
{
    return { "say_self", "say_other", "ask_self", "ask_other", "shout_self", "shout_other", "whisper", "tell_self",
        "tell_other", "hit_me", "miss_me", "nodam_me", "shield_me", "hit_opponent", "miss_opponent", "nodam_opponent",
        "shield_opponent", "spells", "obj_title", "npc_title", "xpgain" };
}

// One class's four opening tags, their closing tags and its bracket code.
struct ClassTags {
    QString code;
    QStringList opens;
    QStringList closes;
};

// Built once: the fuzz target runs the pass on every short message.
inline const QList<ClassTags>& classTags()
{
    // The lambda runs once, on first call; each class gives a bracket code like "[xpgain]", div
    // and span openings in both quote styles, and the closing tag of each opening at the same
    // index.
    static const QList<ClassTags> tags = [] {
        QList<ClassTags> out;
        for (const QString& c : knownServerClasses()) {
            out.append({ "[" + c + "]",
                { "<div class='" + c + "'>", "<div class=\"" + c + "\">", "<span class='" + c + "'>",
                    "<span class=\"" + c + "\">" },
                { "</div>", "</div>", "</span>", "</span>" } });
        }
        return out;
    }();
    return tags;
}

inline QString convertClassMarkup(QString text)
{
    for (const ClassTags& tags : classTags()) {
        const QStringList& opens = tags.opens;
        const QStringList& closes = tags.closes;
        // For each of the four opening forms, the loop repeats until that form no longer occurs in
        // the text.
        for (int k = 0; k < 4; ++k) {
            while (true) {
                const qsizetype open = text.indexOf(opens[k]);
                if (open < 0)
                    break;
                // The close is the first closing tag of the same element kind after the opening,
                // so with nested elements of that kind the inner closing tag is the one consumed.
                const qsizetype close = text.indexOf(closes[k], open + opens[k].size());
                if (close >= 0) {
                    text.replace(open, close + closes[k].size() - open,
                        tags.code + text.mid(open + opens[k].size(), close - open - opens[k].size()));
                } else {
                    // With no close, only the opening tag becomes the code; that removes the
                    // match, so the loop still ends.
                    text.replace(open, opens[k].size(), tags.code);
                }
            }
        }
    }
    return text;
}

inline QString convertColorMarkup(QString text)
{
    // Only these colour class names match, with exactly one run of whitespace between the element
    // name and "class".
    static const QRegularExpression pattern(QStringLiteral(
        "<(div|span)\\s+class=['\"](cr|cpr|cg|cpg|cy|cpy|cb|cpb|cm|cpm|cc|cpc|cw|cpw|cn|cpn|ca|default|DEFAULT)['\"]>"));
    QList<QRegularExpressionMatch> matches;
    auto it = pattern.globalMatch(text);
    while (it.hasNext())
        matches.append(it.next());
    for (auto m = matches.crbegin(); m != matches.crend(); ++m) {
        const QString closing = m->captured(1) == u"div" ? QStringLiteral("</div>") : QStringLiteral("</span>");
        const qsizetype end = m->capturedEnd(0);
        // As with class tags, the first closing tag after the opening is taken, whatever the
        // nesting; the content becomes "{code}text{/}".
        const qsizetype close = text.indexOf(closing, end);
        const QString code = "{" + m->captured(2) + "}";
        if (close >= 0)
            text.replace(m->capturedStart(0), close + closing.size() - m->capturedStart(0),
                code + text.mid(end, close - end) + "{/}");
        else
            text.replace(m->capturedStart(0), m->capturedLength(0), code);
    }
    return text;
}

} // namespace reference

/*
 * Turns a log entry's mark-up into coloured runs in one of two dialects. When the text holds "{/}"
 * or a "{c...}" code, the brace dialect splits it at colour codes, each stretch running to the
 * next "{/}". Otherwise the HTML dialect reads div and span elements with a class attribute,
 * recursing into nested elements up to a depth limit and colouring leaf content by class name.
 * Both hand cleaned stretches to a RichTextBuilder and fall back to the whole text in the plain
 * colour when nothing was added. linkRun splits out {cmd:...} links, and isFollowableCommand
 * accepts only allowed link characters whose link URL parses back to a command.
 */
#include "ui/sheets/RichTextRenderer.h"

#include "connection/CommandLink.h"
#include "ui/kit/ColorPalette.h"
#include "ui/kit/StandardColor.h"
#include "ui/kit/Theme.h"
#include "ui/sheets/RichTextBuilder.h"
#include "ui/sheets/RichTextCleaning.h"

#include <array>

using namespace richtextclean;

namespace {

// Elements nested deeper than this are read as plain text: server text must not be
// able to exhaust the stack.
constexpr int kMaxElementDepth = 32;

// The only names the brace dialect reads as colour codes; any other name in braces stays text.
constexpr std::array<QStringView, 19> kColourCodes {
    u"cr", u"cpr", u"cg", u"cpg", u"cy", u"cpy", u"cb", u"cpb", u"cm", u"cpm",
    u"cc", u"cpc", u"cw", u"cpw", u"cn", u"cpn", u"ca", u"default", u"DEFAULT",
};
// The length of the longest name in kColourCodes, which bounds how far findColourCode looks for a
// closing brace.
constexpr qsizetype kLongestColourCode = 7;

struct Found {
    qsizetype position = -1;
    qsizetype length = 0;
    QStringView name;
};

// The first \{(cr|cpr|…|default|DEFAULT)\}.
Found findColourCode(QStringView text)
{
    for (qsizetype open = text.indexOf(u'{'); open >= 0; open = text.indexOf(u'{', open + 1)) {
        // limit = open + 9 covers a name of up to 7 characters plus both braces. The first '}' in
        // that window ends the candidate, and an unknown name moves the search to the next '{'. In
        // "{x}{cr}" the first '{' gives "x", which is rejected, then "{cr}" is found at 3 with
        // length 4.
        const qsizetype limit = std::min(text.size(), open + kLongestColourCode + 2);
        for (qsizetype close = open + 1; close < limit; ++close) {
            if (text[close] == u'}') {
                const QStringView name = text.sliced(open + 1, close - open - 1);
                if (std::find(kColourCodes.begin(), kColourCodes.end(), name) != kColourCodes.end())
                    return {open, close - open + 1, name};
                break;
            }
        }
    }
    return {};
}

bool isLowerAscii(QChar c)
{
    return c.unicode() >= u'a' && c.unicode() <= u'z';
}

bool isHexDigit(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F');
}

// Characters a link may carry unescaped: ASCII URL characters, and letters, marks and
// numbers of any script (the command encoder leaves those as they are).
bool isLinkCharacter(char32_t c)
{
    if (c < 0x80) {
        if (c <= 0x20 || c == 0x7F)
            return false;
        switch (c) {
        case U'"':
        case U'<':
        case U'>':
        case U'\\':
        case U'^':
        case U'`':
        case U'{':
        case U'|':
        case U'}':
            return false;
        default:
            return true;
        }
    }
    // Beyond ASCII, any letter, number or mark of any script is allowed; the argument is a whole
    // code point, so a surrogate pair is judged as one character.
    return QChar::isLetterOrNumber(c) || QChar::isMark(c);
}

// The four opening markers in their order of preference, each with the position of its
// next occurrence cached: the read position only moves forward.
class MarkerFinder final {
public:
    struct Marker {
        qsizetype position = -1;
        QStringView text;
        bool isDiv = false;
    };

    explicit MarkerFinder(QStringView text)
        : m_text(text)
    {
    }

    // A cached position before from is searched again from from, and kNone marks a marker with no
    // further occurrence so it is never searched again. The first marker in kMarkers order that
    // still occurs is returned, not the earliest one in the text.
    Marker first(qsizetype from)
    {
        for (std::size_t i = 0; i < kMarkers.size(); ++i) {
            if (m_next[i] != kNone && m_next[i] < from)
                m_next[i] = m_text.indexOf(kMarkers[i], from);
            if (m_next[i] >= 0)
                return {m_next[i], kMarkers[i], i < 2};
            m_next[i] = kNone;
        }
        return {};
    }

private:
    static constexpr qsizetype kNone = -2;
    static constexpr std::array<QStringView, 4> kMarkers {
        u"<div class='", u"<div class=\"", u"<span class='", u"<span class=\"",
    };
    QStringView m_text;
    std::array<qsizetype, 4> m_next {-1, -1, -1, -1};
};

struct Element {
    QStringView className;
    qsizetype contentStart = 0;
    qsizetype contentEnd = 0;
    qsizetype end = 0; // after the closing tag
};

// The closing tag that matches an element opened before `from`, counting only tags of
// the element's own kind; -1 when there is none.
qsizetype findClosingTag(QStringView text, qsizetype from, QStringView openTag, QStringView closeTag)
{
    // depth counts nesting: an opening tag before the next closing one goes a level deeper, and a
    // closing one at a depth above 1 comes back up. With "a<span>b</span>c</span>" from 0, depth
    // goes to 2 and then 1, and the second "</span>" at 16 is returned.
    qsizetype depth = 1;
    qsizetype pos = from;
    qsizetype nextOpen = text.indexOf(openTag, pos);
    qsizetype nextClose = text.indexOf(closeTag, pos);
    while (pos < text.size()) {
        // Cached positions are searched again only once pos has moved past them.
        if (nextClose >= 0 && nextClose < pos)
            nextClose = text.indexOf(closeTag, pos);
        if (nextClose < 0)
            return -1;
        if (nextOpen >= 0 && nextOpen < pos)
            nextOpen = text.indexOf(openTag, pos);
        if (nextOpen >= 0 && nextOpen < nextClose) {
            ++depth;
            pos = nextOpen + openTag.size();
            continue;
        }
        if (depth == 1)
            return nextClose;
        --depth;
        pos = nextClose + closeTag.size();
    }
    return -1;
}

std::optional<Element> readElement(QStringView text, const MarkerFinder::Marker& marker)
{
    const qsizetype nameStart = marker.position + marker.text.size();
    // The marker's last character is its quote, so the class name ends at the same kind of quote.
    const QChar quote = marker.text.back();
    const qsizetype nameEnd = text.indexOf(quote, nameStart);
    if (nameEnd < 0)
        return std::nullopt;
    const qsizetype tagEnd = text.indexOf(u'>', nameEnd);
    // A '>' that is the last character leaves no room for content or a closing tag, so the element
    // is rejected.
    if (tagEnd < 0 || tagEnd + 1 >= text.size())
        return std::nullopt;
    const QStringView openTag = marker.isDiv ? QStringView(u"<div") : QStringView(u"<span");
    const QStringView closeTag = marker.isDiv ? QStringView(u"</div>") : QStringView(u"</span>");
    const qsizetype close = findClosingTag(text, tagEnd + 1, openTag, closeTag);
    if (close < 0)
        return std::nullopt;
    // className views the text it was read from, so it lives only as long as the caller's prepared
    // string.
    return Element {text.sliced(nameStart, nameEnd - nameStart), tagEnd + 1, close, close + closeTag.size()};
}

bool holdsElements(QStringView text)
{
    // Any "<div" or "<span", with or without a class, sends the content through renderHTMLInto
    // again instead of cleaning it as one stretch.
    return text.contains(u"<div") || text.contains(u"<span");
}

} // namespace

const QColor& RichTextRenderer::plainColor()
{
    return StandardColor::gray();
}

bool RichTextRenderer::usesBraceDialect(QStringView text)
{
    // Any "{c" followed by lowercase letters and '}' counts, even a name not in kColourCodes, so
    // "{cx}" selects the brace dialect while findColourCode leaves it as text.
    if (text.contains(u"{/}"))
        return true;
    // \{c[a-z]*\}
    for (qsizetype open = text.indexOf(u"{c"); open >= 0; open = text.indexOf(u"{c", open + 1)) {
        qsizetype i = open + 2;
        while (i < text.size() && isLowerAscii(text[i]))
            ++i;
        if (i < text.size() && text[i] == u'}')
            return true;
    }
    return false;
}

RichText RichTextRenderer::attributedText(const QString& html, bool tokenizeLinks)
{
    // Links are rewritten first, so the rewritten text decides the dialect.
    const QString text = tokenizeLinks ? rewriteCommandLinks(html) : html;
    return usesBraceDialect(text) ? renderBraceMarkup(text) : renderHTMLMarkup(text);
}

RichText RichTextRenderer::renderBraceMarkup(const QString& text)
{
    // Each colour code colours the text up to the next "{/}", and a code without one colours the
    // rest. With "a{cr}b{/}c" the stretches are "a" in the plain colour, "b" in mudColor("cr") and
    // "c" in the plain colour.
    const QString prepared = withoutLeadingClassTag(spaceAfterSentenceBrace(text));
    RichTextBuilder builder;
    QStringView rest(prepared);
    while (!rest.isEmpty()) {
        const Found code = findColourCode(rest);
        if (code.position < 0) {
            builder.appendStretch(cleanBraceStretch(rest), plainColor());
            break;
        }
        if (code.position > 0)
            builder.appendStretch(cleanBraceStretch(rest.first(code.position)), plainColor());
        const QColor& color = mudColor(code.name);
        const QStringView stretch = rest.sliced(code.position + code.length);
        const qsizetype close = stretch.indexOf(u"{/}");
        if (close < 0) {
            builder.appendStretch(cleanBraceStretch(stretch), color);
            break;
        }
        builder.appendStretch(cleanBraceStretch(stretch.first(close)), color);
        rest = stretch.sliced(close + 3);
    }
    // When the builder is still empty after the loop, the original text, before sentence spacing
    // and class-tag removal, is cleaned as one plain stretch.
    if (builder.isEmpty())
        builder.appendStretch(cleanBraceStretch(text), plainColor());
    return builder.finish();
}

RichText RichTextRenderer::renderHTMLMarkup(const QString& text)
{
    RichTextBuilder builder;
    renderHTMLInto(builder, text, 0);
    return builder.finish();
}

void RichTextRenderer::renderHTMLInto(RichTextBuilder& builder, const QString& text, int depth)
{
    // written is the builder's size on entry, so the fallback at the end tests only what this call
    // added, not what outer levels did.
    const qsizetype written = builder.size();
    const QString prepared = spaceAfterSentenceHTML(text);
    const QStringView view(prepared);
    MarkerFinder markers(view);
    qsizetype rest = 0;
    while (rest < view.size()) {
        const MarkerFinder::Marker marker = markers.first(rest);
        if (marker.position < 0) {
            builder.appendStretch(cleanHTMLStretch(view.sliced(rest)), plainColor());
            break;
        }
        if (marker.position > rest)
            builder.appendStretch(cleanHTMLStretch(view.sliced(rest, marker.position - rest)), plainColor());
        const std::optional<Element> element = readElement(view, marker);
        if (!element) {
            // Only the marker goes; what followed it is read again as plain text.
            rest = marker.position + marker.text.size();
            continue;
        }
        if (marker.isDiv)
            builder.appendBlockBreak();
        const QStringView content = view.sliced(element->contentStart, element->contentEnd - element->contentStart);
        // Past kMaxElementDepth, nested content is cleaned as one stretch in this element's
        // colour, and the cleaning removes its tags.
        if (holdsElements(content) && depth < kMaxElementDepth)
            renderHTMLInto(builder, content.toString(), depth + 1);
        else

            builder.appendStretch(cleanHTMLStretch(content), mudColor(element->className));
        rest = element->end;
    }
    // Nothing added at this level means the whole text, before sentence spacing, is cleaned as one
    // plain stretch.
    if (builder.size() == written)
        builder.appendStretch(cleanHTMLStretch(text), plainColor());
}

RichText RichTextRenderer::linkRun(const QString& text, const QColor& color)
{
    // Text without "{cmd:" is one run in the given colour with no link.
    if (!text.contains(u"{cmd:"))
        return {RichTextRun {text, color, {}}};
    RichText runs;
    auto plain = [&runs, &color](QStringView piece) {
        if (!piece.isEmpty())
            runs.append(RichTextRun {piece.toString(), color, {}});
    };
    const QStringView view(text);
    qsizetype pos = 0;
    while (pos < view.size()) {
        const qsizetype open = view.indexOf(u"{cmd:", pos);
        // A "{cmd:" with no '}' after it ends the scan, and the rest, markers included, becomes
        // plain text.
        const qsizetype close = open >= 0 ? view.indexOf(u'}', open + 5) : -1;
        if (close < 0) {
            plain(view.sliced(pos));
            break;
        }
        plain(view.sliced(pos, open - pos));
        const QStringView command = view.sliced(open + 5, close - open - 5);
        // The command runs from after "{cmd:" (5 characters) to the first '}', and the label runs
        // to "{/cmd}" (6 characters). "x{cmd:look}here{/cmd}y" gives plain "x", then "here" linked
        // to "look" when it is followable, then plain "y".
        const qsizetype end = view.indexOf(u"{/cmd}", close + 1);
        if (end < 0) {
            plain(view.sliced(close + 1));
            break;
        }
        const QStringView label = view.sliced(close + 1, end - close - 1);
        // An empty label or a command that fails isFollowableCommand keeps the label as plain text
        // and drops the markers.
        if (!label.isEmpty() && isFollowableCommand(command))
            runs.append(RichTextRun {label.toString(), Theme::gold(), commandLinkURL(command)});
        else
            plain(label);
        pos = end + 6;
    }
    return runs;
}

QString RichTextRenderer::cleanBraceText(const QString& text)
{
    // Only the body is returned; the edge spaces that the stretch keeps are dropped.
    return cleanBraceStretch(text).body;
}

QString RichTextRenderer::cleanHTMLText(const QString& text)
{
    return cleanHTMLStretch(text).body;
}

bool RichTextRenderer::isFollowableCommand(QStringView command)
{
    if (command.isEmpty())
        return false;
    for (qsizetype i = 0; i < command.size(); ++i) {
        char32_t c = command[i].unicode();
        // A high surrogate followed by a low one is read as one code point, and i skips both.
        if (command[i].isHighSurrogate() && i + 1 < command.size() && command[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(command[i], command[i + 1]);
            ++i;
        }
        if (!isLinkCharacter(c))
            return false;
        // A '%' needs two hex digits after it: "a%2Fb" passes, while "a%2" and "a%zz" fail. The
        // digits are then checked as ordinary characters on the following turns.
        if (c == U'%' && (i + 2 >= command.size() || !isHexDigit(command[i + 1]) || !isHexDigit(command[i + 2])))
            return false;
    }
    // Last, the command's link URL must parse back into a command.
    return commandFromURL(commandLinkURL(command)).has_value();
}

/*
 * Turns anchors that carry a cmd attribute into the client's {cmd:…}label{/cmd} markers, and
 * converts commands to and from the percent-encoded form that mud-cmd links carry.
 * rewriteCommandLinks finds the anchors with findCommandAnchors, decodes entities in the label and
 * the command, puts the label in place of the command's first '#', and encodes the result with
 * encodeLinkCommand. commandFromURL reverses that encoding byte by byte and accepts only valid
 * UTF-8.
 */
#include "connection/CommandLink.h"

#include "connection/Markup.h"
#include "connection/MarkupScan.h"
#include "core/Text.h"

#include <QStringDecoder>

namespace {

// Offsets into the scanned text, each end exclusive: start and end span the whole anchor through
// "</a>", commandStart and commandEnd the attribute value between its quotes, and labelStart and
// labelEnd the text between ">" and "</a>".
struct AnchorMatch {
    qsizetype start = 0;
    qsizetype end = 0;
    qsizetype commandStart = 0;
    qsizetype commandEnd = 0;
    qsizetype labelStart = 0;
    qsizetype labelEnd = 0;
};

bool isQuote(QChar c)
{
    return c == u'\'' || c == u'"';
}

// Either kind of quote ends a value, because the pattern does not require the closing quote to
// match the opening one; returns -1 when there is none.
qsizetype findQuote(QStringView text, qsizetype from)
{
    for (qsizetype i = from; i < text.size(); ++i) {
        if (isQuote(text[i]))
            return i;
    }
    return -1;
}

// The matches of <a[^>]*\scmd=['"]([^'"]*)['"][^>]*>([^<]*)</a>, left to right, in
// linear time. For a start with its tag ending at the first ">" (T), the pattern tries
// the last " cmd='" of the tag first; its value may run past T. Every earlier
// candidate's value ends at a quote inside the tag, so they all share T and the "<"
// after it. A failed start fails every start before T as well.
QList<AnchorMatch> findCommandAnchors(QStringView text)
{
    QList<AnchorMatch> matches;
    const qsizetype n = text.size();
    QList<qsizetype> candidates;
    qsizetype pos = 0;
    while (true) {
        const qsizetype start = markupscan::find(text, u"<a", pos);
        if (start < 0)
            break;
        // T in the comment above: every candidate cmd= has to lie before it, because [^>]* cannot
        // cross a '>'.
        const qsizetype tag = text.indexOf(u'>', start + 2);
        if (tag < 0)
            break;
        const QStringView inTag = text.first(tag);
        candidates.clear();
        // Starting at start+3 leaves room for the whitespace character that must sit between "<a"
        // and "cmd=".
        for (qsizetype c = markupscan::find(inTag, u"cmd=", start + 3); c >= 0; c = markupscan::find(inTag, u"cmd=", c + 1)) {
            // The candidate stored is the whitespace position, so its value begins 6 characters
            // later, after " cmd=" and the opening quote.
            if (markupscan::isPatternSpace(text[c - 1].unicode()) && c + 4 < n && isQuote(text[c + 4]))
                candidates.append(c - 1);
        }
        if (candidates.isEmpty()) {
            // Without a candidate, no anchor can start at this "<a" or at any other "<a" before T.
            pos = tag + 1;
            continue;
        }

        // [^<]* allows no other '<' in the label, so only the first '<' after gt can begin the
        // closing "</a>".
        auto labelAfter = [&](qsizetype gt) -> qsizetype {
            const qsizetype lt = text.indexOf(u'<', gt + 1);
            return lt >= 0 && text.sliced(lt).startsWith(u"</a>") ? lt : -1;
        };

        const qsizetype last = candidates.last();
        // The last candidate's value may contain '>' and so run past T; its label then follows the
        // first '>' after the closing quote.
        const qsizetype quote = findQuote(text, last + 6);
        if (quote >= 0) {
            const qsizetype gt = text.indexOf(u'>', quote + 1);
            const qsizetype lt = gt >= 0 ? labelAfter(gt) : -1;
            if (lt >= 0) {
                matches.append({ start, lt + 4, last + 6, quote, gt + 1, lt });
                pos = lt + 4;
                continue;
            }
        }
        // The closing quote of every earlier candidate lies inside the tag, at the latest at the
        // last candidate's opening quote, so all of them share T's label. The second-to-last
        // candidate is the regex's next choice, and if its label check fails, every earlier
        // candidate fails with it.
        bool matched = false;
        if (candidates.size() > 1) {
            const qsizetype lt = labelAfter(tag);
            if (lt >= 0) {
                const qsizetype c = candidates[candidates.size() - 2];
                const qsizetype q = findQuote(inTag, c + 6);
                if (q >= 0) {
                    matches.append({ start, lt + 4, c + 6, q, tag + 1, lt });
                    pos = lt + 4;
                    matched = true;
                }
            }
        }
        // A failed start also fails every start up to T, so scanning resumes after T.
        if (!matched)
            pos = tag + 1;
    }
    return matches;
}

// Each run of pattern-space characters becomes one space; for example, "a \t\n b" becomes "a b".
QString collapseSpaces(const QString& text)
{
    QString out;
    out.reserve(text.size());
    bool inRun = false;
    for (const QChar c : text) {
        if (markupscan::isPatternSpace(c.unicode())) {
            if (!inRun)
                out.append(u' ');
            inRun = true;
        } else {
            out.append(c);
            inRun = false;
        }
    }
    return out;
}

// Letters, marks and numbers of any script stay literal. Everything else, '%' included, is
// escaped, which lets commandFromURL read every '%' as an escape.
bool isLinkSafe(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Letter_Uppercase:
    case QChar::Letter_Lowercase:
    case QChar::Letter_Titlecase:
    case QChar::Letter_Modifier:
    case QChar::Letter_Other:
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Number_DecimalDigit:
    case QChar::Number_Letter:
    case QChar::Number_Other:
        return true;
    default:
        return false;
    }
}

} // namespace

std::optional<QString> encodeLinkCommand(QStringView command)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    QString out;
    out.reserve(command.size() * 3);
    for (qsizetype i = 0; i < command.size(); ++i) {
        const QChar c = command[i];
        char32_t code = c.unicode();
        qsizetype width = 1;
        // A surrogate pair is taken as one code point. A lone surrogate has no UTF-8 form, so the
        // whole command is refused.
        if (c.isHighSurrogate() && i + 1 < command.size() && command[i + 1].isLowSurrogate()) {
            code = QChar::surrogateToUcs4(c, command[i + 1]);
            width = 2;
        } else if (c.isSurrogate()) {
            return std::nullopt;
        }
        const QStringView character = command.sliced(i, width);
        if (isLinkSafe(code)) {
            out.append(character);
        } else {
            // Each UTF-8 byte becomes %XX; for example, "get all" encodes as "get%20all".
            const QByteArray bytes = character.toUtf8();
            for (const char b : bytes) {
                const auto byte = static_cast<unsigned char>(b);
                out.append(u'%');
                out.append(QLatin1Char(kHex[byte >> 4]));
                out.append(QLatin1Char(kHex[byte & 0xF]));
            }
        }
        i += width - 1;
    }
    return out;
}

QString commandLinkURL(QStringView encodedCommand)
{
    return markupscan::concat({ kCommandLinkScheme, u":", encodedCommand });
}

std::optional<QString> commandFromURL(QStringView link)
{
    const qsizetype prefix = kCommandLinkScheme.size() + 1;
    // The size check guards the read of the ':' after the scheme name.
    if (!link.startsWith(kCommandLinkScheme) || link.size() < prefix || link[prefix - 1] != u':')
        return std::nullopt;
    const QStringView rest = link.sliced(prefix);

    QByteArray bytes;
    bytes.reserve(rest.size());
    for (qsizetype i = 0; i < rest.size(); ++i) {
        if (rest[i] != u'%') {
            qsizetype width = 1;
            if (rest[i].isHighSurrogate() && i + 1 < rest.size() && rest[i + 1].isLowSurrogate())
                width = 2;
            else if (rest[i].isSurrogate())
                return std::nullopt;
            // Literal characters are turned back into UTF-8 so they share one byte buffer with the
            // escaped bytes, and a multi-byte character split across escapes decodes as a whole.
            bytes.append(rest.sliced(i, width).toUtf8());
            i += width - 1;
            continue;
        }
        // A '%' needs two characters after it; for example, "ab%4" fails because i+2 = 4 reaches
        // the size of 4.
        if (i + 2 >= rest.size())
            return std::nullopt;
        const int high = text::hexDigitValue(rest[i + 1].unicode());
        const int low = text::hexDigitValue(rest[i + 2].unicode());
        if (high < 0 || low < 0)
            return std::nullopt;
        // For example, "%7E" gives 7*16+14 = 126.
        bytes.append(static_cast<char>(high * 16 + low));
        i += 2;
    }
    // "mud-cmd:" with nothing after it carries no command.
    if (bytes.isEmpty())
        return std::nullopt;

    // A leading byte-order mark is part of the command, not a signature.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString command = decoder.decode(bytes);
    // The stateless decoder reports invalid UTF-8, such as a lone "%FF", instead of silently
    // replacing it.
    if (decoder.hasError())
        return std::nullopt;
    return command;
}

QString rewriteCommandLinks(const QString& text)
{
    if (!markupscan::contains(text, u"<a"))
        return text;
    const QList<AnchorMatch> matches = findCommandAnchors(text);
    if (matches.isEmpty())
        return text;

    const QStringView view(text);
    QString out;
    out.reserve(text.size());
    qsizetype from = 0;
    for (const AnchorMatch& m : matches) {
        const QStringView rawLabel = view.sliced(m.labelStart, m.labelEnd - m.labelStart);
        // The decoded, collapsed and trimmed label serves only the emptiness check and the '#'
        // substitution; the marker itself keeps rawLabel.
        const QString label = text::trimmed(collapseSpaces(decodeHTMLEntities(rawLabel.toString())));
        QString command = decodeHTMLEntities(view.sliced(m.commandStart, m.commandEnd - m.commandStart).toString());
        // Only the first '#' is replaced; for example, cmd="get #" with the label "old sword"
        // gives "get old sword".
        const qsizetype hash = command.indexOf(u'#');
        if (hash >= 0)
            command.replace(hash, 1, label);
        command = text::trimmed(command);

        out.append(view.sliced(from, m.start - from));
        std::optional<QString> encoded;
        if (!command.isEmpty() && !label.isEmpty())
            encoded = encodeLinkCommand(command);
        if (encoded) {
            out.append(u"{cmd:");
            out.append(*encoded);
            out.append(u'}');
            out.append(rawLabel);
            out.append(u"{/cmd}");
        } else {
            out.append(rawLabel);
        }
        from = m.end;
    }
    // Copies the text after the last anchor unchanged.
    out.append(view.sliced(from));
    return out;
}

/*
 * Reads a tell out of a server line. The channel class picks the outgoing or incoming pattern, the
 * mark-up is cleaned down to its first plain line, and a match yields the peer and the words.
 * Patterns are cached in function-local statics. Two helpers prepare sent tells for matching
 * against their echo: one collapses white space, the other picks the word the tell addresses.
 */
#include "world/TellLine.h"

#include "connection/Markup.h"
#include "core/Text.h"

#include <QRegularExpression>

#include <array>

namespace {
const QRegularExpression& braceCodes()
{
    static const QRegularExpression re(QStringLiteral("\\{[^}]*\\}"));
    return re;
}

const QRegularExpression& lineBreaks()
{
    // Breaks and closing divs become newlines, so that firstLine can stop at the end of the first
    // visual line.
    static const QRegularExpression re(QStringLiteral("<br\\s*/?>|</div>"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re;
}

const QRegularExpression& outgoingPattern()
{
    // The peer is lazy, so it stops before an optional "exclaiming " or "asking ". The words run
    // greedily to the last quote, so quotes inside the message stay in it. Example: "You tell Bob
    // 'it's fine'" gives peer "Bob" and "it's fine".
    static const QRegularExpression re(
        QStringLiteral("^You (?:tell|respond to) ([A-Za-z][A-Za-z' -]*?) (?:exclaiming |asking )?'(.*)'$"),
        QRegularExpression::DotMatchesEverythingOption);
    return re;
}

const QRegularExpression& incomingPattern()
{
    static const QRegularExpression re(
        QStringLiteral("^([A-Za-z][A-Za-z' -]*?) (?:tells you|responds) (?:exclaiming |asking )?'(.*)'$"),
        QRegularExpression::DotMatchesEverythingOption);
    return re;
}

bool isIgnoredPeer(const QString& peer)
{
    static constexpr std::array kTellIgnoredPeers {
        QLatin1StringView("the group"),
        QLatin1StringView("someone"),
        QLatin1StringView("something"),
    };
    // Compared lower-cased, so "Someone" and "The Group" are ignored as well.
    const QString key = text::lowercased(peer);
    for (QLatin1StringView ignored : kTellIgnoredPeers) {
        if (key == ignored)
            return true;
    }
    return false;
}

QString firstLine(const QString& cleaned)
{
    qsizetype end = 0;
    // Stops at the first newline; a text without one is kept whole.
    while (end < cleaned.size() && !text::isNewline(cleaned[end].unicode()))
        ++end;
    return text::trimmedWhitespace(QStringView(cleaned).first(end));
}
} // namespace

std::optional<TellLine> parseTellLine(const QString& channel, const QString& html)
{
    // Any class other than the two tell classes gives no tell.
    const bool outgoing = channel == QLatin1StringView("tell_self");
    if (!outgoing && channel != QLatin1StringView("tell_other"))
        return std::nullopt;

    QString cleaned = html;
    // Brace codes go first. Breaks become newlines before the tag strip, so each break survives as
    // a line end for firstLine.
    cleaned.remove(braceCodes());
    cleaned.replace(lineBreaks(), QStringLiteral("\n"));
    cleaned = text::trimmed(stripHTMLTags(cleaned, false, false));
    const QString line = firstLine(cleaned);

    const QRegularExpressionMatch match = (outgoing ? outgoingPattern() : incomingPattern()).match(line);
    // lastCapturedIndex is 2 only when the words group took part in the match.
    if (!match.hasMatch() || match.lastCapturedIndex() != 2)
        return std::nullopt;
    const QString peer = text::trimmedWhitespace(match.captured(1));
    if (peer.isEmpty() || isIgnoredPeer(peer))
        return std::nullopt;
    // Only the words are entity-decoded; the peer stays as matched.
    return TellLine {peer, outgoing, decodeHTMLEntities(match.captured(2))};
}

QString normalizedTellText(const QString& text)
{
    // simplified() trims both ends and turns each inner run of white space into one space, so "hi
    // there " and "hi there" compare equal.
    return text.simplified();
}

QString tellPeerWord(const QString& peer)
{
    // Example: "Sir Bob" gives "Bob", while "Bob" is returned as it is.
    if (!peer.contains(QLatin1Char(' ')))
        return peer;
    const QStringList words = peer.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return words.isEmpty() ? peer : words.last();
}

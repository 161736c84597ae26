/*
 * Turns the HTML finger reply into trimmed, non-empty plain lines and reads the player's presence
 * from whole-line matches.
 */
#include "world/FingerPresence.h"

#include "connection/Markup.h"
#include "core/Text.h"

namespace {

// Pieces between line breaks of every kind; CR LF is one break.
QList<QStringView> splitAtLineBreaks(QStringView text)
{
    QList<QStringView> pieces;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!text::isNewline(text.at(i).unicode()))
            continue;
        pieces.append(text.sliced(start, i - start));
        // "\r\n" ends one piece, while "\n\r" ends two, with an empty piece between them that
        // fingerLines drops later.
        if (text.at(i) == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    // The last piece is kept even when empty, as after a trailing break; empty pieces fall out in
    // fingerLines.
    pieces.append(text.sliced(start));
    return pieces;
}

} // namespace

QStringList fingerLines(const QString& html, const QString& name)
{
    const QString plain = stripHTMLTags(html, true, true);
    QStringList lines;
    for (const QStringView piece : splitAtLineBreaks(plain)) {
        QString line = text::trimmedSpacesAndTabs(piece);
        if (!line.isEmpty())
            lines.append(std::move(line));
    }
    // "BOB" in reply to "finger bob" is dropped, so a status line becomes the first line, which
    // the no-such-player test depends on.
    if (!lines.isEmpty() && text::lowercased(lines.first()) == text::lowercased(name))
        lines.removeFirst();
    return lines;
}

FingerPresence fingerPresence(const QStringList& lines)
{
    // Online is tested before offline, so a reply holding both lines counts as online.
    if (lines.contains(QStringLiteral("Currently online.")))
        return FingerPresence::online;
    if (lines.contains(QStringLiteral("Offline.")))
        return FingerPresence::offline;
    if (!lines.isEmpty() && lines.first() == QStringLiteral("No player by that name."))
        return FingerPresence::noSuchPlayer;
    return FingerPresence::undetermined;
}

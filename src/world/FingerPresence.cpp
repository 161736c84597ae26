#include "world/FingerPresence.h"

#include "connection/Markup.h"
#include "core/Text.h"

QStringList fingerLines(const QString& html, const QString& name)
{
    const QString plain = stripHTMLTags(html, true, true);
    QStringList lines;
    for (const QString& piece : plain.split(QLatin1Char('\n'))) {
        QString line = text::trimmedSpacesAndTabs(piece);
        if (!line.isEmpty())
            lines.append(std::move(line));
    }
    if (!lines.isEmpty() && text::lowercased(lines.first()) == text::lowercased(name))
        lines.removeFirst();
    return lines;
}

FingerPresence fingerPresence(const QStringList& lines)
{
    if (lines.contains(QStringLiteral("Currently online.")))
        return FingerPresence::online;
    if (lines.contains(QStringLiteral("Offline.")))
        return FingerPresence::offline;
    if (!lines.isEmpty() && lines.first() == QStringLiteral("No player by that name."))
        return FingerPresence::noSuchPlayer;
    return FingerPresence::undetermined;
}

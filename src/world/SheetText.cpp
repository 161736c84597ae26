/*
 * Decides from server mark-up whether a reading found nothing and whether a text is the server's
 * own container listing, and cuts off what comes before such a listing. The listing test and the
 * cut share one scan for the earliest of four fixed markers.
 */
#include "world/SheetText.h"

#include "connection/Markup.h"
#include "core/Text.h"

#include <QRegularExpression>

#include <array>

bool isLookFailure(const QString& html)
{
    // The failure phrases are searched after tags are stripped, so colour tags around them do not
    // hide them.
    const QString plain = text::trimmed(stripHTMLTags(html, false, false));
    return plain.contains(QLatin1StringView("You do not see that here."))
        || plain.contains(QLatin1StringView("You see nothing special."));
}

namespace {

constexpr std::array kListingMarkers {
    QLatin1StringView("(here):"),
    QLatin1StringView("(carried):"),
    QLatin1StringView("(worn):"),
    QLatin1StringView("It is closed."),
};

// Where the first listing marker stands, or -1.
qsizetype firstListingMarker(const QString& html)
{
    // Keeps the smallest index over all markers; it stays -1 only when none occurs.
    qsizetype first = -1;
    for (QLatin1StringView marker : kListingMarkers) {
        const qsizetype at = html.indexOf(marker);
        if (at >= 0 && (first < 0 || at < first))
            first = at;
    }
    return first;
}

} // namespace

bool isContainerListingText(const QString& html)
{
    return firstListingMarker(html) >= 0;
}

QString textBeforeContainerListing(const QString& html)
{
    const qsizetype marker = firstListingMarker(html);
    if (marker < 0)
        return html;
    static const QRegularExpression lineBreaks(QStringLiteral("(?:<br\\s*/?>|\\n)+"),
                                               QRegularExpression::CaseInsensitiveOption);
    // The listing begins with the line that holds the marker; the answer ends at the
    // breaks before that line.
    qsizetype answerEnd = 0;
    // Only the text before the marker is searched, and the last run of breaks there wins, so the
    // answer ends before the line holding the marker. With no break, answerEnd stays 0 and the
    // answer is empty. Example: "You take a coin.<br>A chest (here):" is cut at the "<br>", giving
    // "You take a coin.".
    QRegularExpressionMatchIterator breaks = lineBreaks.globalMatch(QStringView(html).first(marker));
    while (breaks.hasNext())
        answerEnd = breaks.next().capturedStart();
    const QString answer = html.first(answerEnd);
    // An answer of tags or white space only counts as none.
    if (text::trimmed(stripHTMLTags(answer, false, false)).isEmpty())
        return {};
    return answer;
}

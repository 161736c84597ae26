/*
 * Cuts server HTML at each <pre>…</pre> pair into ordered pieces: the text between blocks becomes
 * a rich piece unless only tags and whitespace remain, and each block body is parsed by
 * PreformattedParser. Example: "a<pre>x</pre>b" gives rich "a", block "x", rich "b". A <pre> with
 * no close runs to the end of the text.
 */
#include "ui/sheets/PreformattedContent.h"

#include "core/Text.h"
#include "ui/sheets/PreformattedParser.h"
#include "ui/sheets/RichTextCleaning.h"

namespace PreformattedContent {

bool isBlankMarkup(QStringView text)
{
    // Blank means nothing is left once tags are removed and the ends trimmed; "<br/> " is blank.
    return text::trimmed(richtextclean::removeTags(text)).isEmpty();
}

QList<Piece> split(const QString& html)
{
    QList<Piece> pieces;
    const QStringView view(html);
    qsizetype rest = 0;
    while (true) {
        const qsizetype open = view.indexOf(u"<pre>", rest, Qt::CaseInsensitive);
        if (open < 0)
            break;
        const QStringView before = view.sliced(rest, open - rest);
        if (!isBlankMarkup(before))
            pieces.append(Piece::richText(before.toString()));
        // 5 is the length of "<pre>". Only that exact tag is found, ignoring case, so a tag with
        // attributes does not open a block.
        const qsizetype bodyStart = open + 5;
        const qsizetype close = view.indexOf(u"</pre>", bodyStart, Qt::CaseInsensitive);
        // Without a closing tag the block takes the rest of the text, and rest moves to the end,
        // so no trailing rich piece follows.
        const qsizetype bodyEnd = close >= 0 ? close : view.size();
        pieces.append(Piece::preformatted(PreformattedParser::parse(view.sliced(bodyStart, bodyEnd - bodyStart).toString())));
        // 6 is the length of "</pre>".
        rest = close >= 0 ? close + 6 : view.size();
    }
    const QStringView after = view.sliced(rest);
    if (!isBlankMarkup(after))
        pieces.append(Piece::richText(after.toString()));
    return pieces;
}

} // namespace PreformattedContent

/*
 * Moves the keyboard through the log's links with index arithmetic alone, in reading order. Rows
 * with no links are skipped in both directions.
 */
#include "ui/game/LogLinkFocus.h"

#include <algorithm>

namespace loglinks {

std::optional<Position> step(const QList<qsizetype>& linksPerRow, std::optional<Position> from, bool next)
{
    const qsizetype rows = linksPerRow.size();
    // A row that has since left the list counts as no position, so stepping starts again from the
    // first or last link.
    if (from && (from->row < 0 || from->row >= rows))
        from.reset();
    if (next) {
        qsizetype row = from ? from->row : 0;
        qsizetype link = from ? from->link + 1 : 0;
        // Example: with {2, 0, 1} links, stepping forward from {0, 1} finds no link 2 in row 0 and
        // none in row 1, so it gives {2, 0}.
        for (; row < rows; ++row, link = 0) {
            if (link < linksPerRow.at(row))
                return Position {row, link};
        }
        return std::nullopt;
    }
    qsizetype row = from ? from->row : rows - 1;
    qsizetype link = from ? from->link - 1 : (rows > 0 ? linksPerRow.at(rows - 1) - 1 : -1);
    while (row >= 0) {
        // The clamp covers a row that now has fewer links. From {1, 5} backwards over 2 links, 4
        // becomes 1, giving {1, 1}.
        link = std::min(link, linksPerRow.at(row) - 1);
        if (link >= 0)
            return Position {row, link};
        if (--row >= 0)
            link = linksPerRow.at(row) - 1;
    }
    return std::nullopt;
}

std::optional<Position> enter(const QList<qsizetype>& linksPerRow, qsizetype firstRow, qsizetype lastRow, bool next,
                              const std::function<bool(const Position&)>& inView)
{
    const qsizetype rows = linksPerRow.size();
    const qsizetype from = std::max<qsizetype>(0, firstRow);
    // Rows outside the list are cut off; when nothing remains, the loop runs no times and gives
    // none.
    const qsizetype to = std::min(lastRow, rows - 1);
    for (qsizetype i = 0; i <= to - from; ++i) {
        const qsizetype row = next ? from + i : to - i;
        const qsizetype links = linksPerRow.at(row);
        for (qsizetype j = 0; j < links; ++j) {
            const Position at {row, next ? j : links - 1 - j};
            if (inView(at))
                return at;
        }
    }
    return std::nullopt;
}

} // namespace loglinks

#include "ui/game/LogLinkFocus.h"

#include <algorithm>

namespace loglinks {

std::optional<Position> step(const QList<qsizetype>& linksPerRow, std::optional<Position> from, bool next)
{
    const qsizetype rows = linksPerRow.size();
    if (from && (from->row < 0 || from->row >= rows))
        from.reset();
    if (next) {
        qsizetype row = from ? from->row : 0;
        qsizetype link = from ? from->link + 1 : 0;
        for (; row < rows; ++row, link = 0) {
            if (link < linksPerRow.at(row))
                return Position {row, link};
        }
        return std::nullopt;
    }
    qsizetype row = from ? from->row : rows - 1;
    qsizetype link = from ? from->link - 1 : (rows > 0 ? linksPerRow.at(rows - 1) - 1 : -1);
    while (row >= 0) {
        link = std::min(link, linksPerRow.at(row) - 1);
        if (link >= 0)
            return Position {row, link};
        if (--row >= 0)
            link = linksPerRow.at(row) - 1;
    }
    return std::nullopt;
}

std::optional<Position> enter(const QList<qsizetype>& linksPerRow, qsizetype firstRow, qsizetype lastRow, bool next)
{
    const qsizetype rows = linksPerRow.size();
    if (next) {
        for (qsizetype row = std::max<qsizetype>(0, firstRow); row < rows; ++row) {
            if (linksPerRow.at(row) > 0)
                return Position {row, 0};
        }
    } else {
        for (qsizetype row = std::min(lastRow, rows - 1); row >= 0; --row) {
            if (linksPerRow.at(row) > 0)
                return Position {row, linksPerRow.at(row) - 1};
        }
    }
    return step(linksPerRow, std::nullopt, next);
}

} // namespace loglinks

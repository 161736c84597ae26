#pragma once

#include <QList>

#include <optional>

// Which link of the output log the keyboard is on, and where Tab takes it: the links in
// reading order, row by row. Plain functions over the number of links in each row.
namespace loglinks {

struct Position {
    qsizetype row = 0;
    qsizetype link = 0;
    friend bool operator==(const Position&, const Position&) = default;
};

// The next (or previous) link after `from`; none past the last (or before the first),
// so the focus leaves the log. Without `from` it is the first (or last) link of all.
std::optional<Position> step(const QList<qsizetype>& linksPerRow, std::optional<Position> from, bool next);

// The first link in a row from `firstRow` on (entering forwards), or the last link in a
// row up to `lastRow` (entering backwards); falls back to the whole log.
std::optional<Position> enter(const QList<qsizetype>& linksPerRow, qsizetype firstRow, qsizetype lastRow, bool next);

} // namespace loglinks

#pragma once

#include <QList>

#include <functional>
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

// Where the keyboard lands as it comes into the log: the first link of the rows from
// `firstRow` to `lastRow` that `inView` accepts (entering forwards), or the last
// (entering backwards). None when no link there is in view: the keyboard rests on the
// log itself, since a link out of view would scroll the log away from where the player
// left it.
std::optional<Position> enter(const QList<qsizetype>& linksPerRow, qsizetype firstRow, qsizetype lastRow, bool next,
                              const std::function<bool(const Position&)>& inView);

} // namespace loglinks

#pragma once

// FIXME: stand-in for the connection library's Direction until it lands; same cases in
// the same order, raw values 0…11. Only the zone readers' adapter below touches it.

#include <QHashFunctions>
#include <QString>

#include <array>
#include <optional>

enum class Direction {
    north,
    east,
    south,
    west,
    up,
    down,
    northeast,
    northwest,
    southeast,
    southwest,
    enter,
    exit,
};

inline size_t qHash(Direction value, size_t seed = 0) noexcept { return ::qHash(static_cast<int>(value), seed); }

namespace zonedirection {

inline QString fullName(Direction d)
{
    static const std::array<const char*, 12> kNames = { "north", "east", "south", "west", "up", "down",
        "northeast", "northwest", "southeast", "southwest", "enter", "exit" };
    return QLatin1String(kNames[static_cast<size_t>(d)]);
}

inline std::optional<Direction> fromRawValue(qint64 raw)
{
    if (raw < 0 || raw > 11)
        return std::nullopt;
    return static_cast<Direction>(raw);
}

// Lower-cases and compares with the full names and the ten short forms.
inline std::optional<Direction> fromWord(const QString& word)
{
    static const std::array<const char*, 10> kShort = { "n", "e", "s", "w", "u", "d", "ne", "nw", "se", "sw" };
    const QString lower = word.toLower();
    for (int i = 0; i < 12; ++i) {
        if (lower == fullName(static_cast<Direction>(i)))
            return static_cast<Direction>(i);
    }
    for (int i = 0; i < 10; ++i) {
        if (lower == QLatin1String(kShort[static_cast<size_t>(i)]))
            return static_cast<Direction>(i);
    }
    return std::nullopt;
}

} // namespace zonedirection

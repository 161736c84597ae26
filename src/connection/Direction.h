#pragma once

#include <QDebug>
#include <QHashFunctions>
#include <QJsonValue>
#include <QPoint>
#include <QSet>
#include <QString>
#include <QStringView>

#include <array>
#include <compare>
#include <optional>

// One of the twelve ways out of a room. The raw value (0…11) is the position in the
// declaration order, which is also the order exits and graph edges are sorted in.
// Switch on value(): `switch (d.value()) { case Direction::north: … }`.
class Direction final {
public:
    enum Value : quint8 {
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
    static constexpr int kCount = 12;

    constexpr Direction(Value value)
        : m_value(value)
    {
    }

    constexpr Value value() const { return m_value; }
    constexpr int rawValue() const { return m_value; }
    // Exactly 0…11; anything else is no direction.
    static constexpr std::optional<Direction> fromRawValue(qint64 raw)
    {
        if (raw < 0 || raw >= kCount)
            return std::nullopt;
        return Direction(static_cast<Value>(raw));
    }
    static const std::array<Direction, kCount>& allCases();

    // The lower-case word; also the movement command sent to the server.
    QString fullName() const;
    // "n", "ne", …; enter and exit have no short form and give their word.
    QString shortName() const;

    // Full or short name, case-insensitive; nothing is trimmed.
    static std::optional<Direction> fromWord(QStringView word);
    // N, E, S, W, U, D, NE, NW, SE, SW, case-insensitive (the exit list of a room title).
    static std::optional<Direction> fromCompassLetters(QStringView letters);

    // Screen vector with y growing downwards; only the eight planar directions have one.
    std::optional<QPoint> screenVector() const;
    // atan2 of the screen vector in degrees.
    std::optional<double> angle() const;

    // The planar direction a screen movement points to, preferring an allowed one
    // within 45°; none inside the dead zone. Never up, down, enter or exit.
    static std::optional<Direction> nearest(const QSet<Direction>& allowed, double dx, double dy, double deadZone);

    // Stored and exchanged as the raw value, a JSON number.
    QJsonValue toJson() const { return QJsonValue(rawValue()); }
    static std::optional<Direction> fromJson(const QJsonValue& value);

    friend constexpr bool operator==(Direction a, Direction b) { return a.m_value == b.m_value; }
    friend constexpr std::strong_ordering operator<=>(Direction a, Direction b) { return a.m_value <=> b.m_value; }
    friend size_t qHash(Direction d, size_t seed = 0) noexcept { return ::qHash(int(d.m_value), seed); }

private:
    Value m_value;
};

QDebug operator<<(QDebug debug, Direction direction);

template <>
struct std::hash<Direction> {
    size_t operator()(Direction d) const noexcept { return std::hash<int>()(d.rawValue()); }
};

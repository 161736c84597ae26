/*
 * Keeps each direction's names, compass code and screen vector in one table indexed by raw value,
 * so every lookup is an array access. The word and compass parsers scan allCases in declaration
 * order and return the first match. nearest turns a screen movement into an angle with the same
 * atan2 helper that angle() uses, so both sides are measured alike. It then ranks the eight planar
 * directions by angular distance.
 */
#include "connection/Direction.h"

#include "core/JsonReader.h"

#include <QtMath>

#include <algorithm>
#include <cmath>

namespace {

// x and y are unit steps with y growing downwards; rows with planar false hold 0, 0, which no code
// reads.
struct DirectionInfo {
    QStringView fullName;
    QStringView shortName;
    QStringView compass; // empty: no compass code
    bool planar;
    int x;
    int y;
};

// Indexed by raw value.
constexpr std::array<DirectionInfo, Direction::kCount> kInfo { {
    { u"north", u"n", u"N", true, 0, -1 },
    { u"east", u"e", u"E", true, 1, 0 },
    { u"south", u"s", u"S", true, 0, 1 },
    { u"west", u"w", u"W", true, -1, 0 },
    { u"up", u"u", u"U", false, 0, 0 },
    { u"down", u"d", u"D", false, 0, 0 },
    { u"northeast", u"ne", u"NE", true, 1, -1 },
    { u"northwest", u"nw", u"NW", true, -1, -1 },
    { u"southeast", u"se", u"SE", true, 1, 1 },
    { u"southwest", u"sw", u"SW", true, -1, 1 },
    { u"enter", u"enter", u"", false, 0, 0 },
    { u"exit", u"exit", u"", false, 0, 0 },
} };

// Indexes without a check; a Direction only ever holds 0…11, the twelve rows of kInfo.
const DirectionInfo& info(Direction d)
{
    return kInfo[static_cast<size_t>(d.rawValue())];
}

constexpr double kHalfTurnDegrees = 180.0;
constexpr double kFullTurnDegrees = 360.0;
constexpr double kSnapDegrees = 45.0;

// Gives degrees in (-180, 180]: north (0, -1) is -90, east 0, south 90 and west 180.
double degrees(double y, double x)
{
    return std::atan2(y, x) * kHalfTurnDegrees / M_PI;
}

} // namespace

const std::array<Direction, Direction::kCount>& Direction::allCases()
{
    static constexpr std::array<Direction, kCount> cases { north, east, south, west, up, down, northeast, northwest,
        southeast, southwest, enter, exit };
    return cases;
}

QString Direction::fullName() const
{
    return info(*this).fullName.toString();
}

QString Direction::shortName() const
{
    return info(*this).shortName.toString();
}

std::optional<Direction> Direction::fromWord(QStringView word)
{
    // Lower-casing first makes "NE" match the short name "ne" of northeast.
    const QString lower = word.toString().toLower();
    for (Direction d : allCases()) {
        if (lower == info(d).fullName || lower == info(d).shortName)
            return d;
    }
    return std::nullopt;
}

std::optional<Direction> Direction::fromCompassLetters(QStringView letters)
{
    if (letters.isEmpty())
        return std::nullopt;
    const QString upper = letters.toString().toUpper();
    for (Direction d : allCases()) {
        // Enter and exit have an empty compass code and are skipped, so no letters name them.
        if (!info(d).compass.isEmpty() && upper == info(d).compass)
            return d;
    }
    return std::nullopt;
}

std::optional<QPoint> Direction::screenVector() const
{
    const DirectionInfo& i = info(*this);
    // Up, down, enter and exit have no screen vector or angle.
    if (!i.planar)
        return std::nullopt;
    return QPoint(i.x, i.y);
}

std::optional<double> Direction::angle() const
{
    const DirectionInfo& i = info(*this);
    if (!i.planar)
        return std::nullopt;
    return degrees(i.y, i.x);
}

std::optional<Direction> Direction::nearest(const QSet<Direction>& allowed, double dx, double dy, double deadZone)
{
    // NaN never passes the dead zone test either way; treat it as no movement.
    if (std::isnan(dx) || std::isnan(dy))
        return std::nullopt;
    // Movement is ignored only when both axes are inside the dead zone: with deadZone 5, dx 3 and
    // dy 10 still counts.
    if (std::abs(dx) < deadZone && std::abs(dy) < deadZone)
        return std::nullopt;

    struct Candidate {
        Direction direction;
        double distance;
    };
    // Only the eight planar directions are candidates, so the result is never up, down, enter or
    // exit.
    std::array<Candidate, 8> candidates { {
        { north, 0 }, { east, 0 }, { south, 0 }, { west, 0 },
        { northeast, 0 }, { northwest, 0 }, { southeast, 0 }, { southwest, 0 },
    } };
    const double movement = degrees(dy, dx);
    for (Candidate& c : candidates) {
        // fmod keeps the difference below 360 and min folds it to 0…180. For a movement of -100°:
        // north gives 10, northwest (-135) gives 35 and west (180) gives min(280, 80) = 80.
        const double d = std::fmod(std::abs(movement - *c.direction.angle()), kFullTurnDegrees);
        c.distance = std::min(d, kFullTurnDegrees - d);
    }
    // Equal distances rank by raw value: a movement of -67.5° is 22.5 from both north and
    // northeast (-45), and north (0) ranks before northeast (6).
    std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        if (a.distance != b.distance)
            return a.distance < b.distance;
        return a.direction < b.direction;
    });
    for (const Candidate& c : candidates) {
        // The closest allowed direction wins only if it lies within 45°.
        if (c.distance <= kSnapDegrees && allowed.contains(c.direction))
            return c.direction;
    }
    // With no allowed direction that close, the closest one is returned even if it is not allowed,
    // so any movement past the dead zone gives a direction.
    return candidates.front().direction;
}

std::optional<Direction> Direction::fromJson(const QJsonValue& value)
{
    // A value that json::toInteger cannot read as an integer, or one outside 0…11, gives nothing.
    const std::optional<qint64> raw = json::toInteger(value);
    if (!raw)
        return std::nullopt;
    return fromRawValue(*raw);
}

QDebug operator<<(QDebug debug, Direction direction)
{
    // The saver restores the stream's quoting after noquote, so the name prints bare and later
    // output keeps its own settings.
    QDebugStateSaver saver(debug);
    debug.noquote() << direction.fullName();
    return debug;
}

/*
 * Turns the room, the hour and the scene time into the numbers the scene paints with: whether rain
 * shows, a colour to multiply over the scene, rain streak lines with their opacity, and a torch's
 * glow radius and alpha. Every function is a pure calculation over its arguments with no stored or
 * random state, so the same time always gives the same frame. Rain streak motion comes only from
 * the time passed in, and torch flicker from the time plus a value derived from the room key.
 */
#include "ui/scene/SceneWeather.h"

#include "data/ZoneEnums.h"
#include "world/SceneLayout.h"

#include <cmath>
#include <numbers>

namespace {

// Multiples of this constant, with the whole part dropped, spread streak indices 1..56 evenly over
// [0,1), so the streaks neither clump nor line up.
constexpr double kGolden = 0.6180339887498949;
// 1.1 − 0.7 as the double sum gives it, so the streaks keep their exact spread.
constexpr double kSpeedSpread = 0.40000000000000013;
constexpr double kLean = 0.12;

// Fractional part by floor, so it stays in [0,1) for negative input too: frac(-0.3) is 0.7.
double frac(double x)
{
    return x - std::floor(x);
}

QColor rgb(double red, double green, double blue)
{
    return QColor::fromRgbF(static_cast<float>(red), static_cast<float>(green), static_cast<float>(blue));
}

} // namespace

// Only the exact weather word "rain" counts. The room checks are the same ones isSheltered makes.
bool SceneWeather::showsRain(const std::optional<QString>& weather, const std::optional<Room>& room)
{
    if (!weather || *weather != QLatin1String("rain"))
        return false;
    if (!room)
        return true;
    if (room->sectorType == SectorType::inside || room->flags.contains(RoomFlag::indoors))
        return false;
    return !room->flags.contains(RoomFlag::noWeather);
}

bool SceneWeather::isSheltered(const std::optional<Room>& room)
{
    return room
        && (room->sectorType == SectorType::inside || room->flags.contains(RoomFlag::indoors)
            || room->flags.contains(RoomFlag::noWeather));
}

QColor SceneWeather::skyTint(DayPhase phase, const std::optional<Room>& room)
{
    double red = 1.0;
    double green = 1.0;
    double blue = 1.0;
    switch (phase) {
    case DayPhase::dawn:
        green = 0.86;
        blue = 0.70;
        break;
    case DayPhase::day:
        break;
    case DayPhase::dusk:
        green = 0.78;
        blue = 0.62;
        break;
    case DayPhase::night:
        red = 0.62;
        green = 0.66;
        blue = 0.90;
        break;
    }
    if (isSheltered(room)) {
        // Halves the distance to white: night red 0.62 becomes 1 − 0.38 × 0.5 = 0.81.
        const auto soften = [](double c) { return 1.0 - (1.0 - c) * 0.5; };
        red = soften(red);
        green = soften(green);
        blue = soften(blue);
    }
    return rgb(red, green, blue);
}

QColor SceneWeather::streakColor()
{
    return rgb(0.75, 0.82, 0.95);
}

QList<SceneWeather::Streak> SceneWeather::rainStreaks(double width, double height, double time)
{
    QList<Streak> streaks;
    if (height <= 0)
        return streaks;
    streaks.reserve(kStreakCount);
    for (int i = 1; i <= kStreakCount; ++i) {
        const double b = i * kGolden;
        const double length = frac(4 * b) * 12 + 14;
        const double x = frac(b) * width;
        // The period d lies in (0.7, 1.1]. A smaller d makes p grow faster, so the streak falls
        // faster.
        const double d = 1.1 - frac(2 * b) * kSpeedSpread;
        const double p = time / d + frac(3 * b);
        // Drops the whole part of p, so each streak wraps around. The range runs from −length,
        // just above the top, to height: for height 600, length 20 and a fraction of 0.5, y = 0.5
        // × 620 − 20 = 290.
        const double y = (p - std::trunc(p)) * (height + length) - length;
        // Maps d from 1.1 down to 0.7 onto opacity from 0.18 up to nearly 0.32, so faster streaks
        // are drawn stronger.
        const double opacity = (1.1 - d) * 0.14 / kSpeedSpread + 0.18;
        streaks.append({QLineF(x, y, x - kLean * length, y + length), opacity});
    }
    return streaks;
}

SceneWeather::Glow SceneWeather::torchGlow(const QString& roomKey, qsizetype index, double time, bool reduceMotion)
{
    constexpr double kSteadyFlicker = 0.6;
    double d = kSteadyFlicker;
    if (!reduceMotion) {
        // Keys the offset on room and torch index, so each torch in a room can flicker out of step
        // with the others.
        const double s = SceneLayout::stableFraction(roomKey + QLatin1Char('#') + QString::number(index));
        const double l = (s * 97 + time) * 2 * std::numbers::pi;
        // Weights 0.6 and 0.4 keep the sine sum within [−1, 1], so d stays within [0, 1].
        d = (std::sin(1.7 * l) * 0.6 + std::sin(3.9 * l + 1.3) * 0.4) * 0.5 + 0.5;
    }
    // The radius runs from 22 to 30 and the alpha from 0.3 to 0.6. With reduced motion, d = 0.6
    // gives radius 26.8 and alpha 0.48.
    return {22 + 8 * d, 0.3 + 0.3 * d};
}

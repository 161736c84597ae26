/*
 * Reduces the server's hour into 0…23, maps it to a day phase by fixed hour ranges, and formats it
 * as a 12-hour label.
 */
#include "world/DayPhase.h"

namespace {
constexpr qint64 kHoursPerDay = 24;
constexpr qint64 kNoon = 12;
} // namespace

qint64 normalisedHour(const WorldTime& time)
{
    // In C++ -1 % 24 is -1, so adding 24 gives 23; 49 gives 1.
    const qint64 hour = time.hour % kHoursPerDay; // keeps the sign of the hour
    return hour < 0 ? hour + kHoursPerDay : hour;
}

DayPhase dayPhase(const WorldTime& time)
{
    const qint64 hour = normalisedHour(time);
    if (hour >= 5 && hour <= 7)
        return DayPhase::dawn;
    if (hour >= 8 && hour <= 17)
        return DayPhase::day;
    if (hour >= 18 && hour <= 20)
        return DayPhase::dusk;
    return DayPhase::night;
}

QString clockText(const WorldTime& time)
{
    const qint64 hour = normalisedHour(time);
    // Hour 0 shows as "12 AM", 12 as "12 PM", 13 as "1 PM".
    qint64 shown = hour < kNoon ? hour : hour - kNoon;
    if (shown == 0)
        shown = kNoon;
    return QString::number(shown) + (hour < kNoon ? QStringLiteral(" AM") : QStringLiteral(" PM"));
}

/*
 * Keeps a smoothed rate of hit points regained per second from prompt samples and turns it into a
 * bounded time until full health.
 */
#include "world/RegenEstimator.h"

#include <algorithm>

namespace {
constexpr double kNewRateWeight = 0.5;
constexpr double kMinGapSeconds = 1.0;
constexpr double kMaxGapSeconds = 600.0;
constexpr double kMinEstimateSeconds = 60.0;
constexpr double kMaxEstimateSeconds = 43200.0;
} // namespace

void RegenEstimator::observe(qint64 hp, const QDateTime& at)
{
    if (lastHp && lastAt && hp > *lastHp) {
        // Differences in double: two extreme integers must not overflow.
        const double gain = static_cast<double>(hp) - static_cast<double>(*lastHp);
        const double gap = static_cast<double>(lastAt->msecsTo(at)) / 1000.0;
        if (gap >= kMinGapSeconds && gap <= kMaxGapSeconds) {
            const double rate = gain / gap;
            // The first accepted rate is taken as is; later ones are averaged half and half, so 3
            // then 1 hp per second gives 2.
            hpPerSecond = hpPerSecond > 0 ? kNewRateWeight * rate + (1 - kNewRateWeight) * hpPerSecond : rate;
        }
    }
    // Stored even after a drop or a rejected gap, so each rise is measured from the latest sample.
    lastHp = hp;
    lastAt = at;
}

std::optional<double> RegenEstimator::secondsUntilFull(qint64 hp, qint64 maxHp) const
{
    if (maxHp <= 0 || hp >= maxHp || hpPerSecond <= 0)
        return std::nullopt;
    const double missing = static_cast<double>(maxHp) - static_cast<double>(hp);
    return std::clamp(missing / hpPerSecond, kMinEstimateSeconds, kMaxEstimateSeconds);
}

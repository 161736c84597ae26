/*
 * Grants a hitch only once the spacing has passed since the last granted one.
 */
#include "world/CombatJuice.h"

std::optional<double> CombatJuice::HitStopGovernor::next(const QDateTime& now)
{
    // A now earlier than the last hitch gives a negative gap and is refused.
    if (lastHitch && lastHitch->msecsTo(now) < kSpacingMs)
        return std::nullopt;
    lastHitch = now;
    return kHitchSeconds;
}

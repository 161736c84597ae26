/*
 * Computes when the scene's state stops changing: the latest end across its one-way animations,
 * including the per-character, per-peer and departing positions, and the fixed lifetimes of
 * floating numbers and sparks. It also advances the player's corpse-attending intent by one
 * housekeeping tick.
 */
#include "ui/scene/SceneState.h"

#include <algorithm>

namespace {

template <typename T>
qint64 endOf(const Animated<T>& value)
{
    // A repeating animation counts as 0, so it never holds frames open on its own.
    return value.repeats() ? 0 : value.endsAtMs();
}

} // namespace

// Example with maxWait 3 and a corpse never listed: waited goes 0→1→2→3, and the next tick returns
// idle. Once the corpse is listed, waited stops growing.
PlayerIntent PlayerIntent::afterTick(bool listed, qint64 maxWait) const
{
    if (isIdle())
        return *this;
    if (listed)
        return attendingCorpse(key, true, waited);
    if (seen || waited >= maxWait)
        return idle();
    return attendingCorpse(key, false, waited + 1);
}

qint64 SceneState::settlesAtMs() const
{
    qint64 latest = std::max({endOf(playerSlot), endOf(playerScale), endOf(shakeOffset), endOf(playerFacingTurn),
                              endOf(projectilePosition), endOf(sceneShake), endOf(sceneOpacity),
                              endOf(coachPulseLevel), endOf(parallaxProgress), endOf(dangerLevel),
                              endOf(rainLevel), endOf(skyTint)});
    for (const Animated<SceneSlot>& position : npcAnimatedPositions)
        latest = std::max(latest, endOf(position));
    for (const Animated<double>& level : npcFlashLevels)
        latest = std::max(latest, endOf(level));
    for (const Animated<SceneSlot>& position : peerAnimatedPositions)
        latest = std::max(latest, endOf(position));
    for (const DepartingPeer& peer : departingPeers)
        latest = std::max(latest, endOf(peer.slot));
    // Floating numbers rise and sparks grow on their own clock.
    if (xpFloat)
        latest = std::max(latest, xpFloat->shownAtMs + kFloatingRiseMs);
    for (const Shown<DamageNumberEvent>& number : damageNumbers)
        latest = std::max(latest, number.shownAtMs + kFloatingRiseMs);
    for (const HitSparkEvent& spark : sparkBursts)
        latest = std::max(latest, spark.shownAtMs + kSparkLifeMs);
    return latest;
}

#include "ui/scene/CelebrationSystem.h"

#include "world/SceneClock.h"

#include <algorithm>
#include <cmath>

CelebrationSystem::CelebrationSystem(std::function<double()> time, Scheduler& scheduler, QObject* parent)
    : QObject(parent)
    , m_time(std::move(time))
    , m_scheduler(scheduler)
{
}

CelebrationSystem::CelebrationSystem(SceneClock& clock, Scheduler& scheduler, QObject* parent)
    : CelebrationSystem([&clock, &scheduler] { return clock.now(scheduler.clock().now()); }, scheduler, parent)
{
}

int CelebrationSystem::orbCount(qint64 amount)
{
    // Any loss of 400 or more would count fewer than three; it is held at three.
    if (amount < -(kPointsPerOrb - 1))
        return kFewestOrbs;
    const qint64 extra = std::min<qint64>(amount / kPointsPerOrb, kMostExtraOrbs);
    return static_cast<int>(extra) + kFewestOrbs;
}

int CelebrationSystem::liveParticleCount(double t) const
{
    int live = 0;
    for (const Burst& burst : m_bursts) {
        if (t - burst.spawnTime < kBurstLife)
            live += burst.count;
    }
    return live;
}

void CelebrationSystem::spawn(int count, bool glow, const QPointF& at, double radius)
{
    const double t = m_time();
    prune(t);
    const qint64 id = ++m_nextId; // used up even when nothing is added
    if (glow) {
        // A glow stands in for the burst: no budget, and its count means nothing.
        m_glows.append({id, at, t, radius});
        m_scheduler.schedule(kGlowRemoval, this, [this, id] { removeGlow(id); });
        Q_EMIT effectsChanged();
        return;
    }
    const int n = std::min(count, kParticleBudget - liveParticleCount(t));
    if (n < 1)
        return;
    m_bursts.append({id, at, t, n, radius});
    m_scheduler.schedule(kBurstRemoval, this, [this, id] { removeBurst(id); });
    Q_EMIT effectsChanged();
}

void CelebrationSystem::launchOrbs(qint64 amount, bool reduceMotion, const QPointF& from)
{
    if (!m_xpPillTarget)
        return; // no pill to fly to: nothing flies and nothing is counted
    if (reduceMotion) {
        countLanding(LandingStyle::fade);
        return;
    }
    const double t = m_time();
    prune(t);
    const qint64 id = ++m_nextId;
    // The target is the pill's centre now; a later move of the pill does not steer it.
    const OrbFlight flight {id, from, *m_xpPillTarget, orbCount(amount), t};
    m_orbFlights.append(flight);
    const auto landing = std::chrono::milliseconds(std::llround(flight.life() * 1000.0));
    m_scheduler.schedule(landing, this, [this, id] { landOrbs(id); });
    Q_EMIT effectsChanged();
}

void CelebrationSystem::prune(double now)
{
    const qsizetype before = m_bursts.size() + m_glows.size() + m_orbFlights.size();
    m_bursts.removeIf([now](const Burst& burst) { return now - burst.spawnTime >= kBurstLife; });
    m_glows.removeIf([now](const Glow& glow) { return now - glow.spawnTime >= kGlowLife; });
    m_orbFlights.removeIf([now](const OrbFlight& flight) { return now - flight.spawnTime >= flight.life(); });
    if (m_bursts.size() + m_glows.size() + m_orbFlights.size() != before)
        Q_EMIT effectsChanged();
}

void CelebrationSystem::removeBurst(qint64 id)
{
    if (m_bursts.removeIf([id](const Burst& burst) { return burst.id == id; }) > 0)
        Q_EMIT effectsChanged();
}

void CelebrationSystem::removeGlow(qint64 id)
{
    if (m_glows.removeIf([id](const Glow& glow) { return glow.id == id; }) > 0)
        Q_EMIT effectsChanged();
}

void CelebrationSystem::landOrbs(qint64 id)
{
    // A flight a prune already took is not counted.
    if (m_orbFlights.removeIf([id](const OrbFlight& flight) { return flight.id == id; }) == 0)
        return;
    Q_EMIT effectsChanged();
    countLanding(LandingStyle::pulse);
}

void CelebrationSystem::countLanding(LandingStyle style)
{
    m_lastLandingStyle = style;
    ++m_orbLandingSeq;
    Q_EMIT orbLandingSeqChanged(m_orbLandingSeq);
}

#pragma once

#include "core/Clock.h"
#include "ui/scene/SceneCelebrations.h"

#include <QList>
#include <QObject>
#include <QPointF>

#include <chrono>
#include <functional>
#include <optional>

class SceneClock;

// The rewards drawn over the game screen: golden spark bursts (a level, a finished quest),
// a soft glow in their place under reduced motion, and experience orbs flying to the XP
// pill. It keeps the live effects, holds burst particles to a budget of 60, removes each
// effect when its life is over and counts the moments orbs land. Lives are measured in
// scene seconds (which stand still in the background and through hitches); removals and
// landings wait on the scheduler, bound to the system. Points are the overlay's.
class CelebrationSystem final : public QObject, public SceneCelebrations {
    Q_OBJECT
public:
    static constexpr int kParticleBudget = 60;
    static constexpr double kBurstLife = 0.9;
    static constexpr double kGlowLife = kBurstLife * 0.8;
    static constexpr double kOrbStagger = 0.07;
    static constexpr double kOrbFlight = 0.65;
    static constexpr std::chrono::milliseconds kBurstRemoval {950};
    static constexpr std::chrono::milliseconds kGlowRemoval {770};
    static constexpr int kFewestOrbs = 3;
    static constexpr int kMostExtraOrbs = 3;
    static constexpr qint64 kPointsPerOrb = 400;

    enum class LandingStyle { pulse, fade };

    struct Burst {
        qint64 id = 0;
        QPointF origin;
        double spawnTime = 0;
        int count = 0;
        double radius = 0;
        friend bool operator==(const Burst&, const Burst&) = default;
    };
    struct Glow {
        qint64 id = 0;
        QPointF origin;
        double spawnTime = 0;
        double radius = 0;
        friend bool operator==(const Glow&, const Glow&) = default;
    };
    struct OrbFlight {
        qint64 id = 0;
        QPointF start;
        QPointF target;
        int count = kFewestOrbs;
        double spawnTime = 0;
        // When the last orb arrives, in seconds after the launch.
        double life() const { return (count - 1) * kOrbStagger + kOrbFlight; }
        friend bool operator==(const OrbFlight&, const OrbFlight&) = default;
    };

    // `time` gives the present scene time in seconds.
    CelebrationSystem(std::function<double()> time, Scheduler& scheduler, QObject* parent = nullptr);
    // Scene time of the clock, read at the scheduler's present.
    CelebrationSystem(SceneClock& clock, Scheduler& scheduler, QObject* parent = nullptr);

    // How many orbs fly for an amount of experience: 3 up to 399, one more for every
    // further 400 up to 6, and 3 for any loss.
    static int orbCount(qint64 amount);

    void spawn(int count, bool glow, const QPointF& at, double radius) override;
    void launchOrbs(qint64 amount, bool reduceMotion, const QPointF& from) override;

    const QList<Burst>& bursts() const { return m_bursts; }
    const QList<Glow>& glows() const { return m_glows; }
    const QList<OrbFlight>& orbFlights() const { return m_orbFlights; }
    qint64 orbLandingSeq() const { return m_orbLandingSeq; }
    LandingStyle lastLandingStyle() const { return m_lastLandingStyle; }
    qint64 lastId() const { return m_nextId; }
    bool hasContent() const { return !m_bursts.isEmpty() || !m_glows.isEmpty() || !m_orbFlights.isEmpty(); }
    double now() const { return m_time(); }
    // Burst particles alive at scene time t.
    int liveParticleCount(double t) const;

    // Where orbs fly: the XP pill's centre, none while the pill is not shown.
    std::optional<QPointF> xpPillTarget() const { return m_xpPillTarget; }
    void setXpPillTarget(const std::optional<QPointF>& target) { m_xpPillTarget = target; }

Q_SIGNALS:
    // The lists changed: an effect came or went.
    void effectsChanged();
    // Orbs landed (or, under reduced motion, were skipped): see lastLandingStyle().
    void orbLandingSeqChanged(qint64 seq);

private:
    void prune(double now);
    void removeBurst(qint64 id);
    void removeGlow(qint64 id);
    void landOrbs(qint64 id);
    void countLanding(LandingStyle style);

    std::function<double()> m_time;
    Scheduler& m_scheduler;
    QList<Burst> m_bursts;
    QList<Glow> m_glows;
    QList<OrbFlight> m_orbFlights;
    qint64 m_orbLandingSeq = 0;
    LandingStyle m_lastLandingStyle = LandingStyle::pulse;
    std::optional<QPointF> m_xpPillTarget;
    qint64 m_nextId = 0;
};

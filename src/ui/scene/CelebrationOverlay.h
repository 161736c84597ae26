#pragma once

#include "core/Clock.h"
#include "ui/scene/CelebrationSystem.h"

#include <QPointer>
#include <QWidget>

#include <chrono>
#include <optional>

// Draws a celebration system over the widget it covers: bursts, then glows, then orbs,
// each recomputed per frame from the effect's age in scene seconds (no particle keeps
// state). Frames run only while the system has something to draw and the application is
// in front. It takes no clicks and says nothing to screen readers.
class CelebrationOverlay final : public QWidget {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kFrameInterval {16};
    static constexpr double kFall = 22;
    static constexpr double kGlowOpacity = 0.55;
    static constexpr double kOrbArc = 70;
    static constexpr double kOrbSpread = 26;
    static constexpr double kOrbHalo = 14;
    static constexpr double kOrbCore = 7;
    static constexpr double kOrbHaloOpacity = 0.3;

    // One burst particle: a square (even index) or a circle (odd) of `side` points.
    struct Particle {
        QPointF centre;
        double side = 0;
        bool square = true;
    };

    // The burst's particles at scene time t, none outside its life.
    static QList<Particle> burstParticles(const CelebrationSystem::Burst& burst, double t);
    // The opacity of all of a burst's particles at an age.
    static double burstOpacity(double age);
    // The glow's opacity at its centre at scene time t; none outside its life.
    static std::optional<double> glowOpacity(const CelebrationSystem::Glow& glow, double t);
    // Where each orb of a flight is at scene time t (the orbs not yet out or arrived
    // are left out, so an index is not an orb's).
    static QList<QPointF> orbPositions(const CelebrationSystem::OrbFlight& flight, double t);

    CelebrationOverlay(CelebrationSystem& system, Scheduler& scheduler, QWidget* parent = nullptr);

    // Whether the application is in front; follows the application unless set.
    void setApplicationActive(bool active);
    bool isAnimating() const { return m_frames.isValid(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void applyActive(bool active);
    void follow();

    QPointer<CelebrationSystem> m_system;
    Scheduler& m_scheduler;
    TaskHandle m_frames;
    bool m_active = true;
    bool m_followsApplication = true;
};

#pragma once

#include "core/Clock.h"
#include "world/SceneClock.h"

#include <QWidget>

#include <chrono>

// The slowly breathing orange glow along the bottom of the sign-in screens. It follows
// scene time, redraws at most 20 times a second while it breathes, and stands still at
// its middle brightness while the window is inactive or motion is reduced
// (MotionPreference). It never takes a click.
class SpireThread final : public QWidget {
    Q_OBJECT
public:
    // The band's two brightnesses: m drives its middle, e its bottom edge.
    struct Levels {
        qreal middle = 0;
        qreal edge = 0;
        friend bool operator==(const Levels&, const Levels&) = default;
    };

    static constexpr std::chrono::milliseconds kFrameInterval {50};
    static constexpr qreal kBandFraction = 0.28;
    static constexpr qreal kBlurRadius = 26;
    static constexpr qreal kMiddleBase = 0.06;
    static constexpr qreal kMiddleSwing = 0.05;

    // The levels at a scene time; fixed at (0.5, 0.205) unless active with motion allowed.
    static Levels levels(double sceneSeconds, bool active, bool reduceMotion);

    explicit SpireThread(QWidget* parent = nullptr, Scheduler& scheduler = TimerScheduler::instance(),
                         SceneClock& sceneClock = SceneClock::shared());

    bool isActive() const { return m_active; }
    void setActive(bool active);

    // Whether the glow is breathing (its redraw timer runs).
    bool isRunning() const { return m_tick.isValid(); }
    // The levels drawn now.
    Levels currentLevels() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void updateTimeline();

    Scheduler& m_scheduler;
    SceneClock& m_sceneClock;
    TaskHandle m_tick;
    bool m_active = true;
};

#pragma once

#include "core/Clock.h"

#include <QWidget>

#include <chrono>

// The one-shot gold shimmer a completed quest's toast runs across itself: a tilted band of
// gold and white crossing once from left to right, or, under reduced motion, a soft gold
// tint that fades. It runs once, from the first time it is shown, fills the toast (clipped
// to its rounded shape) and takes no clicks.
class GoldSweepOverlay final : public QWidget {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kDelay {150};
    static constexpr std::chrono::milliseconds kSweep {700};
    static constexpr std::chrono::milliseconds kTintFade {800};
    static constexpr std::chrono::milliseconds kFrameInterval {16};
    static constexpr double kBandShare = 0.45;
    static constexpr double kStartShift = -0.6;
    static constexpr double kEndShift = 1.25;
    static constexpr double kTiltDegrees = 14;
    static constexpr double kTintOpacity = 0.28;
    static constexpr double kCornerRadius = 10;

    explicit GoldSweepOverlay(Scheduler& scheduler, QWidget* parent = nullptr);

    // How far the sweep (or the tint's fade) is, 0…1, at a time after it was first shown.
    static double progress(std::chrono::milliseconds sinceShown, bool reduceMotion);
    // The band's left edge for a width at a progress (it starts and ends outside).
    static double bandLeft(double width, double progress);
    static double tintOpacity(double progress) { return kTintOpacity * (1.0 - progress); }

    bool hasStarted() const { return m_shownMs >= 0; }
    bool isRunning() const { return m_frames.isValid(); }
    bool isTint() const { return m_tint; }
    // Where it is now: 0 before it started.
    double progressNow() const;

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void onFrame();

    Scheduler& m_scheduler;
    TaskHandle m_frames;
    qint64 m_shownMs = -1;
    bool m_tint = false;
};

#pragma once

#include "core/Clock.h"

#include <QWidget>

// A gold arc turning on a faint ring: the game's "waiting for the server" mark. It turns
// only while shown, timed by the scheduler, and stands still when motion is reduced.
class LoadingSpinner final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSidePx = 28;
    static constexpr qreal kStrokePx = 3.0;
    static constexpr int kArcDegrees = 100;
    static constexpr qint64 kTurnMs = 900;

    explicit LoadingSpinner(QWidget* parent = nullptr, Scheduler& scheduler = TimerScheduler::instance());

    // Where the arc starts, in degrees clockwise from twelve o'clock.
    qreal angle() const;
    bool isTurning() const { return m_frames.isValid(); }

    QSize sizeHint() const override { return {kSidePx, kSidePx}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void startTurning();
    void stopTurning();

    Scheduler& m_scheduler;
    TaskHandle m_frames;
};

#pragma once

#include "core/Clock.h"

#include <QEasingCurve>
#include <QObject>

#include <chrono>
#include <functional>

// One running animation of the maps, timed by the injectable scheduler so that tests
// can step through it: it hands out the eased progress from 0 to 1 about sixty times a
// second and ends on exactly 1. A zero duration (reduced motion) ends at once. Starting
// it again replaces the animation that was running.
class MapTween final : public QObject {
    Q_OBJECT
public:
    using Step = std::function<void(qreal progress)>;

    static constexpr std::chrono::milliseconds kFrame {16};

    MapTween(Scheduler& scheduler, QObject* parent);
    ~MapTween() override;

    void start(std::chrono::milliseconds duration, QEasingCurve::Type easing, Step step);
    // Stops where it is; the step is not called again.
    void stop();
    bool isRunning() const { return m_task.isValid(); }

private:
    void scheduleTick();
    void tick();

    Scheduler& m_scheduler;
    TaskHandle m_task;
    Step m_step;
    QEasingCurve m_easing;
    qint64 m_startMs = 0;
    qint64 m_durationMs = 0;
};

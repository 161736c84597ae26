#include "ui/maps/MapTween.h"

#include <algorithm>

MapTween::MapTween(Scheduler& scheduler, QObject* parent)
    : QObject(parent)
    , m_scheduler(scheduler)
{
}

MapTween::~MapTween()
{
    stop();
}

void MapTween::start(std::chrono::milliseconds duration, QEasingCurve::Type easing, Step step)
{
    stop();
    m_step = std::move(step);
    m_easing = QEasingCurve(easing);
    m_startMs = m_scheduler.clock().monotonicMs();
    m_durationMs = std::max<qint64>(duration.count(), 0);
    if (m_durationMs == 0) {
        const Step finish = std::move(m_step);
        m_step = {};
        if (finish)
            finish(1.0);
        return;
    }
    scheduleTick();
}

// About one frame ahead, and never past the end, so the last step lands on it exactly.
void MapTween::scheduleTick()
{
    const qint64 elapsed = m_scheduler.clock().monotonicMs() - m_startMs;
    const qint64 delay = std::clamp<qint64>(m_durationMs - elapsed, 0, kFrame.count());
    m_task = m_scheduler.schedule(std::chrono::milliseconds(delay), this, [this] {
        m_task = {};
        tick();
    });
}

void MapTween::stop()
{
    cancelTask(m_scheduler, m_task);
    m_step = {};
}

void MapTween::tick()
{
    const qint64 elapsed = m_scheduler.clock().monotonicMs() - m_startMs;
    const qreal progress = std::clamp(qreal(elapsed) / qreal(m_durationMs), 0.0, 1.0);
    // Keep the step alive even if it starts another animation on this tween.
    const Step step = m_step;
    if (progress >= 1.0)
        m_step = {};
    else
        scheduleTick();
    if (step)
        step(m_easing.valueForProgress(progress));
}

/*
 * Moves a Tween by chaining one scheduled task at a time. start records the clock; each tick
 * either schedules the next frame and emits the current value, or lands on the target and emits
 * finished. value() is computed from the clock on demand, and a valid m_frames is what marks the
 * tween as running.
 */
#include "ui/kit/Tween.h"

#include "ui/kit/MotionPreference.h"

#include <algorithm>

Tween::Tween(Scheduler& scheduler, QObject* parent)
    : QObject(parent)
    , m_scheduler(scheduler)
{
}

// No cancel on destruction: frames are bound to the tween and die with it, so a
// destroyed tween never touches its scheduler.
Tween::~Tween() = default;

void Tween::start(qreal from, qreal to, const MotionCurve& curve)
{
    stopFrames();
    m_from = from;
    m_to = to;
    m_curve = curve;
    if (curve.duration().count() <= 0 || (MotionPreference::reduced() && !m_playsUnderReducedMotion)) {
        // Setting m_from to the target makes the landing consistent: no frame is scheduled, so
        // value() already returns m_to.
        m_from = to;
        Q_EMIT valueChanged(to);
        Q_EMIT finished();
        return;
    }
    m_startMs = m_scheduler.clock().monotonicMs();
    scheduleFrame();
    Q_EMIT valueChanged(from);
}

void Tween::jumpTo(qreal value)
{
    stopFrames();
    m_from = value;
    m_to = value;
    Q_EMIT valueChanged(value);
}

qreal Tween::value() const
{
    if (!isRunning())
        return m_to;
    return motion::lerp(m_from, m_to, m_curve.valueAt(progressAt(m_scheduler.clock().monotonicMs())));
}

qreal Tween::progressAt(qint64 nowMs) const
{
    const qint64 elapsed = nowMs - m_startMs;
    // A late frame can push this past 1; with a 150 ms duration and 160 ms elapsed it reads about
    // 1.07, which tick treats as done.
    return static_cast<qreal>(elapsed) / static_cast<qreal>(m_curve.duration().count());
}

void Tween::scheduleFrame()
{
    // Frames at the usual pace, the last one exactly at the end.
    const qint64 elapsed = m_scheduler.clock().monotonicMs() - m_startMs;
    const qint64 remaining = std::max<qint64>(0, m_curve.duration().count() - elapsed);
    // With a 150 ms duration and 144 ms elapsed, the delay shrinks from 16 to 6 ms, so the last
    // frame lands on the end.
    const auto delay = std::min(kFrameInterval, std::chrono::milliseconds(remaining));
    m_frames = m_scheduler.schedule(delay, this, [this] { tick(); });
}

void Tween::tick()
{
    // The handle is cleared first, so isRunning() is false by the time finished is emitted.
    m_frames = {};
    if (progressAt(m_scheduler.clock().monotonicMs()) < 1) {
        scheduleFrame();
        Q_EMIT valueChanged(value());
        return;
    }
    m_from = m_to;
    Q_EMIT valueChanged(m_to);
    Q_EMIT finished();
}

void Tween::stopFrames()
{
    cancelTask(m_scheduler, m_frames);
}

/*
 * Each setter stores its flag or time and calls apply, which starts or cancels the frame task and
 * the housekeeping task to match the current flags. Frames are wanted while the timeline is shown
 * and either active with motion allowed, or the clock is still before the settle time. onFrame
 * calls apply again after the frame that ends that window.
 */
#include "ui/scene/SceneTimeline.h"

SceneTimeline::SceneTimeline(Scheduler& scheduler, QObject* parent)
    : QObject(parent)
    , m_scheduler(scheduler)
{
}

void SceneTimeline::setShown(bool shown)
{
    m_shown = shown;
    apply();
}

void SceneTimeline::setActive(bool active)
{
    m_active = active;
    apply();
}

void SceneTimeline::setMotionAllowed(bool allowed)
{
    m_motionAllowed = allowed;
    apply();
}

void SceneTimeline::settleBy(qint64 atMs)
{
    m_settleByMs = atMs;
    apply();
}

bool SceneTimeline::wantsFrames() const
{
    if (!m_shown)
        return false;
    // Example: inactive, settle time 5000 and now 4990 still gives frames.
    return (m_active && m_motionAllowed) || m_scheduler.clock().monotonicMs() < m_settleByMs;
}

void SceneTimeline::apply()
{
    if (wantsFrames() && !m_frames.isValid())
        // On the window's shared beat: the mini-map's pulse repaints in the same pass.
        m_frames = m_scheduler.scheduleOnBeat(kFrameInterval, this, [this] { onFrame(); });
    else if (!wantsFrames() && m_frames.isValid())
        cancelTask(m_scheduler, m_frames);

    // Housekeeping depends only on being shown.
    if (m_shown && !m_ticks.isValid())
        m_ticks = m_scheduler.scheduleRepeating(kHousekeepingInterval, this, [this] { Q_EMIT housekeeping(); });
    else if (!m_shown && m_ticks.isValid())
        cancelTask(m_scheduler, m_ticks);
}

void SceneTimeline::onFrame()
{
    // The frame that reaches the settling time is drawn, then the frames rest.
    const bool last = !wantsFrames();
    Q_EMIT frame();
    if (last)
        apply();
}

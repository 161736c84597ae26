/*
 * Fades one player's volume linearly: fadeTo records the start volume, target and start time and
 * repeats step every kStep; step works from elapsed clock time, so a late tick still lands on the
 * right level.
 */
#include "audio/VolumeFader.h"

#include "audio/AudioBackend.h"

#include <algorithm>

VolumeFader::VolumeFader(AudioPlayer& player, Scheduler& scheduler, QObject* context)
    : m_player(player), m_scheduler(scheduler), m_context(context)
{
}

VolumeFader::~VolumeFader()
{
    cancelTask(m_scheduler, m_task);
}

void VolumeFader::fadeTo(float volume, std::chrono::milliseconds duration)
{
    if (duration.count() <= 0) {
        set(volume);
        return;
    }
    cancelTask(m_scheduler, m_task);
    m_from = m_player.volume();
    m_to = volume;
    m_startMs = m_scheduler.clock().monotonicMs();
    m_durationMs = duration.count();
    m_task = m_scheduler.scheduleRepeating(kStep, m_context, [this] { step(); });
}

void VolumeFader::set(float volume)
{
    cancelTask(m_scheduler, m_task);
    m_player.setVolume(volume);
}

void VolumeFader::step()
{
    const qint64 elapsed = m_scheduler.clock().monotonicMs() - m_startMs;
    // set cancels the repeating task, which ends the fade.
    if (elapsed >= m_durationMs) {
        set(m_to);
        return;
    }
    // E.g. 1.0 to 0.0 over 200 ms, 50 ms in: progress 0.25, volume 0.75.
    const float progress = std::clamp(float(double(elapsed) / double(m_durationMs)), 0.0f, 1.0f);
    m_player.setVolume(m_from + (m_to - m_from) * progress);
}

/*
 * Schedules one task for the view's display time that calls finish(); leave() cancels it and
 * finishes at once, and m_done together with std::exchange makes onDone run at most once.
 */
#include "ui/game/DisplayTimer.h"

DisplayTimer::DisplayTimer(Scheduler& scheduler, std::chrono::milliseconds time, std::function<void()> onDone,
                           QObject* parent)
    : QObject(parent)
    , m_scheduler(scheduler)
    , m_onDone(std::move(onDone))
{
    m_task = m_scheduler.schedule(time, this, [this] {
        m_task = {};
        finish();
    });
}

DisplayTimer::~DisplayTimer()
{
    cancelTask(m_scheduler, m_task);
}

void DisplayTimer::leave()
{
    cancelTask(m_scheduler, m_task);
    finish();
}

void DisplayTimer::finish()
{
    if (m_done)
        return;
    m_done = true;
    if (std::function<void()> done = std::exchange(m_onDone, nullptr))
        done();
}

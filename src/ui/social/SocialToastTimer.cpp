/*
 * Runs one toast's lifetime on the shared Scheduler. The constructor picks either a repeating 100
 * ms tick or a single 5 s or 3 s sleep, and both paths end in finish, which cancels the task and
 * fires onDone at most once. stop clears onDone, so a withdrawn or destroyed timer stays silent.
 */
#include "ui/social/SocialToastTimer.h"

#include <chrono>

using namespace std::chrono_literals;

SocialToastTimer::SocialToastTimer(Scheduler& scheduler, Mode mode, std::function<void()> onDone, QObject* parent)
    : QObject(parent)
    , m_scheduler(scheduler)
    , m_onDone(std::move(onDone))
{
    switch (mode) {
    case Mode::ticking: m_task = m_scheduler.scheduleRepeating(100ms, this, [this] { tick(); }); break;
    case Mode::tappableMoment: m_task = m_scheduler.schedule(5s, this, [this] { finish(); }); break;
    case Mode::plainMoment: m_task = m_scheduler.schedule(3s, this, [this] { finish(); }); break;
    }
}

SocialToastTimer::~SocialToastTimer()
{
    stop();
}

void SocialToastTimer::stop()
{
    cancelTask(m_scheduler, m_task);
    m_onDone = nullptr;
}

void SocialToastTimer::tick()
{
    if (!m_paused)
        m_elapsed += kTickSeconds;
    // A floating sum: 50 additions of 0.1 stay just below 5, so the 51st tick ends it.
    if (m_elapsed < kTellSeconds)
        return;
    finish();
}

void SocialToastTimer::finish()
{
    cancelTask(m_scheduler, m_task);
    // Moving the callback out before calling it means a stop or finish reached from inside onDone
    // finds nothing left to call.
    std::function<void()> done = std::move(m_onDone);
    m_onDone = nullptr;
    if (done)
        done();
}

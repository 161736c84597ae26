#include "ui/signin/PatienceTimer.h"

PatienceTimer::PatienceTimer(Scheduler& scheduler, std::chrono::milliseconds patience, QObject* parent)
    : QObject(parent)
    , m_scheduler(scheduler)
    , m_patience(std::max(patience, std::chrono::milliseconds(0)))
{
}

// The task is bound to this object and dies with it; the scheduler may already be gone.
PatienceTimer::~PatienceTimer() = default;

void PatienceTimer::start()
{
    cancel();
    m_task = m_scheduler.schedule(m_patience, this, [this] {
        m_task = {};
        Q_EMIT ranOut();
    });
}

void PatienceTimer::cancel()
{
    cancelTask(m_scheduler, m_task);
}

bool PatienceTimer::isRunning() const
{
    return m_task.isValid() && m_scheduler.isPending(m_task);
}

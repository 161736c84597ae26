#include "core/Clock.h"

#include <QElapsedTimer>
#include <QTimerEvent>

QDateTime SystemClock::now() const
{
    return QDateTime::currentDateTimeUtc();
}

qint64 SystemClock::monotonicMs() const
{
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return timer.elapsed();
}

SystemClock& SystemClock::instance()
{
    static SystemClock clock;
    return clock;
}

TimerScheduler::TimerScheduler(QObject* parent)
    : QObject(parent)
{
}

TimerScheduler::~TimerScheduler() = default;

TimerScheduler& TimerScheduler::instance()
{
    static TimerScheduler* scheduler = new TimerScheduler;
    return *scheduler;
}

TaskHandle TimerScheduler::schedule(std::chrono::milliseconds delay, QObject* context, Task task)
{
    return start(delay, context, std::move(task), false);
}

TaskHandle TimerScheduler::scheduleRepeating(std::chrono::milliseconds interval, QObject* context, Task task)
{
    return start(interval, context, std::move(task), true);
}

TaskHandle TimerScheduler::start(std::chrono::milliseconds delay, QObject* context, Task task, bool repeating)
{
    Q_ASSERT(context);
    const int timerId = startTimer(std::max(delay, std::chrono::milliseconds(0)), Qt::PreciseTimer);
    if (timerId == 0)
        return {};
    const quint64 id = m_nextId++;
    m_entries.insert(timerId, Entry {id, context, std::move(task), repeating});
    m_timerOf.insert(id, timerId);
    return {id};
}

void TimerScheduler::forget(int timerId)
{
    killTimer(timerId);
    if (const auto it = m_entries.constFind(timerId); it != m_entries.constEnd()) {
        m_timerOf.remove(it->id);
        m_entries.erase(it);
    }
}

void TimerScheduler::timerEvent(QTimerEvent* event)
{
    const int timerId = event->timerId();
    const auto it = m_entries.find(timerId);
    if (it == m_entries.end()) {
        killTimer(timerId);
        return;
    }
    // A task never runs once its context is gone.
    if (!it->context) {
        forget(timerId);
        return;
    }
    if (!it->repeating) {
        const Task task = std::move(it->task);
        forget(timerId);
        task();
        return;
    }
    // The task may cancel itself while it runs.
    const Task task = it->task;
    task();
}

void TimerScheduler::cancel(TaskHandle handle)
{
    if (const auto it = m_timerOf.constFind(handle.id); it != m_timerOf.constEnd())
        forget(*it);
}

bool TimerScheduler::isPending(TaskHandle handle) const
{
    const auto it = m_timerOf.constFind(handle.id);
    if (it == m_timerOf.constEnd())
        return false;
    const auto entry = m_entries.constFind(*it);
    return entry != m_entries.constEnd() && !entry->context.isNull();
}

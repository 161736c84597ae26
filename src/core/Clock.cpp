/*
 * Implements the system clock and the Qt-timer scheduler. Each plain one-shot or repeating task
 * gets its own Qt timer, mapped back to its entry through m_taskOfTimer; beat tasks share one
 * timer per interval, listed in m_beats. timerEvent finds the tasks of the firing timer, run
 * checks each entry and its context before calling it, and forget drops the entry and kills the
 * timer once no task uses it.
 */
#include "core/Clock.h"

#include <QElapsedTimer>
#include <QTimerEvent>

QDateTime SystemClock::now() const
{
    return QDateTime::currentDateTimeUtc();
}

qint64 SystemClock::monotonicMs() const
{
    // The timer starts on the first call, so values count from then; initialising a local static
    // is thread-safe in C++.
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
    // Allocated and never deleted, so no destructor runs for it at process exit.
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
    // Negative delays run as zero. startTimer returns 0 when no timer could be made, and the
    // caller then gets an invalid handle.
    const int timerId = startTimer(std::max(delay, std::chrono::milliseconds(0)), Qt::PreciseTimer);
    if (timerId == 0)
        return {};
    const quint64 id = m_nextId++;
    m_entries.insert(id, Entry {context, std::move(task), repeating, timerId, false});
    m_taskOfTimer.insert(timerId, id);
    return {id};
}

TaskHandle TimerScheduler::scheduleOnBeat(std::chrono::milliseconds interval, QObject* context, Task task)
{
    Q_ASSERT(context);
    // Beats are keyed by whole milliseconds, at least 1: two tasks asking for 16 ms share one
    // timer, and a 0 ms interval joins the 1 ms beat.
    const qint64 ms = std::max<qint64>(interval.count(), 1);
    int timerId = m_beatTimers.value(ms);
    if (timerId == 0) {
        timerId = startTimer(std::chrono::milliseconds(ms), Qt::PreciseTimer);
        if (timerId == 0)
            return {};
        m_beatTimers.insert(ms, timerId);
    }
    const quint64 id = m_nextId++;
    m_entries.insert(id, Entry {context, std::move(task), true, timerId, true});
    m_beats[timerId].append(id);
    return {id};
}

void TimerScheduler::forget(quint64 id)
{
    const auto it = m_entries.constFind(id);
    if (it == m_entries.constEnd())
        return;
    const int timerId = it->timerId;
    const bool onBeat = it->onBeat;
    m_entries.erase(it);
    if (!onBeat) {
        killTimer(timerId);
        m_taskOfTimer.remove(timerId);
        return;
    }
    // The beat stops with its last task.
    QList<quint64>& members = m_beats[timerId];
    members.removeOne(id);
    if (members.isEmpty()) {
        killTimer(timerId);
        m_beats.remove(timerId);
        // m_beatTimers maps interval to timer, so the dead beat's entry is found by its value.
        m_beatTimers.removeIf([timerId](const auto& beat) { return beat.value() == timerId; });
    }
}

void TimerScheduler::run(quint64 id)
{
    const auto it = m_entries.find(id);
    if (it == m_entries.end())
        return;
    // A task never runs once its context is gone.
    if (!it->context) {
        forget(id);
        return;
    }
    if (!it->repeating) {
        // Moved out and forgotten before it runs, so its timer is already killed and a cancel from
        // inside the task finds nothing to remove.
        const Task task = std::move(it->task);
        forget(id);
        task();
        return;
    }
    // The task may cancel itself while it runs.
    const Task task = it->task;
    task();
}

void TimerScheduler::timerEvent(QTimerEvent* event)
{
    const int timerId = event->timerId();
    if (const auto beat = m_beats.constFind(timerId); beat != m_beats.constEnd()) {
        // Tasks that join during the pass wait for the next beat.
        const QList<quint64> members = *beat;
        // Each member goes through run, so one cancelled by an earlier task in this pass is
        // skipped as missing.
        for (const quint64 id : members)
            run(id);
        return;
    }
    const auto task = m_taskOfTimer.constFind(timerId);
    if (task == m_taskOfTimer.constEnd()) {
        // A timer known to neither map is killed so it stops firing.
        killTimer(timerId);
        return;
    }
    run(*task);
}

void TimerScheduler::cancel(TaskHandle handle)
{
    forget(handle.id);
}

bool TimerScheduler::isPending(TaskHandle handle) const
{
    const auto it = m_entries.constFind(handle.id);
    // A task whose context is gone keeps its entry until its timer next fires, but already counts
    // as not pending.
    return it != m_entries.constEnd() && !it->context.isNull();
}

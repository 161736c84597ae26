#pragma once

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QPointer>

#include <chrono>
#include <functional>

// The current time. Model code asks a Clock, never QDateTime directly, so tests can
// run timed rules on a fake one.
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
    // Milliseconds on a monotonic scale; only differences are meaningful.
    virtual qint64 monotonicMs() const = 0;
};

class SystemClock final : public Clock {
public:
    QDateTime now() const override;
    qint64 monotonicMs() const override;
    static SystemClock& instance();
};

// Identifies one scheduled task; 0 is "no task".
struct TaskHandle {
    quint64 id = 0;
    bool isValid() const { return id != 0; }
    friend bool operator==(TaskHandle, TaskHandle) = default;
};

// Cancellable delayed tasks. Every task is bound to a context object and never runs
// once that object is gone. Tasks due at the same moment run in the order scheduled.
class Scheduler {
public:
    using Task = std::function<void()>;
    virtual ~Scheduler() = default;

    virtual const Clock& clock() const = 0;
    virtual TaskHandle schedule(std::chrono::milliseconds delay, QObject* context, Task task) = 0;
    // Runs every interval until cancelled or the context is destroyed.
    virtual TaskHandle scheduleRepeating(std::chrono::milliseconds interval, QObject* context, Task task) = 0;
    // The same, but every such task of one interval runs on one shared beat, in one pass:
    // the animations of a window then wake the event loop and repaint together. The first
    // run comes within one interval.
    virtual TaskHandle scheduleOnBeat(std::chrono::milliseconds interval, QObject* context, Task task)
    {
        return scheduleRepeating(interval, context, std::move(task));
    }
    virtual void cancel(TaskHandle handle) = 0;
    virtual bool isPending(TaskHandle handle) const = 0;
};

// Cancels the task in `handle` (if any) and clears it.
inline void cancelTask(Scheduler& scheduler, TaskHandle& handle)
{
    if (handle.isValid())
        scheduler.cancel(handle);
    handle = {};
}

// The real scheduler: one Qt timer per task on the scheduler's own event loop, and one
// per beat for the tasks on a beat. No object per task: a burst of combat schedules and
// cancels thousands of them.
class TimerScheduler final : public QObject, public Scheduler {
    Q_OBJECT
public:
    explicit TimerScheduler(QObject* parent = nullptr);
    ~TimerScheduler() override;

    const Clock& clock() const override { return SystemClock::instance(); }
    TaskHandle schedule(std::chrono::milliseconds delay, QObject* context, Task task) override;
    TaskHandle scheduleRepeating(std::chrono::milliseconds interval, QObject* context, Task task) override;
    TaskHandle scheduleOnBeat(std::chrono::milliseconds interval, QObject* context, Task task) override;
    void cancel(TaskHandle handle) override;
    bool isPending(TaskHandle handle) const override;

    // The process-wide scheduler used by the application.
    static TimerScheduler& instance();

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    struct Entry {
        QPointer<QObject> context;
        Task task;
        bool repeating = false;
        int timerId = 0; // the task's own timer, or its beat's
        bool onBeat = false;
    };

    TaskHandle start(std::chrono::milliseconds delay, QObject* context, Task task, bool repeating);
    void forget(quint64 id);
    // Runs the task of `id`, unless it or its context is gone.
    void run(quint64 id);

    quint64 m_nextId = 1;
    // Qt reuses timer ids, so handles carry ids of their own.
    QHash<quint64, Entry> m_entries;
    QHash<int, quint64> m_taskOfTimer;
    // Beats by timer: the tasks on each, in the order they joined.
    QHash<int, QList<quint64>> m_beats;
    QHash<qint64, int> m_beatTimers; // interval in ms -> timer
};

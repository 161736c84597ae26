#include "audio/OutputThread.h"

#include "audio/Mixer.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QPointer>

#include <algorithm>
#include <map>

namespace {

// The tasks of the output's thread, run by its loop between waits: a Qt timer there would
// need an event loop that a wake from another thread could not reach without Qt's own
// locks, which the thread checkers cannot see.
class LoopScheduler final : public Scheduler {
public:
    const Clock& clock() const override { return SystemClock::instance(); }
    TaskHandle schedule(std::chrono::milliseconds delay, QObject* context, Task task) override
    {
        return add(delay, context, std::move(task), false);
    }
    TaskHandle scheduleRepeating(std::chrono::milliseconds interval, QObject* context, Task task) override
    {
        return add(interval, context, std::move(task), true);
    }
    void cancel(TaskHandle handle) override { m_tasks.erase(handle.id); }
    bool isPending(TaskHandle handle) const override { return m_tasks.contains(handle.id); }

    // How long until the next task is due, at most `longest`.
    std::chrono::milliseconds untilNext(std::chrono::milliseconds longest) const
    {
        const qint64 now = clock().monotonicMs();
        qint64 wait = longest.count();
        for (const auto& [id, task] : m_tasks)
            wait = std::min(wait, std::max<qint64>(0, task.dueMs - now));
        return std::chrono::milliseconds(wait);
    }

    // Runs every task that is due, in the order they were scheduled.
    void runDue()
    {
        const qint64 now = clock().monotonicMs();
        std::vector<quint64> due;
        for (const auto& [id, task] : m_tasks) {
            if (task.dueMs <= now)
                due.push_back(id);
        }
        for (const quint64 id : due) {
            const auto it = m_tasks.find(id);
            if (it == m_tasks.end())
                continue; // cancelled by an earlier one
            if (!it->second.context) {
                m_tasks.erase(it);
                continue;
            }
            Task task = it->second.task;
            if (it->second.intervalMs > 0) {
                // A late tick is not made up for: the next one comes an interval from now.
                it->second.dueMs = now + it->second.intervalMs;
            } else {
                m_tasks.erase(it);
            }
            task();
        }
    }

private:
    struct Entry {
        QPointer<QObject> context;
        Task task;
        qint64 dueMs = 0;
        qint64 intervalMs = 0; // 0 for a one-shot task
    };

    TaskHandle add(std::chrono::milliseconds delay, QObject* context, Task task, bool repeating)
    {
        const quint64 id = m_nextId++;
        const qint64 ms = std::max<qint64>(delay.count(), repeating ? 1 : 0);
        m_tasks.emplace(id, Entry {context, std::move(task), clock().monotonicMs() + ms, repeating ? ms : 0});
        return {id};
    }

    quint64 m_nextId = 1;
    std::map<quint64, Entry> m_tasks;
};

} // namespace

OutputThread::OutputThread(std::shared_ptr<Mixer> mixer, std::chrono::milliseconds lead, SinkMaker makeSink,
                           StopReport reportStop)
    : m_mixer(std::move(mixer))
    , m_lead(lead)
    , m_makeSink(std::move(makeSink))
    , m_reportStop(std::move(reportStop))
{
    setObjectName(QStringLiteral("audio output"));
}

OutputThread::~OutputThread()
{
    close();
}

bool OutputThread::open()
{
    {
        const std::lock_guard lock(m_mutex);
        if (m_phase != Phase::idle)
            return m_hasSink && !m_sinkStopped;
        m_phase = Phase::opening;
    }
    start();
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_phase != Phase::opening; });
    return m_hasSink;
}

void OutputThread::wake()
{
    {
        const std::lock_guard lock(m_mutex);
        m_wake = true;
    }
    m_changed.notify_all();
}

void OutputThread::close()
{
    {
        std::unique_lock lock(m_mutex);
        if (m_phase == Phase::idle) {
            m_phase = Phase::ended;
            return;
        }
        m_quit = true;
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return m_phase == Phase::ended; });
    }
    wait(); // Qt's own end of the thread, after run()
}

bool OutputThread::isOpen() const
{
    const std::lock_guard lock(m_mutex);
    return m_phase == Phase::running && m_hasSink && !m_sinkStopped;
}

bool OutputThread::isFeeding() const
{
    const std::lock_guard lock(m_mutex);
    return m_feeding;
}

int OutputThread::starts() const
{
    const std::lock_guard lock(m_mutex);
    return m_starts;
}

qint64 OutputThread::queuedFrames() const
{
    const std::lock_guard lock(m_mutex);
    return m_queued;
}

void OutputThread::report(const OutputFeeder& feeder, const PcmSink& sink)
{
    const bool feeding = feeder.isFeeding();
    const int starts = feeder.starts();
    const qint64 queued = sink.queuedFrames();
    const std::lock_guard lock(m_mutex);
    m_feeding = feeding;
    m_starts = starts;
    m_queued = queued;
}

void OutputThread::run()
{
    LoopScheduler scheduler;
    std::unique_ptr<PcmSink> sink = m_makeSink();
    std::unique_ptr<OutputFeeder> feeder =
        sink ? std::make_unique<OutputFeeder>(m_mixer, *sink, scheduler, m_lead) : nullptr;
    {
        const std::lock_guard lock(m_mutex);
        m_hasSink = sink != nullptr;
        m_phase = Phase::running;
        m_changed.notify_all();
    }

    QAbstractEventDispatcher* events = eventDispatcher();
    bool stopped = false;
    while (sink) {
        bool woken = false;
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait_for(lock, scheduler.untilNext(kIdleWake), [this] { return m_wake || m_quit; });
            if (m_quit)
                break;
            woken = std::exchange(m_wake, false);
        }
        // The sink's own work: its sound server's reports and its timers.
        QCoreApplication::sendPostedEvents();
        if (events)
            events->processEvents(QEventLoop::AllEvents);
        if (stopped)
            continue;
        if (sink->hasStopped()) {
            stopped = true;
            feeder->stop();
            {
                const std::lock_guard lock(m_mutex);
                m_sinkStopped = true;
                m_feeding = false;
            }
            if (m_reportStop)
                m_reportStop();
            continue;
        }
        if (woken)
            feeder->wake();
        scheduler.runDue();
        report(*feeder, *sink);
    }

    // The sink closes here, on the thread it was made on.
    feeder.reset();
    sink.reset();
    // Told under the lock: the main thread may destroy this object as soon as it sees it.
    const std::lock_guard lock(m_mutex);
    m_feeding = false;
    m_queued = 0;
    m_phase = Phase::ended;
    m_changed.notify_all();
}

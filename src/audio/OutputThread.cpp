#include "audio/OutputThread.h"

#include "audio/Mixer.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QPointer>

#include <algorithm>
#include <map>
#include <utility>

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

// The thread's side: the sinks and their feeders, made, fed, closed and made again here.
class OutputThread::Loop final : public QObject {
public:
    explicit Loop(OutputThread& thread)
        : m_thread(thread)
        , m_live(thread.m_feeds.size())
        , m_startsBefore(thread.m_feeds.size(), 0)
        , m_ownStartsBefore(thread.m_feeds.size(), 0)
    {
    }
    ~Loop() override { closeAll(); }

    void run();

private:
    struct Live {
        std::unique_ptr<PcmSink> sink;
        std::unique_ptr<OutputFeeder> feeder;
        TaskHandle lateOpen; // the sink made at the output's first voice, soon
        std::chrono::milliseconds lateBackoff = kFirstRetry;
    };

    // Waits for a wake, the request to close or the next task; false once asked to close.
    bool waitForWork(std::vector<bool>& woken);
    // Makes every sink that is wanted now, or none; those made at their first voice after
    // the others are fed.
    void open();
    // Makes the sink of a feed that waited for its first voice, after every other output
    // with a voice playing is fed. One that cannot be made is tried again later, alone.
    void openLate(size_t index);
    void openLateIn(size_t index, std::chrono::milliseconds delay);
    // Closes every sink after one could not be made, says why, and tries again later
    // unless that is hopeless.
    void notMade(const PcmSink* sink);
    void startFeeding(size_t index);
    // Feeds every output that is there and has a voice playing.
    void feedThosePlaying();
    void closeAll();
    bool anyStopped() const;
    bool anyStuck() const;
    void retryLater();
    void tell(Event event);
    // Publishes what the outputs have done, for the main thread.
    void show();

    OutputThread& m_thread;
    LoopScheduler m_scheduler;
    std::vector<Live> m_live;
    std::vector<int> m_startsBefore; // fills by the sinks already closed
    std::vector<int> m_ownStartsBefore;
    bool m_open = false;
    bool m_silent = false; // told that the outputs are not there, not yet that they are back
    std::chrono::milliseconds m_backoff = kFirstRetry;
};

void OutputThread::Loop::run()
{
    open();
    QAbstractEventDispatcher* events = m_thread.eventDispatcher();
    std::vector<bool> woken;
    while (waitForWork(woken)) {
        // A sound just started goes out first. Until this thread handles the engine's
        // report that the server went away, the engine's connection is still there.
        if (m_open) {
            for (size_t i = 0; i < m_live.size(); ++i) {
                if (woken[i] && m_live[i].sink)
                    m_live[i].feeder->wake();
            }
            for (size_t i = 0; i < m_live.size(); ++i) {
                if (woken[i] && !m_live[i].sink)
                    openLateIn(i, kLateOpenDelay);
            }
        }
        // The sinks' own work: the sound server's reports and Qt's timers, among them the
        // engine's, which closes every sink it made when the server goes away.
        QCoreApplication::sendPostedEvents();
        if (events)
            events->processEvents(QEventLoop::AllEvents);
        if (m_open && anyStopped()) {
            // A sink opened on a stuck sound system would hold this thread for ever.
            const bool stuck = anyStuck();
            closeAll();
            if (stuck) {
                tell(Event::stuck);
            } else {
                tell(Event::stopped);
                m_backoff = kFirstRetry;
                retryLater();
            }
        }
        m_scheduler.runDue();
        show();
    }
    closeAll();
}

bool OutputThread::Loop::waitForWork(std::vector<bool>& woken)
{
    std::unique_lock lock(m_thread.m_mutex);
    const auto anyWake = [this] {
        return std::any_of(m_thread.m_shown.cbegin(), m_thread.m_shown.cend(), [](const Shown& s) { return s.wake; });
    };
    m_thread.m_changed.wait_for(lock, m_scheduler.untilNext(m_open ? kIdleWake : kClosedWake),
                                [&] { return m_thread.m_quit || anyWake(); });
    if (m_thread.m_quit)
        return false;
    woken.assign(m_thread.m_shown.size(), false);
    for (size_t i = 0; i < woken.size(); ++i)
        woken[i] = std::exchange(m_thread.m_shown[i].wake, false);
    ++m_thread.m_turns;
    return true;
}

void OutputThread::Loop::open()
{
    {
        const std::lock_guard lock(m_thread.m_mutex);
        ++m_thread.m_tries;
    }
    for (size_t i = 0; i < m_live.size(); ++i) {
        const Feed& feed = m_thread.m_feeds[i];
        if (feed.onceItPlays)
            continue;
        std::unique_ptr<PcmSink> sink = feed.makeSink ? feed.makeSink() : nullptr;
        if (!sink || sink->hasStopped()) {
            notMade(sink.get());
            return;
        }
        m_live[i].sink = std::move(sink);
    }
    // A sound that does not loop and started while there was no output is not heard late;
    // one started once the outputs are seen open is heard.
    for (const Feed& feed : m_thread.m_feeds)
        feed.mixer->finishOneShots();
    const bool wasSilent = std::exchange(m_silent, false);
    m_open = true;
    m_backoff = kFirstRetry;
    {
        const std::lock_guard lock(m_thread.m_mutex);
        m_thread.m_open = true;
        ++m_thread.m_opens;
    }
    if (wasSilent)
        tell(Event::reopened);
    for (size_t i = 0; i < m_live.size(); ++i) {
        if (m_live[i].sink)
            startFeeding(i);
    }
    feedThosePlaying();
    for (size_t i = 0; i < m_live.size() && m_open; ++i) {
        if (!m_live[i].sink && m_thread.m_feeds[i].mixer->isAnyPlaying())
            openLate(i);
    }
    show();
}

void OutputThread::Loop::openLateIn(size_t index, std::chrono::milliseconds delay)
{
    if (m_scheduler.isPending(m_live[index].lateOpen))
        return;
    m_live[index].lateOpen = m_scheduler.schedule(delay, this, [this, index] {
        m_live[index].lateOpen = {};
        openLate(index);
    });
}

void OutputThread::Loop::openLate(size_t index)
{
    Live& live = m_live[index];
    const Feed& feed = m_thread.m_feeds[index];
    // Paused meanwhile, it waits for its next voice.
    if (!m_open || live.sink || !feed.mixer->isAnyPlaying())
        return;
    feedThosePlaying();
    {
        const std::lock_guard lock(m_thread.m_mutex);
        ++m_thread.m_tries;
    }
    std::unique_ptr<PcmSink> sink = feed.makeSink ? feed.makeSink() : nullptr;
    if (sink && sink->hasLostItsServerForGood()) {
        // A sound system without its server has stopped every stream it had.
        notMade(sink.get());
        return;
    }
    if (!sink || sink->hasStopped()) {
        sink.reset();
        openLateIn(index, live.lateBackoff);
        live.lateBackoff = std::min(live.lateBackoff * 2, kLongestRetry);
        return;
    }
    live.lateBackoff = kFirstRetry;
    live.sink = std::move(sink);
    startFeeding(index);
    live.feeder->wake();
    show();
}

void OutputThread::Loop::feedThosePlaying()
{
    for (size_t i = 0; i < m_live.size(); ++i) {
        if (m_live[i].feeder && m_thread.m_feeds[i].mixer->isAnyPlaying())
            m_live[i].feeder->wake();
    }
}

void OutputThread::Loop::notMade(const PcmSink* sink)
{
    const bool lost = sink && sink->hasLostItsServerForGood();
    closeAll();
    if (lost) {
        tell(Event::lost);
        return;
    }
    if (!m_silent)
        tell(Event::notOpened);
    retryLater();
}

void OutputThread::Loop::startFeeding(size_t index)
{
    const Feed& feed = m_thread.m_feeds[index];
    m_live[index].feeder =
        std::make_unique<OutputFeeder>(feed.mixer, *m_live[index].sink, m_scheduler, feed.lead, feed.tick);
}

// The sinks close here, on the thread they were made on.
void OutputThread::Loop::closeAll()
{
    for (size_t i = 0; i < m_live.size(); ++i) {
        if (m_live[i].feeder) {
            m_startsBefore[i] += m_live[i].feeder->starts();
            m_ownStartsBefore[i] += m_live[i].feeder->ownStarts();
        }
        m_live[i].feeder.reset();
        m_live[i].sink.reset();
        cancelTask(m_scheduler, m_live[i].lateOpen);
        m_live[i].lateBackoff = kFirstRetry;
    }
    if (!std::exchange(m_open, false))
        return;
    const std::lock_guard lock(m_thread.m_mutex);
    m_thread.m_open = false;
    for (Shown& shown : m_thread.m_shown) {
        shown.feeding = false;
        shown.queued = 0;
    }
}

bool OutputThread::Loop::anyStopped() const
{
    return std::any_of(m_live.cbegin(), m_live.cend(),
                       [](const Live& live) { return live.sink && live.sink->hasStopped(); });
}

bool OutputThread::Loop::anyStuck() const
{
    return std::any_of(m_live.cbegin(), m_live.cend(),
                       [](const Live& live) { return live.sink && live.sink->hasLeftTheSystemStuck(); });
}

void OutputThread::Loop::retryLater()
{
    m_scheduler.schedule(m_backoff, this, [this] { open(); });
    m_backoff = std::min(m_backoff * 2, kLongestRetry);
}

void OutputThread::Loop::tell(Event event)
{
    m_silent = event != Event::reopened;
    if (m_thread.m_report)
        m_thread.m_report(event);
}

void OutputThread::Loop::show()
{
    std::vector<Shown> now(m_live.size());
    for (size_t i = 0; i < m_live.size(); ++i) {
        now[i].starts = m_startsBefore[i];
        now[i].ownStarts = m_ownStartsBefore[i];
        if (!m_open || !m_live[i].sink)
            continue;
        now[i].feeding = m_live[i].feeder->isFeeding();
        now[i].starts += m_live[i].feeder->starts();
        now[i].ownStarts += m_live[i].feeder->ownStarts();
        now[i].queued = m_live[i].sink->queuedFrames();
    }
    const std::lock_guard lock(m_thread.m_mutex);
    for (size_t i = 0; i < now.size(); ++i) {
        Shown& shown = m_thread.m_shown[i];
        shown.feeding = now[i].feeding;
        shown.starts = now[i].starts;
        shown.ownStarts = now[i].ownStarts;
        shown.queued = now[i].queued;
    }
}

OutputThread::OutputThread(std::vector<Feed> feeds, Report report)
    : m_feeds(std::move(feeds))
    , m_report(std::move(report))
    , m_shown(m_feeds.size())
{
    setObjectName(QStringLiteral("audio output"));
}

OutputThread::~OutputThread()
{
    {
        std::unique_lock lock(m_mutex);
        if (m_phase == Phase::running) {
            m_quit = true;
            m_changed.notify_all();
            m_changed.wait(lock, [this] { return m_phase == Phase::ended; });
        }
        m_phase = Phase::ended;
    }
    wait();
}

void OutputThread::begin()
{
    {
        const std::lock_guard lock(m_mutex);
        if (m_phase != Phase::idle)
            return;
        m_phase = Phase::running;
    }
    start();
}

void OutputThread::wake(size_t index)
{
    {
        const std::lock_guard lock(m_mutex);
        if (index >= m_shown.size())
            return;
        m_shown[index].wake = true;
    }
    m_changed.notify_all();
}

bool OutputThread::close(std::chrono::milliseconds patience)
{
    {
        std::unique_lock lock(m_mutex);
        if (m_phase == Phase::idle) {
            m_phase = Phase::ended;
            return true;
        }
        m_quit = true;
        m_changed.notify_all();
        if (!m_changed.wait_for(lock, patience, [this] { return m_phase == Phase::ended; }))
            return false;
    }
    wait(); // Qt's own end of the thread, after run()
    return true;
}

bool OutputThread::isOpen() const
{
    const std::lock_guard lock(m_mutex);
    return m_phase == Phase::running && m_open;
}

bool OutputThread::isFeeding(size_t index) const
{
    const std::lock_guard lock(m_mutex);
    return index < m_shown.size() && m_shown[index].feeding;
}

int OutputThread::starts(size_t index) const
{
    const std::lock_guard lock(m_mutex);
    return index < m_shown.size() ? m_shown[index].starts : 0;
}

int OutputThread::ownStarts(size_t index) const
{
    const std::lock_guard lock(m_mutex);
    return index < m_shown.size() ? m_shown[index].ownStarts : 0;
}

qint64 OutputThread::queuedFrames(size_t index) const
{
    const std::lock_guard lock(m_mutex);
    return index < m_shown.size() ? m_shown[index].queued : 0;
}

int OutputThread::tries() const
{
    const std::lock_guard lock(m_mutex);
    return m_tries;
}

int OutputThread::opens() const
{
    const std::lock_guard lock(m_mutex);
    return m_opens;
}

qint64 OutputThread::turns() const
{
    const std::lock_guard lock(m_mutex);
    return m_turns;
}

void OutputThread::run()
{
    {
        Loop loop(*this);
        loop.run();
    }
    // Told under the lock: the main thread may destroy this object as soon as it sees it.
    const std::lock_guard lock(m_mutex);
    m_open = false;
    for (Shown& shown : m_shown) {
        shown.feeding = false;
        shown.queued = 0;
    }
    m_phase = Phase::ended;
    m_changed.notify_all();
}

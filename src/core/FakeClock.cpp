/*
 * Virtual time for tests: FakeClock is a start date plus elapsed milliseconds, and FakeScheduler
 * keeps tasks in a map ordered by due time, then by insertion sequence. advance takes due entries
 * off the front one at a time, moves the clock to each due time, re-inserts repeating ones before
 * running them, and finally moves the clock to the target.
 */
#include "core/FakeClock.h"

#include <algorithm>

FakeClock::FakeClock(QDateTime start)
    : m_start(std::move(start))
{
}

QDateTime FakeClock::now() const
{
    return m_start.addMSecs(m_elapsedMs);
}

void FakeClock::advance(std::chrono::milliseconds by)
{
    m_elapsedMs += by.count();
}

void FakeClock::setNow(const QDateTime& now)
{
    // A time before the start gives negative elapsed milliseconds, so monotonicMs goes back as
    // well.
    m_elapsedMs = m_start.msecsTo(now);
}

TaskHandle FakeScheduler::schedule(std::chrono::milliseconds delay, QObject* context, Task task)
{
    Q_ASSERT(context);
    const quint64 id = m_nextId++;
    insert(m_clock.monotonicMs() + std::max<qint64>(delay.count(), 0),
           {id, QPointer<QObject>(context), std::move(task), 0});
    return {id};
}

TaskHandle FakeScheduler::scheduleRepeating(std::chrono::milliseconds interval, QObject* context, Task task)
{
    Q_ASSERT(context);
    const quint64 id = m_nextId++;
    // A zero or negative interval becomes 1 ms, which keeps intervalMs above 0 (marking it
    // repeating) and stops advance re-arming it at the same instant forever.
    const qint64 step = std::max<qint64>(interval.count(), 1);
    insert(m_clock.monotonicMs() + step, {id, QPointer<QObject>(context), std::move(task), step});
    return {id};
}

void FakeScheduler::insert(qint64 dueMs, Entry entry)
{
    // Ties in due time run in sequence order; a re-armed repeating task takes a fresh, later
    // sequence number.
    m_queue.emplace(Key {dueMs, m_sequence++}, std::move(entry));
}

void FakeScheduler::cancel(TaskHandle handle)
{
    // An unknown id, or the invalid id 0, removes nothing.
    std::erase_if(m_queue, [&](const auto& item) { return item.second.id == handle.id; });
}

bool FakeScheduler::isPending(TaskHandle handle) const
{
    for (const auto& [key, entry] : m_queue) {
        if (entry.id == handle.id)
            return !entry.context.isNull();
    }
    return false;
}

int FakeScheduler::pendingCount() const
{
    int count = 0;
    for (const auto& [key, entry] : m_queue)
        count += entry.context.isNull() ? 0 : 1;
    return count;
}

qint64 FakeScheduler::nextDueInMs() const
{
    for (const auto& [key, entry] : m_queue) {
        if (!entry.context.isNull())
            return key.first - m_clock.monotonicMs();
    }
    return -1;
}

void FakeScheduler::advance(std::chrono::milliseconds by)
{
    // A negative step counts as zero, which is how runDue runs only what is due now.
    const qint64 target = m_clock.monotonicMs() + std::max<qint64>(by.count(), 0);
    while (!m_queue.empty() && m_queue.begin()->first.first <= target) {
        // Taken out of the map before running; the loop reads the front again each pass, so tasks
        // a running task schedules within the target also run.
        auto node = m_queue.extract(m_queue.begin());
        const qint64 due = node.key().first;
        Entry entry = std::move(node.mapped());
        if (entry.context.isNull())
            continue;
        // A task that fell due while the clock was moved on by hand runs late, now.
        m_clock.advance(std::chrono::milliseconds(std::max<qint64>(due - m_clock.monotonicMs(), 0)));
        if (entry.intervalMs > 0) {
            // Re-arm before running so the task may cancel itself.
            insert(due + entry.intervalMs, {entry.id, entry.context, entry.task, entry.intervalMs});
        }
        entry.task();
    }
    m_clock.advance(std::chrono::milliseconds(target - m_clock.monotonicMs()));
}

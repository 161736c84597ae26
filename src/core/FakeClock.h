#pragma once

#include "core/Clock.h"

#include <map>

// A clock that moves only when told to.
class FakeClock final : public Clock {
public:
    explicit FakeClock(QDateTime start = QDateTime(QDate(2026, 1, 1), QTime(12, 0), Qt::UTC));

    QDateTime now() const override;
    qint64 monotonicMs() const override { return m_elapsedMs; }

    void advance(std::chrono::milliseconds by);
    void setNow(const QDateTime& now);

private:
    QDateTime m_start;
    qint64 m_elapsedMs = 0;
};

// Virtual-time scheduler for tests: advance() runs the due tasks in due order (ties in
// the order scheduled), moving the clock to each task's due time before running it.
class FakeScheduler final : public Scheduler {
public:
    FakeScheduler() = default;

    const Clock& clock() const override { return m_clock; }
    FakeClock& fakeClock() { return m_clock; }

    TaskHandle schedule(std::chrono::milliseconds delay, QObject* context, Task task) override;
    TaskHandle scheduleRepeating(std::chrono::milliseconds interval, QObject* context, Task task) override;
    void cancel(TaskHandle handle) override;
    bool isPending(TaskHandle handle) const override;

    // Moves virtual time forward, running every task that falls due on the way.
    void advance(std::chrono::milliseconds by);
    // Runs the tasks due now without moving time.
    void runDue() { advance(std::chrono::milliseconds(0)); }
    int pendingCount() const;
    // Delay until the next pending task, or -1 when none.
    qint64 nextDueInMs() const;

private:
    struct Entry {
        quint64 id;
        QPointer<QObject> context;
        Task task;
        qint64 intervalMs; // 0 for a one-shot task
    };
    using Key = std::pair<qint64, quint64>; // due time, sequence
    void insert(qint64 dueMs, Entry entry);

    FakeClock m_clock;
    quint64 m_nextId = 1;
    quint64 m_sequence = 0;
    std::map<Key, Entry> m_queue;
};

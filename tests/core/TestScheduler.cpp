/*
 * Tests two schedulers behind the same calls: FakeScheduler, whose clock moves only when advance()
 * is called, and TimerScheduler, which runs on Qt's event loop. schedule(), scheduleRepeating()
 * and scheduleOnBeat() return a TaskHandle for cancel() and isPending(), and each task is tied to
 * a context QObject whose destruction drops it. The fake tests pin exact order and times, while
 * the timer tests wait with QTRY macros and check order, cancellation, beat grouping and handle
 * uniqueness.
 */
#include "core/Clock.h"
#include "core/FakeClock.h"

#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;

class TestScheduler final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fakeRunsDueTasksInOrder()
    {
        FakeScheduler scheduler;
        QObject context;
        QStringList order;
        scheduler.schedule(300ms, &context, [&] { order << QStringLiteral("c"); });
        scheduler.schedule(100ms, &context, [&] { order << QStringLiteral("a"); });
        scheduler.schedule(300ms, &context, [&] { order << QStringLiteral("d"); });
        scheduler.schedule(100ms, &context, [&] { order << QStringLiteral("b"); });
        // At 99ms nothing is due; the 1ms step reaches 100ms. Tasks with equal due times run in
        // scheduling order, a before b and c before d.
        scheduler.advance(99ms);
        QVERIFY(order.isEmpty());
        scheduler.advance(1ms);
        QCOMPARE(order, (QStringList {QStringLiteral("a"), QStringLiteral("b")}));
        scheduler.advance(1s);
        QCOMPARE(order, (QStringList {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")}));
        // advance adds the whole step even after the last task has run: 99+1+1000 = 1100.
        QCOMPARE(scheduler.clock().monotonicMs(), 1100);
    }

    void clockMovesToEachTaskDueTime()
    {
        FakeScheduler scheduler;
        QObject context;
        const QDateTime start = scheduler.clock().now();
        qint64 seenAt = -1;
        scheduler.schedule(4500ms, &context, [&] { seenAt = start.msecsTo(scheduler.clock().now()); });
        scheduler.advance(10s);
        // The clock stands at the task's due time while the task runs, then completes the 10s
        // step.
        QCOMPARE(seenAt, 4500);
        QCOMPARE(start.msecsTo(scheduler.clock().now()), 10000);
    }

    void taskScheduledByTaskRunsInSameAdvance()
    {
        FakeScheduler scheduler;
        QObject context;
        QList<qint64> times;
        scheduler.schedule(1s, &context, [&] {
            times << scheduler.clock().monotonicMs();
            // The inner task is due at 1000+1000 = 2000ms, still within the 5s step, so it runs
            // during the same advance.
            scheduler.schedule(1s, &context, [&] { times << scheduler.clock().monotonicMs(); });
        });
        scheduler.advance(5s);
        QCOMPARE(times, (QList<qint64> {1000, 2000}));
    }

    void cancelledTaskNeverRuns()
    {
        FakeScheduler scheduler;
        QObject context;
        bool ran = false;
        const TaskHandle handle = scheduler.schedule(1s, &context, [&] { ran = true; });
        QVERIFY(scheduler.isPending(handle));
        scheduler.cancel(handle);
        QVERIFY(!scheduler.isPending(handle));
        scheduler.advance(2s);
        QVERIFY(!ran);
    }

    void taskOfDestroyedContextNeverRuns()
    {
        FakeScheduler scheduler;
        bool ran = false;
        auto* context = new QObject;
        const TaskHandle handle = scheduler.schedule(1s, context, [&] { ran = true; });
        delete context;
        QVERIFY(!scheduler.isPending(handle));
        scheduler.advance(2s);
        QVERIFY(!ran);
        // A count of 0 shows the task of the destroyed context was removed, not just skipped.
        QCOMPARE(scheduler.pendingCount(), 0);
    }

    void repeatingTaskRunsUntilCancelled()
    {
        FakeScheduler scheduler;
        QObject context;
        int runs = 0;
        TaskHandle handle;
        // advance runs only after handle is assigned, so the lambda, capturing by reference,
        // cancels the real handle.
        handle = scheduler.scheduleRepeating(60s, &context, [&] {
            if (++runs == 3)
                scheduler.cancel(handle);
        });
        // Ten minutes allow ten runs at 60s; cancelling on the third run stops the count at 3.
        scheduler.advance(10min);
        QCOMPARE(runs, 3);
    }

    void realSchedulerRunsAndCancels()
    {
        TimerScheduler scheduler;
        QObject context;
        int ran = 0;
        bool cancelledRan = false;
        scheduler.schedule(1ms, &context, [&] { ++ran; });
        const TaskHandle cancelled = scheduler.schedule(1ms, &context, [&] { cancelledRan = true; });
        scheduler.cancel(cancelled);
        auto* doomed = new QObject;
        bool doomedRan = false;
        scheduler.schedule(1ms, doomed, [&] { doomedRan = true; });
        delete doomed;
        QTRY_COMPARE(ran, 1);
        // The wait gives the cancelled and orphaned tasks, due at the same 1ms, time to run if
        // they were still queued.
        QTest::qWait(20);
        QVERIFY(!cancelledRan);
        QVERIFY(!doomedRan);
    }

    void realSchedulerKeepsSameDelayOrder()
    {
        TimerScheduler scheduler;
        QObject context;
        QStringList order;
        for (const QString& name : {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")})
            scheduler.schedule(5ms, &context, [&order, name] { order << name; });
        QTRY_COMPARE(order.size(), 3);
        QCOMPARE(order, (QStringList {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    }

    void realSchedulerRepeatsUntilCancelledOrOrphaned()
    {
        TimerScheduler scheduler;
        QObject context;
        int ticks = 0;
        TaskHandle self;
        // A task that cancels itself while it runs.
        self = scheduler.scheduleRepeating(1ms, &context, [&] {
            if (++ticks == 3)
                scheduler.cancel(self);
        });
        QTRY_COMPARE(ticks, 3);
        QVERIFY(!scheduler.isPending(self));

        auto* doomed = new QObject;
        int doomedTicks = 0;
        const TaskHandle orphan = scheduler.scheduleRepeating(1ms, doomed, [&] { ++doomedTicks; });
        QTRY_VERIFY(doomedTicks > 0);
        delete doomed;
        QVERIFY(!scheduler.isPending(orphan));
        // Ticks are counted after the context is gone; the wait must add none.
        const int seen = doomedTicks;
        QTest::qWait(20);
        QCOMPARE(doomedTicks, seen);
    }

    void realSchedulerRunsABeatInOnePass()
    {
        // Tasks on one beat run together: nothing posted by the first runs before the
        // second, though the second joined later.
        TimerScheduler scheduler;
        QObject context;
        QStringList runs;
        bool posted = false;
        const TaskHandle first = scheduler.scheduleOnBeat(30ms, &context, [&] {
            runs << QStringLiteral("first");
            posted = false;
            // posted is cleared, then a queued call sets it; if second ran in a later event-loop
            // pass than first on the same beat, it would see posted as true.
            QMetaObject::invokeMethod(&context, [&] { posted = true; }, Qt::QueuedConnection);
        });
        // second joins 10ms later, yet it is required to run in the same passes as first.
        QTest::qWait(10);
        int secondSawPosted = 0;
        const TaskHandle second = scheduler.scheduleOnBeat(30ms, &context, [&] {
            runs << QStringLiteral("second");
            secondSawPosted += posted ? 1 : 0;
        });
        QTRY_VERIFY(runs.count(QStringLiteral("second")) >= 3);
        QCOMPARE(secondSawPosted, 0);
        // One task leaves; the other keeps the beat, then the beat stops.
        scheduler.cancel(first);
        const qsizetype seen = runs.size();
        QTRY_VERIFY(runs.size() >= seen + 2);
        // After first is cancelled, only second appears in the new entries.
        QCOMPARE(runs.mid(seen), QStringList(runs.size() - seen, QStringLiteral("second")));
        QVERIFY(scheduler.isPending(second));
        scheduler.cancel(second);
        QVERIFY(!scheduler.isPending(second));
        const qsizetype last = runs.size();
        // 70ms covers more than two 30ms beats, so a beat still running would add entries.
        QTest::qWait(70);
        QCOMPARE(runs.size(), last);
    }

    void realSchedulerHandlesStayUnique()
    {
        // Qt reuses timer ids: cancelling a spent handle must not touch the task that
        // took its timer over.
        TimerScheduler scheduler;
        QObject context;
        bool firstRan = false;
        // A 0ms delay lets first finish quickly, so its timer can be free for second to take.
        const TaskHandle first = scheduler.schedule(0ms, &context, [&] { firstRan = true; });
        QTRY_VERIFY(firstRan);
        bool secondRan = false;
        const TaskHandle second = scheduler.schedule(1ms, &context, [&] { secondRan = true; });
        QVERIFY(first != second);
        QVERIFY(!scheduler.isPending(first));
        // Cancelling the spent handle must leave second pending, and second must still run.
        scheduler.cancel(first);
        QVERIFY(scheduler.isPending(second));
        QTRY_VERIFY(secondRan);
    }
};

QTEST_GUILESS_MAIN(TestScheduler)
#include "TestScheduler.moc"

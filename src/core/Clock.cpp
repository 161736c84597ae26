#include "core/Clock.h"

#include <QElapsedTimer>
#include <QTimer>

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
    const quint64 id = m_nextId++;
    // The timer is a child of the context: it dies with it, so the task can never
    // touch a destroyed owner.
    auto* timer = new QTimer(context);
    timer->setSingleShot(!repeating);
    timer->setTimerType(Qt::PreciseTimer);
    timer->setInterval(std::max(delay, std::chrono::milliseconds(0)));
    m_timers.insert(id, timer);
    connect(timer, &QTimer::timeout, this, [this, id, timer, repeating, task = std::move(task)] {
        if (!repeating) {
            m_timers.remove(id);
            timer->deleteLater();
        }
        task();
    });
    connect(timer, &QObject::destroyed, this, [this, id] { m_timers.remove(id); });
    timer->start();
    return {id};
}

void TimerScheduler::cancel(TaskHandle handle)
{
    const QPointer<QObject> timer = m_timers.take(handle.id);
    if (timer) {
        static_cast<QTimer*>(timer.data())->stop();
        timer->deleteLater();
    }
}

bool TimerScheduler::isPending(TaskHandle handle) const
{
    const auto it = m_timers.constFind(handle.id);
    return it != m_timers.constEnd() && !it->isNull();
}

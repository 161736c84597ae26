#include "ui/kit/FrameTimer.h"

#include "ui/kit/OnScreen.h"

#include <QEvent>
#include <QWidget>

FrameTimer::FrameTimer(QWidget* widget, Scheduler& scheduler, std::chrono::milliseconds interval,
                       std::function<bool()> wanted)
    : QObject(widget)
    , m_widget(widget)
    , m_scheduler(scheduler)
    , m_interval(interval)
    , m_wanted(std::move(wanted))
{
    widget->installEventFilter(this);
}

void FrameTimer::refresh()
{
    const bool run = isOnScreen(m_widget) && (!m_wanted || m_wanted());
    if (run == isRunning())
        return;
    if (!run) {
        cancelTask(m_scheduler, m_tick);
        return;
    }
    // Frames of one interval share a beat, so that everything animating repaints in one pass.
    m_tick = m_scheduler.scheduleOnBeat(m_interval, this, [this] {
        // What the animation depends on may change without a call to refresh.
        if (m_wanted && !m_wanted()) {
            refresh();
            if (m_widget)
                m_widget->update();
            return;
        }
        if (m_widget)
            m_widget->update();
    });
}

bool FrameTimer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_widget && (event->type() == QEvent::Show || event->type() == QEvent::Hide))
        refresh();
    return false;
}

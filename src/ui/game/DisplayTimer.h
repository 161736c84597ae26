#pragma once

#include "core/Clock.h"

#include <QObject>

#include <chrono>
#include <functional>

// The display time of a short-lived view (a toast, a banner): calls onDone exactly once,
// when the time is up or at once when the view leaves the screen earlier (leave()). It is
// bound to its parent, so nothing runs once the view is gone.
class DisplayTimer final : public QObject {
    Q_OBJECT
public:
    DisplayTimer(Scheduler& scheduler, std::chrono::milliseconds time, std::function<void()> onDone,
                 QObject* parent);
    ~DisplayTimer() override;

    bool isDone() const { return m_done; }
    void leave();

private:
    void finish();

    Scheduler& m_scheduler;
    std::function<void()> m_onDone;
    TaskHandle m_task;
    bool m_done = false;
};

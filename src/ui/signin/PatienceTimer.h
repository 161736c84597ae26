#pragma once

#include "core/Clock.h"

#include <QObject>

#include <chrono>

// Waits a fixed patience on the scheduler and says when it ran out: the help sheet's
// give-up and the entering screen's slow-answer notice. Starting again replaces the
// running wait, so there is never more than one; a cancelled or destroyed timer never
// reports.
class PatienceTimer final : public QObject {
    Q_OBJECT
public:
    PatienceTimer(Scheduler& scheduler, std::chrono::milliseconds patience, QObject* parent = nullptr);
    ~PatienceTimer() override;

    std::chrono::milliseconds patience() const { return m_patience; }

    // (Re)starts the wait.
    void start();
    void cancel();
    bool isRunning() const;

Q_SIGNALS:
    void ranOut();

private:
    Scheduler& m_scheduler;
    std::chrono::milliseconds m_patience;
    TaskHandle m_task;
};

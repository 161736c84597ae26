#pragma once

#include "core/Clock.h"

#include <QObject>

#include <functional>

// How long one social toast stays: tell and friend toasts count 5 s of unpaused time in
// 0.1 s ticks (holding the pointer pauses), befriend moments sleep 5 s or 3 s. Calls
// onDone once; a timer destroyed or stopped first never calls it.
class SocialToastTimer final : public QObject {
    Q_OBJECT
public:
    static constexpr double kTellSeconds = 5.0;
    static constexpr double kTickSeconds = 0.1;

    enum class Mode { ticking, tappableMoment, plainMoment };

    SocialToastTimer(Scheduler& scheduler, Mode mode, std::function<void()> onDone, QObject* parent = nullptr);
    ~SocialToastTimer() override;

    void setPaused(bool paused) { m_paused = paused; }
    bool isPaused() const { return m_paused; }
    double elapsed() const { return m_elapsed; }
    void stop();

private:
    void tick();
    void finish();

    Scheduler& m_scheduler;
    std::function<void()> m_onDone;
    TaskHandle m_task;
    double m_elapsed = 0;
    bool m_paused = false;
};

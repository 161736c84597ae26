#pragma once

#include "core/Clock.h"

#include <QObject>

#include <chrono>

// The scene's two clocks: frames at most 20 a second while the scene is shown, the
// application active and motion allowed (and, otherwise, only until the moves in flight
// have settled), and the one-second housekeeping tick while the scene is shown. Nothing
// runs while the scene is hidden. Both run on the injected scheduler, bound to the timeline.
class SceneTimeline final : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kFrameInterval {50};
    static constexpr std::chrono::milliseconds kHousekeepingInterval {1000};

    explicit SceneTimeline(Scheduler& scheduler, QObject* parent = nullptr);

    void setShown(bool shown);
    void setActive(bool active);
    void setMotionAllowed(bool allowed);
    // Frames keep coming until this monotonic time even when the scene would rest.
    void settleBy(qint64 atMs);

    bool isShown() const { return m_shown; }
    bool isDrawingFrames() const { return m_frames.isValid(); }
    bool isHousekeeping() const { return m_ticks.isValid(); }

Q_SIGNALS:
    void frame();
    void housekeeping();

private:
    bool wantsFrames() const;
    void apply();
    void onFrame();

    Scheduler& m_scheduler;
    TaskHandle m_frames;
    TaskHandle m_ticks;
    bool m_shown = false;
    bool m_active = true;
    bool m_motionAllowed = true;
    qint64 m_settleByMs = 0;
};

#pragma once

#include "core/Clock.h"
#include "ui/kit/MotionCurve.h"

#include <QObject>

#include <chrono>

// Plays one number from a start to an end along a MotionCurve, timed by a Scheduler:
// the real one in the app, FakeScheduler in tests (advance it and read value()). A
// widget keeps a Tween per moving quantity, blends its geometry or colour with the
// value in paintEvent and calls update() on valueChanged. When MotionPreference asks
// for reduced motion a start jumps straight to the end.
//
//     m_pill = new Tween(scheduler, this);
//     connect(m_pill, &Tween::valueChanged, this, qOverload<>(&QWidget::update));
//     m_pill->start(0, 1, MotionCurve::press());
class Tween final : public QObject {
    Q_OBJECT
public:
    // Frames are asked for at about 60 a second; value() is exact at any moment.
    static constexpr std::chrono::milliseconds kFrameInterval{16};

    explicit Tween(Scheduler& scheduler, QObject* parent = nullptr);
    ~Tween() override;

    // Moves from `from` to `to`; a running move is replaced. A zero duration or
    // reduced motion lands on `to` at once (valueChanged, then finished).
    void start(qreal from, qreal to, const MotionCurve& curve);
    // Moves from wherever the value is now.
    void startFromCurrent(qreal to, const MotionCurve& curve) { start(value(), to, curve); }
    // Stops and sets the value without motion; finished() is not emitted.
    void jumpTo(qreal value);

    // A fade that stands in for motion under reduced motion still plays (off by default:
    // reduced motion lands every move at once).
    void setPlaysUnderReducedMotion(bool plays) { m_playsUnderReducedMotion = plays; }

    qreal value() const;
    qreal target() const { return m_to; }
    bool isRunning() const { return m_frames.isValid(); }

Q_SIGNALS:
    void valueChanged(qreal value);
    // The move reached its end (also after a jump caused by reduced motion).
    void finished();

private:
    void scheduleFrame();
    void tick();
    void stopFrames();
    qreal progressAt(qint64 nowMs) const;

    Scheduler& m_scheduler;
    MotionCurve m_curve = MotionCurve::linear(std::chrono::milliseconds(0));
    qreal m_from = 0;
    qreal m_to = 0;
    qint64 m_startMs = 0;
    TaskHandle m_frames;
    bool m_playsUnderReducedMotion = false;
};

#pragma once

#include <QColor>
#include <QEasingCurve>
#include <QRectF>

#include <chrono>

// How a transition moves: a shape and a duration. valueAt() maps the share of the
// duration that has passed (0…1) to the share of the way covered; a spring may pass
// 1 on the way and always ends exactly at 1. Tween plays a curve on the injectable
// clock, so tests see its timing.
class MotionCurve final {
public:
    enum class Shape { Linear, EaseIn, EaseOut, EaseInOut, Spring };

    static MotionCurve linear(std::chrono::milliseconds duration);
    static MotionCurve easeIn(std::chrono::milliseconds duration);
    static MotionCurve easeOut(std::chrono::milliseconds duration);
    static MotionCurve easeInOut(std::chrono::milliseconds duration);
    // A spring released at 0 towards 1: `response` is the period of the undamped
    // spring, `dampingFraction` 1 settles without overshoot, less bounces. It lasts
    // until it has settled to within a thousandth.
    static MotionCurve spring(std::chrono::milliseconds response = std::chrono::milliseconds(550),
                              qreal dampingFraction = 0.825);

    // The two motions every screen shares: presses and selections, and messages
    // appearing.
    static MotionCurve press() { return easeOut(std::chrono::milliseconds(150)); }
    static MotionCurve appear() { return easeInOut(std::chrono::milliseconds(300)); }

    Shape shape() const { return m_shape; }
    std::chrono::milliseconds duration() const { return m_duration; }

    // Share of the way covered after `progress` of the duration (clamped to 0…1).
    qreal valueAt(qreal progress) const;

private:
    MotionCurve(Shape shape, std::chrono::milliseconds duration);

    qreal springAt(qreal seconds) const;

    Shape m_shape;
    std::chrono::milliseconds m_duration;
    QEasingCurve m_bezier;
    qreal m_omega = 0;   // undamped angular frequency of a spring
    qreal m_damping = 1; // damping fraction of a spring
};

// Straight-line blends between two values at t (0 gives a, 1 gives b; a spring's t
// outside 0…1 overshoots).
namespace motion {

qreal lerp(qreal a, qreal b, qreal t);
QRectF lerp(const QRectF& a, const QRectF& b, qreal t);
QColor lerp(const QColor& a, const QColor& b, qreal t);

} // namespace motion

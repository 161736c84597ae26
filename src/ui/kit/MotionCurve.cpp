/*
 * Maps the elapsed share of a transition to the share of the way covered, for a linear shape,
 * three cubic Bézier eases evaluated by QEasingCurve, and a spring solved in closed form. Each
 * factory fills only what its shape reads: the eases set m_bezier, and the spring sets m_omega and
 * m_damping and derives its own duration from its settling time. valueAt() clamps progress and
 * dispatches on the shape; for a spring it turns progress back into seconds for springAt(). The
 * motion::lerp overloads then blend numbers, rectangles and colours by that value.
 */
#include "ui/kit/MotionCurve.h"

#include <QtMath>

#include <algorithm>
#include <cmath>

namespace {

// The cubic Bézier control points of the standard ease curves.
QEasingCurve bezier(QPointF first, QPointF second)
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    // The segment starts at (0,0) and ends at (1,1), so only the two inner control points differ
    // between the eases.
    curve.addCubicBezierSegment(first, second, QPointF(1, 1));
    return curve;
}

// A spring has settled once its envelope is below this share of the way.
constexpr qreal kSettledShare = 0.001;
constexpr qreal kMinDampingFraction = 0.05;
constexpr qreal kMaxDampingFraction = 4.0;
constexpr std::chrono::milliseconds kMinResponse(10);

} // namespace

// A negative duration is stored as zero.
MotionCurve::MotionCurve(Shape shape, std::chrono::milliseconds duration)
    : m_shape(shape)
    , m_duration(std::max(duration, std::chrono::milliseconds(0)))
{
}

MotionCurve MotionCurve::linear(std::chrono::milliseconds duration)
{
    return MotionCurve(Shape::Linear, duration);
}

MotionCurve MotionCurve::easeIn(std::chrono::milliseconds duration)
{
    MotionCurve curve(Shape::EaseIn, duration);
    curve.m_bezier = bezier(QPointF(0.42, 0), QPointF(1, 1));
    return curve;
}

MotionCurve MotionCurve::easeOut(std::chrono::milliseconds duration)
{
    MotionCurve curve(Shape::EaseOut, duration);
    curve.m_bezier = bezier(QPointF(0, 0), QPointF(0.58, 1));
    return curve;
}

MotionCurve MotionCurve::easeInOut(std::chrono::milliseconds duration)
{
    MotionCurve curve(Shape::EaseInOut, duration);
    curve.m_bezier = bezier(QPointF(0.42, 0), QPointF(0.58, 1));
    return curve;
}

// Example with the defaults: 550 ms gives ω = 2π/0.55 ≈ 11.42, and ζ = 0.825 gives a decay of ζω ≈
// 9.42 per second; −ln(0.001)/9.42 ≈ 0.733 s, so the curve lasts 733 ms.
MotionCurve MotionCurve::spring(std::chrono::milliseconds response, qreal dampingFraction)
{
    // A response below 10 ms is raised to 10 ms, which keeps ω finite.
    const qreal seconds = std::chrono::duration<qreal>(std::max(response, kMinResponse)).count();
    // A NaN or infinite damping falls back to critical damping (1); finite values are held to
    // 0.05…4.
    const qreal damping = std::isfinite(dampingFraction)
        ? std::clamp(dampingFraction, kMinDampingFraction, kMaxDampingFraction)
        : 1.0;
    const qreal omega = 2 * M_PI / seconds;
    // The slowest decaying term sets the settling time: ζω when under- or critically
    // damped, the smaller root when overdamped.
    const qreal decay = damping <= 1 ? damping * omega : omega * (damping - std::sqrt(damping * damping - 1));
    const auto settle = std::chrono::milliseconds(qCeil(-std::log(kSettledShare) / decay * 1000));
    MotionCurve curve(Shape::Spring, settle);
    curve.m_omega = omega;
    curve.m_damping = damping;
    return curve;
}

qreal MotionCurve::valueAt(qreal progress) const
{
    // NaN or infinite progress counts as finished.
    const qreal p = std::isfinite(progress) ? std::clamp(progress, 0.0, 1.0) : 1.0;
    // A spring only comes within a thousandth of 1 at its settling time, so the end is forced to
    // exactly 1 here.
    if (p >= 1)
        return 1;
    switch (m_shape) {
    case Shape::Linear:
        return p;
    case Shape::EaseIn:
    case Shape::EaseOut:
    case Shape::EaseInOut:
        return m_bezier.valueForProgress(p);
    case Shape::Spring:
        // Spring progress is scaled back to seconds of the settling duration, which is what
        // springAt() expects.
        return springAt(p * std::chrono::duration<qreal>(m_duration).count());
    }
    return p;
}

// Position of a unit spring released at rest from 0 towards 1 after t seconds.
qreal MotionCurve::springAt(qreal t) const
{
    const qreal w = m_omega;
    const qreal z = m_damping;
    if (z < 1) {
        const qreal wd = w * std::sqrt(1 - z * z);
        // Underdamped: a decaying oscillation at the damped frequency, so values can pass 1 before
        // settling.
        return 1 - std::exp(-z * w * t) * (std::cos(wd * t) + (z * w / wd) * std::sin(wd * t));
    }
    // Exact comparison works because spring() only yields exactly 1 when it is passed 1 or a
    // non-finite damping.
    if (z == 1)
        return 1 - std::exp(-w * t) * (1 + w * t);
    const qreal root = std::sqrt(z * z - 1);
    const qreal r1 = -w * (z - root);
    const qreal r2 = -w * (z + root);
    // Overdamped: both real roots are negative; at t = 0 the fraction equals 1, so the position
    // starts at 0 and rises without overshoot.
    return 1 - (r2 * std::exp(r1 * t) - r1 * std::exp(r2 * t)) / (r2 - r1);
}

namespace motion {

qreal lerp(qreal a, qreal b, qreal t)
{
    return a + (b - a) * t;
}

// t is not clamped, so a spring's overshoot carries into geometry.
QRectF lerp(const QRectF& a, const QRectF& b, qreal t)
{
    return QRectF(lerp(a.x(), b.x(), t), lerp(a.y(), b.y(), t), lerp(a.width(), b.width(), t),
                  lerp(a.height(), b.height(), t));
}

QColor lerp(const QColor& a, const QColor& b, qreal t)
{
    // Colours do not overshoot: a bouncing pill keeps real colours.
    const qreal c = std::clamp(t, 0.0, 1.0);
    // Components are read in RGB whatever colour spec the inputs use.
    const QColor from = a.toRgb();
    const QColor to = b.toRgb();
    return QColor::fromRgbF(static_cast<float>(lerp(from.redF(), to.redF(), c)),
                            static_cast<float>(lerp(from.greenF(), to.greenF(), c)),
                            static_cast<float>(lerp(from.blueF(), to.blueF(), c)),
                            static_cast<float>(lerp(from.alphaF(), to.alphaF(), c)));
}

} // namespace motion

#pragma once

#include "world/SceneSlot.h"

#include <QColor>
#include <QtGlobal>

#include <chrono>

// The curves the scene animates with; ease-in-out and ease-out are the usual cubic
// Béziers (0.42, 0, 0.58, 1) and (0, 0, 0.58, 1).
enum class Curve { linear, easeInOut, easeOut };

// How a change is shown: instantly (duration 0), once over a duration, or back and forth
// for ever (a pulse).
struct Transition {
    std::chrono::milliseconds duration {0};
    Curve curve = Curve::linear;
    bool repeatsReversing = false;

    static Transition instant() { return {}; }
    static Transition linear(std::chrono::milliseconds duration) { return {duration, Curve::linear, false}; }
    static Transition easeInOut(std::chrono::milliseconds duration) { return {duration, Curve::easeInOut, false}; }
    static Transition easeOut(std::chrono::milliseconds duration) { return {duration, Curve::easeOut, false}; }
    static Transition pulse(std::chrono::milliseconds duration) { return {duration, Curve::easeInOut, true}; }
};

// Progress 0…1 through a curve; values outside are clamped.
double curveValue(Curve curve, double progress);

// A damped spring pulled from 0 to 1, as a function of the seconds since release
// (`response` is the period of the undamped spring). Overshoots when damping < 1.
double springValue(double seconds, double response, double dampingFraction);

inline double interpolate(double from, double to, double f) { return from + (to - from) * f; }
inline SceneSlot interpolate(const SceneSlot& from, const SceneSlot& to, double f)
{
    return {interpolate(from.x, to.x, f), interpolate(from.y, to.y, f)};
}
QColor interpolate(const QColor& from, const QColor& to, double f);

// A value of the scene's state that may be on its way to a new value. The state keeps
// the whole move (where from, where to, when, how), so a frame at any time reads the
// value then without a timer per animation; times are milliseconds of one monotonic clock.
template <typename T>
class Animated final {
public:
    Animated() = default;
    Animated(T value)
        : m_from(value)
        , m_to(value)
    {
    }

    // The value the move ends at (the value itself when it does not move).
    const T& target() const { return m_to; }

    T at(qint64 nowMs) const
    {
        const qint64 duration = m_transition.duration.count();
        if (duration <= 0 || nowMs <= m_startMs)
            return duration <= 0 ? m_to : m_from;
        const double elapsed = static_cast<double>(nowMs - m_startMs) / static_cast<double>(duration);
        double progress = elapsed;
        if (m_transition.repeatsReversing) {
            const auto cycle = static_cast<qint64>(elapsed);
            progress = elapsed - static_cast<double>(cycle);
            if (cycle % 2 == 1)
                progress = 1.0 - progress;
        } else if (progress >= 1.0) {
            return m_to;
        }
        return interpolate(m_from, m_to, curveValue(m_transition.curve, progress));
    }

    // Stops any move and holds the value.
    void jump(T value)
    {
        m_from = value;
        m_to = std::move(value);
        m_transition = Transition::instant();
    }

    // Starts a move from wherever the value is now.
    void animate(T value, qint64 nowMs, const Transition& transition)
    {
        if (transition.duration.count() <= 0) {
            jump(std::move(value));
            return;
        }
        m_from = at(nowMs);
        m_to = std::move(value);
        m_startMs = nowMs;
        m_transition = transition;
    }

    bool isMoving(qint64 nowMs) const { return m_transition.repeatsReversing || nowMs < endsAtMs(); }
    bool repeats() const { return m_transition.repeatsReversing; }
    // When a one-way move is over (its start when it does not move).
    qint64 endsAtMs() const { return m_startMs + m_transition.duration.count(); }
    const Transition& transition() const { return m_transition; }

private:
    T m_from {};
    T m_to {};
    qint64 m_startMs = 0;
    Transition m_transition;
};

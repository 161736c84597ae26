#include "world/SceneClock.h"

#include "core/Clock.h"

#include <algorithm>

SceneClock::SceneClock(const QDateTime& origin, QObject* parent)
    : ObservableObject(parent)
    , m_originMs(origin.toMSecsSinceEpoch())
{
}

SceneClock& SceneClock::shared()
{
    // Lives as long as the process; never reset.
    static SceneClock* const clock = new SceneClock(SystemClock::instance().now());
    return *clock;
}

double SceneClock::seconds(const QDateTime& t) const
{
    // Measured from the origin, so small scene times keep full double precision.
    // In double: two far-apart instants must not overflow.
    return (static_cast<double>(t.toMSecsSinceEpoch()) - static_cast<double>(m_originMs)) / 1000.0;
}

double SceneClock::hitchElapsed(double t) const
{
    if (!m_hitchStart || !m_hitchEnd)
        return 0;
    const double until = std::min(*m_hitchEnd, t);
    return until > *m_hitchStart ? until - *m_hitchStart : 0;
}

double SceneClock::now(const QDateTime& t) const
{
    const double at = seconds(t);
    double excluded = m_excluded;
    if (m_pauseBegan && at > *m_pauseBegan)
        excluded += at - *m_pauseBegan;
    excluded += hitchElapsed(at);
    return std::max(0.0, at - excluded);
}

void SceneClock::setActive(bool active, const QDateTime& t)
{
    const double at = seconds(t);
    if (active) {
        if (!m_pauseBegan)
            return;
        Q_EMIT willChange();
        m_excluded += std::max(0.0, at - *m_pauseBegan);
        m_pauseBegan.reset();
        return;
    }
    if (m_pauseBegan)
        return;
    Q_EMIT willChange();
    // The elapsed part of a hitch counts; its unexpired rest is dropped.
    m_excluded += hitchElapsed(at);
    m_hitchStart.reset();
    m_hitchEnd.reset();
    m_pauseBegan = at;
}

void SceneClock::hitch(const QDateTime& t, double duration)
{
    if (m_pauseBegan || !(duration > 0))
        return;
    const double at = seconds(t);
    Q_EMIT willChange();
    if (m_hitchStart && m_hitchEnd && at < *m_hitchEnd) {
        m_hitchEnd = std::max(*m_hitchEnd, at + duration);
        return;
    }
    if (m_hitchStart && m_hitchEnd) // at or after its end: it ran out whole
        m_excluded += *m_hitchEnd - *m_hitchStart;
    m_hitchStart = at;
    m_hitchEnd = at + duration;
}

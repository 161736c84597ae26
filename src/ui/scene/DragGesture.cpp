/*
 * Press records the start, move latches recognition at kMinimumDistance, and release reports the
 * translation of a recognised drag, then resets.
 */
#include "ui/scene/DragGesture.h"

#include <cmath>

void DragGesture::press(const QPointF& at)
{
    m_start = at;
    m_recognised = false;
}

void DragGesture::move(const QPointF& at)
{
    if (!m_start || m_recognised)
        return;
    const QPointF travel = at - *m_start;
    m_recognised = std::hypot(travel.x(), travel.y()) >= kMinimumDistance;
}

std::optional<QPointF> DragGesture::release(const QPointF& at)
{
    // A drag that reaches the distance only at the release point still counts.
    move(at);
    const std::optional<QPointF> start = m_start;
    const bool recognised = m_recognised;
    m_start.reset();
    m_recognised = false;
    if (!start || !recognised)
        return std::nullopt;
    return at - *start;
}

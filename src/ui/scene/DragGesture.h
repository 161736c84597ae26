#pragma once

#include <QPointF>

#include <optional>

// A drag that counts as a swipe once it has gone at least the minimum distance from
// where it started; its translation at release goes to the swipe rule.
class DragGesture final {
public:
    static constexpr double kMinimumDistance = 24;

    void press(const QPointF& at);
    void move(const QPointF& at);
    // The translation of a recognised drag; none for a tap or a short drag.
    std::optional<QPointF> release(const QPointF& at);
    void cancel() { m_start.reset(); }

    bool isPressed() const { return m_start.has_value(); }
    bool isRecognised() const { return m_recognised; }

private:
    std::optional<QPointF> m_start;
    bool m_recognised = false;
};

#pragma once

#include "ui/scene/Animated.h"
#include "ui/scene/SceneDisplayList.h"
#include "world/CombatJuice.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <chrono>
#include <optional>

// What the figures remember from one frame to the next so their changes ease instead of
// jumping: a figure's turn to a new facing, its health bar's fill and the pale ghost
// draining behind it, and speech bubbles fading in and, once gone, out. The composer keeps
// one and shows it every frame's figures; what a frame no longer shows is forgotten.
class FigureMotion final {
public:
    static constexpr std::chrono::milliseconds kBubbleFade {200};

    // Eases each figure's facing toward the one it asks for (over its `facingEase`;
    // none jumps), the health headers' fill and ghost, and the bubbles' opacity; keeps
    // bubbles that just left fading where they were.
    void apply(SceneDisplayList& list, qint64 nowMs);
    // The latest end of anything still easing.
    qint64 settlesAtMs() const { return m_settlesAtMs; }

private:
    struct Turn {
        double facing = 1;
        Animated<double> sign {1.0};
    };
    struct Drain {
        std::optional<qint64> percent;
        CombatJuice::GhostDrain drain;
        Animated<double> fill {0.0};
        Animated<double> ghost {0.0};
    };
    struct Bubble {
        BubbleItem item;
        qint64 firstShownMs = 0;
        std::optional<qint64> goneSinceMs;
    };

    void turnFigures(QList<FigureItem>& figures, qint64 nowMs);
    void drainHeaders(QList<HealthHeaderItem>& headers, qint64 nowMs);
    void fadeBubbles(QList<BubbleItem>& bubbles, qint64 nowMs);
    void settle(qint64 atMs) { m_settlesAtMs = std::max(m_settlesAtMs, atMs); }

    QHash<QString, Turn> m_turns;
    QHash<QString, Drain> m_drains;
    QHash<qint64, Bubble> m_bubbles;
    QList<qint64> m_bubbleOrder;
    qint64 m_settlesAtMs = 0;
};

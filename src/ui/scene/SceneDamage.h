#pragma once

#include "ui/scene/SceneDisplayList.h"

#include <QRegion>

#include <optional>

// What changed on screen from one frame of the scene to the next: the places, old and
// new, of the figures, glows, health bars, badges and bubbles that moved or changed. The
// answer is none (redraw it all) when anything that spreads over the scene changed: its
// size, backdrop, light, title, exits, rain, effects, banner, a shake or a fade. The
// places are generous: every pixel an item may touch lies inside.
class SceneDamage final {
public:
    SceneDamage() = delete;

    static std::optional<QRegion> between(const SceneDisplayList& before, const SceneDisplayList& after);

    // Where an item may draw: every pixel it touches lies inside.
    static QRect outward(const QRectF& rect);
    static QRectF figureBounds(const FigureItem& figure);
    static QRectF glowBounds(const GlowItem& glow);
    static QRectF headerBounds(const HealthHeaderItem& header);
    static QRectF badgeBounds(const BadgeItem& badge);
    static QRectF bubbleBounds(const BubbleItem& bubble);
};

#pragma once

#include <QPointF>
#include <QtGlobal>

// The reward particles the scene asks for: experience orbs flying from a kill and bursts
// of sparks around a figure. Points are in the celebration overlay's coordinates. The
// celebration system implements it; a scene without one shows no particles.
class SceneCelebrations {
public:
    virtual ~SceneCelebrations() = default;

    virtual void launchOrbs(qint64 amount, bool reduceMotion, const QPointF& from) = 0;
    // A burst of `count` sparks, or a glow instead (reduced motion).
    virtual void spawn(int count, bool glow, const QPointF& at, double radius) = 0;
};

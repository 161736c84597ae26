#pragma once

#include <QList>

#include <chrono>

// The geometry of one hit spark at an age: eight capsule rays flying out from the centre
// and a core that fades, the whole growing from half size to 1.15 times while it fades
// out, all within 0.25 s (ease-out). Lengths are in points for a spark `side` wide.
struct HitSparkShape {
    static constexpr std::chrono::milliseconds kGrow {250};
    static constexpr int kRays = 8;
    static constexpr double kRayWidth = 3;

    // One ray: a capsule `length` long and `width` wide whose centre lies `centreDistance`
    // from the spark's centre, turned clockwise by `angleRadians` from straight up.
    struct Ray {
        double angleRadians = 0;
        double centreDistance = 0;
        double length = 0;
        double width = kRayWidth;
    };

    QList<Ray> rays;
    double coreDiameter = 0;
    double coreOpacity = 0;
    double scale = 1;
    double opacity = 1;

    // How far the growth is, 0…1, `ageSeconds` after the spark was first shown.
    static double growth(double ageSeconds);
    static HitSparkShape at(double side, double ageSeconds);
};

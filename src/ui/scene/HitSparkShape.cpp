/*
 * Computes a hit spark's shape at an age: one growth value eases from 0 to 1 over kGrow, and every
 * size and opacity is interpolated from it.
 */
#include "ui/scene/HitSparkShape.h"

#include "ui/scene/Animated.h"

#include <numbers>

namespace {

constexpr double kRayLength = 0.22;
constexpr double kRayReachStart = 0.12;
constexpr double kRayReachEnd = 0.42;
constexpr double kCore = 0.18;
constexpr double kCoreOpacity = 0.9;
constexpr double kScaleStart = 0.5;
constexpr double kScaleEnd = 1.15;

} // namespace

double HitSparkShape::growth(double ageSeconds)
{
    const double life = static_cast<double>(kGrow.count()) / 1000.0;
    // The age is divided by kGrow in seconds, so 0.125 s gives 0.5 before the ease-out curve.
    return curveValue(Curve::easeOut, ageSeconds / life);
}

HitSparkShape HitSparkShape::at(double side, double ageSeconds)
{
    const double g = growth(ageSeconds);
    HitSparkShape shape;
    for (int k = 0; k < kRays; ++k) {
        const double step = 2 * std::numbers::pi / kRays;
        // Rays sit half a step off the axes; with eight rays, at 22.5°, 67.5° and so on.
        shape.rays.append({step * k + 0.5 * step, interpolate(kRayReachStart, kRayReachEnd, g) * side,
                           kRayLength * side, kRayWidth});
    }
    shape.coreDiameter = kCore * side;
    shape.coreOpacity = interpolate(kCoreOpacity, 0.0, g);
    shape.scale = interpolate(kScaleStart, kScaleEnd, g);
    shape.opacity = 1.0 - g;
    return shape;
}

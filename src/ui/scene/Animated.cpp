#include "ui/scene/Animated.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// One coordinate of a cubic Bézier from 0 to 1 with control values a and b.
double bezier(double a, double b, double s)
{
    const double r = 1.0 - s;
    return 3.0 * r * r * s * a + 3.0 * r * s * s * b + s * s * s;
}

// The y of the curve (x1, y1, x2, y2) at x, found by bisection on the monotonic x.
double cubicBezier(double x1, double y1, double x2, double y2, double x)
{
    constexpr int kSteps = 24; // 2^-24 is far below a point of movement
    double low = 0.0;
    double high = 1.0;
    for (int i = 0; i < kSteps; ++i) {
        const double mid = (low + high) / 2.0;
        if (bezier(x1, x2, mid) < x)
            low = mid;
        else
            high = mid;
    }
    return bezier(y1, y2, (low + high) / 2.0);
}

} // namespace

double curveValue(Curve curve, double progress)
{
    const double p = std::clamp(progress, 0.0, 1.0);
    if (p == 0.0 || p == 1.0)
        return p;
    switch (curve) {
    case Curve::linear:
        return p;
    case Curve::easeInOut:
        return cubicBezier(0.42, 0.0, 0.58, 1.0, p);
    case Curve::easeOut:
        return cubicBezier(0.0, 0.0, 0.58, 1.0, p);
    }
    return p;
}

double springValue(double seconds, double response, double dampingFraction)
{
    if (seconds <= 0.0 || response <= 0.0)
        return seconds <= 0.0 ? 0.0 : 1.0;
    const double omega = 2.0 * std::numbers::pi / response;
    const double zeta = std::clamp(dampingFraction, 0.0, 0.999);
    const double damped = omega * std::sqrt(1.0 - zeta * zeta);
    const double decay = std::exp(-zeta * omega * seconds);
    return 1.0 - decay * (std::cos(damped * seconds) + zeta * omega / damped * std::sin(damped * seconds));
}

QColor interpolate(const QColor& from, const QColor& to, double f)
{
    const auto mix = [f](float a, float b) { return static_cast<float>(a + (b - a) * f); };
    return QColor::fromRgbF(mix(from.redF(), to.redF()), mix(from.greenF(), to.greenF()), mix(from.blueF(), to.blueF()),
                            mix(from.alphaF(), to.alphaF()));
}

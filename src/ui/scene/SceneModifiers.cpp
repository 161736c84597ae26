/*
 * Computes small values for the scene's layers: a sine-shaped offset for the backdrop's travel
 * slide, a floating number's scale, rise and fade at a given age, and the sentence a screen reader
 * speaks for the scene. Nothing is stored; callers pass the progress or the elapsed time on each
 * frame.
 */
#include "ui/scene/SceneModifiers.h"

#include "core/Text.h"
#include "ui/scene/Animated.h"

#include <QCoreApplication>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Response and damping of the spring that brings a floating number from its start scale back to 1.
constexpr double kPopResponse = 0.18;
constexpr double kPopDamping = 0.55;

QString tr(const char* text, int n = -1)
{
    return QCoreApplication::translate("SceneModifiers", text, nullptr, n);
}

} // namespace

QPointF SceneModifiers::parallaxOffset(double progress, double peakX, double peakY)
{
    if (progress <= 0)
        return {};
    // Progress 0.5 gives sin(pi/2) = 1, the full peak; 0.25 gives about 0.71 of it, and 1 or more
    // gives about zero.
    const double s = std::sin(std::min(progress, 1.0) * std::numbers::pi);
    return {s * peakX, s * peakY};
}

SceneModifiers::Float SceneModifiers::floatingNumber(double seconds, bool reduceMotion)
{
    const double t = std::max(0.0, seconds);
    Float look;
    if (!reduceMotion)
        look.scale = kFloatStartScale + (1.0 - kFloatStartScale) * springValue(t, kPopResponse, kPopDamping);
    // Elapsed seconds over the 0.9 s rise; the same eased value drives both the upward offset and
    // the fade.
    const double rise = curveValue(Curve::easeOut, t / (static_cast<double>(kFloatRise.count()) / 1000.0));
    look.offsetY = -kFloatRiseDistance * rise;
    look.opacity = 1.0 - rise;
    return look;
}

QString SceneModifiers::sceneSummary(const QString& title, qint64 otherPlayers, qint64 characters, bool inCombat,
                                     const std::optional<QString>& targetTitle, std::optional<qint64> targetHealth)
{
    QStringList parts;
    const QString trimmed = text::trimmed(title);
    if (!trimmed.isEmpty())
        parts << trimmed + QLatin1Char('.');

    QStringList people;
    if (otherPlayers >= 1)
        people << (otherPlayers == 1 ? tr("1 other player") : tr("%1 other players").arg(otherPlayers));
    if (characters >= 1)
        people << (characters == 1 ? tr("1 character") : tr("%1 characters").arg(characters));
    // Example: 2 other players and 1 character read "2 other players, 1 character here."
    parts << (people.isEmpty() ? tr("No one else here.") : tr("%1 here.").arg(people.join(QStringLiteral(", "))));

    if (inCombat) {
        // The target and its health are spoken only when both are known; otherwise only the fight
        // is mentioned.
        if (targetTitle && targetHealth)
            parts << tr("In combat with %1 at %2 percent health.").arg(*targetTitle, QString::number(*targetHealth));
        else
            parts << tr("In combat.");
    }
    return parts.join(QLatin1Char(' '));
}

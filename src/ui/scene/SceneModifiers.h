#pragma once

#include <QPointF>
#include <QString>

#include <chrono>
#include <optional>

// Small pieces the scene's layers use: the backdrop's slide after travel, the pop and rise
// of a floating number, and the sentence a screen reader speaks for the whole scene.
class SceneModifiers final {
public:
    static constexpr double kSlidePeakFraction = 0.06;
    static constexpr std::chrono::milliseconds kSlide {320};
    static constexpr std::chrono::milliseconds kFloatRise {900};
    static constexpr double kFloatRiseDistance = 30;
    static constexpr double kFloatStartScale = 1.5;

    // A floating number's look at one moment.
    struct Float {
        double scale = 1;
        double offsetY = 0; // points, negative is up
        double opacity = 1;
        friend bool operator==(const Float&, const Float&) = default;
    };

    SceneModifiers() = delete;

    // Out to the peak at half-way and back to rest; progress above 1 counts as 1.
    static QPointF parallaxOffset(double progress, double peakX, double peakY);
    // A number `seconds` after it appeared: it snaps from 1.5 times its size to its own
    // (not under reduced motion) while it drifts 30 points up and fades over 0.9 s.
    static Float floatingNumber(double seconds, bool reduceMotion);

    static QString sceneSummary(const QString& title, qint64 otherPlayers, qint64 characters, bool inCombat,
                                const std::optional<QString>& targetTitle, std::optional<qint64> targetHealth);
};

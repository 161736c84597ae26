#pragma once

#include "data/Zone.h"
#include "world/DayPhase.h"

#include <QColor>
#include <QLineF>
#include <QList>
#include <QString>

#include <optional>

// Weather and light of the scene as numbers: whether it rains on the player, the tint of
// the hour, the rain's streaks at a moment, and the flicker of a torch. Nothing here
// keeps state or draws random numbers, so every frame is a function of the time.
class SceneWeather final {
public:
    static constexpr int kStreakCount = 56;
    static constexpr double kRainDimming = 0.12;
    static constexpr double kStreakWidth = 1.5;

    struct Streak {
        QLineF line;
        double opacity = 0;
    };

    struct Glow {
        double radius = 0;
        double alpha = 0;
        friend bool operator==(const Glow&, const Glow&) = default;
    };

    SceneWeather() = delete;

    // Rain falls outdoors only; without a known room it falls wherever it rains.
    static bool showsRain(const std::optional<QString>& weather, const std::optional<Room>& room);
    // Multiplied over the scene; a sheltered room is lit halfway to white.
    static QColor skyTint(DayPhase phase, const std::optional<Room>& room);
    static bool isSheltered(const std::optional<Room>& room);

    // The streaks of a canvas W × H at scene time `time`; none when H ≤ 0.
    static QList<Streak> rainStreaks(double width, double height, double time);
    static QColor streakColor();

    // The flicker of the torch at `index` among the room's effect points.
    static Glow torchGlow(const QString& roomKey, qsizetype index, double time, bool reduceMotion);
};

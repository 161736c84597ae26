#pragma once

#include <QDateTime>

#include <optional>

// Two small values of the combat feel, kept as view state by the scene and the ghost
// health bar; no rule of the world model reads them.
struct CombatJuice {
    // Limits hit-stop hitches, the brief freezes that stress a blow, to one per spacing.
    struct HitStopGovernor {
        static constexpr double kHitchSeconds = 0.08;
        static constexpr qint64 kSpacingMs = 300;

        std::optional<QDateTime> lastHitch;

        // The hitch to play now in seconds, or none while the last one is too recent.
        std::optional<double> next(const QDateTime& now);

        friend bool operator==(const HitStopGovernor&, const HitStopGovernor&) = default;
    };

    // The trailing percentage a draining health bar shows behind the current one.
    struct GhostDrain {
        qint64 ghost = 0;
        friend bool operator==(const GhostDrain&, const GhostDrain&) = default;
    };
};

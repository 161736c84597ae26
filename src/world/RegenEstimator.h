#pragma once

#include <QDateTime>

#include <optional>

// A smoothed rate of hit points regained per second, from the prompts' hit points.
// Only rises between samples one second to ten minutes apart count.
struct RegenEstimator {
    std::optional<qint64> lastHp;
    std::optional<QDateTime> lastAt;
    double hpPerSecond = 0; // 0: no rate yet

    void observe(qint64 hp, const QDateTime& at);

    // Seconds until `hp` reaches `maxHp` at the current rate, kept between one minute
    // and twelve hours; none at full health, without a maximum or without a rate.
    std::optional<double> secondsUntilFull(qint64 hp, qint64 maxHp) const;

    friend bool operator==(const RegenEstimator&, const RegenEstimator&) = default;
};

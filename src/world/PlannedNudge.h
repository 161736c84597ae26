#pragma once

#include <QString>

// One local notification the application shell plans when it goes to the background
// ("wounds", "daily", "streak"); handed to its notification scheduling, which posts it
// `after` seconds from now (at least a minute). Nothing in the world model reads one.
struct PlannedNudge {
    QString id;
    QString body;
    double after = 0; // seconds from now

    friend bool operator==(const PlannedNudge&, const PlannedNudge&) = default;
};

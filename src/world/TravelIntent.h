#pragma once

#include "connection/Direction.h"

// A move the player asked for; `seq` tells two moves in the same direction apart.
struct TravelIntent {
    Direction direction = Direction::north;
    qint64 seq = 0;
    friend bool operator==(const TravelIntent&, const TravelIntent&) = default;
};

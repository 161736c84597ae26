#pragma once

#include "connection/WorldTime.h"

#include <QString>

// The part of the game day an hour falls in; the scene picks its icon and shading by it.
enum class DayPhase { dawn, day, dusk, night };

// The server's hour reduced into 0…23 (24 is 0, -1 is 23).
qint64 normalisedHour(const WorldTime& time);
DayPhase dayPhase(const WorldTime& time);
// "12 AM", "1 PM", … as the room badge shows it.
QString clockText(const WorldTime& time);

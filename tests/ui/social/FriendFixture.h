/*
 * Builds a Friend roster entry from a name and state; online defaults to false, and race and level
 * stay empty unless given.
 */
#pragma once

#include "connection/SocialRecords.h"

#include <optional>

// Roster entries for the friends tests.
namespace friendfixture {

inline Friend entry(const QString& name, const QString& state, bool online = false, std::optional<qint64> race = {},
                    std::optional<qint64> level = {})
{
    Friend result;
    result.name = name;
    result.state = state;
    result.online = online;
    result.race = race;
    result.level = level;
    return result;
}

} // namespace friendfixture

/*
 * Compares the ids shown now with the previous ones for the same room: ids that are gone are
 * departures, and new ids are arrivals. An id seen leaving less than kLastSeenSeconds ago does not
 * count as arriving. lastSeen holds departure times and is pruned on each update, and a room
 * change resets everything.
 */
#include "world/PeerRoster.h"

#include "core/Text.h"

#include <algorithm>

PeerRoster::Changes PeerRoster::update(const QSet<QString>& newIds, const QString& newRoomKey, double now)
{
    // A room change reports roomChanged with empty lists.
    if (newRoomKey != roomKey) {
        // Nobody counts as arriving on entering a room.
        roomKey = newRoomKey;
        ids = newIds;
        lastSeen.clear();
        return {{}, {}, true};
    }

    Changes changes;
    for (const QString& id : std::as_const(ids)) {
        if (!newIds.contains(id)) {
            changes.departures.append(id);
            lastSeen.insert(id, now);
        }
    }
    for (const QString& id : newIds) {
        if (ids.contains(id))
            continue;
        const auto seen = lastSeen.constFind(id);
        // For example, an id that left at 10.0 and is back at 13.5 is not an arrival, while one
        // back at 14.0 is.
        if (seen != lastSeen.cend() && now - *seen < kLastSeenSeconds)
            continue;
        changes.arrivals.append(id);
    }
    // Pruning runs after the checks, and a returning id stays in lastSeen until its time runs out.
    lastSeen.removeIf([now](const auto& entry) { return now - entry.value() >= kLastSeenSeconds; });
    ids = newIds;

    // Sorting by code point makes the output independent of the set's iteration order.
    std::sort(changes.arrivals.begin(), changes.arrivals.end(), text::codePointLess);
    std::sort(changes.departures.begin(), changes.departures.end(), text::codePointLess);
    return changes;
}

/*
 * Answers room questions from the loaded zone data: which of several same-titled rooms the player
 * is in, what lies behind an exit, and which description fits a keyword. Keyword matching is a
 * case-insensitive substring test against names and extra-description keywords, with "$"-prefixed
 * extras kept out of view. Searches widen from the current room to its zone to every zone and take
 * the first match.
 */
#include "world/RoomLookup.h"

#include "core/Text.h"

#include <algorithm>

namespace {

constexpr qsizetype kMaxExaminable = 20;

// Returns a pointer into `zones`, or null when the zone or the room id is unknown.
const Room* findRoom(const ZoneMap& zones, const QString& zoneId, const QString& roomId)
{
    const auto zone = zones.constFind(zoneId);
    if (zone == zones.cend())
        return nullptr;
    const auto room = zone->rooms.constFind(roomId);
    return room == zone->rooms.cend() ? nullptr : &*room;
}

// Substring test: "sw" matches "Sword". Only the words are lower-cased here, so callers must pass
// an already lower-cased keyword.
bool anyContains(const QStringList& words, const QString& lowerKeyword)
{
    return std::any_of(words.cbegin(), words.cend(),
                       [&](const QString& word) { return text::lowercased(word).contains(lowerKeyword); });
}

bool startsWithDollar(const QString& word)
{
    return word.startsWith(QLatin1Char('$'));
}

// A character matches by any of its names or any keyword of its extra descriptions.
bool npcMatches(const NPC& npc, const QString& lowerKeyword)
{
    if (anyContains(npc.names, lowerKeyword))
        return true;
    return std::any_of(npc.extras.cbegin(), npc.extras.cend(),
                       [&](const ExtraDescription& extra) { return anyContains(extra.keywords, lowerKeyword); });
}

// Joins the trimmed room description and the first extra's trimmed text with one space; blank
// parts are dropped, and the result is none when both are blank.
std::optional<QString> describeNpc(const NPC& npc)
{
    QStringList parts;
    const QString inRoom = text::trimmed(npc.roomDescription);
    if (!inRoom.isEmpty())
        parts << inRoom;
    if (!npc.extras.isEmpty()) {
        const QString extra = text::trimmed(npc.extras.first().description);
        if (!extra.isEmpty())
            parts << extra;
    }
    if (parts.isEmpty())
        return std::nullopt;
    return parts.join(QLatin1Char(' '));
}

// Extras whose first keyword begins with "$" are the zone's own annotations.
bool isHidden(const ExtraDescription& extra)
{
    return !extra.keywords.isEmpty() && startsWithDollar(extra.keywords.first());
}

// The first usable extra description of a thing found by name or by extra keyword.
std::optional<QString> describeThing(const QStringList& names, const QList<ExtraDescription>& extras,
                                     const QString& lowerKeyword)
{
    // When a name matches, the first visible extra is returned whatever its keywords; otherwise an
    // extra must match by keyword. Without visible extras nothing is found even if the name
    // matched.
    const bool nameMatches = anyContains(names, lowerKeyword);
    for (const ExtraDescription& extra : extras) {
        if (isHidden(extra))
            continue;
        if (nameMatches || anyContains(extra.keywords, lowerKeyword))
            return extra.description;
    }
    return std::nullopt;
}

} // namespace

QSet<Direction> RoomLookup::exitSet(const Room& room)
{
    QSet<Direction> directions;
    for (auto it = room.exits.cbegin(); it != room.exits.cend(); ++it) {
        if (it.key() != Direction::enter && it.key() != Direction::exit)
            directions.insert(it.key());
    }
    return directions;
}

std::optional<Room> RoomLookup::roomBehind(const Room& from, Direction direction, const ZoneMap& zones)
{
    const auto exit = from.exits.constFind(direction);
    if (exit == from.exits.cend())
        return std::nullopt;
    // An exit without a zone stays in the room's own zone; a missing target room gives none.
    const Room* room = findRoom(zones, exit->toZone.value_or(from.zoneId), exit->toRoom);
    return room ? std::optional<Room>(*room) : std::nullopt;
}

std::optional<Room> RoomLookup::chooseRoomForTitle(const QString& title, const std::optional<QString>& zone,
                                                   const QList<TitleIndexEntry>& candidates,
                                                   const QSet<Direction>& currentExits,
                                                   const std::optional<Room>& previousRoom,
                                                   const std::optional<Direction>& travelDirection,
                                                   const ZoneMap& zones)
{
    if (candidates.isEmpty())
        return std::nullopt;

    QList<TitleIndexEntry> remaining;
    // The zone hint narrows the candidates, but when none of them is in that zone, all candidates
    // stay in play rather than none.
    if (zone) {
        for (const TitleIndexEntry& candidate : candidates) {
            if (candidate.zone == *zone)
                remaining.append(candidate);
        }
    }
    if (remaining.isEmpty())
        remaining = candidates;
    if (remaining.size() == 1)
        return remaining.first().room;

    // The room the player walked into through the previous room's exit, when its
    // exits cover the ones shown.
    if (previousRoom && travelDirection) {
        // Accepted only if it has the event's title, is one of the remaining candidates, and its
        // exits include every shown exit (or no exits were shown).
        const std::optional<Room> target = roomBehind(*previousRoom, *travelDirection, zones);
        if (target && target->title == title
            && std::any_of(remaining.cbegin(), remaining.cend(), [&](const TitleIndexEntry& c) {
                   return c.zone == target->zoneId && c.roomId == target->id;
               })
            && (currentExits.isEmpty() || exitSet(*target).contains(currentExits))) {
            return target;
        }
    }

    if (!currentExits.isEmpty()) {
        // Returns the one accepted candidate, or none when zero or two or more are accepted; it
        // stops at the second match.
        const auto single = [&](auto&& accept) -> std::optional<Room> {
            std::optional<Room> found;
            for (const TitleIndexEntry& candidate : remaining) {
                if (!accept(exitSet(candidate.room)))
                    continue;
                if (found)
                    return std::nullopt;
                found = candidate.room;
            }
            return found;
        };
        // Exact exit equality first, then exits covering the shown ones. Example: shown {N, E};
        // candidates with {N, E, S} and {N, E, S, W} give no exact match and two supersets, so
        // both tests fail and the fallback decides.
        if (auto exact = single([&](const QSet<Direction>& exits) { return exits == currentExits; }))
            return exact;
        if (auto superset = single([&](const QSet<Direction>& exits) { return exits.contains(currentExits); }))
            return superset;
    }

    // Fallback: the lowest zone id, then the lowest room id, by code point, so the same candidates
    // always yield the same room.
    const auto smallest = std::min_element(remaining.cbegin(), remaining.cend(),
                                           [](const TitleIndexEntry& a, const TitleIndexEntry& b) {
                                               const int byZone = text::compareCodePoints(a.zone, b.zone);
                                               if (byZone != 0)
                                                   return byZone < 0;
                                               return text::codePointLess(a.roomId, b.roomId);
                                           });
    return smallest->room;
}

QStringList RoomLookup::examinable(const Room& room)
{
    QStringList keywords;
    for (const ExtraDescription& extra : room.extras) {
        for (const QString& keyword : extra.keywords) {
            // Deduplication happens after lower-casing, so "Chest" and "chest" count once; order
            // follows first appearance.
            const QString lower = text::lowercased(keyword);
            if (startsWithDollar(lower) || keywords.contains(lower))
                continue;
            keywords.append(lower);
            if (keywords.size() == kMaxExaminable)
                return keywords;
        }
    }
    return keywords;
}

std::optional<QString> RoomLookup::npcDescription(const QString& keyword, const std::optional<Room>& localRoom,
                                                  const QString& currentZoneId, const ZoneMap& zones)
{
    const QString lower = text::lowercased(keyword);
    // First pass: characters listed in the current room, in listing order, looked up in the room's
    // own zone; ids unknown to that zone are skipped.
    if (localRoom) {
        const auto zone = zones.constFind(localRoom->zoneId);
        if (zone != zones.cend()) {
            for (const QString& id : localRoom->npcIds) {
                const auto npc = zone->npcs.constFind(id);
                if (npc != zone->npcs.cend() && npcMatches(*npc, lower))
                    return describeNpc(*npc);
            }
        }
    }
    const auto currentZone = zones.constFind(currentZoneId);
    if (currentZone != zones.cend()) {
        for (const NPC& npc : currentZone->npcs) {
            if (npcMatches(npc, lower))
                return describeNpc(npc);
        }
    }
    // Last pass over all zones in zone-id order; it rescans the current zone, which can only
    // repeat a miss.
    for (const Zone& zone : zones) {
        for (const NPC& npc : zone.npcs) {
            if (npcMatches(npc, lower))
                return describeNpc(npc);
        }
    }
    return std::nullopt;
}

std::optional<QString> RoomLookup::localDescription(const QString& keyword, const Room& localRoom,
                                                    const ZoneMap& zones)
{
    // An empty keyword is a substring of every word and a "$" one targets hidden annotations, so
    // both find nothing.
    const QString lower = text::lowercased(text::trimmedWhitespace(keyword));
    if (lower.isEmpty() || startsWithDollar(lower))
        return std::nullopt;

    for (const ExtraDescription& extra : localRoom.extras) {
        // Room extras come first; the first visible extra with a matching keyword wins.
        if (!isHidden(extra) && anyContains(extra.keywords, lower))
            return extra.description;
    }
    const auto zone = zones.constFind(localRoom.zoneId);
    if (zone == zones.cend())
        return std::nullopt;
    // Then the characters and objects present in the room, each in listing order, through
    // describeThing; ids missing from the zone are skipped.
    for (const QString& id : localRoom.npcIds) {
        const auto npc = zone->npcs.constFind(id);
        if (npc == zone->npcs.cend())
            continue;
        if (auto description = describeThing(npc->names, npc->extras, lower))
            return description;
    }
    for (const QString& id : localRoom.objectIds) {
        const auto object = zone->objects.constFind(id);
        if (object == zone->objects.cend())
            continue;
        if (auto description = describeThing(object->names, object->extras, lower))
            return description;
    }
    return std::nullopt;
}

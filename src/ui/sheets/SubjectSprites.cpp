#include "ui/sheets/SubjectSprites.h"

#include "core/Text.h"

namespace subjectsprites {

namespace {

enum class Kind { character, object };

template <typename Thing>
bool matches(const QString& id, const Thing& thing, const QString& key)
{
    for (const QString& name : thing.names) {
        if (text::lowercased(name).contains(key))
            return true;
    }
    return text::lowercased(id).contains(key);
}

// The first id of the room whose thing matches; none when nothing does.
template <typename Thing>
std::optional<QString> firstMatch(const QStringList& ids, const QMap<QString, Thing>* things, const QString& key)
{
    if (!things)
        return std::nullopt;
    for (const QString& id : ids) {
        const auto thing = things->constFind(id);
        if (thing != things->constEnd() && matches(id, *thing, key))
            return id;
    }
    return std::nullopt;
}

// The catalogue entry of the first match among characters or objects, and whether
// there was a match at all (which ends the search whatever the catalogue holds).
struct Lookup {
    bool matched = false;
    std::optional<SpriteManager::SpriteInfo> sprite;
};

Lookup lookUp(Kind kind, const Room& room, const Zone* zone, const QString& key, const SpriteManager& sprites)
{
    const std::optional<QString> id = kind == Kind::character
        ? firstMatch(room.npcIds, zone ? &zone->npcs : nullptr, key)
        : firstMatch(room.objectIds, zone ? &zone->objects : nullptr, key);
    if (!id)
        return {};
    const QString catalogueKey = *id + u'@' + room.zoneId;
    return {true, kind == Kind::character ? sprites.npcSprite(catalogueKey) : sprites.objectSprite(catalogueKey)};
}

std::optional<SpriteManager::SpriteInfo> spriteFor(std::initializer_list<Kind> kinds, const std::optional<Room>& room,
                                                   const ZoneMap& zones, const QString& keyword,
                                                   const SpriteManager& sprites)
{
    const QString key = text::lowercased(keyword);
    // Every name "contains" the empty text: that would be the first thing of the room.
    if (!room || key.isEmpty())
        return std::nullopt;
    const auto found = zones.constFind(room->zoneId);
    const Zone* zone = found == zones.constEnd() ? nullptr : &*found;
    for (const Kind kind : kinds) {
        Lookup lookup = lookUp(kind, *room, zone, key, sprites);
        if (lookup.matched)
            return std::move(lookup.sprite);
    }
    return std::nullopt;
}

} // namespace

std::optional<SpriteManager::SpriteInfo> containerSprite(const std::optional<Room>& room, const ZoneMap& zones,
                                                         const QString& keyword, const SpriteManager& sprites)
{
    return spriteFor({Kind::object}, room, zones, keyword, sprites);
}

std::optional<SpriteManager::SpriteInfo> subjectSprite(const std::optional<Room>& room, const ZoneMap& zones,
                                                       const QString& keyword, const SpriteManager& sprites)
{
    return spriteFor({Kind::character, Kind::object}, room, zones, keyword, sprites);
}

} // namespace subjectsprites

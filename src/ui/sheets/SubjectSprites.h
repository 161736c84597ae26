#pragma once

#include "data/SpriteManager.h"
#include "data/Zone.h"
#include "world/RoomLookup.h"

#include <QString>

#include <optional>

// The picture of a thing in the current room: the zone file names what stands in the
// room, and the first character or object whose names (or id) contain the keyword gives
// the catalogue key "id@zone". The first match decides, even when the catalogue has no
// art for it; an empty keyword matches nothing.
namespace subjectsprites {

// Objects of the room only (a container).
std::optional<SpriteManager::SpriteInfo> containerSprite(const std::optional<Room>& room, const ZoneMap& zones,
                                                         const QString& keyword, const SpriteManager& sprites);
// Characters first, then objects (an examined thing).
std::optional<SpriteManager::SpriteInfo> subjectSprite(const std::optional<Room>& room, const ZoneMap& zones,
                                                       const QString& keyword, const SpriteManager& sprites);

} // namespace subjectsprites

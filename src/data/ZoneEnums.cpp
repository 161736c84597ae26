/*
 * Translates the zone enums to and from the constant names that zone files and JSON use. Each
 * enum's integer value indexes a parallel table, so a table must list its names in the enum's
 * order and have exactly as many entries. Name lookups scan a table linearly and compare exactly,
 * and JSON coding reuses the raw values. Sector rows also carry a display name, a backdrop key and
 * a map colour. The title-based backdropKey checks cave words and then landmark words before
 * falling back to the sector's own key.
 */
#include "data/ZoneEnums.h"

#include "core/JsonReader.h"

#include <array>

namespace {

// Returns the first index whose name equals raw exactly, cast to the enum; e.g. "EX_LOCKED" sits
// at index 2 and gives ExitFlag::locked.
template <typename Enum, size_t N>
std::optional<Enum> lookup(const std::array<const char*, N>& names, QStringView raw)
{
    for (size_t i = 0; i < N; ++i) {
        if (raw == QLatin1String(names[i]))
            return static_cast<Enum>(i);
    }
    return std::nullopt;
}

// Casts 0 through N-1. This yields every case because the enums start at zero without gaps and N
// is the table size.
template <typename Enum, size_t N>
QList<Enum> allOf()
{
    QList<Enum> out;
    for (size_t i = 0; i < N; ++i)
        out.append(static_cast<Enum>(i));
    return out;
}

// The 27 entries follow ItemType's 27 cases, and the last entry, "unknown", is the raw value of
// ItemType::unknown.
constexpr std::array<const char*, 27> kItemTypes = {
    "ITEM_LIGHT", "ITEM_SCROLL", "ITEM_WAND", "ITEM_STAFF", "ITEM_WEAPON", "ITEM_TREASURE", "ITEM_ARMOR",
    "ITEM_POTION", "ITEM_WORN", "ITEM_OTHER", "ITEM_TRASH", "ITEM_CONTAINER", "ITEM_NOTE", "ITEM_DRINKCON",
    "ITEM_KEY", "ITEM_FOOD", "ITEM_MONEY", "ITEM_BOAT", "ITEM_SHIELD", "ITEM_SKIN", "ITEM_BOARD",
    "ITEM_SPELL", "ITEM_FIREWEAPON", "ITEM_AMMO", "ITEM_PLANT", "ITEM_PIPE", "unknown",
};

constexpr std::array<const char*, 5> kExitFlags = {
    "EX_OPEN_CLOSE", "EX_CLOSED", "EX_LOCKED", "EX_PICK_PROOF", "EX_HIDDEN",
};

constexpr std::array<const char*, 13> kRoomFlags = {
    "UNIT_FL_NO_MOB", "UNIT_FL_NO_WEATHER", "UNIT_FL_NO_TELEPORT", "UNIT_FL_INDOORS", "UNIT_FL_NO_BURY",
    "UNIT_FL_SACRED", "UNIT_FL_NO_SUMMON", "UNIT_FL_LAWFUL", "UNIT_FL_NO_ATTACK", "UNIT_FL_PC_NO_ENTER",
    "UNIT_FL_NPC_NO_ENTER", "UNIT_FL_TRANS_TO", "UNIT_FL_MAGIC",
};

struct SectorInfo {
    const char* zoneConstant;
    const char* displayName;
    const char* backdropKey;
    // Colour channels run from 0 to 1, as QColor::fromRgbF takes them.
    float red;
    float green;
    float blue;
};

// Row i describes the sector whose raw value is i, so the rows must keep the enum's order.
constexpr std::array<SectorInfo, 14> kSectors = { {
    { "SECT_INSIDE", "Inside", "inside", 0.6f, 0.6f, 0.65f },
    { "SECT_CITY", "City", "city", 0.7f, 0.65f, 0.5f },
    { "SECT_FIELD", "Field", "field", 0.5f, 0.75f, 0.3f },
    { "SECT_FOREST", "Forest", "forest", 0.15f, 0.5f, 0.15f },
    { "SECT_HILLS", "Hills", "hills", 0.55f, 0.7f, 0.35f },
    { "SECT_MOUNTAIN", "Mountains", "mountains", 0.55f, 0.5f, 0.45f },
    { "SECT_DESERT", "Desert", "desert", 0.85f, 0.75f, 0.45f },
    { "SECT_SWAMP", "Swamp", "swamp", 0.35f, 0.45f, 0.25f },
    { "SECT_WATER_SWIM", "Water (Swim)", "water_swim", 0.3f, 0.5f, 0.85f },
    { "SECT_WATER_SAIL", "Water (Sail)", "water_sail", 0.2f, 0.4f, 0.8f },
    { "SECT_UNDER_WATER", "Underwater", "underwater", 0.15f, 0.3f, 0.6f },
    { "SECT_SNOW", "Snow", "snow", 0.9f, 0.9f, 0.95f },
    { "SECT_SLUSH", "Slush", "slush", 0.7f, 0.75f, 0.8f },
    { "SECT_ICE", "Ice", "ice", 0.75f, 0.9f, 0.95f },
} };

const SectorInfo& info(SectorType sector)
{
    // Indexes by the enum value directly, so sector must be one of the 14 declared cases.
    return kSectors[static_cast<size_t>(sector)];
}

constexpr std::array<const char*, 9> kCaveWords = {
    "cave", "cavern", "crypt", "tomb", "dungeon", "catacomb", "grotto", "mine", "tunnel",
};

// These are searched in this order as plain substrings of the lower-cased title, so the first
// listed word that occurs wins: "Temple Gate" gives "temple", not "gate".
constexpr std::array<const char*, 28> kLandmarkWords = {
    "shop", "store", "inn", "tavern", "temple", "church", "cathedral", "gate", "market", "palace",
    "castle", "guild", "stable", "library", "bank", "prison", "jail", "bridge", "fountain", "park",
    "garden", "cemetery", "tower", "arena", "colosseum", "dock", "pier", "barracks",
};

} // namespace

QString rawValue(ItemType type)
{
    return QLatin1String(kItemTypes[static_cast<size_t>(type)]);
}

QString rawValue(ExitFlag flag)
{
    return QLatin1String(kExitFlags[static_cast<size_t>(flag)]);
}

QString rawValue(RoomFlag flag)
{
    return QLatin1String(kRoomFlags[static_cast<size_t>(flag)]);
}

int rawValue(SectorType sector)
{
    return static_cast<int>(sector);
}

std::optional<ItemType> itemTypeFromRawValue(QStringView raw)
{
    return lookup<ItemType>(kItemTypes, raw);
}

std::optional<ExitFlag> exitFlagFromRawValue(QStringView raw)
{
    return lookup<ExitFlag>(kExitFlags, raw);
}

std::optional<RoomFlag> roomFlagFromRawValue(QStringView raw)
{
    return lookup<RoomFlag>(kRoomFlags, raw);
}

// Only 0 through 13 are sectors; e.g. 3 gives forest, while -1 or 14 gives nullopt.
std::optional<SectorType> sectorTypeFromRawValue(qint64 raw)
{
    if (raw < 0 || raw >= qint64(kSectors.size()))
        return std::nullopt;
    return static_cast<SectorType>(raw);
}

// Compares only with the zone-constant column, exactly and case-sensitively: "SECT_MOUNTAIN"
// matches, while "SECT_MOUNTAINS" and "sect_city" do not.
std::optional<SectorType> sectorTypeFromZoneConstant(QStringView constant)
{
    for (size_t i = 0; i < kSectors.size(); ++i) {
        if (constant == QLatin1String(kSectors[i].zoneConstant))
            return static_cast<SectorType>(i);
    }
    return std::nullopt;
}

QJsonValue toJson(ItemType type)
{
    return rawValue(type);
}

QJsonValue toJson(ExitFlag flag)
{
    return rawValue(flag);
}

QJsonValue toJson(RoomFlag flag)
{
    return rawValue(flag);
}

QJsonValue toJson(SectorType sector)
{
    return rawValue(sector);
}

std::optional<ItemType> itemTypeFromJson(const QJsonValue& value)
{
    // A JSON value that is not a string gives nullopt rather than being converted.
    return value.isString() ? itemTypeFromRawValue(value.toString()) : std::nullopt;
}

std::optional<ExitFlag> exitFlagFromJson(const QJsonValue& value)
{
    return value.isString() ? exitFlagFromRawValue(value.toString()) : std::nullopt;
}

std::optional<RoomFlag> roomFlagFromJson(const QJsonValue& value)
{
    return value.isString() ? roomFlagFromRawValue(value.toString()) : std::nullopt;
}

std::optional<SectorType> sectorTypeFromJson(const QJsonValue& value)
{
    // The sector is stored as a number. A value that json::toInteger rejects, or one outside 0
    // through 13, gives nullopt.
    const std::optional<qint64> raw = json::toInteger(value);
    return raw ? sectorTypeFromRawValue(*raw) : std::nullopt;
}

QList<ExitFlag> allExitFlags()
{
    return allOf<ExitFlag, kExitFlags.size()>();
}

QList<RoomFlag> allRoomFlags()
{
    return allOf<RoomFlag, kRoomFlags.size()>();
}

QList<SectorType> allSectorTypes()
{
    return allOf<SectorType, kSectors.size()>();
}

QString zoneConstant(SectorType sector)
{
    return QLatin1String(info(sector).zoneConstant);
}

QString displayName(SectorType sector)
{
    return QLatin1String(info(sector).displayName);
}

QString backdropKey(SectorType sector)
{
    return QLatin1String(info(sector).backdropKey);
}

QColor mapTileColor(SectorType sector)
{
    const SectorInfo& i = info(sector);
    // Alpha is always fully opaque.
    return QColor::fromRgbF(i.red, i.green, i.blue, 1.0f);
}

QString backdropKey(const QString& title, SectorType sector)
{
    // Cave words come first and all map to "cave", so "Dark Crypt" gives "cave" even in a forest
    // sector. A matching landmark word is returned as the key itself.
    const QString lower = title.toLower();
    for (const char* word : kCaveWords) {
        if (lower.contains(QLatin1String(word)))
            return QStringLiteral("cave");
    }
    for (const char* word : kLandmarkWords) {
        if (lower.contains(QLatin1String(word)))
            return QLatin1String(word);
    }
    return backdropKey(sector);
}

#pragma once

#include <QColor>
#include <QHashFunctions>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

// The constant names that zone files use for object types, door states, unit flags and
// terrain, with the labels and colours the map and scene derive from a sector.

enum class ItemType {
    light,
    scroll,
    wand,
    staff,
    weapon,
    treasure,
    armor,
    potion,
    worn,
    other,
    trash,
    container,
    note,
    drinkContainer,
    key,
    food,
    money,
    boat,
    shield,
    skin,
    board,
    spell,
    fireweapon,
    ammo,
    plant,
    pipe,
    unknown,
};

enum class ExitFlag {
    openClose,
    closed,
    locked,
    pickProof,
    hidden,
};

// Unit flags, shared by rooms, mobiles and objects.
enum class RoomFlag {
    noMob,
    noWeather,
    noTeleport,
    indoors,
    noBury,
    sacred,
    noSummon,
    lawful,
    noAttack,
    pcNoEnter,
    npcNoEnter,
    transTo,
    magic,
};

// Raw values are the integers 0…13 in this order.
enum class SectorType {
    inside,
    city,
    field,
    forest,
    hills,
    mountains,
    desert,
    swamp,
    swim,
    sail,
    underwater,
    snow,
    slush,
    ice,
};

// Raw values: "ITEM_…" names ("unknown" for the fallback), "EX_…", "UNIT_FL_…", 0…13.
QString rawValue(ItemType type);
QString rawValue(ExitFlag flag);
QString rawValue(RoomFlag flag);
int rawValue(SectorType sector);

// Exact, case-sensitive lookups; nothing for a word or number that names no case.
std::optional<ItemType> itemTypeFromRawValue(QStringView raw);
std::optional<ExitFlag> exitFlagFromRawValue(QStringView raw);
std::optional<RoomFlag> roomFlagFromRawValue(QStringView raw);
std::optional<SectorType> sectorTypeFromRawValue(qint64 raw);
std::optional<SectorType> sectorTypeFromZoneConstant(QStringView constant);

// Coded as their raw values: strings, and a number for the sector. A value that names
// no case does not decode.
QJsonValue toJson(ItemType type);
QJsonValue toJson(ExitFlag flag);
QJsonValue toJson(RoomFlag flag);
QJsonValue toJson(SectorType sector);
std::optional<ItemType> itemTypeFromJson(const QJsonValue& value);
std::optional<ExitFlag> exitFlagFromJson(const QJsonValue& value);
std::optional<RoomFlag> roomFlagFromJson(const QJsonValue& value);
std::optional<SectorType> sectorTypeFromJson(const QJsonValue& value);

// Every case in declaration order.
QList<ExitFlag> allExitFlags();
QList<RoomFlag> allRoomFlags();
QList<SectorType> allSectorTypes();

// "SECT_…" as zone files write it (note the singular "SECT_MOUNTAIN").
QString zoneConstant(SectorType sector);
QString displayName(SectorType sector);
QString backdropKey(SectorType sector);
QColor mapTileColor(SectorType sector);

// The scene's backdrop for a room: a cave word, then a landmark word of the title, then
// the sector's own key.
QString backdropKey(const QString& title, SectorType sector);

inline size_t qHash(ItemType value, size_t seed = 0) noexcept { return ::qHash(static_cast<int>(value), seed); }
inline size_t qHash(ExitFlag value, size_t seed = 0) noexcept { return ::qHash(static_cast<int>(value), seed); }
inline size_t qHash(RoomFlag value, size_t seed = 0) noexcept { return ::qHash(static_cast<int>(value), seed); }
inline size_t qHash(SectorType value, size_t seed = 0) noexcept { return ::qHash(static_cast<int>(value), seed); }

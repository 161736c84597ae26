/*
 * Reads the mobile, object and reset sections of a zone from the shared token cursor. Mobiles and
 * objects go through one record loop; each symbol inside a record goes to a per-kind word handler,
 * which reads or skips that field's value. Resets are read as load, door or equip entries, and
 * every load starts out as a mobile load. Once the zone's rooms, mobiles, objects and resets are
 * all filled, fileLoadedIds attaches each loaded id to its room as either a mobile or an object.
 */
#include "data/ZoneUnitReader.h"

namespace {
const QString kEnd = QStringLiteral("end");
} // namespace

ZoneUnitReader::ZoneUnitReader(ZoneTokenCursor& cursor, const QString& zoneId)
    : m_cursor(cursor)
    , m_zoneId(zoneId)
{
}

// The loop that mobiles and objects share: a symbol that is no unit keyword starts a
// record, whose words go to readWord until it answers false ("end").
template <typename Record, typename ReadWord>
QMap<QString, Record> ZoneUnitReader::parseRecords(ReadWord readWord)
{
    QMap<QString, Record> records;
    // Stray tokens between records are skipped one at a time, including non-symbols and keyword
    // symbols, so loose field words never start a new record.
    while (m_cursor.isInside() && !m_cursor.isSectionEnd()) {
        const Token& token = m_cursor.currentToken();
        if (token.type != TokenType::symbol || ZoneTokenCursor::isUnitKeyword(token.value)) {
            m_cursor.advance();
            continue;
        }
        Record record;
        record.id = token.value;
        record.zoneId = m_zoneId;
        m_cursor.advance();
        // A record ends when its handler sees "end" or when the section ends. Without an "end",
        // the record still keeps whatever was read before the next section marker.
        while (m_cursor.isInside() && !m_cursor.isSectionEnd()) {
            if (!m_cursor.isKind(TokenType::symbol)) {
                // Scripts, values and punctuation between the words.
                m_cursor.advance();
                continue;
            }
            const QString word = m_cursor.currentToken().value;
            m_cursor.advance();
            if (!readWord(record, word))
                break;
        }
        // A repeated id replaces the earlier record with the same key.
        records.insert(record.id, std::move(record));
    }
    return records;
}

QMap<QString, NPC> ZoneUnitReader::parseMobiles()
{
    return parseRecords<NPC>([this](NPC& npc, const QString& word) { return readMobileWord(npc, word); });
}

QMap<QString, GameObject> ZoneUnitReader::parseObjects()
{
    return parseRecords<GameObject>([this](GameObject& object, const QString& word) { return readObjectWord(object, word); });
}

// One word of a mobile, already moved past; false when it ends the mobile.
bool ZoneUnitReader::readMobileWord(NPC& npc, const QString& word)
{
    if (word == kEnd)
        return false;
    if (word == QLatin1String("title")) {
        if (const std::optional<Token> s = m_cursor.take(TokenType::string))
            npc.title = s->value;
    } else if (word == QLatin1String("descr")) {
        if (const std::optional<Token> s = m_cursor.take(TokenType::string))
            npc.roomDescription = s->value;
    } else if (word == QLatin1String("names")) {
        npc.names = m_cursor.parseStringList();
    } else if (word == QLatin1String("extra")) {
        npc.extras.append(m_cursor.parseExtraDescription());
    } else if (word == QLatin1String("level")) {
        if (const std::optional<Token> n = m_cursor.take(TokenType::number))
            npc.level = n->intValue().value_or(0);
    } else if (word == QLatin1String("alignment")) {
        if (const std::optional<Token> n = m_cursor.take(TokenType::number))
            npc.alignment = n->intValue().value_or(0);
    } else if (word == QLatin1String("race")) {
        if (const std::optional<Token> s = m_cursor.take(TokenType::symbol))
            npc.race = s->value;
    } else if (word == QLatin1String("sex")) {
        if (const std::optional<Token> s = m_cursor.take(TokenType::symbol))
            npc.sex = s->value;
    } else if (word == QLatin1String("flags")) {
        npc.flags = m_cursor.parseFlags();
    } else if (word == QLatin1String("romflags")) {
        m_cursor.skipBraceBlock();
    } else if (word == QLatin1String("money")) {
        m_cursor.skipUnitField();
    } else if (word == QLatin1String("position") || word == QLatin1String("default") || word == QLatin1String("exp")) {
        m_cursor.skipValue();
    } else if (word == QLatin1String("affect")) {
        m_cursor.skipToSemicolon();
    } else {
        // Any other word skips a parenthesized group when one follows and nothing otherwise, so
        // unknown words never consume a plain value.
        m_cursor.skipParenGroup();
    }
    return true;
}

// One word of an object, already moved past; false when it ends the object.
bool ZoneUnitReader::readObjectWord(GameObject& object, const QString& word)
{
    if (word == kEnd)
        return false;
    if (word == QLatin1String("title")) {
        if (const std::optional<Token> s = m_cursor.take(TokenType::string))
            object.title = s->value;
    } else if (word == QLatin1String("descr")) {
        if (const std::optional<Token> s = m_cursor.take(TokenType::string))
            object.roomDescription = s->value;
    } else if (word == QLatin1String("names")) {
        object.names = m_cursor.parseStringList();
    } else if (word == QLatin1String("extra")) {
        object.extras.append(m_cursor.parseExtraDescription());
    } else if (word == QLatin1String("type")) {
        if (const std::optional<Token> s = m_cursor.take(TokenType::symbol))
            object.itemType = itemTypeFromRawValue(s->value).value_or(ItemType::unknown);
    } else if (word == QLatin1String("weight")) {
        if (const std::optional<Token> n = m_cursor.take(TokenType::number))
            object.weight = n->intValue().value_or(0);
    } else if (word == QLatin1String("flags")) {
        object.flags = m_cursor.parseFlags();
    } else if (word == QLatin1String("manipulate") || word == QLatin1String("open")) {
        m_cursor.skipBraceBlock();
    } else if (word == QLatin1String("value")) {
        // Expects the form `[ index ] value`, skipping both single values. Without an opening
        // bracket, nothing after the word is consumed.
        if (m_cursor.take(TokenType::lbracket)) {
            m_cursor.skipValue();
            m_cursor.take(TokenType::rbracket);
            m_cursor.skipValue();
        }
    } else if (word == QLatin1String("cost")) {
        m_cursor.skipUnitField();
    } else if (word == QLatin1String("rent") || word == QLatin1String("spell") || word == QLatin1String("height")
               || word == QLatin1String("capacity") || word == QLatin1String("minv") || word == QLatin1String("key")) {
        m_cursor.skipValue();
    } else if (word == QLatin1String("affect")) {
        m_cursor.skipToSemicolon();
    } else {
        m_cursor.skipParenGroup();
    }
    return true;
}

QList<Reset> ZoneUnitReader::parseResets()
{
    QList<Reset> resets;
    // Tokens other than the three command words are passed over one at a time.
    while (m_cursor.isInside() && !m_cursor.isSectionEnd()) {
        if (m_cursor.isSymbol(QLatin1String("load"))) {
            m_cursor.advance();
            resets.append(Reset { parseLoad() });
        } else if (m_cursor.isSymbol(QLatin1String("door"))) {
            m_cursor.advance();
            resets.append(Reset { parseDoor() });
        } else if (m_cursor.isSymbol(QLatin1String("equip"))) {
            m_cursor.advance();
            resets.append(Reset { parseEquip() });
        } else {
            m_cursor.advance();
        }
    }
    return resets;
}

// Every load is read as a mobile load; filing tells mobiles and objects apart later.
Reset::ResetType ZoneUnitReader::parseLoad()
{
    Reset::LoadMobile load;
    ZoneReference what = m_cursor.parseReference();
    load.npcId = std::move(what.name);
    load.npcZone = std::move(what.zone);
    if (m_cursor.isSymbol(QLatin1String("into")))
        m_cursor.advance();
    ZoneReference room = m_cursor.parseReference();
    load.roomId = std::move(room.name);
    load.roomZone = std::move(room.zone);
    // Options are read in any order until the first symbol that is neither "max" nor "local". A
    // max count that fails to convert becomes 1, a local count 0.
    while (m_cursor.isKind(TokenType::symbol)) {
        if (m_cursor.isSymbol(QLatin1String("max"))) {
            m_cursor.advance();
            if (const std::optional<Token> n = m_cursor.take(TokenType::number))
                load.maxCount = n->intValue().value_or(1);
        } else if (m_cursor.isSymbol(QLatin1String("local"))) {
            m_cursor.advance();
            if (const std::optional<Token> n = m_cursor.take(TokenType::number))
                load.localCount = n->intValue().value_or(0);
        } else {
            break;
        }
    }
    // Commands nested in braces after a load are not read.
    m_cursor.skipBraceBlock();
    return load;
}

// Only the room name is kept, and its zone is dropped. An unknown direction word becomes north,
// and a missing one leaves the default direction.
Reset::ResetType ZoneUnitReader::parseDoor()
{
    Reset::Door door;
    door.roomId = m_cursor.parseReference().name;
    if (const std::optional<Token> word = m_cursor.take(TokenType::symbol))
        door.direction = Direction::fromWord(word->value).value_or(Direction::north);
    door.flags = m_cursor.parseExitFlags();
    return door;
}

Reset::ResetType ZoneUnitReader::parseEquip()
{
    Reset::EquipItem equip;
    ZoneReference object = m_cursor.parseReference();
    equip.objId = std::move(object.name);
    equip.objZone = std::move(object.zone);
    if (m_cursor.isSymbol(QLatin1String("position"))) {
        m_cursor.advance();
        if (const std::optional<Token> position = m_cursor.take(TokenType::symbol))
            equip.position = position->value;
    }
    return equip;
}

// Loads whose room or loaded id names another zone are skipped, as are loads into rooms this zone
// lacks.
void ZoneUnitReader::fileLoadedIds(Zone& zone)
{
    for (const Reset& reset : std::as_const(zone.resets)) {
        const auto* load = std::get_if<Reset::LoadMobile>(&reset.type);
        if (!load)
            continue;
        if (load->roomZone && *load->roomZone != zone.id)
            continue;
        if (load->npcZone && *load->npcZone != zone.id)
            continue;
        const auto room = zone.rooms.find(load->roomId);
        if (room == zone.rooms.end())
            continue;
        // An id goes to the room's objects only when it is an object and not a mobile. Mobiles,
        // ids that are both, and ids that are neither all go to the mobiles list.
        if (zone.npcs.contains(load->npcId) || !zone.objects.contains(load->npcId))
            room->npcIds.append(load->npcId);
        else
            room->objectIds.append(load->npcId);
    }
}

/*
 * Reads the rooms section through the parser's cursor, which is held by reference so every step
 * moves the shared position. parseRooms takes each suitable symbol as a room id and lets
 * readRoomBody walk the body until the word end or a section marker. readRoomBody hands each word
 * to readRoomWord, which dispatches to the exit, sector and gmap readers. Anything not understood
 * is passed over one token at a time, so the reader never fails.
 */
#include "data/ZoneRoomReader.h"

namespace {
const QString kEnd = QStringLiteral("end");
const QString kSectorPrefix = QStringLiteral("SECT_");
} // namespace

ZoneRoomReader::ZoneRoomReader(ZoneTokenCursor& cursor, const QString& zoneId)
    : m_cursor(cursor)
    , m_zoneId(zoneId)
{
}

QMap<QString, Room> ZoneRoomReader::parseRooms()
{
    QMap<QString, Room> rooms;
    // A room id is any symbol that is not a room keyword or a direction word, and everything else
    // before it is skipped. A repeated id replaces the earlier room.
    while (m_cursor.isInside() && !m_cursor.isSectionEnd()) {
        const Token& token = m_cursor.currentToken();
        if (token.type != TokenType::symbol || ZoneTokenCursor::isRoomKeyword(token.value)
            || ZoneTokenCursor::isDirectionWord(token.value)) {
            m_cursor.advance();
            continue;
        }
        Room room;
        room.id = token.value;
        room.zoneId = m_zoneId;
        m_cursor.advance();
        readRoomBody(room);
        rooms.insert(room.id, std::move(room));
    }
    return rooms;
}

void ZoneRoomReader::readRoomBody(Room& room)
{
    while (m_cursor.isInside() && !m_cursor.isSectionEnd()) {
        const Token& token = m_cursor.currentToken();
        switch (token.type) {
        case TokenType::dilBlock:
            m_cursor.advance();
            break;
        case TokenType::dilCopy:
            // A dilcopy token with an empty value adds no program.
            if (!token.value.isEmpty())
                room.dilPrograms.append(token.value);
            m_cursor.advance();
            break;
        case TokenType::symbol:
        // Numbers are handled as words too. A word that readRoomWord does not know is ignored, and
        // the body goes on.
        case TokenType::number: {
            const QString word = token.value;
            m_cursor.advance();
            if (!readRoomWord(room, word))
                return;
            break;
        }
        default:
            m_cursor.advance();
            break;
        }
    }
}

// One word of a room body, already moved past; false when it ends the room.
bool ZoneRoomReader::readRoomWord(Room& room, const QString& word)
{
    // Returning false makes readRoomBody return, and parseRooms then looks for the next room id.
    if (word == kEnd)
        return false;
    if (ZoneTokenCursor::isDirectionWord(word)) {
        // A second exit in the same direction replaces the first.
        if (const std::optional<Direction> direction = Direction::fromWord(word))
            room.exits.insert(*direction, parseExit(*direction));
    } else if (word == QLatin1String("exit")) {
        // Only "exit [" starts an indexed exit; a bare exit word is ignored.
        if (m_cursor.isKind(TokenType::lbracket))
            readIndexedExit(room);
    } else if (word == QLatin1String("title")) {
        if (const std::optional<Token> s = m_cursor.take(TokenType::string))
            room.title = s->value;
    } else if (word == QLatin1String("descr")) {
        if (const std::optional<Token> s = m_cursor.take(TokenType::string))
            room.description = s->value;
    } else if (word == QLatin1String("names")) {
        room.names = m_cursor.parseStringList();
    } else if (word == QLatin1String("extra")) {
        room.extras.append(m_cursor.parseExtraDescription());
    } else if (word == QLatin1String("movement")) {
        if (const std::optional<SectorType> sector = parseSector())
            room.sectorType = *sector;
    } else if (word == QLatin1String("flags")) {
        room.flags = m_cursor.parseFlags();
    } else if (word == QLatin1String("gmap")) {
        parseGmap(room);
    } else if (word == QLatin1String("light")) {
        if (const std::optional<Token> n = m_cursor.take(TokenType::number))
            room.light = n->intValue().value_or(0);
    } else if (word == QLatin1String("ALWAYS_LIGHT")) {
        // Each of these keywords overwrites light, so when both "light 3" and ALWAYS_LIGHT appear,
        // the later one in the file decides.
        room.light = 1;
    } else if (word == QLatin1String("OUT_ALWAYS_DARK")) {
        room.light = -2;
    } else if (word == QLatin1String("IN_ALWAYS_DARK") || word == QLatin1String("OUT_DARK_NON_NOON")) {
        room.light = -1;
    } else if (word == QLatin1String("minv") || word == QLatin1String("in") || word == QLatin1String("on")) {
        // The single value after these words is read and dropped.
        m_cursor.skipValue();
    } else if (word == QLatin1String("romflags")) {
        m_cursor.skipBraceBlock();
    } else if (word == QLatin1String("affect")) {
        m_cursor.skipToSemicolon();
    }
    return true;
}

// "exit [n] target …": the index is a direction's raw value.
void ZoneRoomReader::readIndexedExit(Room& room)
{
    // Steps over the bracket and takes the next token as the index, whatever its kind. Text that
    // is no integer counts as 0, and a missing closing bracket is tolerated; e.g. "exit [2] to
    // hall" reads the exit for Direction::fromRawValue(2).
    m_cursor.advance();
    const std::optional<qint64> index = m_cursor.currentToken().intValue();
    m_cursor.advance();
    if (m_cursor.isKind(TokenType::rbracket))
        m_cursor.advance();
    if (const std::optional<Direction> direction = Direction::fromRawValue(index.value_or(0)))
        room.exits.insert(*direction, parseExit(*direction));
}

Exit ZoneRoomReader::parseExit(Direction direction)
{
    Exit exit;
    exit.direction = direction;
    // The word "to" before the target is optional.
    if (m_cursor.isSymbol(QLatin1String("to")))
        m_cursor.advance();
    ZoneReference target = m_cursor.parseReference();
    exit.toRoom = std::move(target.name);
    exit.toZone = std::move(target.zone);

    for (;;) {
        const Token& token = m_cursor.currentToken();
        // Exit attributes run until a marker, a semicolon, an eof token, a dilcopy, the word end
        // or the next direction word. Only a semicolon among these is consumed, so end still
        // closes the room in readRoomBody.
        if (token.type == TokenType::sectionMarker || token.type == TokenType::semicolon || token.type == TokenType::eof
            || token.type == TokenType::dilCopy || token.value == kEnd
            || (token.type == TokenType::symbol && ZoneTokenCursor::isDirectionWord(token.value)))
            break;
        // Words other than the four attributes are skipped one token at a time.
        const QString word = token.value;
        m_cursor.advance();
        if (word == QLatin1String("descr")) {
            if (const std::optional<Token> s = m_cursor.take(TokenType::string))
                exit.description = s->value;
        } else if (word == QLatin1String("keyword") || word == QLatin1String("keywords")) {
            exit.keywords = m_cursor.parseStringList();
        } else if (word == QLatin1String("open")) {
            exit.flags = m_cursor.parseExitFlags();
        } else if (word == QLatin1String("difficulty")) {
            if (const std::optional<Token> n = m_cursor.take(TokenType::number))
                exit.difficulty = n->intValue().value_or(0);
        }
    }
    if (m_cursor.isKind(TokenType::semicolon))
        m_cursor.advance();
    return exit;
}

std::optional<SectorType> ZoneRoomReader::parseSector()
{
    if (!m_cursor.isInside())
        return std::nullopt;
    const Token& token = m_cursor.currentToken();
    // "movement 3" gives forest. Number text that is no integer falls back to city, and an
    // out-of-range number gives nullopt, leaving the room's sector unchanged.
    if (token.type == TokenType::number) {
        const std::optional<qint64> raw = token.intValue();
        m_cursor.advance();
        return sectorTypeFromRawValue(raw.value_or(rawValue(SectorType::city)));
    }
    if (token.type == TokenType::symbol) {
        const QString word = token.value;
        m_cursor.advance();
        if (const std::optional<SectorType> sector = sectorTypeFromZoneConstant(word))
            return sector;
        // A bare name is retried with the prefix, so FOREST and SECT_FOREST both give forest,
        // while lowercase forest gives nothing.
        return sectorTypeFromZoneConstant(kSectorPrefix + word);
    }
    return std::nullopt;
}

void ZoneRoomReader::parseGmap(Room& room)
{
    // "gmap (12, 7)" sets both coordinates. Each number, the comma and the closing parenthesis are
    // optional, and without an opening parenthesis nothing is read.
    if (!m_cursor.isKind(TokenType::lparen))
        return;
    m_cursor.advance();
    if (const std::optional<Token> x = m_cursor.take(TokenType::number))
        room.gmapX = x->intValue();
    if (m_cursor.isKind(TokenType::comma))
        m_cursor.advance();
    if (const std::optional<Token> y = m_cursor.take(TokenType::number))
        room.gmapY = y->intValue();
    if (m_cursor.isKind(TokenType::rparen))
        m_cursor.advance();
}

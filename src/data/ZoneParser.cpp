/*
 * Builds a Zone from a token list in two stages. parseHeader reads the zone marker, the id and the
 * header words through the cursor, and its failure is the only error that parse returns. parse
 * then copies the header into the zone, records the zone id, and jumps from section marker to
 * section marker. It hands rooms to a room reader and hands mobiles, objects and resets to a unit
 * reader, and both readers work on the same cursor. After all sections, the load commands fill the
 * rooms' npc and object lists.
 */
#include "data/ZoneParser.h"

#include "data/ZoneRoomReader.h"
#include "data/ZoneUnitReader.h"

ZoneParser::ZoneParser(QList<Token> tokens)
    : m_cursor(std::move(tokens))
{
}

std::variant<ZoneParser::Header, ZoneParseError> ZoneParser::parseHeader()
{
    // The header must open with a section marker followed by a symbol id. A mismatch in either is
    // returned as the error that expect produced.
    auto marker = m_cursor.expect(TokenType::sectionMarker, QStringLiteral("zone header"));
    if (auto* error = std::get_if<ZoneParseError>(&marker))
        return *error;
    auto id = m_cursor.expect(TokenType::symbol, QStringLiteral("zone id"));
    if (auto* error = std::get_if<ZoneParseError>(&id))
        return *error;

    Header header;
    header.id = std::get<Token>(id).value;
    // Non-symbol tokens and unrecognised words are stepped over one token at a time, so a stray
    // argument is later seen as a word of its own.
    while (m_cursor.isInside() && !m_cursor.isSectionEnd()) {
        if (!m_cursor.isKind(TokenType::symbol)) {
            m_cursor.advance();
            continue;
        }
        const QString word = m_cursor.currentToken().value;
        m_cursor.advance();
        if (word == QLatin1String("title")) {
            auto title = m_cursor.expect(TokenType::string, QStringLiteral("zone title"));
            if (auto* error = std::get_if<ZoneParseError>(&title))
                return *error;
            header.title = std::get<Token>(title).value;
        } else if (word == QLatin1String("lifespan")) {
            auto lifespan = m_cursor.expect(TokenType::number, QStringLiteral("zone lifespan"));
            if (auto* error = std::get_if<ZoneParseError>(&lifespan))
                return *error;
            // A number whose text is no integer, such as one beyond qint64, leaves lifespan at 0.
            header.lifespan = std::get<Token>(lifespan).intValue().value_or(0);
        } else if (word == QLatin1String("reset")) {
            // Whatever follows is the reset word, even a marker.
            header.resetMode = m_cursor.currentToken().value;
            m_cursor.advance();
        } else if (word == QLatin1String("creators")) {
            header.creators = m_cursor.parseStringList();
        } else if (word == QLatin1String("notes")) {
            // Without a following string, notes or help leave their field empty and consume
            // nothing more.
            if (const std::optional<Token> s = m_cursor.take(TokenType::string))
                header.notes = s->value;
        } else if (word == QLatin1String("help")) {
            if (const std::optional<Token> s = m_cursor.take(TokenType::string))
                header.help = s->value;
        }
    }
    return header;
}

ZoneParseResult ZoneParser::parse()
{
    auto parsedHeader = parseHeader();
    if (auto* error = std::get_if<ZoneParseError>(&parsedHeader))
        return *error;
    Header& header = std::get<Header>(parsedHeader);
    // This is set before the readers below are built, because both are given the zone id.
    m_zoneId = header.id;

    Zone zone;
    zone.id = std::move(header.id);
    zone.title = std::move(header.title);
    zone.lifespan = header.lifespan;
    zone.resetMode = std::move(header.resetMode);
    zone.creators = std::move(header.creators);
    zone.notes = std::move(header.notes);
    zone.help = std::move(header.help);

    const QString end = QStringLiteral("%end");
    ZoneRoomReader rooms(m_cursor, m_zoneId);
    ZoneUnitReader units(m_cursor, m_zoneId);
    while (m_cursor.isInside()) {
        while (m_cursor.isInside() && !m_cursor.isSectionEnd())
            m_cursor.advance();
        // Each pass first skips to the next section marker; running out of tokens or meeting an
        // eof token ends the loop.
        if (!m_cursor.isInside() || m_cursor.isKind(TokenType::eof))
            break;
        const QString marker = m_cursor.currentToken().value;
        m_cursor.advance();
        // A section that occurs twice is read twice; the later one wins.
        if (marker == QLatin1String("%dil")) {
            // DIL program text is not parsed; it is skipped up to the next section marker.
            while (m_cursor.isInside() && !m_cursor.isSectionEnd())
                m_cursor.advance();
        } else if (marker == QLatin1String("%rooms")) {
            zone.rooms = rooms.parseRooms();
        } else if (marker == QLatin1String("%mobiles")) {
            zone.npcs = units.parseMobiles();
        } else if (marker == QLatin1String("%objects")) {
            zone.objects = units.parseObjects();
        } else if (marker == QLatin1String("%reset")) {
            zone.resets = units.parseResets();
        } else if (marker == end) {
            // Any other marker is ignored, and its contents are skipped by the next pass.
            break;
        }
        if (m_cursor.currentToken().value == end)
            break;
    }
    // Runs after every section has been read, so resets fill the rooms whatever order the sections
    // came in.
    ZoneUnitReader::fileLoadedIds(zone);
    return zone;
}

#pragma once

#include "data/Token.h"
#include "data/Zone.h"
#include "data/ZoneEnums.h"
#include "data/ZoneParseError.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

// A room, mobile or object named as name, name@zone or zone/name.
struct ZoneReference {
    QString name;
    std::optional<QString> zone;

    friend bool operator==(const ZoneReference&, const ZoneReference&) = default;
};

// Token access for the zone readers, with the readers and skip rules they share. Reading
// past the end always sees an eof token, and every reader and skip rule either moves on
// or stops, so no damaged file can keep a reader in place.
class ZoneTokenCursor final {
public:
    explicit ZoneTokenCursor(QList<Token> tokens);

    qsizetype pos() const { return m_pos; }
    bool isInside() const { return m_pos < m_tokens.size(); }
    // The token at pos, or an eof token (value "", line 0, column 0) past the end.
    const Token& currentToken() const { return isInside() ? m_tokens[m_pos] : s_pastEnd; }
    void advance() { ++m_pos; }

    bool isKind(TokenType type) const { return currentToken().type == type; }
    bool isSymbol(QLatin1String value) const { return isKind(TokenType::symbol) && currentToken().value == value; }
    // A section marker or eof: where sections, records and rooms end.
    bool isSectionEnd() const { return isKind(TokenType::sectionMarker) || isKind(TokenType::eof); }

    // Moves past the current token when it has the kind; otherwise the error, pos kept.
    std::variant<Token, ZoneParseError> expect(TokenType type, const QString& context);

    // The current token when it has the kind, moved past; nothing (and nothing consumed)
    // otherwise.
    std::optional<Token> take(TokenType type);

    QStringList parseStringList();
    QSet<RoomFlag> parseFlags();
    QSet<ExitFlag> parseExitFlags();
    ZoneReference parseReference();
    // Keywords, then the text when a string follows ("" otherwise).
    ExtraDescription parseExtraDescription();

    void skipValue();
    void skipBraceBlock();
    void skipParenGroup();
    void skipToSemicolon();
    void skipUnitField();

    static bool isDirectionWord(const QString& word);
    static bool isRoomKeyword(const QString& word);
    static bool isUnitKeyword(const QString& word);

private:
    template <typename Flag, typename Lookup>
    QSet<Flag> parseFlagSet(Lookup lookup);
    void skipGroup(TokenType open, TokenType close);

    static const Token s_pastEnd;
    QList<Token> m_tokens;
    qsizetype m_pos = 0;
};

/*
 * Supplies the token cursor that the zone readers share: it walks a token list, and past the end
 * it always sees one eof token. It checks words against three fixed keyword sets and reads string
 * lists, flag sets, references and extra descriptions. It also skips values, nested groups and
 * fields. Each reading or skipping loop also stops on eof, so the readers that call one after
 * another can never walk past the list.
 */
#include "data/ZoneTokenCursor.h"

#include <vector>

namespace {
const QString kEnd = QStringLiteral("end");

// A fixed set of ASCII words, bucketed by length: every symbol of a file is tested
// against these, and comparing a few same-length words beats hashing each symbol.
class WordSet final {
public:
    // Files each word under its length, growing the outer vector on demand. For the room set, "up"
    // lands in bucket 2 and "OUT_DARK_NON_NOON" in bucket 17, so there are 18 buckets.
    WordSet(std::initializer_list<const char*> words)
    {
        for (const char* w : words) {
            const QLatin1String word(w);
            if (size_t(word.size()) >= m_buckets.size())
                m_buckets.resize(size_t(word.size()) + 1);
            m_buckets[size_t(word.size())].push_back(word);
        }
    }

    bool contains(QStringView word) const
    {
        // A word longer than every stored word has no bucket, so it is rejected before any
        // comparison; a length with a bucket but no words just loops zero times.
        if (size_t(word.size()) >= m_buckets.size())
            return false;
        for (QLatin1String candidate : m_buckets[size_t(word.size())]) {
            if (word == candidate)
                return true;
        }
        return false;
    }

private:
    std::vector<std::vector<QLatin1String>> m_buckets;
};
} // namespace

// Returned by currentToken for any position at or past the end, so callers never index outside
// m_tokens.
const Token ZoneTokenCursor::s_pastEnd { TokenType::eof, QString(), 0, 0 };

ZoneTokenCursor::ZoneTokenCursor(QList<Token> tokens)
    : m_tokens(std::move(tokens))
{
}

bool ZoneTokenCursor::isDirectionWord(const QString& word)
{
    static const WordSet s_words({ "north", "east", "south", "west", "up", "down", "northeast",
                                                   "northwest", "southeast", "southwest" });
    return s_words.contains(word);
}

bool ZoneTokenCursor::isRoomKeyword(const QString& word)
{
    static const WordSet s_words({ "title", "descr", "names", "extra", "movement", "flags", "gmap",
                                                   "light", "romflags", "minv", "key", "in", "on", "weight",
                                                   "capacity", "open", "ALWAYS_LIGHT", "OUT_ALWAYS_DARK",
                                                   "OUT_DARK_NON_NOON", "IN_ALWAYS_DARK", "affect", "manipulate",
                                                   "type", "value", "height", "end" });
    return s_words.contains(word);
}

bool ZoneTokenCursor::isUnitKeyword(const QString& word)
{
    static const WordSet s_words({ "title", "descr", "names", "extra", "flags", "weight",
                                                   "manipulate", "type", "value", "cost", "rent", "minv", "key",
                                                   "open", "height", "capacity", "alignment", "level", "race",
                                                   "sex", "position", "default", "money", "exp", "ability",
                                                   "romflags", "affect", "spell", "end" });
    return s_words.contains(word);
}

// On a mismatch the error names the wanted kind, plus " in " and the context when one is given;
// the position stays on the offending token so the caller can decide how to recover.
std::variant<Token, ZoneParseError> ZoneTokenCursor::expect(TokenType type, const QString& context)
{
    const Token& token = currentToken();
    if (token.type != type) {
        QString expected = tokenTypeName(type);
        if (!context.isEmpty())
            expected += QStringLiteral(" in ") + context;
        return ZoneParseError::unexpectedToken(expected, token);
    }
    Token found = token;
    advance();
    return found;
}

std::optional<Token> ZoneTokenCursor::take(TokenType type)
{
    if (!isKind(type))
        return std::nullopt;
    Token token = currentToken();
    advance();
    return token;
}

ExtraDescription ZoneTokenCursor::parseExtraDescription()
{
    ExtraDescription extra;
    extra.keywords = parseStringList();
    if (const std::optional<Token> text = take(TokenType::string))
        extra.description = text->value;
    return extra;
}

// A lone string becomes a one-element list. A brace list keeps only its string tokens and drops
// the others, and it ends at the closing brace or at eof when unclosed. For anything else the
// result is empty and nothing is consumed.
QStringList ZoneTokenCursor::parseStringList()
{
    if (isKind(TokenType::string)) {
        QStringList list { currentToken().value };
        advance();
        return list;
    }
    if (!isKind(TokenType::lbrace))
        return {};
    advance();
    QStringList list;
    for (;;) {
        const Token& token = currentToken();
        if (token.type == TokenType::eof)
            break;
        if (token.type == TokenType::rbrace) {
            advance();
            break;
        }
        if (token.type == TokenType::string)
            list.append(token.value);
        advance();
    }
    return list;
}

// Reads either one symbol or a brace list of symbols. Words the lookup does not know are dropped
// silently, so `{ A X B }` with only A and B known yields {A, B}.
template <typename Flag, typename Lookup>
QSet<Flag> ZoneTokenCursor::parseFlagSet(Lookup lookup)
{
    QSet<Flag> flags;
    auto add = [&](const QString& word) {
        if (const std::optional<Flag> flag = lookup(word))
            flags.insert(*flag);
    };
    if (isKind(TokenType::symbol)) {
        add(currentToken().value);
        advance();
        return flags;
    }
    if (!isKind(TokenType::lbrace))
        return flags;
    advance();
    for (;;) {
        const Token& token = currentToken();
        if (token.type == TokenType::eof)
            break;
        if (token.type == TokenType::rbrace) {
            advance();
            break;
        }
        if (token.type == TokenType::symbol)
            add(token.value);
        advance();
    }
    return flags;
}

QSet<RoomFlag> ZoneTokenCursor::parseFlags()
{
    return parseFlagSet<RoomFlag>([](const QString& w) { return roomFlagFromRawValue(w); });
}

QSet<ExitFlag> ZoneTokenCursor::parseExitFlags()
{
    return parseFlagSet<ExitFlag>([](const QString& w) { return exitFlagFromRawValue(w); });
}

// The three forms give, for example: "a@b" yields name a, zone b; "b/a" also yields name a, zone
// b, since the word after the slash is the name. When the second word is missing, the separator is
// still consumed: "a@" gives a with no zone and "z/" gives an empty name in zone z. A non-symbol
// start consumes nothing.
ZoneReference ZoneTokenCursor::parseReference()
{
    if (!isKind(TokenType::symbol))
        return {};
    const QString first = currentToken().value;
    advance();
    if (isKind(TokenType::at)) {
        advance();
        if (isKind(TokenType::symbol)) {
            ZoneReference ref { first, currentToken().value };
            advance();
            return ref;
        }
        return { first, std::nullopt };
    }
    if (isKind(TokenType::slash)) {
        advance();
        if (isKind(TokenType::symbol)) {
            ZoneReference ref { currentToken().value, first };
            advance();
            return ref;
        }
        return { QString(), first };
    }
    return { first, std::nullopt };
}

void ZoneTokenCursor::skipValue()
{
    if (currentToken().isValue())
        advance();
}

// Counts nesting so that inner pairs do not end the group. For `{ a { b } c }` the depth goes 1,
// 2, 1, 0 and the cursor stops just after the last brace. When the cursor is not on an opener, it
// does nothing.
void ZoneTokenCursor::skipGroup(TokenType open, TokenType close)
{
    if (!isKind(open))
        return;
    advance();
    qsizetype depth = 1;
    while (!isKind(TokenType::eof)) {
        if (isKind(open))
            ++depth;
        else if (isKind(close))
            --depth;
        advance();
        if (depth == 0)
            break;
    }
}

void ZoneTokenCursor::skipBraceBlock()
{
    skipGroup(TokenType::lbrace, TokenType::rbrace);
}

void ZoneTokenCursor::skipParenGroup()
{
    skipGroup(TokenType::lparen, TokenType::rparen);
}

// Consumes the semicolon it finds. It stops without consuming at a section marker, at eof, or at
// any token whose value is "end", so a missing semicolon cannot swallow the rest of a record.
void ZoneTokenCursor::skipToSemicolon()
{
    for (;;) {
        const Token& token = currentToken();
        if (token.type == TokenType::semicolon) {
            advance();
            return;
        }
        if (token.type == TokenType::sectionMarker || token.type == TokenType::eof || token.value == kEnd)
            return;
        advance();
    }
}

// Skips until a section end, an "end" value, or a symbol that begins the next unit field or names
// a direction; that stopping token is left for the caller.
void ZoneTokenCursor::skipUnitField()
{
    for (;;) {
        const Token& token = currentToken();
        if (token.type == TokenType::eof || token.type == TokenType::sectionMarker || token.value == kEnd)
            return;
        if (token.type == TokenType::symbol && (isUnitKeyword(token.value) || isDirectionWord(token.value)))
            return;
        advance();
    }
}

/*
 * Names token kinds and turns a token into a printable description or an integer. Text after a 0x
 * or 0X prefix goes to a local overflow-checked hexadecimal parser, and all other text goes to
 * text::parseInteger.
 */
#include "data/Token.h"

#include "core/Text.h"

QString tokenTypeName(TokenType type)
{
    switch (type) {
    case TokenType::symbol: return QStringLiteral("symbol");
    case TokenType::string: return QStringLiteral("string");
    case TokenType::number: return QStringLiteral("number");
    case TokenType::sectionMarker: return QStringLiteral("sectionMarker");
    case TokenType::lbrace: return QStringLiteral("lbrace");
    case TokenType::rbrace: return QStringLiteral("rbrace");
    case TokenType::semicolon: return QStringLiteral("semicolon");
    case TokenType::comma: return QStringLiteral("comma");
    case TokenType::at: return QStringLiteral("at");
    case TokenType::slash: return QStringLiteral("slash");
    case TokenType::backslash: return QStringLiteral("backslash");
    case TokenType::lbracket: return QStringLiteral("lbracket");
    case TokenType::rbracket: return QStringLiteral("rbracket");
    case TokenType::lparen: return QStringLiteral("lparen");
    case TokenType::rparen: return QStringLiteral("rparen");
    case TokenType::dilBlock: return QStringLiteral("dilBlock");
    case TokenType::dilCopy: return QStringLiteral("dilCopy");
    case TokenType::eof: return QStringLiteral("eof");
    }
    return {};
}

QString Token::description() const
{
    // An end-of-file token prints as EOF whatever its value, and a string's value is put between
    // quotes without escaping.
    if (type == TokenType::eof)
        return QStringLiteral("EOF");
    if (type == TokenType::string)
        return QStringLiteral("string(\"") + value + QStringLiteral("\")");
    return tokenTypeName(type) + u'(' + value + u')';
}

namespace {
// Accepts one optional sign followed by one or more hexadecimal digits. An empty digit run, any
// other character, or a value beyond qint64 gives nullopt.
std::optional<qint64> parseHex(QStringView s)
{
    qsizetype i = 0;
    bool negative = false;
    if (!s.isEmpty() && (s[0] == u'+' || s[0] == u'-')) {
        negative = s[0] == u'-';
        i = 1;
    }
    if (i == s.size())
        return std::nullopt;
    // Accumulate negatively so that the minimum value fits.
    qint64 value = 0;
    // Worked example: "+7f" gives 0*16-7 = -7, then -7*16-15 = -127, and the sign step below flips
    // it to 127.
    for (; i < s.size(); ++i) {
        const int digit = text::hexDigitValue(s[i].unicode());
        if (digit < 0)
            return std::nullopt;
        if (__builtin_mul_overflow(value, 16, &value) || __builtin_sub_overflow(value, qint64(digit), &value))
            return std::nullopt;
    }
    // Positive results are negated back here. "8000000000000000" without a minus reaches the
    // qint64 minimum, which has no positive counterpart, so it fails.
    if (!negative && __builtin_mul_overflow(value, -1, &value))
        return std::nullopt;
    return value;
}
} // namespace

std::optional<qint64> Token::intValue() const
{
    // Any sign comes after the prefix: "0x-10" gives -16, while "-0x10" is handed to the decimal
    // parser.
    if (value.startsWith(QLatin1String("0x")) || value.startsWith(QLatin1String("0X")))
        return parseHex(QStringView(value).mid(2));
    return text::parseInteger(value);
}

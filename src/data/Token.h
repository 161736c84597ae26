#pragma once

#include <QString>

#include <optional>

// The kinds of zone-file tokens. The order matters: the first three are the value
// tokens that several parser rules accept as one value of any kind.
enum class TokenType {
    symbol,
    string,
    number,
    sectionMarker,
    lbrace,
    rbrace,
    semicolon,
    comma,
    at,
    slash,
    backslash, // never produced
    lbracket,
    rbracket,
    lparen,
    rparen,
    dilBlock,
    dilCopy,
    eof,
};

// The case name, as printed in token descriptions and parse errors.
QString tokenTypeName(TokenType type);

// One token of a zone file. Lines and columns are 1-based and count user-perceived
// characters of the preprocessed text.
struct Token {
    TokenType type = TokenType::eof;
    QString value;
    qint64 line = 0;
    qint64 column = 0;

    // "EOF", string("…") or kind(value).
    QString description() const;
    // The integer that the value spells (decimal, or hexadecimal after "0x"), if any.
    std::optional<qint64> intValue() const;

    bool isValue() const
    {
        return type == TokenType::symbol || type == TokenType::string || type == TokenType::number;
    }

    friend bool operator==(const Token&, const Token&) = default;
};

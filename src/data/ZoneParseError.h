#pragma once

#include "data/Token.h"

#include <QString>

// The one error of zone parsing. Only a damaged header produces it (unexpectedToken);
// the other kinds exist for completeness and are never produced by the parser.
struct ZoneParseError {
    enum class Kind {
        unexpectedToken,
        unexpectedEOF,
        unknownSection,
        invalidReference,
    };

    Kind kind = Kind::unexpectedToken;
    // What was expected (unexpectedToken), or the context, section or reference text.
    QString text;
    // The offending token (unexpectedToken only).
    Token got;

    static ZoneParseError unexpectedToken(const QString& expected, const Token& got)
    {
        return { Kind::unexpectedToken, expected, got };
    }
    static ZoneParseError unexpectedEOF(const QString& context) { return { Kind::unexpectedEOF, context, {} }; }
    static ZoneParseError unknownSection(const QString& section) { return { Kind::unknownSection, section, {} }; }
    static ZoneParseError invalidReference(const QString& reference) { return { Kind::invalidReference, reference, {} }; }

    // "Line 3: Expected string in zone title, got number(5)" and the like.
    QString description() const
    {
        switch (kind) {
        case Kind::unexpectedToken:
            return QStringLiteral("Line %1: Expected %2, got %3").arg(got.line).arg(text, got.description());
        case Kind::unexpectedEOF:
            return QStringLiteral("Unexpected end of file in ") + text;
        case Kind::unknownSection:
            return QStringLiteral("Unknown section: ") + text;
        case Kind::invalidReference:
            return QStringLiteral("Invalid reference: ") + text;
        }
        return {};
    }

    friend bool operator==(const ZoneParseError&, const ZoneParseError&) = default;
};

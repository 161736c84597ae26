#pragma once

#include "data/Token.h"
#include "data/Zone.h"
#include "data/ZoneParseError.h"
#include "data/ZoneTokenCursor.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <variant>

using ZoneParseResult = std::variant<Zone, ZoneParseError>;

// Turns the tokens of one zone file into a Zone: the header, then the sections in any
// order up to "%end". Only a damaged header is an error; everything else it does not
// understand is passed over by fixed rules, so imperfect files still load.
class ZoneParser final {
public:
    struct Header {
        QString id;
        QString title;
        qint64 lifespan = 0;
        QString resetMode;
        QStringList creators;
        QString notes;
        QString help;
    };

    explicit ZoneParser(QList<Token> tokens);

    // Use once per parser.
    ZoneParseResult parse();

    std::variant<Header, ZoneParseError> parseHeader();
    const QString& zoneId() const { return m_zoneId; }
    ZoneTokenCursor& cursor() { return m_cursor; }

private:
    ZoneTokenCursor m_cursor;
    QString m_zoneId;
};

#pragma once

#include "data/ZoneParser.h"

#include <QString>

// The whole reading of one zone file's text: line ends become line feeds, comments and
// directives go, the rest is tokenized and parsed. The caller stores the zone (under
// its id) or reports the error; nothing is kept here.
class ZoneLoader final {
public:
    static ZoneParseResult load(const QString& text);

    // CR LF pairs, then lone CRs, become LF.
    static QString normaliseLineEnds(const QString& text);
};

#pragma once

#include "help/HelpContent.h"

#include <QByteArray>
#include <QString>

#include <optional>

// Reads the manifest and article files. Nothing is repaired or skipped: a missing
// required key, a wrong JSON type, an unknown block tag or a segment without any of
// its keys fails the whole file. Tolerated: extra keys, null for an optional segment
// key, and an unknown panel intent (the segment becomes its label as plain text).
template <typename T>
struct HelpDecoded {
    std::optional<T> value;
    // Why decoding failed; empty on success.
    QString error;
};

class HelpDecoder final {
public:
    HelpDecoder() = delete;

    static HelpDecoded<HelpManifest> manifest(const QByteArray& bytes);
    static HelpDecoded<HelpArticle> article(const QByteArray& bytes);

    // The one fixed description: an unknown "t" tag of a block, quoted as found.
    static QString unknownBlockTypeError(const QString& tag);
};

#pragma once

#include "data/ZoneLoader.h"
#include "data/ZoneTokenizer.h"

#include <QDebug>

#include <optional>

// The zone that a text loads to, or nothing (the error is printed).
inline std::optional<Zone> loadZoneText(const QString& text)
{
    ZoneParseResult result = ZoneLoader::load(text);
    if (const auto* error = std::get_if<ZoneParseError>(&result)) {
        qWarning().noquote() << "zone did not parse:" << error->description();
        return std::nullopt;
    }
    return std::get<Zone>(std::move(result));
}

// The error that a text fails with, "" when it parses.
inline QString loadErrorText(const QString& text)
{
    const ZoneParseResult result = ZoneLoader::load(text);
    const auto* error = std::get_if<ZoneParseError>(&result);
    return error ? error->description() : QString();
}

inline ZoneTokenCursor cursorOver(const QString& text)
{
    return ZoneTokenCursor(ZoneTokenizer(text).tokenize());
}

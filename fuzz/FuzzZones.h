#pragma once

// The shipped zone files, read and parsed once per fuzzing process.

#include "core/Resources.h"
#include "data/Zone.h"
#include "data/ZoneLoader.h"

#include <QFileInfo>
#include <QMap>
#include <QStringList>

namespace fuzz {

// The texts of the shipped zone files, read once.
inline const QStringList& sampleZoneTexts()
{
    static const QStringList texts = [] {
        QStringList out;
        for (const QString& path : resources::withExtension(QStringLiteral("zon"))) {
            const std::optional<QByteArray> bytes = resources::read(QFileInfo(path).completeBaseName(), QStringLiteral("zon"));
            if (bytes)
                out << QString::fromUtf8(*bytes);
        }
        return out;
    }();
    return texts;
}

// The shipped zones, parsed once.
inline const QMap<QString, Zone>& sampleZones()
{
    static const QMap<QString, Zone> zones = [] {
        QMap<QString, Zone> out;
        for (const QString& text : sampleZoneTexts()) {
            ZoneParseResult parsed = ZoneLoader::load(text);
            if (Zone* zone = std::get_if<Zone>(&parsed))
                out.insert(zone->id, std::move(*zone));
        }
        return out;
    }();
    return zones;
}

} // namespace fuzz

#pragma once

#include "core/Resources.h"
#include "data/ZoneLoader.h"
#include "ui/maps/MiniMapLayout.h"

#include <QFile>
#include <QMap>
#include <QTest>

// The small test zones beside these tests ("map_cases" and "map_far"), read by the real
// zone parser, and a room lookup over them as the mini-map's builder expects.
struct MapCases {
    QMap<QString, Zone> zones;

    MapCases()
    {
        for (const char* name : {"map_cases.zon", "map_far.zon"})
            loadFile(QFINDTESTDATA(name));
    }

    // The shipped zone files instead of the test zones.
    static MapCases sampleWorld()
    {
        MapCases world(Empty {});
        for (const QString& path : resources::withExtension(QStringLiteral("zon")))
            world.loadFile(path);
        return world;
    }

    void loadFile(const QString& path)
    {
        QFile file(path);
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
        ZoneParseResult result = ZoneLoader::load(QString::fromUtf8(file.readAll()));
        QVERIFY2(std::holds_alternative<Zone>(result), qPrintable(path));
        Zone zone = std::get<Zone>(std::move(result));
        zones.insert(zone.id, std::move(zone));
    }

    MiniMapLayout::Lookup lookup() const { return MiniMapLayout::lookupIn(zones); }

private:
    struct Empty { };
    explicit MapCases(Empty) { }
};

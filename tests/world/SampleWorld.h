#pragma once

#include "core/FakeClock.h"
#include "core/Resources.h"
#include "support/TempSettings.h"
#include "world/WorldState.h"

#include <QFileInfo>
#include <QTest>

// A world model over the shipped zone files, on a fake scheduler and a temporary
// settings store, with the player standing wherever a test puts them.
struct SampleWorld {
    FakeScheduler scheduler;
    TempSettings settings;
    WorldState world {scheduler, settings.settings()};

    // Every shipped zone, or only those named ("oskvale", "fen_lake", "karnhold").
    explicit SampleWorld(const QStringList& only = {})
    {
        for (const QString& path : resources::withExtension(QStringLiteral("zon"))) {
            const QString name = QFileInfo(path).completeBaseName();
            if (only.isEmpty() || only.contains(name))
                load(name);
        }
    }

    void load(const QString& name)
    {
        const std::optional<QByteArray> bytes = resources::read(name, QStringLiteral("zon"));
        QVERIFY2(bytes, qPrintable(name));
        QVERIFY2(!world.loadZone(QString::fromUtf8(*bytes)), qPrintable(name));
    }

    // The zone-file room of a key "room@zone", if loaded.
    std::optional<Room> room(const QString& key) const
    {
        const qsizetype at = key.lastIndexOf(QLatin1Char('@'));
        const auto zone = world.zones->constFind(key.mid(at + 1));
        if (at < 0 || zone == world.zones->constEnd() || !zone->rooms.contains(key.left(at)))
            return std::nullopt;
        return zone->rooms.value(key.left(at));
    }

    // Puts the player in a room as a room title would, without announcing it.
    void standIn(const QString& key)
    {
        const std::optional<Room> target = room(key);
        world.currentLocalRoom = target;
        world.currentRoomTitle = target ? target->title : key;
        world.currentExits = target ? target->exits.keys() : QList<Direction>();
    }

    // Stands in the room and announces the arrival, as the dispatcher does.
    void arrive(const QString& key)
    {
        standIn(key);
        Q_EMIT world.roomArrivals(world.currentRoomKey());
    }

    void setCombat(bool inCombat)
    {
        world.combatState.mutate([inCombat](CombatState& state) { state.isInCombat = inCombat; });
    }
};

#pragma once

#include "core/FakeClock.h"
#include "support/ScreenTest.h"
#include "support/TempSettings.h"
#include "ui/kit/SheetHost.h"
#include "ui/kit/SheetFixture.h"
#include "ui/sheets/SheetEnvironment.h"
#include "world/SceneClock.h"
#include "world/WorldState.h"

#include <QCoreApplication>
#include <QStringList>
#include <QUrl>

// A world model on fake time whose commands are recorded, a dark game screen with a sheet
// host over it, and the environment the object sheets take (the shipped sprites, the
// fake scheduler, a recorded browser). The rooms hold things the shipped catalogue has
// art for, so the sheets' pictures are real.
class SheetBench final {
public:
    static constexpr QSize kScreenSize {900, 760};

    SheetBench()
    {
        world.setSendCommand([this](const QString& line) { sent << line; });
        screen = sheetfixture::makeScreen();
        screen->resize(kScreenSize);
        host = new SheetHost(screen, scheduler);
        screen->show();
    }
    ~SheetBench()
    {
        delete screen;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    SheetBench(const SheetBench&) = delete;
    SheetBench& operator=(const SheetBench&) = delete;

    SheetEnvironment environment()
    {
        SheetEnvironment env;
        env.scheduler = &scheduler;
        env.sceneClock = &sceneClock;
        env.browser = [this](const QUrl& url) { browsed << url; };
        return env;
    }

    // Karnhold's vault: a lantern and an iron-bound chest.
    void standInTheVault()
    {
        Zone karnhold;
        karnhold.id = QStringLiteral("karnhold");
        karnhold.objects.insert("chest", GameObject {"chest", "karnhold", {"chest", "iron-bound chest"}});
        karnhold.objects.insert("lantern", GameObject {"lantern", "karnhold", {"lantern"}});
        stand(karnhold, QStringLiteral("vault"), {}, {"lantern", "chest"});
    }

    // Oskvale's bank: the banker behind a counter, a fountain whose keeper shares a name.
    void standInTheBank()
    {
        Zone oskvale;
        oskvale.id = QStringLiteral("oskvale");
        oskvale.npcs.insert("banker", NPC {"banker", "oskvale", {"banker", "fountain keeper"}});
        oskvale.objects.insert("fountain", GameObject {"fountain", "oskvale", {"fountain"}});
        stand(oskvale, QStringLiteral("bank"), {"banker"}, {"fountain"});
    }

    void stand(const Zone& zone, const QString& roomId, const QStringList& npcIds, const QStringList& objectIds)
    {
        Room room;
        room.id = roomId;
        room.zoneId = zone.id;
        room.npcIds = npcIds;
        room.objectIds = objectIds;
        world.zones = ZoneMap {{zone.id, zone}};
        world.currentLocalRoom = room;
    }

    // Lets pending layouts settle, then writes the whole screen with its sheets.
    bool snapshot(const QString& area, const QString& state)
    {
        QCoreApplication::sendPostedEvents();
        return !screentest::writeScreenshot(screen, area, state).isEmpty();
    }

    // Deletes what sheets and rows left for later.
    static void flush() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    FakeScheduler scheduler;
    TempSettings settings;
    WorldState world {scheduler, settings.settings()};
    SceneClock sceneClock {scheduler.clock().now()};
    QStringList sent;
    QList<QUrl> browsed;
    QWidget* screen = nullptr;
    SheetHost* host = nullptr;
};

/*
 * Builds one room view over the sample world and its fake scheduler, with the transport, autowalk,
 * command processor, music engine, help router and onboarding coach kept as members a test can
 * read back. Members are built in declaration order, so the sample's world and settings exist
 * before the connection, coach and command processor take them. The view itself is made last, in
 * the constructor, once the player stands in the room and the connection reads connected.
 * context() hands the same collaborators to any extra view a test builds, and vitals() and
 * progress() write straight into the world state the view reads.
 */
#pragma once

#include "audio/FakeAudioBackend.h"
#include "audio/MusicEngine.h"
#include "connection/ConnectionState.h"
#include "ui/game/RoomView.h"
#include "world/AutowalkController.h"
#include "world/CommandProcessor.h"
#include "world/HelpIntentRouter.h"
#include "world/OnboardingCoach.h"
#include "support/RecordingTransport.h"
#include "world/SampleWorld.h"

// A room view over the sample world on the fake scheduler, with every collaborator a
// test can look at: what was sent, how often Retry connected, the music's state.
struct RoomViewFixture {
    SampleWorld sample;
    ConnectionState connection {sample.settings.settings(), ServerEndpoint {QStringLiteral("127.0.0.1"), 4000}};
    AutowalkController autowalk {sample.scheduler};
    RecordingTransport transport;
    CommandProcessor commands {&transport, &sample.world, &autowalk};
    FakeAudioBackend audio;
    MusicEngine music {audio, sample.scheduler};
    HelpIntentRouter router;
    OnboardingCoach coach {sample.settings.settings()};
    QStringList links;
    // Held by pointer so the view is built only after the constructor body has set up the room; a
    // plain member would be built before that body runs.
    std::unique_ptr<RoomView> view;

    explicit RoomViewFixture(bool coaching = false, const QString& room = QStringLiteral("square@oskvale"))
    {
        commands.setHelpRouter(&router);
        coach.setActive(coaching);
        sample.standIn(room);
        if (const std::optional<Room> here = sample.room(room))
            sample.world.currentRoomDescription = here->description;
        sample.world.currentZoneId = QStringLiteral("oskvale");
        connection.setStatus(ConnectionStatus::connected);
        view = std::make_unique<RoomView>(context());
        view->resize(720, 900);
    }

    RoomViewContext context()
    {
        // Retry calls the recording transport, so a test can count how often it connected.
        RoomViewContext c {sample.world, commands, autowalk, connection, [this] { transport.connect(); },
                           sample.scheduler};
        c.music = &music;
        c.router = &router;
        c.coach = &coach;
        return c;
    }

    WorldState& world() { return sample.world; }

    void vitals(qint64 hp, qint64 maxHp, qint64 ep = 40, qint64 maxEp = 50)
    {
        world().hp = hp;
        world().maxHp = maxHp;
        world().ep = ep;
        world().maxEp = maxEp;
    }

    void progress(std::optional<qint64> food, std::optional<qint64> drink, qint64 level = 4,
                  std::optional<qint64> streak = 3)
    {
        CharacterProgress p;
        p.level = level;
        // XP is fixed at 620 of 1000, so between tests only level, bands and streak vary.
        p.xpIntoLevel = 620;
        p.xpForLevel = 1000;
        p.foodband = food;
        p.drinkband = drink;
        p.streak = streak;
        world().characterProgress = p;
    }
};

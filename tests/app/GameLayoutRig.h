#pragma once

#include "support/RecordingTransport.h"
#include "app/GameLayout.h"
#include "app/SessionWiring.h"
#include "app/ShellState.h"
#include "app/ShellViews.h"
#include "connection/ConnectionState.h"
#include "connection/MemorySecretStore.h"
#include "connection/MUDConnection.h"
#include "core/Clock.h"
#include "ui/kit/InterfaceSettings.h"
#include "ui/signin/AuthenticationCoordinator.h"
#include "world/AutowalkController.h"
#include "world/CommandProcessor.h"
#include "world/SampleWorld.h"

#include <QSize>

#include <memory>

// The game layout over the sample world, standing in the village square: a processor
// whose lines are recorded, a connection that never connects, and the application's
// views unless a test swaps some for stand-ins before `make`.
struct GameLayoutRig {
    GameLayoutRig()
    {
        sample.standIn(QStringLiteral("square@oskvale"));
        processor = SessionWiring::makeCommandProcessor(transport, sample.world, autowalk, &owner);
    }

    GameLayout& make(QSize size)
    {
        // The screen's own motion and settling run on real timers here, as its tests
        // wait for them; the world's clock stays the sample's.
        const GameContext context {sample.world, *processor, autowalk,
                                   connection,   connectionState, coordinator,
                                   interface,    TimerScheduler::instance(), {}};
        layout = std::make_unique<GameLayout>(context, state, views);
        layout->resize(size);
        layout->show();
        return *layout;
    }

    SampleWorld sample;
    RecordingTransport transport;
    AutowalkController autowalk {sample.scheduler};
    QObject owner;
    CommandProcessor* processor = nullptr;
    ConnectionState connectionState {sample.settings.settings(), ServerEndpoint {QStringLiteral("127.0.0.1"), 9}};
    MUDConnection connection {connectionState, sample.scheduler};
    MemorySecretStore secrets;
    AuthenticationCoordinator coordinator {secrets, sample.scheduler};
    InterfaceSettings interface {sample.settings.settings()};
    ShellState state;
    ShellViews views = ShellViews::standard();
    std::unique_ptr<GameLayout> layout;
};

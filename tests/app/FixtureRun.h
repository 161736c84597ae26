#pragma once

#include "app/ContentView.h"
#include "app/Fixtures.h"
#include "audio/FakeAudioBackend.h"
#include "connection/MemorySecretStore.h"
#include "core/FakeClock.h"
#include "support/TempSettings.h"

// A root view started headless with launch flags and a real fixture, on a fake clock,
// temporary settings and a memory keyring; what the fixture reported is kept.
struct FixtureRun {
    explicit FixtureRun(const QStringList& flagList)
        : flags(QStringList {QStringLiteral("larkspire")} + flagList)
    {
    }

    ContentView& start()
    {
        ShellServices services;
        services.settings = &settings.settings();
        services.secrets = &secrets;
        services.scheduler = &scheduler;
        services.flags = &flags;
        services.audioBackend = [] { return std::make_unique<FakeAudioBackend>(); };
        services.printLine = [this](const QString& line) { lines << line; };
        services.setUpFixture = [this](LaunchFlags::Fixture fixture, ContentView& root) {
            error = Fixtures::setUp(fixture, root);
        };
        view = std::make_unique<ContentView>(services);
        view->startUp();
        return *view;
    }

    WorldState& world() const { return view->world(); }

    TempSettings settings;
    MemorySecretStore secrets;
    FakeScheduler scheduler;
    LaunchFlags flags;
    QStringList lines;
    std::optional<QString> error;
    std::unique_ptr<ContentView> view;
};

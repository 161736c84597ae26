/*
 * Fills ShellServices with the process-wide singletons and factories of the running application.
 * The audio backend, the notifier and the sprite load are lambdas, so each happens only when the
 * root view calls it.
 */
#include "app/ShellServices.h"

#include "app/ContentView.h"
#include "app/Fixtures.h"
#include "app/FreedesktopNotifier.h"
#include "audio/SystemAudioBackend.h"
#include "connection/KeyringSecretStore.h"
#include "core/Clock.h"
#include "core/Logging.h"
#include "core/Settings.h"
#include "data/SpriteManager.h"

namespace {

// This name appears only in the start-up log; Fixture::none, and any value outside the cases,
// gives "no".
QString fixtureName(LaunchFlags::Fixture fixture)
{
    switch (fixture) {
    case LaunchFlags::Fixture::store:
        return QStringLiteral("store");
    case LaunchFlags::Fixture::map:
        return QStringLiteral("map");
    case LaunchFlags::Fixture::inGame:
        return QStringLiteral("in-game");
    case LaunchFlags::Fixture::none:
        break;
    }
    return QStringLiteral("no");
}

} // namespace

ShellServices ShellServices::application()
{
    ShellServices services;
    services.settings = &settings::userSettings();
    services.secrets = &KeyringSecretStore::instance();
    services.scheduler = &TimerScheduler::instance();
    services.flags = &LaunchFlags::process();
    services.audioBackend = [] { return std::make_unique<SystemAudioBackend>(); };
    services.notifier = [] { return std::make_unique<FreedesktopNotifier>(); };
    services.loadSprites = [] { SpriteManager::shared(); };
    services.printLine = ZoneLoading::standardOutput();
    services.setUpFixture = [](LaunchFlags::Fixture fixture, ContentView& root) {
        qCInfo(lcApp).noquote() << "[App] the" << fixtureName(fixture) << "fixture";
        // Fixtures::setUp returns a message on failure, and start-up is failed with it; nullopt
        // means the fixture is set up.
        if (const std::optional<QString> error = Fixtures::setUp(fixture, root))
            root.failStartUp(*error);
    };
    return services;
}

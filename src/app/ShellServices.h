#pragma once

#include "app/ZoneLoading.h"
#include "connection/LaunchFlags.h"

#include <functional>
#include <memory>

class AudioBackend;
class ContentView;
class DesktopNotifier;
class QSettings;
class Scheduler;
class SecretStore;

// What the root view takes from the process: the user's settings, the keyring, the
// timers, the launch flags, the audio output, the sprite catalogue, where the zone
// lines go and who builds the interface-automation fixtures. application() gives the
// real ones; tests hand in temporary settings, a memory keyring and a fake clock.
struct ShellServices {
    QSettings* settings = nullptr;
    SecretStore* secrets = nullptr;
    Scheduler* scheduler = nullptr;
    const LaunchFlags* flags = nullptr;
    std::function<std::unique_ptr<AudioBackend>()> audioBackend;
    // Where local notifications appear; none shows nothing.
    std::function<std::unique_ptr<DesktopNotifier>()> notifier;
    // Loads the sprite manifest and effect points before any view needs them.
    std::function<void()> loadSprites;
    ZoneLoading::LineSink printLine;
    // Sets up the fixture the launch flags ask for instead of the real session: fills the
    // world model and, for the map and in-game fixtures, hands the root view a connection
    // and a command processor (ContentView::adoptSession). The fixtures arrive with their
    // own issue; until then the start-up only logs that the fixture is missing.
    std::function<void(LaunchFlags::Fixture fixture, ContentView& root)> setUpFixture;

    static ShellServices application();
};

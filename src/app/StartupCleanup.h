#pragma once

class LaunchFlags;
class QSettings;
class SecretStore;

// What an automated interface test may ask the application to forget before anything
// reads the settings or the keyring: the fixture account's per-character keys
// ("--uitesting"), the onboarding and social-tip marks ("--uitest-fresh-onboarding"),
// and the stored credentials of the endpoint in force and of the retired server
// ("--uitest-fresh-login"). Each step depends on its own flag alone.
class StartupCleanup final {
public:
    StartupCleanup() = delete;

    static void run(const LaunchFlags& flags, QSettings& settings, SecretStore& secrets);
};

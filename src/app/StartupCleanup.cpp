/*
 * Clears the stored state that launch flags ask to forget. This covers the fixture character's
 * per-character settings keys, the onboarding and social-tip done marks, and the saved credentials
 * of the endpoint in force and of the retired host.
 */
#include "app/StartupCleanup.h"

#include "connection/ConnectionState.h"
#include "connection/CredentialManager.h"
#include "connection/LaunchFlags.h"
#include "core/Text.h"
#include "world/OnboardingCoach.h"
#include "ui/social/SocialTip.h"
#include "world/SocialIdentity.h"

#include <QSettings>

void StartupCleanup::run(const LaunchFlags& flags, QSettings& settings, SecretStore& secrets)
{
    if (flags.contains(LaunchFlags::kUiTesting)) {
        // The fixture character's name is lowercased before its keys are built from it.
        const SocialIdentity fixture {QString(LaunchFlags::kFixtureHost), text::lowercased(QString(LaunchFlags::kFixtureCharacter))};
        settings.remove(fixture.recentlyMetKey());
        settings.remove(fixture.mailLastReadKey());
        settings.remove(fixture.lastDisconnectKey());
    }
    if (flags.contains(LaunchFlags::kFreshOnboarding)) {
        settings.remove(OnboardingCoach::kDoneKey);
        settings.remove(SocialTip::kDoneKey);
    }
    if (flags.contains(LaunchFlags::kFreshLogin)) {
        // Results are ignored: a missing item is as good as a deleted one.
        CredentialManager credentials(CredentialManager::applicationPrefix(), secrets);
        // The endpoint is resolved from the settings together with any server override, so the
        // credentials removed are those of the server this launch would use.
        const ServerEndpoint current = ConnectionState::currentEndpoint(settings, flags.serverOverride());
        credentials.remove(current.host, current.port);
        credentials.remove(ServerEndpoint::retiredHost(), ServerEndpoint::kLocalPort);
    }
}

#include "ui/signin/PendingScreens.h"

#include "ui/signin/PlaceholderScreen.h"

#include <QCoreApplication>

namespace {

QString flowText(const char* text)
{
    // The translation is looked up under the "SignInFlow" context.
    return QCoreApplication::translate("SignInFlow", text);
}

} // namespace

SignInPage* buildNameScreen(const SignInScreenContext& context)
{
    return new PlaceholderScreen(AuthPhase::name, flowText("Name your character"), context);
}

SignInPage* buildPasswordScreen(const SignInScreenContext& context, const QString& characterName)
{
    // The character name fills the title's %1.
    return new PlaceholderScreen(AuthPhase::password, flowText("A password for %1").arg(characterName), context);
}

SignInPage* buildCreationMenuScreen(const SignInScreenContext& context, const CreationMenu& menu)
{
    // The menu's own title is shown as it came.
    return new PlaceholderScreen(AuthPhase::creationMenu, menu.title, context);
}

// The server's markup is not used by the placeholder.
SignInPage* buildServerMenuScreen(const SignInScreenContext& context, const QString&)
{
    return new PlaceholderScreen(AuthPhase::serverMenu, flowText("The world asks"), context);
}

SignInPage* buildAgeGateScreen(const SignInScreenContext& context, AgeGateStep)
{
    return new PlaceholderScreen(AuthPhase::ageGate, flowText("Before you begin"), context);
}

SignInPage* buildEnteringScreen(const SignInScreenContext& context, std::chrono::seconds)
{
    return new PlaceholderScreen(AuthPhase::entering, flowText("Entering Larkspire…"), context);
}

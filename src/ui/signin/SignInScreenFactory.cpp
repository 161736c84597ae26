/*
 * Turns each phase case into a newly allocated screen, handing every screen the shared context and
 * whatever payload the case carries: a name, a creation menu, server HTML or an age-gate step. A
 * missing menu falls back to a default-constructed CreationMenu, and a missing step falls back to
 * the date-of-birth step. The inGame case gets a bare page named for inGame, so nothing of the
 * sign-in stays visible.
 */
#include "ui/signin/SignInScreenFactory.h"

#include "ui/signin/AgeGateView.h"
#include "ui/signin/AutoLoginView.h"
#include "ui/signin/CreationMenuView.h"
#include "ui/signin/EnteringView.h"
#include "ui/signin/ForkView.h"
#include "ui/signin/LoadingScreen.h"
#include "ui/signin/NameView.h"
#include "ui/signin/PasswordView.h"
#include "ui/signin/ServerMenuView.h"
#include "ui/signin/SignInScreenIds.h"
#include "ui/signin/SignInView.h"

#include <QCoreApplication>

namespace {

// The game is starting: nothing of the sign-in is left to show.
SignInPage* blankScreen()
{
    // No parent is given, so the caller owns this page like every other screen built here.
    auto* blank = new SignInPage;
    blank->setObjectName(signInScreenIdentifier(AuthPhase::inGame));
    return blank;
}

} // namespace

QString SignInScreenFactory::loadingMessage()
{
    return QCoreApplication::translate("SignInFlow", "Loading…");
}

SignInPage* SignInScreenFactory::build(const SignInScreenContext& context, const AuthPhaseState& phase)
{
    switch (phase.kind) {
    case AuthPhase::checking:
        return new LoadingScreen(loadingMessage(), nullptr, context.scheduler);
    case AuthPhase::autoLogin:
        return new AutoLoginView(phase.name, context);
    case AuthPhase::fork:
        return new ForkView(context);
    case AuthPhase::signIn:
        return new SignInView(context);
    case AuthPhase::name:
        return new NameView(context);
    case AuthPhase::password:
        return new PasswordView(context, phase.name);
    case AuthPhase::creationMenu:
        // An empty optional menu becomes a default-constructed CreationMenu rather than failing.
        return new CreationMenuView(context, phase.menu.value_or(CreationMenu()));
    case AuthPhase::serverMenu:
        return new ServerMenuView(context, phase.html);
    case AuthPhase::ageGate:
        return new AgeGateView(context, phase.step.value_or(AgeGateStep::dob));
    case AuthPhase::entering:
        return new EnteringView(context, kEnteringPatience);
    case AuthPhase::inGame:
        return blankScreen();
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer; it still
    // yields a page, never null.
    return blankScreen();
}

/*
 * Gives each phase case a fixed objectName, each one distinct, so a screen found by name belongs
 * to exactly one case.
 */
#include "ui/signin/SignInScreenIds.h"

QString signInScreenIdentifier(AuthPhase phase)
{
    switch (phase) {
    case AuthPhase::checking:
        return QStringLiteral("loading_screen");
    case AuthPhase::autoLogin:
        return QStringLiteral("autologin_screen");
    case AuthPhase::fork:
        return QStringLiteral("fork_screen");
    case AuthPhase::name:
        return QStringLiteral("name_screen");
    case AuthPhase::signIn:
        return QStringLiteral("signin_screen");
    case AuthPhase::password:
        return QStringLiteral("password_screen");
    case AuthPhase::creationMenu:
        return QStringLiteral("creation_screen");
    case AuthPhase::serverMenu:
        return QStringLiteral("servermenu_screen");
    case AuthPhase::ageGate:
        return QStringLiteral("agegate_screen");
    case AuthPhase::entering:
        return QStringLiteral("entering_screen");
    case AuthPhase::inGame:
        return QStringLiteral("ingame_blank");
    }
    // Reached only by a value outside the enumerators; such a value gets an empty name.
    return {};
}

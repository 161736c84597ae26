/*
 * Holds only the empty default of showPhase that every sign-in page shares.
 */
#include "ui/signin/SignInPage.h"

void SignInPage::showPhase(const AuthPhaseState&)
{
}

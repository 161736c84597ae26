#pragma once

#include "ui/signin/AuthPhaseState.h"
#include "ui/signin/SignInPage.h"
#include "ui/signin/SignInScreenContext.h"

#include <chrono>

// The screens of character creation and the server's own questions, one builder per
// phase case. The screen switch calls these; until each screen exists its builder
// returns a PlaceholderScreen with the screen's identifier. Each finished screen
// replaces its builder's body in PendingScreens.cpp, and takes later payloads of its
// case through SignInPage::showPhase.
SignInPage* buildNameScreen(const SignInScreenContext& context);
SignInPage* buildPasswordScreen(const SignInScreenContext& context, const QString& characterName);
SignInPage* buildCreationMenuScreen(const SignInScreenContext& context, const CreationMenu& menu);
SignInPage* buildServerMenuScreen(const SignInScreenContext& context, const QString& html);
SignInPage* buildAgeGateScreen(const SignInScreenContext& context, AgeGateStep step);
SignInPage* buildEnteringScreen(const SignInScreenContext& context, std::chrono::seconds patience);

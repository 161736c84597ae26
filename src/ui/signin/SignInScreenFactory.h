#pragma once

#include "ui/signin/AuthPhaseState.h"
#include "ui/signin/SignInPage.h"
#include "ui/signin/SignInScreenContext.h"

#include <chrono>

// The one place that knows which screen stands for which phase case, and what each
// screen starts with (the screen switch's table). Every screen it builds carries the
// identifier signInScreenIdentifier gives for its case.
class SignInScreenFactory final {
public:
    SignInScreenFactory() = delete;

    // How long the entering screen waits before it offers to start over.
    static constexpr std::chrono::seconds kEnteringPatience {10};

    // A new screen for the phase, with the payload of the phase; the caller owns it.
    static SignInPage* build(const SignInScreenContext& context, const AuthPhaseState& phase);
    // The text of the waiting screen shown while the coordinator checks.
    static QString loadingMessage();
};

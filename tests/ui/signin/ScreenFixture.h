#pragma once

#include "AuthFixture.h"
#include "ui/signin/SignInScreenContext.h"
#include "world/SceneClock.h"

#include <QSize>

// A coordinator over a recording transport (AuthFixture) with what the sign-in screens
// are built over: scene time on the same fake clock, and the context they share.
struct ScreenFixture : authtest::AuthFixture {
    static constexpr QSize kWindow {720, 640};

    SceneClock sceneClock {scheduler.clock().now()};
    SignInScreenContext context {coordinator, state, scheduler, sceneClock};
};

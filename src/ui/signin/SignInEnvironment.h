#pragma once

#include "core/Clock.h"
#include "ui/kit/AuthScreen.h"
#include "world/SceneClock.h"


// What every pre-game screen takes from its surroundings: the scheduler for its timers
// and animations and the scene clock its decorations breathe with. Left empty, the
// application's own are used; tests hand in fake ones.
struct SignInEnvironment {
    Scheduler* scheduler = nullptr;
    SceneClock* sceneClock = nullptr;

    Scheduler& timers() const { return scheduler ? *scheduler : TimerScheduler::instance(); }
    SceneClock& scenes() const { return sceneClock ? *sceneClock : SceneClock::shared(); }

    // The frame's options for a screen of this environment.
    AuthScreen::Options frame(bool scrolls, int columnWidth = 560) const
    {
        AuthScreen::Options options;
        options.scrolls = scrolls;
        options.columnWidth = columnWidth;
        options.scheduler = scheduler;
        options.sceneClock = sceneClock;
        return options;
    }
};

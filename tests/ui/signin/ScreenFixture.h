#pragma once

#include "AuthFixture.h"
#include "support/ScreenTest.h"
#include "ui/signin/SignInScreenContext.h"
#include "world/SceneClock.h"

#include <QCoreApplication>
#include <QEvent>
#include <QSize>
#include <QWidget>

// A coordinator over a recording transport (AuthFixture) with what the sign-in screens
// are built over: scene time on the same fake clock, and the context they share.
struct ScreenFixture : authtest::AuthFixture {
    static constexpr QSize kWindow {720, 640};

    SceneClock sceneClock {scheduler.clock().now()};
    SignInScreenContext context {coordinator, state, scheduler, sceneClock};

    // Lets the message fades and button presses of the screens come to rest.
    void settleMotion() { scheduler.advance(kMotionSettles); }
    static constexpr std::chrono::milliseconds kMotionSettles {600};
};

// Runs one turn of the event loop, as the window would before it paints: layouts and
// scroll bars then show the current state. Timed behaviour runs on the fake scheduler,
// so no test step depends on this turn.
inline void settleLayouts()
{
    QCoreApplication::processEvents();
}

// A settled picture of a sign-in screen in screenshots/signin/<state>.png, its layouts
// done. Fades run on the fixture's fake scheduler: advance it first to picture their end.
inline bool shoot(QWidget* widget, const QString& state)
{
    settleLayouts();
    QString file = state;
    file.replace(u' ', u'_');
    return !screentest::writeScreenshot(widget, QStringLiteral("signin"), file).isEmpty();
}

#pragma once

#include "AuthFixture.h"
#include "support/ScreenTest.h"
#include "ui/kit/FinishAnimations.h"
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
};

// Runs one turn of the event loop, as the window would before it paints: layouts and
// scroll bars then show the current state. Timed behaviour runs on the fake scheduler,
// so no test step depends on this turn.
inline void settleLayouts()
{
    QCoreApplication::processEvents();
}

// A settled picture of a sign-in screen in screenshots/signin/<state>.png: layouts done
// and every fade at its end.
inline bool shoot(QWidget* widget, const QString& state)
{
    finishAnimations(widget);
    settleLayouts();
    QString file = state;
    file.replace(u' ', u'_');
    return !screentest::writeScreenshot(widget, QStringLiteral("signin"), file).isEmpty();
}

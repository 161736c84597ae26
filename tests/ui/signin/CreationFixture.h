#pragma once

#include "AuthFixture.h"
#include "support/ScreenTest.h"
#include "ui/signin/SignInEnvironment.h"
#include "world/SceneClock.h"

#include <QCoreApplication>
#include <QTest>
#include <QWidget>

#include <chrono>
#include <memory>

namespace screentest {

// The size the sign-in screens are pictured at.
inline constexpr QSize kScreenSize(720, 760);

// A coordinator on a recording transport (AuthFixture) with the fake scheduler and a
// scene clock on it, so that glows, fades and patience all run on virtual time.
struct SignInScreenFixture : authtest::AuthFixture {
    SceneClock sceneClock {scheduler.clock().now()};

    SignInEnvironment environment() { return SignInEnvironment {&scheduler, &sceneClock}; }

    // Shows the screen at the picture size and lets its entrance fades finish.
    void show(QWidget* screen, QSize size = kScreenSize)
    {
        screen->resize(size);
        screen->show();
        QVERIFY(QTest::qWaitForWindowExposed(screen));
        settle();
    }
    // Runs the posted layout requests and lets fades of up to 0.4 s finish.
    void settle()
    {
        QCoreApplication::processEvents();
        scheduler.advance(std::chrono::milliseconds(400));
        QCoreApplication::processEvents();
    }
};

} // namespace screentest

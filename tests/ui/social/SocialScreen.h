#pragma once

#include "core/FakeClock.h"
#include "support/ScreenTest.h"
#include "ui/kit/Theme.h"

#include <QCoreApplication>
#include <QTest>
#include <QWidget>

#include <chrono>
#include <memory>

// The window the social screen tests build on, and the steps between their acts.
namespace socialscreen {

// A window of the given size in the game's background colour.
inline std::unique_ptr<QWidget> makeScreen(int width, int height)
{
    auto screen = std::make_unique<QWidget>();
    screen->resize(width, height);
    QPalette colours = screen->palette();
    colours.setColor(QPalette::Window, Theme::background());
    screen->setPalette(colours);
    screen->setAutoFillBackground(true);
    return screen;
}

// Lets entrances finish, queued shows and layouts run and replaced widgets go; a layout
// pass may ask for another (a sheet fitting its grown content).
inline void settle(FakeScheduler& scheduler)
{
    for (int pass = 0; pass < 3; ++pass) {
        scheduler.advance(std::chrono::seconds(1));
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Settles, writes the state's picture and walks the screen for accessibility.
inline void shoot(FakeScheduler& scheduler, QWidget* screen, const QString& state)
{
    settle(scheduler);
    screentest::writeScreenshot(screen, QStringLiteral("social"), state);
    QVERIFY_ACCESSIBLE(screen);
}

} // namespace socialscreen

#pragma once

#include "ScreenFixture.h"
#include "ui/signin/SignInPage.h"

#include <QCoreApplication>
#include <QTest>
#include <QWidget>

#include <chrono>

namespace screentest {

// The size the creation screens are pictured at.
inline constexpr QSize kScreenSize(720, 760);

// The screen fixture with the steps the creation screens' tests repeat: show a screen at
// the picture size, and let posted layouts and fades of up to 0.4 s finish.
struct SignInScreenFixture : ScreenFixture {
    void show(QWidget* screen, QSize size = kScreenSize)
    {
        screen->resize(size);
        screen->show();
        QVERIFY(QTest::qWaitForWindowExposed(screen));
        settle();
    }
    // Hands the screen each later payload of its case, as the screen switch does.
    void forwardPhases(SignInPage* screen)
    {
        const AuthPhase kind = coordinator.phase().kind;
        coordinator.observePhaseStored(screen, [screen, kind](const AuthPhaseState& phase) {
            if (phase.kind == kind)
                screen->showPhase(phase);
        });
    }
    void settle()
    {
        QCoreApplication::processEvents();
        scheduler.advance(std::chrono::milliseconds(400));
        QCoreApplication::processEvents();
    }
};

} // namespace screentest

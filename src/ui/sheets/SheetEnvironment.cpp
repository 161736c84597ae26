/*
 * Resolves each dependency a sheet left empty to the application's shared instance, and builds the
 * sheet header's animated sprite picture from the resolved ones.
 */
#include "ui/sheets/SheetEnvironment.h"

#include "ui/kit/SpriteView.h"
#include "world/SceneClock.h"

namespace {

// 0.3 s per frame, about three frames a second.
constexpr double kPictureSecondsPerFrame = 0.3;

} // namespace

SpriteManager& SheetEnvironment::spriteManager() const
{
    return sprites ? *sprites : SpriteManager::shared();
}

Scheduler& SheetEnvironment::timers() const
{
    return scheduler ? *scheduler : TimerScheduler::instance();
}

SceneClock& SheetEnvironment::clock() const
{
    return sceneClock ? *sceneClock : SceneClock::shared();
}

LinkRouter::BrowserOpener SheetEnvironment::browserOpener() const
{
    return browser ? browser : LinkRouter::desktopBrowser();
}

QWidget* SheetEnvironment::spritePicture(const SpriteManager::SpriteInfo& sprite, int sidePx, QWidget* parent) const
{
    // The view takes the resolved dependencies, so fakes put into the environment reach the
    // picture too.
    auto* view = new SpriteView(parent, spriteManager(), timers(), clock());
    view->setObjectName(QStringLiteral("sheet_picture"));
    view->setSpriteInfo(sprite);
    view->setAnimationType(QStringLiteral("idle"));
    view->setAnimationSpeed(kPictureSecondsPerFrame);
    // The other settings pin one look: no phase, looping, no white flash, no held last frame.
    view->setPhaseID(QString());
    view->setFacing(Facing::west);
    view->setFlashWhite(false);
    view->setPlayOnce(false);
    view->setPlayOnceTrigger(0);
    view->setHoldLastFrame(false);
    view->setFixedSize(sidePx, sidePx);
    return view;
}

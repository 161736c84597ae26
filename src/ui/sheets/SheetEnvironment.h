#pragma once

#include "core/Clock.h"
#include "data/SpriteManager.h"
#include "ui/sheets/LinkRouter.h"

class QWidget;
class SceneClock;

// What the object sheets draw with and run on: the sprite catalogue, the scheduler of
// their spinners and sprites, the scene clock and the browser that opens web links.
// Each left empty is the application's own; tests put in fakes.
struct SheetEnvironment {
    SpriteManager* sprites = nullptr;
    Scheduler* scheduler = nullptr;
    SceneClock* sceneClock = nullptr;
    LinkRouter::BrowserOpener browser;

    SpriteManager& spriteManager() const;
    Scheduler& timers() const;
    SceneClock& clock() const;
    LinkRouter::BrowserOpener browserOpener() const;

    // The header picture of a thing: its idle strip, slowly, facing west.
    QWidget* spritePicture(const SpriteManager::SpriteInfo& sprite, int sidePx, QWidget* parent) const;
};

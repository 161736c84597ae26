#pragma once

#include "support/AccessibilityBridge.h"
#include "support/ScreenTest.h"
#include "ui/kit/MotionPreference.h"

#include <QMetaType>

#include <optional>

// How the keys come in the tests of what keys do on a shown window: with no screen
// reader, with the bridge to assistive tools on, and with a screen reader holding each
// key before handing it on (support/HeldBackKeys.h).
enum class Keys { bridgeOff, bridgeOn, heldByReader };
Q_DECLARE_METATYPE(Keys)

struct KeysComing {
    const char* name;
    Keys keys;
};

// Every way, named for a test row.
inline constexpr KeysComing kKeysComing[] = {
    {"bridge off", Keys::bridgeOff}, {"bridge on", Keys::bridgeOn}, {"held by a reader", Keys::heldByReader}};

// What every such test starts with: stable fonts, motion on, and the bridge started with
// `handler` seeing its events. What is missing when the bridge cannot start.
inline std::optional<const char*> startKeyTests(QAccessible::UpdateHandler handler)
{
    screentest::useStableFonts();
    MotionPreference::instance().setChoice(true);
    return accessibilitybridge::start(handler);
}

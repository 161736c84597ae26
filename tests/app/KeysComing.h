#pragma once

#include <QMetaType>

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

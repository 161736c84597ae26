#pragma once

#include "connection/Direction.h"

#include <QList>

// A place on the scene's stage, as fractions of its width and height from the top-left
// corner (larger y is lower; north is up). The layouts are fixed arithmetic.
struct SceneSlot {
    double x = 0;
    double y = 0;

    // Characters on the right of the stage; `compact` pulls the right edge in.
    static QList<SceneSlot> npcSlots(int count, bool compact);
    // Other players along one row at the front.
    static QList<SceneSlot> pcSlots(int count);
    // Items centred along the bottom row.
    static QList<SceneSlot> centeredRow(int count);
    // The slot moved toward an exit, kept inside the stage margins.
    static SceneSlot transitionOffset(const SceneSlot& slot, Direction direction);

    friend bool operator==(const SceneSlot&, const SceneSlot&) = default;
};

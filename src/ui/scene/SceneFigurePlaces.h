#pragma once

#include "world/SceneSlot.h"

#include <QList>
#include <QString>

// Where the rows of the room stand: the object row, the corpses after it, the width of an
// object's cell, and the side of a character's sprite frame by its size class.
class SceneFigurePlaces final {
public:
    SceneFigurePlaces() = delete;

    // The object row for n visible objects, and the slots of m corpses placed as if they
    // followed the objects in one row.
    static QList<SceneSlot> objectSlots(qsizetype objects);
    static QList<SceneSlot> corpseSlots(qsizetype objects, qsizetype corpses);
    // The width of one object's cell in a row of n.
    static double objectCellWidth(qsizetype objects, double sceneWidth);
    // The side of a character's sprite frame by its size class.
    static double characterSide(const QString& keyword, const QString& title);
};

#pragma once

#include "ui/scene/SceneDisplayList.h"

#include <QList>
#include <QSizeF>

class SceneDirector;
class SpriteManager;

// Where the figures of the room stand (the object and corpse rows, the character stacks,
// the other players present and leaving, and the player) and a plain stand-in for each:
// its sprite's idle frame or a placeholder, and its name. The figure layers replace the
// stand-ins with their own figures; the places stay.
class SceneFigureStandIns final {
public:
    static constexpr double kObjectSide = 56;
    static constexpr double kCorpseSide = 56;
    static constexpr double kPeerSide = 88;
    static constexpr double kPlayerSide = 80;
    static constexpr double kIdleFrameSeconds = 0.3;

    SceneFigureStandIns() = delete;

    static QList<FigureItem> figures(const SceneDirector& director, const QSizeF& size, double sceneTime, qint64 nowMs,
                                     SpriteManager& sprites);

    // The object row for n visible objects, and the slots of m corpses placed as if they
    // followed the objects in one row.
    static QList<SceneSlot> objectSlots(qsizetype objects);
    static QList<SceneSlot> corpseSlots(qsizetype objects, qsizetype corpses);
    // The width of one object's cell in a row of n.
    static double objectCellWidth(qsizetype objects, double sceneWidth);
    // The side of a character's sprite frame by its size class.
    static double characterSide(const QString& keyword, const QString& title);

private:
    static void addObjects(QList<FigureItem>& figures, const SceneDirector& director, const QSizeF& size,
                           double sceneTime, SpriteManager& sprites);
    static void addCharacters(QList<FigureItem>& figures, const SceneDirector& director, const QSizeF& size,
                              double sceneTime, qint64 nowMs);
    static void addPlayers(QList<FigureItem>& figures, const SceneDirector& director, const QSizeF& size,
                           double sceneTime, qint64 nowMs, SpriteManager& sprites);
};

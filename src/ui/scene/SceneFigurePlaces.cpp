/*
 * Places the room's rows, both in scene fractions and in points: objects in a centred row, with
 * corpses continuing that row. It also gives the cell width that bounds an object's size, and a
 * character's frame side by SceneLayout's size class.
 */
#include "ui/scene/SceneFigurePlaces.h"

#include "world/SceneLayout.h"

#include <algorithm>

namespace {

constexpr double kMinimumCell = 44;
constexpr double kCellGap = 4;

} // namespace

QList<SceneSlot> SceneFigurePlaces::objectSlots(qsizetype objects)
{
    return SceneSlot::centeredRow(static_cast<int>(objects));
}

QList<SceneSlot> SceneFigurePlaces::corpseSlots(qsizetype objects, qsizetype corpses)
{
    // Corpses take the slots after the objects in one centred row of both, so they share its
    // spacing: 2 objects and 1 corpse give slot 2 of a row of 3.
    return SceneSlot::centeredRow(static_cast<int>(objects + corpses)).mid(objects);
}

double SceneFigurePlaces::objectCellWidth(qsizetype objects, double sceneWidth)
{
    // With fewer than two objects there is no neighbour to measure from, so the cell is half the
    // scene.
    if (objects < 2)
        return sceneWidth / 2;
    const QList<SceneSlot> places = objectSlots(objects);
    // The distance between the first two slots in points, less the gap, never under 44.
    return std::max(kMinimumCell, (places.at(1).x - places.at(0).x) * sceneWidth - kCellGap);
}

double SceneFigurePlaces::characterSide(const QString& keyword, const QString& title)
{
    switch (SceneLayout::sizeClass(keyword, title)) {
    case SceneLayout::small:
        return 54;
    case SceneLayout::medium:
        return 68;
    case SceneLayout::large:
        return 100;
    default:
        return 80;
    }
}

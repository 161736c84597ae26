#pragma once

#include "world/SceneFigures.h"

#include <QList>
#include <QString>

// Which players in the room get a chip: names made only of letters (accents count;
// digits, spaces and marks do not), the first few with chips of their own and the rest
// gathered under one overflow chip.
namespace playerchips {

// Whether a player gets a chip or a figure menu at all: a non-empty name of letters only.
bool offersActions(const ScenePC& player);

QList<ScenePC> visiblePlayers(const QList<ScenePC>& players);

struct Split {
    QList<ScenePC> shown;
    QList<ScenePC> overflow;
};
// A negative maximum counts as 0.
Split split(const QList<ScenePC>& visible, int maxVisible);

// "+2 players" (no singular form).
QString overflowTitle(qsizetype count);

} // namespace playerchips

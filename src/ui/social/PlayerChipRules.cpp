/*
 * Keeps the room players whose name passes offersActions, in their order, and cuts that list into
 * players with chips of their own and an overflow remainder.
 */
#include "ui/social/PlayerChipRules.h"

#include "core/Text.h"

#include <QCoreApplication>

#include <algorithm>

namespace playerchips {

bool offersActions(const ScenePC& player)
{
    return !player.name.isEmpty() && text::isAllLetters(player.name);
}

QList<ScenePC> visiblePlayers(const QList<ScenePC>& players)
{
    QList<ScenePC> visible;
    for (const ScenePC& player : players) {
        if (offersActions(player))
            visible.append(player);
    }
    return visible;
}

Split split(const QList<ScenePC>& visible, int maxVisible)
{
    // With 5 visible players and a maximum of 3, 3 are shown and 2 overflow; a maximum of 5 or
    // more shows all of them, and -1 overflows all.
    const qsizetype shownCount = std::min<qsizetype>(std::max(maxVisible, 0), visible.size());
    return {visible.first(shownCount), visible.sliced(shownCount)};
}

QString overflowTitle(qsizetype count)
{
    return QCoreApplication::translate("PlayerChipRow", "+%1 players").arg(count);
}

} // namespace playerchips

#pragma once

#include "world/SceneLayout.h"
#include "world/SceneSlot.h"

#include <QList>
#include <QString>

#include <optional>

// Where the room's characters stand: the displayed stacks in display order (a stack's
// index names its figure throughout the scene), one slot per stack and how many
// characters no stack shows. Computed afresh whenever it is needed.
struct NpcLayout {
    static constexpr SceneSlot kSpareSlot {0.7, 0.5};

    QList<NPCStack> stacks;
    QList<SceneSlot> places;
    qint64 hiddenCount = 0;

    // The target keyword keeps its stack in view among at most `maxVisible`.
    static NpcLayout make(const QList<SceneNPC>& npcs, const std::optional<QString>& focus, int maxVisible);

    // The first stack whose representative's keyword or title contains the query, any
    // letter case; an empty query finds nothing.
    std::optional<qsizetype> stackIndex(const QString& query) const;
    // The stack whose representative has the id.
    std::optional<qsizetype> indexOfId(const QString& id) const;
    std::optional<SceneSlot> slot(std::optional<qsizetype> index) const;
};

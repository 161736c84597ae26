/*
 * Keeps the scene figures that are not leaving, in their order, and picks a combat target: the
 * query is lowercased before matches() sees it, and the first figure is the fallback.
 */
#include "world/CombatTargets.h"

#include "core/Text.h"

QList<SceneNPC> targetableNPCs(const QList<SceneNPC>& npcs)
{
    QList<SceneNPC> out;
    for (const SceneNPC& npc : npcs) {
        if (!npc.transitionState.isLeaving())
            out.append(npc);
    }
    return out;
}

std::optional<SceneNPC> resolveCombatTarget(const QList<SceneNPC>& npcs, const std::optional<QString>& query)
{
    if (query) {
        const QString q = text::lowercased(*query);
        if (!q.isEmpty()) {
            for (const SceneNPC& npc : npcs) {
                if (npc.matches(q))
                    return npc;
            }
        }
    }
    // An empty list gives no target, even when a query was given.
    if (npcs.isEmpty())
        return std::nullopt;
    return npcs.first();
}

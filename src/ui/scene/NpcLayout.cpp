/*
 * Builds where the room's characters stand. SceneLayout groups the NPCs into stacks, keeping the
 * focus in view and counting those left out. It then lays out slots only for stacks whose
 * representative is not leaving and pads the slot list so that every stack index has a place. The
 * lookups then map a query or an id to a stack index, and an index to its slot.
 */
#include "ui/scene/NpcLayout.h"

#include "core/Text.h"

NpcLayout NpcLayout::make(const QList<SceneNPC>& npcs, const std::optional<QString>& focus, int maxVisible)
{
    NpcLayout layout;
    layout.stacks = SceneLayout::stackNPCs(npcs, focus, maxVisible);
    layout.hiddenCount = SceneLayout::hiddenNPCCount(npcs.size(), layout.stacks);
    const auto standing = std::count_if(layout.stacks.cbegin(), layout.stacks.cend(), [](const NPCStack& stack) {
        return !stack.representative.transitionState.isLeaving();
    });
    // Leaving stacks take no slot of their own. For example, with 4 stacks and 1 leaving, npcSlots
    // is asked for 3 places. If it returns 3, the fourth index gets kSpareSlot from the loop
    // below.
    layout.places = SceneSlot::npcSlots(static_cast<int>(standing), layout.hiddenCount > 0);
    while (layout.places.size() < layout.stacks.size())
        layout.places.append(kSpareSlot);
    return layout;
}

std::optional<qsizetype> NpcLayout::stackIndex(const QString& query) const
{
    // An empty query is contained in every text; it names no one.
    if (query.isEmpty())
        return std::nullopt;
    // The query is lowercased once here rather than once for each stack it is compared with.
    const QString lowered = text::lowercased(query);
    for (qsizetype i = 0; i < stacks.size(); ++i) {
        if (stacks.at(i).representative.matches(lowered))
            return i;
    }
    return std::nullopt;
}

std::optional<qsizetype> NpcLayout::indexOfId(const QString& id) const
{
    for (qsizetype i = 0; i < stacks.size(); ++i) {
        if (stacks.at(i).id() == id)
            return i;
    }
    return std::nullopt;
}

std::optional<SceneSlot> NpcLayout::slot(std::optional<qsizetype> index) const
{
    // A missing, negative or out-of-range index gives no slot rather than failing.
    if (!index || *index < 0 || *index >= places.size())
        return std::nullopt;
    return places.at(*index);
}

/*
 * Flattens the sections of PlayerActions into the scene's menu items, copying each entry's look,
 * command, enabled state, identifier and action.
 */
#include "ui/social/PlayerActionSceneItems.h"

QList<SceneMenuItem> playerActionSceneItems(const PlayerActions& actions)
{
    QList<SceneMenuItem> items;
    for (const QList<PCMenuItem>& section : actions.sections()) {
        // Because no section is empty, the list is empty only before the first section, so
        // separators fall only between sections.
        if (!items.isEmpty())
            items.append(SceneMenuItem::separator());
        for (const PCMenuItem entry : section) {
            const PCMenuItemLook look = pcMenuItemLook(entry);
            SceneMenuItem item;
            item.label = look.label;
            item.symbol = look.symbol;
            item.destructive = look.destructive;
            item.command = actions.commandFor(entry);
            item.enabled = actions.isEnabled(entry);
            item.identifier = actions.identifier(entry);
            // Captures a copy of actions, so the item stays callable after the source is gone.
            item.action = [actions, entry] { actions.choose(entry); };
            items.append(item);
        }
    }
    return items;
}

/*
 * Builds a pop-up menu from PlayerActions: fill walks the sections and adds one action per entry,
 * and create makes a ThemedMenu titled and named after the player before filling it.
 */
#include "ui/social/PlayerActionMenu.h"

#include "ui/kit/ThemedMenu.h"

namespace playeractionmenu {

void fill(QMenu* menu, const PlayerActions& actions)
{
    // A ThemedMenu gets each entry's symbol, destructive mark and identifier; a plain QMenu gets
    // only the label.
    auto* themed = qobject_cast<ThemedMenu*>(menu);
    bool first = true;
    for (const QList<PCMenuItem>& section : actions.sections()) {
        // A separator goes before every section except the first.
        if (!first)
            menu->addSeparator();
        first = false;
        for (const PCMenuItem item : section) {
            const PCMenuItemLook look = pcMenuItemLook(item);
            QAction* action = themed
                ? themed->addEntry(look.label, look.symbol, look.destructive, actions.identifier(item))
                : menu->addAction(look.label);
            action->setObjectName(actions.identifier(item));
            action->setEnabled(actions.isEnabled(item));
            // The lambda holds its own copy of actions and the item, so the entry still works
            // after the caller's PlayerActions is gone; the menu as context ends the connection
            // when the menu is destroyed.
            QObject::connect(action, &QAction::triggered, menu, [actions, item] { actions.choose(item); });
        }
    }
}

ThemedMenu* create(const PlayerActions& actions, QWidget* parent)
{
    auto* menu = new ThemedMenu(parent);
    menu->setObjectName(QStringLiteral("pc_menu_") + actions.player().name);
    menu->setTitle(actions.player().name);
    menu->setAccessibleName(QMenu::tr("Actions for %1").arg(actions.player().name));
    fill(menu, actions);
    return menu;
}

} // namespace playeractionmenu

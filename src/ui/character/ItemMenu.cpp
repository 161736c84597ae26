/*
 * Builds a themed pop-up menu from a list of entries. An empty entry becomes a separator, and an
 * action becomes an entry with its label, its symbol, destructive styling and the identifier
 * "<prefix>_<identifierName>". popup builds the same menu and shows it at a global point. The menu
 * deletes itself when closed, so a caller that keeps it, such as InventorySection, holds it in a
 * QPointer.
 */
#include "ui/character/ItemMenu.h"

#include "ui/kit/ThemedMenu.h"

#include <QAction>

ThemedMenu* ItemMenu::build(const QList<ItemMenuEntry>& entries, const QString& identifierPrefix,
                            std::function<void(ItemAction)> onChosen, QWidget* parent)
{
    auto* menu = new ThemedMenu(parent);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // An item with no actions of its own has two dividers in a row; both are drawn.
    menu->setSeparatorsCollapsible(false);
    for (const ItemMenuEntry& entry : entries) {
        if (!entry) {
            menu->addSeparator();
            continue;
        }
        const ItemAction action = *entry;
        QAction* item = menu->addEntry(ItemActions::label(action), ItemActions::symbolName(action),
                                       ItemActions::isDestructive(action),
                                       identifierPrefix + QLatin1Char('_') + ItemActions::identifierName(action));
        // The menu is the connection's context, so the handler goes away with the menu; an empty
        // onChosen makes a choice do nothing.
        QObject::connect(item, &QAction::triggered, menu, [onChosen, action] {
            if (onChosen)
                onChosen(action);
        });
    }
    return menu;
}

ThemedMenu* ItemMenu::popup(const QList<ItemMenuEntry>& entries, const QString& identifierPrefix,
                            std::function<void(ItemAction)> onChosen, QWidget* parent, const QPoint& globalPosition)
{
    ThemedMenu* menu = build(entries, identifierPrefix, std::move(onChosen), parent);
    menu->popup(globalPosition);
    return menu;
}

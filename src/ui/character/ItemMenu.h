#pragma once

#include "ui/character/ItemActions.h"

#include <QList>
#include <QPoint>
#include <QString>

#include <functional>

class ThemedMenu;
class QWidget;

// Opens the pop-up menu of one item row: its actions in order with dividers, each
// named "<prefix>_<action>" ("inventory_action_wield"). The menu deletes itself when
// closed; a chosen action is handed to onChosen.
class ItemMenu final {
public:
    ItemMenu() = delete;

    static ThemedMenu* build(const QList<ItemMenuEntry>& entries, const QString& identifierPrefix,
                             std::function<void(ItemAction action)> onChosen, QWidget* parent);
    static ThemedMenu* popup(const QList<ItemMenuEntry>& entries, const QString& identifierPrefix,
                             std::function<void(ItemAction action)> onChosen, QWidget* parent,
                             const QPoint& globalPosition);
};

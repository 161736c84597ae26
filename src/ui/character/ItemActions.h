#pragma once

#include <QList>
#include <QString>

#include <optional>

// What the player can do to a carried or worn item from its menu. Each action sends
// one line, its verb and the item's target word; Wield may send a "remove" first.
enum class ItemAction {
    examine,
    wield,
    hold,
    wear,
    eat,
    drink,
    quaff,
    lookIn,
    open,
    read,
    recite,
    light,
    drop,
    remove,
};

// One entry of an item menu: an action, or a divider (no action).
using ItemMenuEntry = std::optional<ItemAction>;

// The shared table of item actions: label, symbol, verb and role.
class ItemActions final {
public:
    ItemActions() = delete;

    static QString label(ItemAction action);
    static QString symbolName(ItemAction action);
    // The verb with its trailing space: "examine ", "look in ".
    static QString verb(ItemAction action);
    // Drop and Remove: drawn red, sent without asking all the same.
    static bool isDestructive(ItemAction action);
    // The suffix of a menu entry's identifier: "examine", "look_in".
    static QString identifierName(ItemAction action);

    // The word an item is addressed by: its keyword when the frame gives one (even an
    // empty one), otherwise its whole title, spaces and all.
    static QString targetWord(const std::optional<QString>& keyword, const QString& title);
    // The verb and the target word: "eat bread", "wear a leather cap".
    static QString command(ItemAction action, const QString& target);
};

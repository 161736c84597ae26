#pragma once

#include "ui/social/PlayerActions.h"

class QMenu;
class QWidget;
class ThemedMenu;

// The player action menu as a themed pop-up: five sections with a divider between each,
// one entry per action with its identifier, "Request Pending" shown disabled. Choosing
// an entry runs the action at once (the menu closes as menus do).
//
// Usage (a figure's context menu in the scene, a chip's menu); only players for whom
// playerchips::offersActions() holds get one:
//     ThemedMenu* menu = playeractionmenu::create(PlayerActions::fromWorld(pc, world, callbacks), this);
//     menu->setAttribute(Qt::WA_DeleteOnClose);
//     menu->popup(globalPosition);
namespace playeractionmenu {

// Appends the entries to `menu`; each entry's action keeps its own copy of `actions`.
void fill(QMenu* menu, const PlayerActions& actions);
ThemedMenu* create(const PlayerActions& actions, QWidget* parent = nullptr);

} // namespace playeractionmenu

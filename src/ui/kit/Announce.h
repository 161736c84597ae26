#pragma once

#include "ui/kit/Announcer.h"

#include <QString>

class QWidget;

// For views that change what the player hears of without moving the keyboard focus (a
// banner, a card, a toggle): they tell the announcer of their window, wherever the
// screen placed it, instead of holding one of their own.
namespace announce {

// The announcer of the window `from` shows in (the one of a shown screen first), or none.
Announcer* in(const QWidget* from);

// Says `text` through that announcer; a piece with a key replaces one of the same key
// still waiting. False when the window has no announcer.
bool say(const QWidget* from, const QString& text, const QString& key = {},
         Announcer::Order order = Announcer::Order::inTurn);

} // namespace announce

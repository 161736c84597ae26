#pragma once

class QWidget;

// Whether the player can see a widget at all: it is shown, in a window that is not
// minimised. A minimised window keeps its widgets "visible" to Qt, but sends them hide
// events, so what animates stops there and starts again with the show on restoring.
bool isOnScreen(const QWidget* widget);

/*
 * True only for a non-null, visible widget whose window is not minimised.
 */
#include "ui/kit/OnScreen.h"

#include <QWidget>

bool isOnScreen(const QWidget* widget)
{
    return widget && widget->isVisible() && !widget->window()->isMinimized();
}

/*
 * Moves focus onto the screen widget itself with a non-keyboard reason; the second function does
 * so only when the focused widget is the leaving widget or lies inside it.
 */
#include "ui/signin/ScreenFocus.h"

#include <QApplication>
#include <QWidget>

namespace screenfocus {

void rest(QWidget* screen)
{
    if (screen)
        screen->setFocus(Qt::OtherFocusReason);
}

void restIfInside(QWidget* screen, const QWidget* leaving)
{
    const QWidget* focused = QApplication::focusWidget();
    // Nothing happens when no widget has focus or when leaving is null.
    if (leaving && focused && (focused == leaving || leaving->isAncestorOf(focused)))
        rest(screen);
}

} // namespace screenfocus

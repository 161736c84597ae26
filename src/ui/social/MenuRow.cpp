/*
 * Turns a right click or the menu key into menuRequested with a screen position; the row takes
 * focus only after offerMenu.
 */
#include "ui/social/MenuRow.h"

#include "ui/kit/FocusRing.h"

#include <QContextMenuEvent>

MenuRow::MenuRow(QWidget* parent)
    : QWidget(parent)
{
}

void MenuRow::offerMenu()
{
    setFocusPolicy(Qt::TabFocus);
    FocusRing::attach(this, kFocusCornerPx);
}

void MenuRow::contextMenuEvent(QContextMenuEvent* event)
{
    // From the keyboard the menu opens over the row.
    const bool fromKeyboard = event->reason() == QContextMenuEvent::Keyboard;
    Q_EMIT menuRequested(fromKeyboard ? mapToGlobal(rect().center()) : event->globalPos());
    // Accepted, so the event stops here.
    event->accept();
}

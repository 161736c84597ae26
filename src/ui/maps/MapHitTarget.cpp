#include "ui/maps/MapHitTarget.h"

#include <QKeyEvent>

MapHitTarget::MapHitTarget(QWidget* parent)
    : QAbstractButton(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::TabFocus);
}

void MapHitTarget::paintEvent(QPaintEvent*)
{
    // The map draws the spot and its focus ring.
}

void MapHitTarget::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

// The ring is painted by the map, which must repaint when the focus moves.
void MapHitTarget::focusInEvent(QFocusEvent* event)
{
    QAbstractButton::focusInEvent(event);
    if (parentWidget())
        parentWidget()->update();
}

void MapHitTarget::focusOutEvent(QFocusEvent* event)
{
    QAbstractButton::focusOutEvent(event);
    if (parentWidget())
        parentWidget()->update();
}

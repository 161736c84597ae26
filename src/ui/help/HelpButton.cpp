#include "ui/help/HelpButton.h"

#include <QKeyEvent>

HelpButton::HelpButton(QWidget* parent)
    : QAbstractButton(parent)
{
    // A click leaves the keys where they were: the page it opens takes them from there,
    // and a screen reader does not hear the button's name (an article's title) twice.
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
}

void HelpButton::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void HelpButton::enterEvent(QEnterEvent* event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void HelpButton::leaveEvent(QEvent* event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

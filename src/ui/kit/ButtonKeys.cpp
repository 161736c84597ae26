#include "ui/kit/ButtonKeys.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QPointer>

void ButtonKeys::watchApplication()
{
    static QPointer<ButtonKeys> s_watcher;
    if (s_watcher || !qApp)
        return;
    s_watcher = new ButtonKeys(qApp);
    qApp->installEventFilter(s_watcher);
}

bool ButtonKeys::activates(const QAbstractButton* button, const QKeyEvent* event)
{
    if (!button || !event || (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter))
        return false;
    // The keypad's Enter carries the keypad flag; any other modifier makes a shortcut.
    if ((event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    return button->hasFocus() && button->isEnabled() && button->isVisible();
}

bool ButtonKeys::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* button = qobject_cast<QAbstractButton*>(watched);
    auto* key = static_cast<QKeyEvent*>(event);
    if (!activates(button, key))
        return false;
    // Held down, the key presses once: a repeated press would send a command again.
    if (!key->isAutoRepeat())
        button->click();
    return true;
}

/*
 * Tracks the view's top-level window. read() recomputes it at construction and on the view's Show,
 * Hide and ParentChange events, and emits windowChanged only when it differs. A hidden or
 * destroyed view yields no window.
 */
#include "ui/kit/WindowReader.h"

#include <QEvent>
#include <QWidget>

WindowReader::WindowReader(QWidget* view)
    : QObject(view)
    , m_view(view)
{
    if (view)
        view->installEventFilter(this);
    read();
}

void WindowReader::read()
{
    QWidget* window = (m_view && m_view->isVisible()) ? m_view->window() : nullptr;
    if (window == m_window)
        return;
    m_window = window;
    Q_EMIT windowChanged(window);
}

bool WindowReader::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_view) {
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::ParentChange:
            read();
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

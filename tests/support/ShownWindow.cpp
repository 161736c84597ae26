/*
 * Helpers for tests that need a focused window. hasRealWindows rules out platforms without real
 * windows; showActive makes a widget top-level, shows and activates it, then fails at the first
 * wait that does not succeed.
 */
#include "ShownWindow.h"

#include <QApplication>
#include <QGuiApplication>
#include <QTest>
#include <QWidget>
#include <QWindow>

namespace windowtest {

bool hasRealWindows()
{
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

bool showActive(QWidget* widget, const QSize& size)
{
    if (!widget)
        return false;
    if (!widget->isWindow())
        widget->setWindowFlag(Qt::Window, true);
    widget->resize(size);
    widget->show();
    widget->raise();
    widget->activateWindow();
    if (!QTest::qWaitForWindowExposed(widget))
        return false;
    // Asks the native window too, after exposure.
    if (QWindow* window = widget->windowHandle())
        window->requestActivate();
    if (!QTest::qWaitForWindowActive(widget))
        return false;
    // Let the activation's focus-in reach the widgets before the test presses keys.
    QCoreApplication::processEvents();
    // True only if this widget, not another window, became active.
    return QApplication::activeWindow() == widget;
}

} // namespace windowtest

#pragma once

#include <QSize>

class QWidget;

// Shows a widget in a real top-level window for key and focus tests. Keyboard focus,
// window activation and window-level key handling need a real window system: such
// tests are listed under XVFB in their CMakeLists and run on a private X server.
//
//     MyScreen screen;
//     QVERIFY(windowtest::showActive(&screen));
//     QTest::keyClick(screen.windowHandle(), Qt::Key_Up); // routed as a real key press
namespace windowtest {

// Whether this platform has real windows (not offscreen or minimal).
bool hasRealWindows();

// Makes `widget` a top-level window of `size`, shows, raises and activates it, then
// waits until it is exposed and is the active window. False when it never became
// active (the caller fails or skips).
[[nodiscard]] bool showActive(QWidget* widget, const QSize& size = QSize(720, 480));

} // namespace windowtest

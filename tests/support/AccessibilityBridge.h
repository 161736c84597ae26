#pragma once

#include "support/ShownWindow.h"

#include <QAccessible>
#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QTest>

#include <optional>

// Switches Qt's bridge to assistive tools on for a test, as a screen reader's arrival
// would: the desktop's accessibility bus is started on the test's private session bus
// and the bridge waits for it. Needs real windows and the bus (XVFB and KEYRING lists).
namespace accessibilitybridge {

// Why the bridge could not start, for the test to skip or fail; none once it is on,
// with `handler` seeing every accessibility event.
inline std::optional<const char*> start(QAccessible::UpdateHandler handler)
{
    constexpr int kBusTimeoutMs = 15000;
    if (!windowtest::hasRealWindows())
        return "needs a window system and a session bus (runs under Xvfb and dbus)";
    // The bus starts on demand; the bridge switches on once it is up.
    if (QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface())
        bus->startService(QStringLiteral("org.a11y.Bus"));
    if (!QTest::qWaitFor([] { return QAccessible::isActive(); }, kBusTimeoutMs))
        return "the desktop accessibility bus did not come up";
    QAccessible::installUpdateHandler(handler);
    QAccessible::setActive(true);
    return std::nullopt;
}

inline void stop()
{
    QAccessible::installUpdateHandler(nullptr);
    QAccessible::setActive(false);
}

} // namespace accessibilitybridge

// QTEST_MAIN for a test that switches the bridge on: without this the bridge waits for a
// screen reader to announce itself.
#define LARKSPIRE_BRIDGED_TEST_MAIN(TestObject)                                                \
    int main(int argc, char** argv)                                                            \
    {                                                                                          \
        qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");                                      \
        QApplication application(argc, argv);                                                  \
        TestObject test;                                                                       \
        return QTest::qExec(&test, argc, argv);                                                \
    }

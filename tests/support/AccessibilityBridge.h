#pragma once

#include "support/ShownWindow.h"

#include <QAccessible>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QTest>

#include <optional>

// Switches Qt's bridge to assistive tools on for a test, as a screen reader's arrival
// would: the desktop's accessibility bus is started on the test's private session bus
// and the bridge waits for it. Needs real windows and the bus (XVFB and KEYRING lists).
namespace accessibilitybridge {

// Starts the accessibility registry on the accessibility bus and waits until it is up.
inline void startRegistry()
{
    const QDBusMessage ask = QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                                            QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress"));
    const QDBusMessage answer = QDBusConnection::sessionBus().call(ask);
    if (answer.type() != QDBusMessage::ReplyMessage || answer.arguments().isEmpty())
        return;
    const QString name = QStringLiteral("larkspire_test_registry_starter");
    {
        QDBusConnection a11y = QDBusConnection::connectToBus(answer.arguments().first().toString(), name);
        if (QDBusConnectionInterface* bus = a11y.isConnected() ? a11y.interface() : nullptr)
            bus->startService(QStringLiteral("org.a11y.atspi.Registry"));
    }
    QDBusConnection::disconnectFromBus(name);
}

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
    // The registry too, before the bridge (which waits for the event loop) first calls
    // it: started by the bridge's own blocking call, the registry calls back into the
    // blocked application and both wait out a 25 s timeout. A desktop has it running.
    startRegistry();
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

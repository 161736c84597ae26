#pragma once

#include "app/DesktopNotifier.h"

#include <QDBusConnection>
#include <QHash>
#include <QObject>

// Desktop notifications through the freedesktop notification service
// ("org.freedesktop.Notifications") on a D-Bus session bus. Every call is asynchronous,
// so a slow or missing service never blocks the main thread; failures are logged and
// dropped. The permission question is one GetServerInformation call.
class FreedesktopNotifier final : public QObject, public DesktopNotifier {
    Q_OBJECT
public:
    static inline const QString kService = QStringLiteral("org.freedesktop.Notifications");
    static inline const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
    static inline const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
    // The desktop entry that names the sender.
    static inline const QString kDesktopEntry = QStringLiteral("example.larkspire.client");

    // The session bus unless another is given (tests run a private one).
    explicit FreedesktopNotifier(QDBusConnection bus = QDBusConnection::sessionBus(), QObject* parent = nullptr);

    Permission permission() const override { return m_permission; }
    void requestPermission() override;
    void show(const QString& key, const QString& title, const QString& body) override;

Q_SIGNALS:
    // A reply arrived (permission answer or notification id); for tests.
    void replied();

private:
    QDBusConnection m_bus;
    Permission m_permission = Permission::notDetermined;
    bool m_asked = false;
    // The service's id of the notification last shown per key, so a new one replaces it.
    QHash<QString, uint> m_shownIds;
};

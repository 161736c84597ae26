/*
 * Implements DesktopNotifier over the freedesktop notification service on the given D-Bus
 * connection. Both calls are asynchronous: each reply is handled through a watcher parented to
 * this object and ends with replied(), whether the call succeeded or failed. Permission comes from
 * a one-time probe, and the ids of shown notifications are kept per key so that a repeat replaces
 * the one before it.
 */
#include "app/FreedesktopNotifier.h"

#include "core/Logging.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>
#include <QVariantMap>

namespace {

constexpr int kDefaultExpiry = -1; // the service decides how long it stays

} // namespace

FreedesktopNotifier::FreedesktopNotifier(QDBusConnection bus, QObject* parent)
    : QObject(parent)
    , m_bus(std::move(bus))
{
}

void FreedesktopNotifier::requestPermission()
{
    // Only the first call sends the probe; later calls do nothing, even after a denial.
    if (m_asked)
        return;
    m_asked = true;
    // GetServerInformation serves only as a probe: any reply means granted and any error means
    // denied.
    const QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface,
                                                             QStringLiteral("GetServerInformation"));
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* done) {
        done->deleteLater();
        m_permission = done->isError() ? Permission::denied : Permission::granted;
        if (done->isError())
            qCInfo(lcApp).noquote() << "[Notify] no notification service:" << done->error().name();
        Q_EMIT replied();
    });
}

void FreedesktopNotifier::show(const QString& key, const QString& title, const QString& body)
{
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
    QVariantMap hints;
    hints.insert(QStringLiteral("desktop-entry"), kDesktopEntry);
    // The arguments follow the Notify signature: app name, the id to replace (0, meaning a new
    // notification, when the key has none), an empty icon, summary, body, no actions, hints and
    // expiry.
    call << QStringLiteral("Larkspire") << m_shownIds.value(key, 0u) << QString() << title << body << QStringList()
         << hints << kDefaultExpiry;
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, key](QDBusPendingCallWatcher* done) {
        done->deleteLater();
        const QDBusPendingReply<uint> reply = *done;
        // A failed call leaves the stored id for the key as it was; a success stores the returned
        // id for the next show() with that key.
        if (reply.isError())
            qCInfo(lcApp).noquote() << "[Notify] not shown:" << reply.error().name();
        else
            m_shownIds.insert(key, reply.value());
        Q_EMIT replied();
    });
}

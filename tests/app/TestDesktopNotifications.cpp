/*
 * Runs FreedesktopNotifier over real D-Bus calls against a private dbus-daemon. initTestCase
 * starts the daemon and reads its address, and cleanupTestCase closes the named connections and
 * stops it. The first test connects as "client" with no service present. The second test reuses
 * that same named connection, so the slots must run in their declared order. It exports a
 * recording NotificationService under the notifier's path and name, then compares the calls the
 * service received.
 */
#include "app/FreedesktopNotifier.h"
#include "support/SkipOrFail.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

namespace {

// A notification service of the test's own on its private bus: it answers the
// permission question and records every notification it is asked to show.
class NotificationService final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    // Each Notify records one entry of its fields joined by '|', with the actions joined by ','.
    // Of the hints, only desktop-entry is kept.
    QStringList calls;
    // Starts at 40, so the first new notification gets id 41, which the test expects as the
    // replacesId of the repeated "wounds" notice.
    uint lastId = 40;

public Q_SLOTS:
    uint Notify(const QString& appName, uint replacesId, const QString& appIcon, const QString& summary,
                const QString& body, const QStringList& actions, const QVariantMap& hints, int expireTimeout)
    {
        calls << QStringList {appName, QString::number(replacesId), appIcon, summary, body, actions.join(u','),
                              hints.value(QStringLiteral("desktop-entry")).toString(),
                              QString::number(expireTimeout)}
                     .join(u'|');
        // A nonzero replacesId is echoed back; otherwise a fresh id is issued. Traced: "wounds"
        // gets 41, "daily" gets 42, and the second "wounds" is sent with 41 and gets 41 back.
        return replacesId != 0 ? replacesId : ++lastId;
    }
    // The non-const reference parameters become D-Bus out arguments. The expected calls show this
    // is asked once, even though permission is requested twice.
    QString GetServerInformation(QString& vendor, QString& version, QString& specVersion)
    {
        calls << QStringLiteral("GetServerInformation");
        vendor = QStringLiteral("test");
        version = QStringLiteral("1");
        specVersion = QStringLiteral("1.2");
        return QStringLiteral("test notifications");
    }
};

} // namespace

// The real D-Bus calls, against a notification service run by the test on a session bus
// of its own (dbus-daemon started here): permission is the service answering, and a
// second notification of a kind replaces the first on screen.
class TestDesktopNotifications final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void withoutAServicePermissionIsDenied();
    void theServiceSeesTheCalls();

private:
    QProcess m_daemon;
    QString m_address;
};

void TestDesktopNotifications::initTestCase()
{
    const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    if (daemon.isEmpty())
        LARKSPIRE_SKIP_OR_FAIL("dbus-daemon is not installed");
    // --print-address writes the bus address as the first stdout line. --nofork keeps the daemon
    // as this process, so terminate() stops it.
    m_daemon.start(daemon, {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address")});
    QVERIFY(m_daemon.waitForStarted());
    // The address arrives asynchronously after start, so this waits until a full line is readable.
    QTRY_VERIFY(m_daemon.canReadLine());
    m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    QVERIFY(!m_address.isEmpty());
}

void TestDesktopNotifications::cleanupTestCase()
{
    QDBusConnection::disconnectFromBus(QStringLiteral("client"));
    QDBusConnection::disconnectFromBus(QStringLiteral("service"));
    if (m_daemon.state() != QProcess::NotRunning) {
        m_daemon.terminate();
        // Allows five seconds for a clean exit before killing the daemon.
        if (!m_daemon.waitForFinished(5000))
            m_daemon.kill();
    }
}

void TestDesktopNotifications::withoutAServicePermissionIsDenied()
{
    QDBusConnection bus = QDBusConnection::connectToBus(m_address, QStringLiteral("client"));
    QVERIFY(bus.isConnected());
    FreedesktopNotifier notifier(bus);
    QCOMPARE(notifier.permission(), DesktopNotifier::Permission::notDetermined);
    notifier.requestPermission();
    // With nothing owning the service name, the request fails and the permission settles on
    // denied.
    QTRY_COMPARE(notifier.permission(), DesktopNotifier::Permission::denied);
    // Showing into the void fails quietly.
    QSignalSpy replies(&notifier, &FreedesktopNotifier::replied);
    notifier.show(QStringLiteral("daily"), QStringLiteral("Larkspire"), QStringLiteral("body"));
    // replied is emitted even when the call has no receiver, so a failed show still counts once.
    QTRY_COMPARE(replies.count(), 1);
}

void TestDesktopNotifications::theServiceSeesTheCalls()
{
    QDBusConnection serviceBus = QDBusConnection::connectToBus(m_address, QStringLiteral("service"));
    NotificationService service;
    QVERIFY(serviceBus.registerObject(FreedesktopNotifier::kPath, &service, QDBusConnection::ExportAllSlots));
    QVERIFY(serviceBus.registerService(FreedesktopNotifier::kService));

    // Opens no new connection; it looks up the "client" connection that
    // withoutAServicePermissionIsDenied left registered.
    FreedesktopNotifier notifier(QDBusConnection(QStringLiteral("client")));
    notifier.requestPermission();
    QTRY_COMPARE(notifier.permission(), DesktopNotifier::Permission::granted);
    notifier.requestPermission();
    QSignalSpy replies(&notifier, &FreedesktopNotifier::replied);
    const QString body = QStringLiteral("Your wounds have healed — you're back to full health.");
    notifier.show(QStringLiteral("wounds"), QStringLiteral("Larkspire"), body);
    QTRY_COMPARE(replies.count(), 1);
    notifier.show(QStringLiteral("daily"), QStringLiteral("Larkspire"), QStringLiteral("daily body"));
    QTRY_COMPARE(replies.count(), 2);
    notifier.show(QStringLiteral("wounds"), QStringLiteral("Larkspire"), body);
    QTRY_COMPARE(replies.count(), 3);
    const QString entry = FreedesktopNotifier::kDesktopEntry;
    // Only the repeat of "wounds" carries replacesId 41. Every entry has an empty icon and no
    // actions, and each uses expire timeout -1.
    QCOMPARE(service.calls,
             (QStringList {QStringLiteral("GetServerInformation"),
                           QStringLiteral("Larkspire|0||Larkspire|%1||%2|-1").arg(body, entry),
                           QStringLiteral("Larkspire|0||Larkspire|daily body||%1|-1").arg(entry),
                           QStringLiteral("Larkspire|41||Larkspire|%1||%2|-1").arg(body, entry)}));
}

QTEST_GUILESS_MAIN(TestDesktopNotifications)
#include "TestDesktopNotifications.moc"

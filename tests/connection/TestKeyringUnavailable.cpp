#include "connection/CredentialManager.h"
#include "connection/KeyringSecretStore.h"

#include <QTemporaryDir>
#include <QTest>

// Without a reachable session bus the keyring store degrades: nothing is found and
// saving fails, at once and without crashing.
class TestKeyringUnavailable final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // Point the bus at nothing before the first call, so the user's keyring is
        // never reached.
        QVERIFY(m_dir.isValid());
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + m_dir.filePath(QStringLiteral("no-bus")).toUtf8());
        qunsetenv("DISPLAY");
    }

    void degrades()
    {
        KeyringSecretStore store;
        CredentialManager credentials(QStringLiteral("test.larkspire"), store);
        QVERIFY(!credentials.save(QStringLiteral("ann"), QStringLiteral("pw"), QStringLiteral("localhost"), 4280));
        QCOMPARE(credentials.load(QStringLiteral("localhost"), 4280), std::nullopt);
        QVERIFY(!credentials.exists(QStringLiteral("localhost"), 4280));
        QVERIFY(!credentials.remove(QStringLiteral("localhost"), 4280));
        QCOMPARE(store.accounts(QStringLiteral("x")), std::nullopt);
    }

private:
    QTemporaryDir m_dir;
};

QTEST_GUILESS_MAIN(TestKeyringUnavailable)
#include "TestKeyringUnavailable.moc"

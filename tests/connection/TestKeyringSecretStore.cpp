/*
 * Runs CredentialManager over KeyringSecretStore against a real Secret Service, skipping or
 * failing in initTestCase when the private keyring is absent. Credentials are kept per host and
 * port under a service name built from the prefix. The cases cover the save, load, replace and
 * remove cycle, separation by port, and an item whose stored JSON has a username but no password.
 */
#include "connection/CredentialManager.h"
#include "connection/KeyringSecretStore.h"
#include "support/PrivateKeyring.h"
#include "support/SkipOrFail.h"

#include <QTest>

namespace {
const QString kPrefix = QStringLiteral("test.larkspire");
const QString kHost = QStringLiteral("play.example.org");
} // namespace

// Against a real Secret Service: runs only under tests/support/with-keyring.sh.
class TestKeyringSecretStore final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        if (!runsWithPrivateKeyring())
            LARKSPIRE_SKIP_OR_FAIL("needs the private keyring of tests/support/with-keyring.sh");
    }

    void storeFindReplaceDelete()
    {
        KeyringSecretStore store;
        CredentialManager credentials(kPrefix, store);
        const QString service = credentials.serviceName(kHost, 443);

        // Starts from an empty service, so an item left behind under this prefix would fail the
        // case here.
        QCOMPARE(credentials.load(kHost, 443), std::nullopt);
        QVERIFY(!credentials.exists(kHost, 443));

        // The umlaut, space and quotes check that the password survives the store's encoding
        // unchanged.
        QVERIFY(credentials.save(QStringLiteral("ann"), QStringLiteral("pä55 \"w\""), kHost, 443));
        QVERIFY(credentials.exists(kHost, 443));
        QCOMPARE(credentials.load(kHost, 443), (Credentials {QStringLiteral("ann"), QStringLiteral("pä55 \"w\"")}));
        // Port 4280 names a different service, so the item saved for 443 is not found there.
        QCOMPARE(credentials.load(kHost, 4280), std::nullopt);

        // Same account, new password; then another account: still one item.
        QVERIFY(credentials.save(QStringLiteral("ann"), QStringLiteral("second"), kHost, 443));
        QCOMPARE(store.accounts(service), std::optional(QStringList {QStringLiteral("ann")}));
        QVERIFY(credentials.save(QStringLiteral("bob"), QStringLiteral("third"), kHost, 443));
        QCOMPARE(store.accounts(service), std::optional(QStringList {QStringLiteral("bob")}));
        QCOMPARE(credentials.load(kHost, 443), (Credentials {QStringLiteral("bob"), QStringLiteral("third")}));

        // remove still returns true on an item that is already gone, while the store underneath
        // reports NotFound for the same service.
        QVERIFY(credentials.remove(kHost, 443));
        QVERIFY(!credentials.exists(kHost, 443));
        QCOMPARE(credentials.load(kHost, 443), std::nullopt);
        QVERIFY(credentials.remove(kHost, 443));
        QCOMPARE(store.remove(service), SecretStore::RemoveResult::NotFound);
    }

    void serversAreSeparate()
    {
        KeyringSecretStore store;
        CredentialManager credentials(kPrefix, store);
        QVERIFY(credentials.save(QStringLiteral("ann"), QStringLiteral("a"), QStringLiteral("localhost"), 4280));
        QVERIFY(credentials.save(QStringLiteral("ann"), QStringLiteral("b"), QStringLiteral("localhost"), 4281));
        QVERIFY(credentials.remove(QStringLiteral("localhost"), 4280));
        QCOMPARE(credentials.load(QStringLiteral("localhost"), 4281)->password, QStringLiteral("b"));
    }

    void itemOfOnlyAUsernameIsUnreadable()
    {
        KeyringSecretStore store;
        CredentialManager credentials(kPrefix, store);
        // Written straight through the store with JSON that lacks a password: exists sees the
        // item, but load rejects it.
        QVERIFY(store.store(credentials.serviceName(kHost, 1), QStringLiteral("u"), R"({"username":"u"})"));
        QVERIFY(credentials.exists(kHost, 1));
        QCOMPARE(credentials.load(kHost, 1), std::nullopt);
    }
};

QTEST_GUILESS_MAIN(TestKeyringSecretStore)
#include "TestKeyringSecretStore.moc"

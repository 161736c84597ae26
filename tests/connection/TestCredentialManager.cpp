/*
 * Exercises CredentialManager over an in-memory secret store. Each credential lives under a
 * service name built from a prefix, host and port, and is stored as one item whose account is the
 * username and whose data is a JSON object. The tests cover exact per-server lookup, replacement
 * on save, and keeping the old item when a store fails. They also cover strict reading of stored
 * payloads, existence and removal, and failure of every operation once the store is unavailable.
 */
#include "connection/CredentialManager.h"
#include "connection/MemorySecretStore.h"

#include <QTest>

namespace {
// Prefix for service names; serviceName joins it with the host and port as prefix.host:port, for
// example test.larkspire.LocalHost:4280.
const QString kPrefix = QStringLiteral("test.larkspire");
const QString kHost = QStringLiteral("play.example.org");
} // namespace

class TestCredentialManager final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void saveLoadPerServer()
    {
        MemorySecretStore store;
        CredentialManager credentials(kPrefix, store);
        QCOMPARE(credentials.serviceName(QStringLiteral("LocalHost"), 4280), QStringLiteral("test.larkspire.LocalHost:4280"));
        // The password holds a space and double quotes, so the JSON payload must escape and
        // restore them exactly.
        QVERIFY(credentials.save(QStringLiteral("ann"), QStringLiteral("s3cret \"quoted\""), kHost, 443));
        QCOMPARE(credentials.load(kHost, 443), (Credentials {QStringLiteral("ann"), QStringLiteral("s3cret \"quoted\"")}));
        // A different port is a different service name, so nothing is found.
        QCOMPARE(credentials.load(kHost, 4280), std::nullopt);
        // The host's case is kept in the service name, so the upper-cased host misses.
        QCOMPARE(credentials.load(kHost.toUpper(), 443), std::nullopt);
        // The item's account is the username, apart from the JSON data.
        QCOMPARE(store.account(credentials.serviceName(kHost, 443)), std::optional(QStringLiteral("ann")));
        // The payload is a JSON object with the two members.
        const QByteArray data = *store.lookup(credentials.serviceName(kHost, 443));
        QVERIFY(data.contains("\"username\":\"ann\""));
    }

    // A second save to the same server replaces the item rather than adding another, updating both
    // the account and the password.
    void saveReplacesTheItem()
    {
        MemorySecretStore store;
        CredentialManager credentials(kPrefix, store);
        QVERIFY(credentials.save(QStringLiteral("ann"), QStringLiteral("one"), kHost, 443));
        QVERIFY(credentials.save(QStringLiteral("bob"), QStringLiteral("two"), kHost, 443));
        QCOMPARE(store.itemCount(), 1);
        QCOMPARE(store.account(credentials.serviceName(kHost, 443)), std::optional(QStringLiteral("bob")));
        QCOMPARE(credentials.load(kHost, 443)->password, QStringLiteral("two"));
    }

    // When the store fails, save returns false and the credentials saved earlier stay readable.
    void failedSaveKeepsThePreviousItem()
    {
        MemorySecretStore store;
        CredentialManager credentials(kPrefix, store);
        QVERIFY(credentials.save(QStringLiteral("ann"), QStringLiteral("one"), kHost, 443));
        store.setStoreFails(true);
        QVERIFY(!credentials.save(QStringLiteral("bob"), QStringLiteral("two"), kHost, 443));
        QCOMPARE(credentials.load(kHost, 443), (Credentials {QStringLiteral("ann"), QStringLiteral("one")}));
    }

    // Raw payloads are written straight into the store under the service name to show what load
    // accepts. An object with string username and password is read in any member order, and extra
    // members are allowed only if they are strings. Anything else, including empty data or text
    // that is not JSON, reads as absent.
    void unreadableItems_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<bool>("readable");
        QTest::addRow("members in any order") << QByteArray(R"({"password":"p","username":"u"})") << true;
        QTest::addRow("further text member ignored") << QByteArray(R"({"username":"u","password":"p","note":"x"})") << true;
        QTest::addRow("only username") << QByteArray(R"({"username":"u"})") << false;
        QTest::addRow("password not text") << QByteArray(R"({"username":"u","password":5})") << false;
        QTest::addRow("further member not text") << QByteArray(R"({"username":"u","password":"p","n":1})") << false;
        QTest::addRow("null password") << QByteArray(R"({"username":"u","password":null})") << false;
        QTest::addRow("array") << QByteArray(R"(["u","p"])") << false;
        QTest::addRow("not JSON") << QByteArray("u:p") << false;
        QTest::addRow("empty") << QByteArray() << false;
    }
    void unreadableItems()
    {
        QFETCH(QByteArray, data);
        QFETCH(bool, readable);
        MemorySecretStore store;
        CredentialManager credentials(kPrefix, store);
        QVERIFY(store.store(credentials.serviceName(kHost, 443), QStringLiteral("u"), data));
        QCOMPARE(credentials.load(kHost, 443).has_value(), readable);
        // An unreadable item still counts as existing, so exists reports true even when load
        // cannot read the item.
        QVERIFY(credentials.exists(kHost, 443));
    }

    void existsAndDelete()
    {
        MemorySecretStore store;
        CredentialManager credentials(kPrefix, store);
        QVERIFY(!credentials.exists(kHost, 443));
        QVERIFY(credentials.save(QStringLiteral("ann"), QStringLiteral("one"), kHost, 443));
        QVERIFY(credentials.exists(kHost, 443));
        QVERIFY(credentials.remove(kHost, 443));
        QVERIFY(!credentials.exists(kHost, 443));
        // Removing an item that is already gone still returns true.
        QVERIFY(credentials.remove(kHost, 443));
    }

    // Once the store reports itself unavailable, load gives nothing and exists, save and remove
    // all return false, even for an item saved before.
    void unavailableStoreDegrades()
    {
        MemorySecretStore store;
        CredentialManager credentials(kPrefix, store);
        QVERIFY(credentials.save(QStringLiteral("ann"), QStringLiteral("one"), kHost, 443));
        store.setAvailable(false);
        QCOMPARE(credentials.load(kHost, 443), std::nullopt);
        QVERIFY(!credentials.exists(kHost, 443));
        QVERIFY(!credentials.save(QStringLiteral("bob"), QStringLiteral("two"), kHost, 443));
        QVERIFY(!credentials.remove(kHost, 443));
    }
};

QTEST_GUILESS_MAIN(TestCredentialManager)
#include "TestCredentialManager.moc"

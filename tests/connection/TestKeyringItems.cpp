/*
 * Checks replaceServiceItem, which should leave a single keyring item per service, against an
 * in-memory keyring whose search, store or clear can be made to fail. Each data row starts from an
 * earlier item for "ann", sets one fault and states whether saving succeeds. The test then
 * requires either the new item alone or the untouched earlier item alone. A second case covers a
 * service that holds no item yet.
 */
#include "connection/KeyringItems.h"

#include <QMap>
#include <QTest>

namespace {

const QString kService = QStringLiteral("test.larkspire.play.example.org:443");

// A keyring in memory whose calls can be made to fail, one kind at a time.
class FakeKeyring final : public KeyringItems {
public:
    // searchAfterAWrite fails searches only after storeItem has succeeded; clearEarlierOnly fails
    // only for the account "ann", the one every row starts with.
    enum class Fault { none, search, searchAfterAWrite, store, clear, clearEarlierOnly };

    Fault fault = Fault::none;
    QMap<QString, QByteArray> items; // account → secret, one service

    std::optional<QStringList> itemAccounts(const QString& service) override
    {
        // Any other service name behaves like a failed search, so a call made with the wrong
        // service cannot pass.
        if (service != kService || fault == Fault::search || (fault == Fault::searchAfterAWrite && m_wrote))
            return std::nullopt;
        return items.keys();
    }
    bool storeItem(const QString& service, const QString& account, const QByteArray& secret) override
    {
        if (service != kService || fault == Fault::store)
            return false;
        // Set on every successful store so that later searches fail under searchAfterAWrite.
        m_wrote = true;
        items.insert(account, secret);
        return true;
    }
    bool clearItem(const QString& service, const QString& account) override
    {
        if (service != kService || fault == Fault::clear || (fault == Fault::clearEarlierOnly && account == "ann"))
            return false;
        items.remove(account);
        return true;
    }

private:
    bool m_wrote = false;
};

} // namespace

Q_DECLARE_METATYPE(FakeKeyring::Fault)

// Saving ends with the new item alone and true, or the earlier item alone and false.
class TestKeyringItems final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void replaceKeepsOneItem_data()
    {
        QTest::addColumn<FakeKeyring::Fault>("fault");
        QTest::addColumn<QString>("account");
        QTest::addColumn<bool>("saved");
        using F = FakeKeyring::Fault;
        QTest::addRow("another account replaces the earlier") << F::none << "bob" << true;
        QTest::addRow("the same account is replaced in place") << F::none << "ann" << true;
        QTest::addRow("search fails") << F::search << "bob" << false;
        // Passes because the earlier item is found before the new one is written; "ann" is then
        // cleared and bob's item stays.
        QTest::addRow("search would fail after the write") << F::searchAfterAWrite << "bob" << true;
        QTest::addRow("store fails") << F::store << "bob" << false;
        // Bob's new item is stored and clearing ann fails, yet the expected result is ann's old
        // item alone, so the new item has to be taken back out.
        QTest::addRow("clearing the earlier item fails") << F::clearEarlierOnly << "bob" << false;
        // Storing the same account overwrites ann in place, so no clear is needed and the clear
        // fault never matters.
        QTest::addRow("every clear fails, same account") << F::clear << "ann" << true;
    }
    void replaceKeepsOneItem()
    {
        QFETCH(FakeKeyring::Fault, fault);
        QFETCH(QString, account);
        QFETCH(bool, saved);
        FakeKeyring keyring;
        keyring.items.insert(QStringLiteral("ann"), "old");
        keyring.fault = fault;

        QCOMPARE(replaceServiceItem(keyring, kService, account, "new"), saved);
        const QMap<QString, QByteArray> expected = saved ? QMap<QString, QByteArray> {{account, "new"}}
                                                         : QMap<QString, QByteArray> {{"ann", "old"}};
        QCOMPARE(keyring.items, expected);
    }

    void anEmptyServiceTakesTheItem()
    {
        FakeKeyring keyring;
        QVERIFY(replaceServiceItem(keyring, kService, QStringLiteral("ann"), "new"));
        QCOMPARE(keyring.items, (QMap<QString, QByteArray> {{"ann", "new"}}));
    }
};

QTEST_GUILESS_MAIN(TestKeyringItems)
#include "TestKeyringItems.moc"

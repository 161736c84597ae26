/*
 * Exercises the per-character persistence layer against a temporary settings file. A
 * SocialIdentity (host plus character) builds three prefixed keys, with separator characters
 * percent-encoded. CharacterStore reads and writes plain reals and a JSON-encoded recently-met
 * list under those keys. Most tests write through one settings object and read back through
 * temp.reopen(), so the values must reach the file and not only an in-memory cache.
 */
#include "world/CharacterStore.h"

#include "support/TempSettings.h"

#include <QTest>

#include <limits>

namespace {
// Shared identity for tests that only need some valid host and character.
const SocialIdentity kIdentity {QStringLiteral("play.example"), QStringLiteral("bob")};

// lastSeen is always five past firstSeen, so entry("a", 100) yields firstSeen 100 and lastSeen
// 105; room defaults to "Square".
RecentlyMetEntry entry(const QString& name, double seen = 100, const QString& room = QStringLiteral("Square"))
{
    return {name, seen, seen + 5, room};
}
} // namespace

class TestCharacterStore final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void keys_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("character");
        QTest::addColumn<QString>("suffix");
        // Host and character are joined by '|' with no other change when neither holds a
        // separator.
        QTest::addRow("plain names") << "h" << "bob" << "h|bob";
        QTest::addRow("host case kept") << "Play.Example" << "bob" << "Play.Example|bob";
        // '/', '\' and '%' become %2F, %5C and %25, so "a/b\c" and "x%y" give "a%2Fb%5Cc|x%25y".
        QTest::addRow("separators encoded") << "a/b\\c" << "x%y" << "a%2Fb%5Cc|x%25y";
    }

    void keys()
    {
        QFETCH(QString, host);
        QFETCH(QString, character);
        QFETCH(QString, suffix);
        const SocialIdentity identity {host, character};
        // The three keys share the same encoded suffix and differ only in their prefix.
        QCOMPARE(identity.lastDisconnectKey(), QStringLiteral("mud_last_disconnect_") + suffix);
        QCOMPARE(identity.recentlyMetKey(), QStringLiteral("mud_recently_met_") + suffix);
        QCOMPARE(identity.mailLastReadKey(), QStringLiteral("mud_mail_lastread_") + suffix);
    }

    void encodedKeysStayOneEntry()
    {
        TempSettings temp;
        const SocialIdentity identity {QStringLiteral("a/b"), QStringLiteral("c\\d")};
        CharacterStore::writeReal(temp.settings(), identity.mailLastReadKey(), 12.5);
        const auto reopened = temp.reopen();
        // No child groups after reopening shows that the encoded '/' did not split the key into a
        // nested QSettings group.
        QCOMPARE(reopened->childGroups(), QStringList {});
        QCOMPARE(CharacterStore::readReal(*reopened, identity.mailLastReadKey()), 12.5);
    }

    void realsRoundTrip()
    {
        TempSettings temp;
        // A key that was never written reads as 0.0.
        QCOMPARE(CharacterStore::readReal(temp.settings(), kIdentity.lastDisconnectKey()), 0.0);
        // A fractional epoch-seconds value must survive the write and the file reload without
        // losing precision.
        CharacterStore::writeReal(temp.settings(), kIdentity.lastDisconnectKey(), 1767225600.25);
        const auto reopened = temp.reopen();
        QCOMPARE(CharacterStore::readReal(*reopened, kIdentity.lastDisconnectKey()), 1767225600.25);
        // Text that is not a number also reads back as 0.0 rather than failing.
        reopened->setValue(kIdentity.mailLastReadKey(), QStringLiteral("soon"));
        QCOMPARE(CharacterStore::readReal(*reopened, kIdentity.mailLastReadKey()), 0.0);
    }

    void recentlyMetRoundTrips()
    {
        TempSettings temp;
        const QList<RecentlyMetEntry> list {entry(QStringLiteral("alice"), 1767225600.5),
                                            entry(QStringLiteral("carol"), 12, QStringLiteral("Dock \"7\""))};
        CharacterStore::saveRecentlyMet(list, kIdentity, temp.settings());
        const auto reopened = temp.reopen();
        // Equality covers order, both timestamps and a room title with embedded quotes, so the
        // JSON escaping must round-trip.
        QCOMPARE(CharacterStore::loadRecentlyMet(kIdentity, *reopened), list);
        // Another character on the same host has its own list.
        QCOMPARE(CharacterStore::loadRecentlyMet({kIdentity.host, QStringLiteral("eve")}, *reopened),
                 QList<RecentlyMetEntry> {});
    }

    void undecodableListLoadsEmpty_data()
    {
        QTest::addColumn<QByteArray>("stored");
        // Each row breaks exactly one thing. Even when only the third of three elements is bad,
        // the whole list loads empty instead of keeping the two good entries.
        const QByteArray good = R"({"name":"a","firstSeen":1,"lastSeen":2,"roomTitle":"R"})";
        QTest::addRow("third element lacks roomTitle")
            << "[" + good + "," + good + R"(,{"name":"c","firstSeen":1,"lastSeen":2}])";
        // A numeric field given as the string "1" counts as undecodable, not as a number.
        QTest::addRow("number as text") << QByteArray(R"([{"name":"a","firstSeen":"1","lastSeen":2,"roomTitle":"R"}])");
        QTest::addRow("element not an object") << "[" + good + ",3]";
        QTest::addRow("not an array") << good;
        QTest::addRow("malformed") << QByteArray("[{");
    }

    void undecodableListLoadsEmpty()
    {
        QFETCH(QByteArray, stored);
        TempSettings temp;
        // Raw bytes are stored directly under the key, bypassing saveRecentlyMet, to feed the
        // decoder malformed input.
        temp->setValue(kIdentity.recentlyMetKey(), stored);
        QCOMPARE(CharacterStore::loadRecentlyMet(kIdentity, *temp.reopen()), QList<RecentlyMetEntry> {});
    }

    void unencodableListStoresNothing()
    {
        TempSettings temp;
        const QList<RecentlyMetEntry> before {entry(QStringLiteral("alice"))};
        CharacterStore::saveRecentlyMet(before, kIdentity, temp.settings());
        // A NaN timestamp cannot be written as standard JSON, so this save stores nothing and the
        // earlier list stays in place.
        CharacterStore::saveRecentlyMet({entry(QStringLiteral("bob"), std::numeric_limits<double>::quiet_NaN())},
                                        kIdentity, temp.settings());
        QCOMPARE(CharacterStore::loadRecentlyMet(kIdentity, temp.settings()), before);
    }

    void removing()
    {
        const QList<RecentlyMetEntry> list {entry(QStringLiteral("alice")), entry(QStringLiteral("bob"))};
        // Names match without regard to case, so "Alice" removes "alice" and leaves the rest in
        // order.
        QCOMPARE(CharacterStore::removingRecentlyMet(list, {QStringLiteral("Alice")}),
                 QList<RecentlyMetEntry> {entry(QStringLiteral("bob"))});
        // An empty name set, or names that match nothing, return the list unchanged.
        QCOMPARE(CharacterStore::removingRecentlyMet(list, {}), list);
        QCOMPARE(CharacterStore::removingRecentlyMet(list, {QStringLiteral("zed")}), list);
    }
};

QTEST_GUILESS_MAIN(TestCharacterStore)
#include "TestCharacterStore.moc"

/*
 * Checks the shared friend rules: the add state a name gets from the roster and block list, the
 * actions and commands each roster state and add state produce, the avatar sprite key for a race
 * number, and how report, block and unblock commands are built. Each slot calls a friendrules
 * function directly with table inputs and compares the result. No widgets or world state are
 * involved.
 */
#include "FriendFixture.h"
#include "ui/social/FriendRules.h"

#include <QTest>

using friendfixture::entry;

// These metatypes let the enum and optional values travel through QTest data tables.
Q_DECLARE_METATYPE(FriendAddState)
Q_DECLARE_METATYPE(std::optional<QStringList>)
Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(std::optional<qint64>)

class TestFriendRules final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void resolveAddState_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QList<Friend>>("friends");
        QTest::addColumn<std::optional<QStringList>>("blocked");
        QTest::addColumn<FriendAddState>("expected");
        // The roster holds two Tam entries that differ in case and state, and one state spelled
        // "Accepted", for the rows below.
        const QList<Friend> roster {entry(QStringLiteral("Mira"), QStringLiteral("accepted")),
                                    entry(QStringLiteral("olaf"), QStringLiteral("outgoing")),
                                    entry(QStringLiteral("Tam"), QStringLiteral("incoming")),
                                    entry(QStringLiteral("tam"), QStringLiteral("accepted")),
                                    entry(QStringLiteral("Ravi"), QStringLiteral("Accepted"))};
        // Block-list names match ignoring case and hide the add control whatever the roster says,
        // for friends, pending requests and strangers alike.
        const QStringList blocks {QStringLiteral("MIRA"), QStringLiteral("olaf")};
        QTest::addRow("blocked accepted friend") << "mira" << roster << std::optional(blocks) << FriendAddState::hidden;
        QTest::addRow("blocked pending request") << "Olaf" << roster << std::optional(blocks) << FriendAddState::hidden;
        QTest::addRow("blocked stranger") << "zed" << roster << std::optional(QStringList {"ZED"})
                                          << FriendAddState::hidden;
        // With no block list the roster decides. "MIRA" matches the accepted Mira ignoring case,
        // which also hides adding.
        QTest::addRow("no block list: roster decides")
            << "MIRA" << roster << std::optional<QStringList>() << FriendAddState::hidden;
        QTest::addRow("outgoing") << "OLAF" << roster << std::optional<QStringList>() << FriendAddState::requestPending;
        // Both Tam entries match "TAM"; the first one, which is incoming, wins and gives
        // acceptRequest.
        QTest::addRow("earlier duplicate wins") << "TAM" << roster << std::optional<QStringList>()
                                                << FriendAddState::acceptRequest;
        // The state must be exactly "accepted"; Ravi's "Accepted" leaves the name addable.
        QTest::addRow("state compared exactly") << "ravi" << roster << std::optional<QStringList>()
                                                << FriendAddState::addFriend;
        // An empty block list behaves like any list that lacks the name.
        QTest::addRow("stranger") << "nobody" << roster << std::optional(QStringList {}) << FriendAddState::addFriend;
    }

    void resolveAddState()
    {
        QFETCH(QString, name);
        QFETCH(QList<Friend>, friends);
        QFETCH(std::optional<QStringList>, blocked);
        QFETCH(FriendAddState, expected);
        QCOMPARE(friendrules::resolve(name, friends, blocked), expected);
    }

    void actionsByState_data()
    {
        QTest::addColumn<std::optional<QString>>("state");
        QTest::addColumn<FriendAddState>("addState");
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<QStringList>("commands");
        using S = std::optional<QString>;
        // The roster state picks the actions first. Accepted always gives remove, incoming gives
        // accept then decline, and outgoing gives cancel, sent as a remove command. Only without a
        // recognised state does the add state matter.
        QTest::addRow("accepted, whatever add state") << S(QStringLiteral("accepted")) << FriendAddState::addFriend
                                                      << QStringList {"remove"} << QStringList {"friend remove mira stone"};
        QTest::addRow("incoming") << S(QStringLiteral("incoming")) << FriendAddState::acceptRequest
                                  << QStringList {"accept", "decline"}
                                  << QStringList {"friend accept mira stone", "friend decline mira stone"};
        QTest::addRow("outgoing cancels by removing") << S(QStringLiteral("outgoing")) << FriendAddState::requestPending
                                                      << QStringList {"cancel"} << QStringList {"friend remove mira stone"};
        QTest::addRow("no entry, addable") << S() << FriendAddState::addFriend << QStringList {"add"}
                                           << QStringList {"friend mira stone"};
        QTest::addRow("wrong-case state, addable") << S(QStringLiteral("Accepted")) << FriendAddState::addFriend
                                                   << QStringList {"add"} << QStringList {"friend mira stone"};
        // hidden offers nothing. An unknown state with requestPending offers nothing either.
        QTest::addRow("blocked stranger") << S() << FriendAddState::hidden << QStringList {} << QStringList {};
        QTest::addRow("unknown state, pending") << S(QStringLiteral("muted")) << FriendAddState::requestPending
                                                << QStringList {} << QStringList {};
    }

    void actionsByState()
    {
        QFETCH(std::optional<QString>, state);
        QFETCH(FriendAddState, addState);
        QFETCH(QStringList, ids);
        QFETCH(QStringList, commands);
        // Commands carry the name as given, spaces included, so the remove command reads "friend
        // remove mira stone".
        const QList<FriendAction> actions = friendrules::actions(QStringLiteral("mira stone"), state, addState);
        QStringList gotIds;
        QStringList gotCommands;
        for (const FriendAction& action : actions) {
            gotIds << action.id;
            gotCommands << action.command;
        }
        QCOMPARE(gotIds, ids);
        QCOMPARE(gotCommands, commands);
    }

    void actionDetails()
    {
        const auto remove = friendrules::actions(QStringLiteral("mira stone"), QStringLiteral("accepted"),
                                                 FriendAddState::hidden);
        QCOMPARE(remove.size(), 1);
        QCOMPARE(remove.first().label, QStringLiteral("Remove Friend"));
        QCOMPARE(remove.first().systemImage, QStringLiteral("person.badge.minus"));
        QVERIFY(remove.first().isDestructive);
        // The confirmation title capitalises each word of the name: "mira stone" becomes "Mira
        // Stone".
        QCOMPARE(remove.first().confirmTitle, std::optional(QStringLiteral("Remove Mira Stone from your friends?")));
        const auto incoming = friendrules::actions(QStringLiteral("tam"), QStringLiteral("incoming"),
                                                   FriendAddState::acceptRequest);
        QVERIFY(!incoming.at(0).isDestructive);
        // Decline is marked destructive but, unlike Remove, has no confirmation title.
        QVERIFY(incoming.at(1).isDestructive);
        QVERIFY(!incoming.at(0).confirmTitle && !incoming.at(1).confirmTitle);
    }

    void avatarKeys_data()
    {
        QTest::addColumn<std::optional<qint64>>("race");
        QTest::addColumn<QString>("key");
        // A missing race number, or one above or below the known ones, falls back to human. A
        // two-word race is joined with an underscore, as in half_orc.
        QTest::addRow("absent") << std::optional<qint64>() << "human";
        QTest::addRow("elf") << std::optional<qint64>(1) << "elf";
        QTest::addRow("half-orc underscored") << std::optional<qint64>(5) << "half_orc";
        QTest::addRow("darkelf") << std::optional<qint64>(10) << "darkelf";
        QTest::addRow("above the table") << std::optional<qint64>(12) << "human";
        QTest::addRow("negative") << std::optional<qint64>(-1) << "human";
    }

    void avatarKeys()
    {
        QFETCH(std::optional<qint64>, race);
        QFETCH(QString, key);
        QCOMPARE(friendrules::avatarSpriteKey(race), key);
    }

    void reportCommandIsOneLine()
    {
        // The reason's whitespace runs, including tabs, CR/LF and the Unicode line separator,
        // collapse to single spaces and are trimmed at both ends, keeping the flag command on one
        // line.
        QCOMPARE(friendrules::reportCommand(QStringLiteral("mira"), QStringLiteral("  spam \n\n  bot  ")),
                 QStringLiteral("flag mira spam bot"));
        QCOMPARE(friendrules::reportCommand(QStringLiteral("mira"), QStringLiteral("a\tb\r\nc\u2028d")),
                 QStringLiteral("flag mira a b c d"));
        QCOMPARE(friendrules::blockCommand(QStringLiteral("mira")), QStringLiteral("block mira"));
        QCOMPARE(friendrules::unblockCommand(QStringLiteral("mira")), QStringLiteral("unblock mira"));
    }
};

QTEST_GUILESS_MAIN(TestFriendRules)
#include "TestFriendRules.moc"

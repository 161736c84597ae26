/*
 * Checks the panel's pure rules from FriendsPanelRules with no widgets: which body and which list
 * blocks a panel input yields, how a roster splits and sorts, status lines and accessible names,
 * command strings, row menus per friend state, and when a guild invite is offered. Most slots are
 * data-driven, and Body and QList<Block> are registered as metatypes so they can serve as test
 * columns.
 */
#include "FriendFixture.h"
#include "ui/social/FriendsPanelRules.h"

#include <QTest>

using friendfixture::entry;

using namespace friendspanel;

namespace {

QStringList names(const QList<Friend>& friends)
{
    QStringList result;
    for (const Friend& f : friends)
        result << f.name;
    return result;
}

// The rank is exactly "leader"; the member "BRAN" and pending "Cora" differ in case from the
// roster names bran and cora, so the menu rows test case-insensitive exclusion.
GuildState leaderGuild()
{
    GuildState guild;
    guild.name = QStringLiteral("iron wolves");
    guild.rank = QStringLiteral("leader");
    guild.members = {GuildMember {QStringLiteral("BRAN"), QString(), false}};
    guild.pending = QList<QString> {QStringLiteral("Cora")};
    return guild;
}

} // namespace

// QTest::addColumn and QFETCH need these custom types known to the metatype system.
Q_DECLARE_METATYPE(Body)
Q_DECLARE_METATYPE(QList<Block>)

class TestFriendsPanelRules final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void bodyAndBlocks_data()
    {
        QTest::addColumn<QList<Friend>>("friends");
        QTest::addColumn<bool>("threads");
        QTest::addColumn<bool>("recentlyMet");
        QTest::addColumn<bool>("focused");
        QTest::addColumn<Body>("body");
        QTest::addColumn<QList<Block>>("blocks");
        const QList<Friend> none;
        const QList<Friend> requestsOnly {entry("ana", "incoming"), entry("bo", "outgoing")};
        const QList<Friend> full {entry("ana", "incoming"), entry("cy", "accepted", true),
                                  entry("di", "accepted", false), entry("bo", "outgoing")};
        QTest::addRow("nothing") << none << false << false << false << Body::emptyPage << QList<Block> {};
        QTest::addRow("recently met only") << none << false << true << false << Body::emptyWithRecentlyMet
                                           << QList<Block> {};
        // Focusing the add field turns the recently met body back into the plain empty page, since
        // the chips take its place.
        QTest::addRow("recently met, typing") << none << false << true << true << Body::emptyPage << QList<Block> {};
        // Threads with no roster still give the list body: messages, then an empty-state block,
        // then recently met.
        QTest::addRow("threads, no roster") << none << true << true << false << Body::list
                                            << QList<Block> {Block::messages, Block::emptyState, Block::recentlyMet};
        // Requests alone still produce an Online block, headed "ONLINE — 0", but no Offline block.
        QTest::addRow("requests only keep ONLINE — 0")
            << requestsOnly << false << false << false << Body::list
            << QList<Block> {Block::requests, Block::online, Block::sent};
        QTest::addRow("unknown state still shows Online")
            << QList<Friend> {entry("x", "muted")} << false << false << false << Body::list
            << QList<Block> {Block::online};
        // Block order with everything present: messages, requests, online, offline, sent, recently
        // met.
        QTest::addRow("everything") << full << true << true << false << Body::list
                                    << QList<Block> {Block::messages, Block::requests, Block::online, Block::offline,
                                                     Block::sent, Block::recentlyMet};
    }

    void bodyAndBlocks()
    {
        QFETCH(QList<Friend>, friends);
        QFETCH(bool, threads);
        QFETCH(bool, recentlyMet);
        QFETCH(bool, focused);
        QFETCH(Body, body);
        QFETCH(QList<Block>, blocks);
        const PanelInput input {friends, threads, threads, recentlyMet, focused};
        QCOMPARE(friendspanel::body(input), body);
        // Blocks are compared only when the body is the list.
        if (body == Body::list)
            QCOMPARE(mainListBlocks(input), blocks);
    }

    void rostersSortByNameStably()
    {
        // Online sorts by plain string order, so "Zoe" comes before "amy"; the two amy entries
        // keep roster order, so the one with race 1 lands at index 2. "al" has state "Accepted"
        // and matches no group, since states compare case-sensitively.
        const QList<Friend> roster {entry("zed", "accepted", true), entry("Zoe", "accepted", true),
                                    entry("amy", "accepted", true), entry("Bob", "accepted", false),
                                    entry("amy", "accepted", true, 1), entry("al", "Accepted", true)};
        const Rosters split = rosters(roster);
        QCOMPARE(names(split.online), (QStringList {"Zoe", "amy", "amy", "zed"}));
        QCOMPARE(split.online.at(2).race, std::optional<qint64>(1));
        QCOMPARE(names(split.offline), QStringList {"Bob"});
        QVERIFY(split.incoming.isEmpty() && split.outgoing.isEmpty());
    }

    void statusLines_data()
    {
        QTest::addColumn<Friend>("friendEntry");
        QTest::addColumn<QString>("line");
        // entry's fourth and fifth arguments are race and level; race and level join with " • ",
        // and with neither the line falls back to Online or Offline.
        QTest::addRow("race and level") << entry("a", "accepted", true, 1, 12) << "Elf • Level 12";
        QTest::addRow("race only") << entry("a", "accepted", true, 2) << "Dwarf";
        QTest::addRow("level only") << entry("a", "accepted", false, {}, 5) << "Level 5";
        QTest::addRow("neither, online") << entry("a", "accepted", true) << "Online";
        QTest::addRow("neither, offline") << entry("a", "accepted", false) << "Offline";
        QTest::addRow("race 12 is human") << entry("a", "accepted", true, 12) << "Human";
        // A negative race counts as none and level 0 as no level, so this falls back to "Offline".
        QTest::addRow("negative race is none") << entry("a", "accepted", false, -1, 0) << "Offline";
        QTest::addRow("level 0 with race") << entry("a", "accepted", true, 1, 0) << "Elf";
        // Request states replace race and level with a fixed line.
        QTest::addRow("incoming") << entry("a", "incoming", true, 1, 3) << "wants to be your friend";
        QTest::addRow("outgoing") << entry("a", "outgoing") << "request sent — awaiting them";
    }

    void statusLines()
    {
        QFETCH(Friend, friendEntry);
        QFETCH(QString, line);
        QCOMPARE(statusLine(friendEntry), line);
    }

    void labelsAndCommands()
    {
        // Titles turn counts into section headers such as "OFFLINE — 3".
        QCOMPARE(sectionHeader(onlineTitle(0)), QStringLiteral("ONLINE — 0"));
        QCOMPARE(sectionHeader(offlineTitle(3)), QStringLiteral("OFFLINE — 3"));
        // The name is title-cased word by word and followed by presence and the status line.
        QCOMPARE(rowAccessibleName(entry("mira stone", "accepted", true, 1, 12)),
                 QStringLiteral("Mira Stone, online, Elf • Level 12"));
        QCOMPARE(threadAccessibleName(QStringLiteral("Mira"), 0), QStringLiteral("Message thread with Mira, 0 unread"));
        QCOMPARE(avatarRace(entry("a", "accepted", true, -1)), std::nullopt);
        // friendCommand appends the name to the given prefix and adds the "friend list" refresh.
        QCOMPARE(friendCommand(QStringLiteral("friend remove "), QStringLiteral("Bo")),
                 (QStringList {"friend remove Bo", "friend list"}));
        QCOMPARE(befriendCommands(QStringLiteral("tam")), (QStringList {"friend tam", "friend list"}));
        QCOMPARE(fingerCommand(QStringLiteral("Mira")), QStringLiteral("finger Mira"));
        // Surrounding whitespace is trimmed and only the first word is kept.
        QCOMPARE(typedFriendName(QStringLiteral("  Olaf stone\n")), QStringLiteral("Olaf"));
    }

    void menusByState_data()
    {
        QTest::addColumn<Friend>("friendEntry");
        QTest::addColumn<QStringList>("labels");
        QTest::addRow("online friend, guild leader")
            << entry("ana", "accepted", true)
            << QStringList {"Message", "Player Info", "Invite to Iron Wolves", "Remove Friend", "Report to staff…", "Block…"};
        QTest::addRow("offline friend")
            << entry("ana", "accepted", false)
            << QStringList {"Send mail — offline", "Player Info", "Invite to Iron Wolves", "Remove Friend",
                            "Report to staff…", "Block…"};
        // bran is already a guild member (listed as "BRAN"), so no invite is offered.
        QTest::addRow("member in other case: no invite")
            << entry("bran", "accepted", true)
            << QStringList {"Message", "Player Info", "Remove Friend", "Report to staff…", "Block…"};
        QTest::addRow("pending in other case: no invite")
            << entry("cora", "accepted", true)
            << QStringList {"Message", "Player Info", "Remove Friend", "Report to staff…", "Block…"};
        QTest::addRow("incoming")
            << entry("ed", "incoming", true)
            << QStringList {"Player Info", "Accept Request", "Decline Request", "Report to staff…", "Block…"};
        QTest::addRow("outgoing") << entry("fy", "outgoing")
                                  << QStringList {"Player Info", "Cancel Request", "Report to staff…", "Block…"};
        QTest::addRow("unknown state, addable") << entry("gus", "muted")
                                                << QStringList {"Player Info", "Add Friend", "Report to staff…", "Block…"};
        // hal matches the blocked "HAL" without regard to case, so no Add Friend is offered.
        QTest::addRow("unknown state, blocked") << entry("hal", "muted")
                                                << QStringList {"Player Info", "Report to staff…", "Block…"};
    }

    void menusByState()
    {
        QFETCH(Friend, friendEntry);
        QFETCH(QStringList, labels);
        const QList<Friend> roster {friendEntry};
        // The roster holds only the entry under test, "HAL" is blocked and the leader guild is
        // passed.
        const auto items = friendMenu(friendEntry, roster, QStringList {QStringLiteral("HAL")}, leaderGuild());
        QStringList got;
        for (const MenuItem& item : items)
            got << item.label;
        QCOMPARE(got, labels);
        // Every menu ends with the destructive Block item, identified as "friend_block_" plus the
        // name.
        QCOMPARE(items.last().identifier, QStringLiteral("friend_block_") + friendEntry.name);
        QVERIFY(items.last().isDestructive);
    }

    void guildInviteNeedsExactLeaderRank()
    {
        GuildState guild = leaderGuild();
        const Friend ana = entry("ana", "accepted", true);
        QVERIFY(offersGuildInvite(ana, guild));
        // The rank must match "leader" exactly: "Leader" and "officer" both fail, as does having
        // no guild.
        guild.rank = QStringLiteral("Leader");
        QVERIFY(!offersGuildInvite(ana, guild));
        guild.rank = QStringLiteral("officer");
        QVERIFY(!offersGuildInvite(ana, guild));
        QVERIFY(!offersGuildInvite(ana, std::nullopt));
        guild = leaderGuild();
        // With no pending list the invite is still offered.
        guild.pending.reset();
        QVERIFY(offersGuildInvite(ana, guild));
    }
};

QTEST_GUILESS_MAIN(TestFriendsPanelRules)
#include "TestFriendsPanelRules.moc"

/*
 * Exercises the decision functions behind the player-information sheet: the symbol and gold mark
 * for each reply line, the header built from a lookup and the roster, and the ordered action
 * column with the commands each button runs. Each case builds an input of four parts: session,
 * roster, optional block list and optional guild state. It passes that input straight to a
 * friendinfo function and compares the result. No widgets are built, so the suite runs without a
 * GUI, and the anonymous helpers only assemble inputs or flatten outputs for comparison.
 */
#include "FriendFixture.h"
#include "ui/social/FriendInfoRules.h"

#include <QTest>

using friendfixture::entry;
using namespace friendinfo;

// These declarations let QTest data columns and QFETCH carry optional and phase values, which the
// tables below use for a missing block list, a missing guild or a missing race.
Q_DECLARE_METATYPE(std::optional<QStringList>)
Q_DECLARE_METATYPE(std::optional<GuildState>)
Q_DECLARE_METATYPE(std::optional<qint64>)
Q_DECLARE_METATYPE(FingerSession::Phase)

namespace {

// Each call draws a fresh random id; no assertion in this file reads the session id, only its name
// and phase.
FingerSession lookup(const QString& name, FingerSession::Phase phase)
{
    return {QUuid::createUuid(), name, std::move(phase)};
}

FingerSession::Phase reply(const QStringList& lines)
{
    return FingerSession::Phase::content(lines);
}

// Every guild built here is named "the silver oaks" in lower case, which the invite label later
// shows as "Invite to The Silver Oaks". Each member is added with the rank "member". A null
// pending argument leaves the state's pending list at its default rather than setting an empty
// one.
GuildState guild(const QString& rank, const QStringList& members = {}, std::optional<QStringList> pending = {})
{
    GuildState state;
    state.name = QStringLiteral("the silver oaks");
    state.rank = rank;
    for (const QString& name : members)
        state.members.append(GuildMember {name, QStringLiteral("member"), true});
    if (pending)
        state.pending = QList<QString>(*pending);
    return state;
}

// Reduces a column to its identifiers in order, so a whole expected column is compared in one
// QCOMPARE.
QStringList identifiers(const QList<ActionButton>& column)
{
    QStringList ids;
    for (const ActionButton& button : column)
        ids << button.identifier;
    return ids;
}

} // namespace

// The sheet's decisions: the header, the reply lines' symbols, the action column and
// the commands its actions send.
class TestFriendInfoRules final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void lineSymbols_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<bool>("gold");
        // The rows trace the matching. A line starting with exactly "Currently online" is the only
        // gold one, even with more text after it. The other known sentences each map to their own
        // symbol. A change of case, or the phrase appearing later in the line, falls through to
        // info.circle.
        QTest::addRow("online") << "Currently online." << "circle.fill" << true;
        QTest::addRow("online, longer") << "Currently online in the Temple" << "circle.fill" << true;
        QTest::addRow("offline") << "Offline." << "moon.zzz" << false;
        QTest::addRow("friends") << "You are friends." << "person.2.fill" << false;
        QTest::addRow("request pending") << "You have a friend request pending." << "hourglass" << false;
        QTest::addRow("asked you") << "They have asked to be your friend." << "envelope.badge" << false;
        QTest::addRow("ignoring") << "You are ignoring them." << "speaker.slash" << false;
        QTest::addRow("no such player") << "No player by that name." << "person.fill.questionmark" << false;
        QTest::addRow("case counts") << "currently online." << "info.circle" << false;
        QTest::addRow("prefix only at the start") << "Was Currently online" << "info.circle" << false;
        QTest::addRow("anything else") << "Level 12 elf ranger" << "info.circle" << false;
    }

    void lineSymbols()
    {
        QFETCH(QString, line);
        QFETCH(QString, symbol);
        QFETCH(bool, gold);
        QCOMPARE(lineSymbol(line), symbol);
        QCOMPARE(isOnlineLine(line), gold);
    }

    void header_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<FingerSession::Phase>("phase");
        QTest::addColumn<QList<Friend>>("friends");
        QTest::addColumn<QString>("subtitle");
        QTest::addColumn<std::optional<qint64>>("race");
        QTest::addColumn<bool>("online");
        using Race = std::optional<qint64>;
        // The online reply carries both an online line and an offline line, to show which one wins
        // for a name with no roster entry.
        const auto offline = reply({"Offline."});
        const auto online = reply({"Currently online.", "Offline."});
        // Race 1 with level 12 comes out as the subtitle "Elf • Level 12" and race 1, and the
        // entry's own flag makes the header online despite the Offline reply.
        QTest::addRow("friend with race and level")
            << "mira" << offline << QList<Friend> {entry("mira", "accepted", true, 1, 12)} << "Elf • Level 12"
            << Race(1) << true;
        // For a roster entry its own online flag decides, even against a "Currently online."
        // reply, so race 2 with no level shows "Dwarf" and stays dimmed.
        QTest::addRow("friend's own flag wins over the reply")
            << "mira" << reply({"Currently online."}) << QList<Friend> {entry("mira", "accepted", false, 2)}
            << "Dwarf" << Race(2) << false;
        // A negative race drops both the race value and its part of the subtitle, and level 0
        // drops the level, so the subtitle is empty.
        QTest::addRow("level 0 and negative race leave no subtitle")
            << "mira" << FingerSession::Phase::loading() << QList<Friend> {entry("mira", "incoming", true, -1, 0)}
            << "" << Race() << true;
        // Race 42 is past the known races: the subtitle falls back to Human, yet shown.race still
        // carries 42.
        QTest::addRow("race above the table reads human")
            << "mira" << offline << QList<Friend> {entry("mira", "accepted", true, 42, 3)} << "Human • Level 3"
            << Race(42) << true;
        // The roster lookup here is case-sensitive, so "Mira" is no entry for "mira", and with no
        // entry the Offline reply dims the header.
        QTest::addRow("capitalised roster name is no entry")
            << "mira" << offline << QList<Friend> {entry("Mira", "accepted", true, 1, 12)} << "" << Race() << false;
        // With no entry the reply decides, and any online line undims even when an Offline line
        // follows it. Loading, error, no-such-player and an "Offline" line without its full stop
        // all leave the header undimmed.
        QTest::addRow("no entry, online wins over offline") << "zed" << online << QList<Friend> {} << "" << Race()
                                                            << true;
        QTest::addRow("no entry, loading is undimmed")
            << "zed" << FingerSession::Phase::loading() << QList<Friend> {} << "" << Race() << true;
        QTest::addRow("no entry, error is undimmed")
            << "zed" << FingerSession::Phase::error() << QList<Friend> {} << "" << Race() << true;
        QTest::addRow("no entry, no such player is undimmed")
            << "zed" << reply({"No player by that name."}) << QList<Friend> {} << "" << Race() << true;
        QTest::addRow("no entry, offline line without its full stop is undetermined")
            << "zed" << reply({"Offline"}) << QList<Friend> {} << "" << Race() << true;
    }

    void header()
    {
        QFETCH(QString, name);
        QFETCH(FingerSession::Phase, phase);
        QFETCH(QList<Friend>, friends);
        QFETCH(QString, subtitle);
        QFETCH(std::optional<qint64>, race);
        QFETCH(bool, online);
        // The four slots are session, roster, block list and guild state, in the same order that
        // actionColumn receives at the end of its test.
        const Header shown = friendinfo::header({lookup(name, phase), friends, std::nullopt, std::nullopt});
        QCOMPARE(shown.subtitle, subtitle);
        QCOMPARE(shown.race, race);
        QCOMPARE(shown.online, online);
        // The title capitalises each word of the looked-up name whatever the roster holds, so
        // "mira stone" reads "Mira Stone".
        QCOMPARE(friendinfo::header({lookup(QStringLiteral("mira stone"), phase), {}, {}, {}}).title,
                 QStringLiteral("Mira Stone"));
    }

    void actionColumn_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<FingerSession::Phase>("phase");
        QTest::addColumn<QList<Friend>>("friends");
        QTest::addColumn<std::optional<QStringList>>("blocked");
        QTest::addColumn<std::optional<GuildState>>("guildState");
        QTest::addColumn<QStringList>("ids");
        using Blocks = std::optional<QStringList>;
        using Guild = std::optional<GuildState>;
        const auto loading = FingerSession::Phase::loading();
        const QList<Friend> onlineFriend {entry("mira", "accepted", true)};
        const QList<Friend> offlineFriend {entry("mira", "accepted", false)};
        // An accepted friend's first button follows their own online flag: message when online,
        // mail when offline. Remove always comes last.
        QTest::addRow("online friend") << "mira" << loading << onlineFriend << Blocks() << Guild()
                                       << QStringList {"finger_message_mira", "friend_info_remove"};
        QTest::addRow("offline friend") << "mira" << loading << offlineFriend << Blocks() << Guild()
                                        << QStringList {"finger_mail_mira", "friend_info_remove"};
        // Only an exact "leader" rank adds the invite, placed between message and Remove. This
        // guild has another member and a pending invite for someone else, so mira is neither a
        // member nor already invited.
        QTest::addRow("leader invites a friend outside the guild")
            << "mira" << loading << onlineFriend << Blocks() << Guild(guild("leader", {"Olaf"}, QStringList {"tam"}))
            << QStringList {"finger_message_mira", "finger_guild_invite_mira", "friend_info_remove"};
        QTest::addRow("officer does not invite")
            << "mira" << loading << onlineFriend << Blocks() << Guild(guild("officer"))
            << QStringList {"finger_message_mira", "friend_info_remove"};
        QTest::addRow("rank compared exactly") << "mira" << loading << onlineFriend << Blocks()
                                               << Guild(guild("Leader"))
                                               << QStringList {"finger_message_mira", "friend_info_remove"};
        // Membership and pending invites are compared ignoring case, so "MIRA" as a member and
        // "Mira" as pending both suppress the invite for "mira".
        QTest::addRow("already a member, any case")
            << "mira" << loading << onlineFriend << Blocks() << Guild(guild("leader", {"MIRA"}))
            << QStringList {"finger_message_mira", "friend_info_remove"};
        QTest::addRow("already invited, any case")
            << "mira" << loading << onlineFriend << Blocks() << Guild(guild("leader", {}, QStringList {"Mira"}))
            << QStringList {"finger_message_mira", "friend_info_remove"};
        // Strangers and pending requests get no invitation even from a leader; only accepted
        // friends are invited.
        QTest::addRow("no invitation for a stranger")
            << "zed" << loading << QList<Friend> {} << Blocks() << Guild(guild("leader"))
            << QStringList {"friend_info_add"};
        QTest::addRow("no invitation for a pending request")
            << "tam" << loading << QList<Friend> {entry("tam", "incoming", true)} << Blocks() << Guild(guild("leader"))
            << QStringList {"friend_info_accept", "friend_info_decline"};
        QTest::addRow("sent request") << "bo" << loading << QList<Friend> {entry("bo", "outgoing")} << Blocks()
                                      << Guild() << QStringList {"friend_info_cancel"};
        // Block-list names match ignoring case, and a blocked stranger loses the Add button,
        // leaving the column empty.
        QTest::addRow("blocked stranger") << "zed" << loading << QList<Friend> {} << Blocks(QStringList {"ZED"})
                                          << Guild() << QStringList {};
        // A roster entry differing only in case gives neither the friend's buttons nor an Add
        // button, and no invite despite the leader rank.
        QTest::addRow("capitalised accepted friend: nothing")
            << "mira" << loading << QList<Friend> {entry("Mira", "accepted", true)} << Blocks()
            << Guild(guild("leader")) << QStringList {};
        // A no-such-player reply empties the column even for an online friend. An error phase
        // keeps the buttons the roster decides.
        QTest::addRow("no such player") << "mira" << reply({"No player by that name."}) << onlineFriend << Blocks()
                                        << Guild() << QStringList {};
        QTest::addRow("error keeps the column") << "zed" << FingerSession::Phase::error() << QList<Friend> {}
                                                << Blocks() << Guild() << QStringList {"friend_info_add"};
    }

    void actionColumn()
    {
        QFETCH(QString, name);
        QFETCH(FingerSession::Phase, phase);
        QFETCH(QList<Friend>, friends);
        QFETCH(std::optional<QStringList>, blocked);
        QFETCH(std::optional<GuildState>, guildState);
        QFETCH(QStringList, ids);
        QCOMPARE(identifiers(friendinfo::actionColumn({lookup(name, phase), friends, blocked, guildState})), ids);
    }

    void buttonsReadAndSendWhatTheyShould()
    {
        // An online accepted friend plus a leader's guild with no members and no pending list
        // yields the full three-button column checked below.
        const QList<ActionButton> column = friendinfo::actionColumn(
            {lookup(QStringLiteral("mira"), FingerSession::Phase::loading()), {entry("mira", "accepted", true)},
             std::nullopt, guild(QStringLiteral("leader"))});
        QCOMPARE(column.size(), 3);
        QCOMPARE(column.at(0).label, QStringLiteral("Message"));
        QCOMPARE(column.at(0).tint, ActionButton::Tint::online);
        QCOMPARE(column.at(1).label, QStringLiteral("Invite to The Silver Oaks"));
        QCOMPARE(column.at(1).tint, ActionButton::Tint::gold);
        // The invite sends its command and then refreshes both the friend list and the guild.
        // Remove refreshes only the friend list and carries a confirmation title.
        QCOMPARE(runCommands(*column.at(1).action),
                 (QStringList {"guild invite mira", "friend list", "guild"}));
        QCOMPARE(column.at(2).label, QStringLiteral("Remove Friend"));
        QCOMPARE(column.at(2).tint, ActionButton::Tint::danger);
        QVERIFY(column.at(2).action->confirmTitle);
        QCOMPARE(runCommands(*column.at(2).action), (QStringList {"friend remove mira", "friend list"}));

        const QList<ActionButton> stranger = friendinfo::actionColumn(
            {lookup(QStringLiteral("zed"), FingerSession::Phase::loading()), {}, std::nullopt, std::nullopt});
        // Only the stranger's Add action announces a sent request; Remove does not.
        QVERIFY(announcesRequest(*stranger.first().action));
        QCOMPARE(runCommands(*stranger.first().action), (QStringList {"friend zed", "friend list"}));
        QVERIFY(!announcesRequest(*column.at(2).action));
    }
};

QTEST_GUILESS_MAIN(TestFriendInfoRules)
#include "TestFriendInfoRules.moc"

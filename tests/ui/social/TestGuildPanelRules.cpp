/*
 * Qt Test suite for the guild panel rules. It covers which menu items a member row or the actions
 * menu offers by rank, how typed names and chat text become server commands, invite suggestions,
 * display texts, and the throttling of withdraw commands. Data-driven slots pair a _data table
 * with a test that fetches each row. Two local helpers flatten menu items and name candidates into
 * string lists, so a whole result compares in one QCOMPARE. The fixture builders guild, member and
 * identity supply state, and the withdraw test moves time itself through a fake scheduler.
 */
#include "GuildFixture.h"
#include "SocialBench.h"
#include "ui/social/GuildPanelRules.h"
#include "ui/social/GuildWithdrawGate.h"

#include <QTest>

using guildfixture::guild;
using guildfixture::identity;
using guildfixture::member;

namespace {

// Turns menu items into identifiers and prefixes "| " to each item marked dividerBefore, so a
// joined list shows its groups, e.g. "whisper info | kick | report block".
QStringList identifiers(const QList<guildpanel::MenuItem>& items)
{
    QStringList ids;
    for (const guildpanel::MenuItem& item : items)
        ids << (item.dividerBefore ? QStringLiteral("| ") : QString()) + item.identifier;
    return ids;
}

// Keeps only each candidate's name, in the returned order, so suggestion order is part of what is
// compared.
QStringList names(const QList<NameSuggest::Candidate>& candidates)
{
    QStringList result;
    for (const NameSuggest::Candidate& candidate : candidates)
        result << candidate.name;
    return result;
}

} // namespace

// Each slot checks one rule family of guildpanel or GuildWithdrawGate; the slots share no state.
class TestGuildPanelRules final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Which items a member row offers, by the player's own rank and the member's.
    void memberActionsByRank_data()
    {
        // An empty optional means the viewer has no rank at all, not an empty rank string.
        QTest::addColumn<std::optional<QString>>("viewerRank");
        QTest::addColumn<QString>("memberRank");
        QTest::addColumn<QString>("items");
        // Expected for any viewer who is not exactly lowercase "leader": no rank-management group
        // at all.
        const QString plain = QStringLiteral("whisper info | report block");
        // Only a lowercase "leader" viewer manages ranks: a "member" gets promote, an "officer"
        // gets demote, and any other member rank, including "Leader" or an unknown word, gets only
        // kick.
        QTest::addRow("leader, member") << std::optional<QString>("leader") << "member"
                                        << "whisper info | promote kick | report block";
        QTest::addRow("leader, officer") << std::optional<QString>("leader") << "officer"
                                         << "whisper info | demote kick | report block";
        QTest::addRow("leader, another leader") << std::optional<QString>("leader") << "leader"
                                                << "whisper info | kick | report block";
        QTest::addRow("leader, rank Leader") << std::optional<QString>("leader") << "Leader"
                                             << "whisper info | kick | report block";
        QTest::addRow("leader, unknown word") << std::optional<QString>("leader") << "recruit"
                                              << "whisper info | kick | report block";
        QTest::addRow("officer, member") << std::optional<QString>("officer") << "member" << plain;
        QTest::addRow("officer, officer") << std::optional<QString>("officer") << "officer" << plain;
        QTest::addRow("member, leader") << std::optional<QString>("member") << "leader" << plain;
        // The viewer's own rank is matched case-sensitively, so "Leader" does not lead here, while
        // the member-side rows above treat "Leader" like "leader".
        QTest::addRow("own rank Leader is not leading") << std::optional<QString>("Leader") << "member" << plain;
        QTest::addRow("no rank") << std::optional<QString>() << "member" << plain;
    }
    void memberActionsByRank()
    {
        QFETCH(std::optional<QString>, viewerRank);
        QFETCH(QString, memberRank);
        QFETCH(QString, items);
        // The viewer is "mira" and the target row is "aria", so the two are never the same player.
        const GuildMember aria = member("aria", memberRank);
        // When the viewer has no rank, mira's own row still needs one, so "member" stands in for
        // it.
        const GuildState state = guild("wolves", viewerRank, {member("mira", viewerRank.value_or("member")), aria});
        QStringList got = identifiers(guildpanel::memberActions(aria, state, identity("mira")));
        // Shortens identifiers for the table, e.g. an identifier "guild_member_kick_aria" would
        // become "kick", and "| guild_member_report_aria" becomes "| report".
        got.replaceInStrings(QStringLiteral("guild_member_"), QString());
        got.replaceInStrings(QStringLiteral("_aria"), QString());
        QCOMPARE(got.join(QLatin1Char(' ')), items);
    }

    void isSelfByIdentityOrLeaderRank_data()
    {
        QTest::addColumn<std::optional<QString>>("viewerRank");
        QTest::addColumn<GuildMember>("row");
        QTest::addColumn<std::optional<SocialIdentity>>("identity");
        QTest::addColumn<bool>("self");
        // With an identity, names match regardless of case, so row "Mira" is the viewer "mira".
        QTest::addRow("identity, name in another case") << std::optional<QString>("member") << member("Mira", "member")
                                                         << std::optional(identity("mira")) << true;
        QTest::addRow("identity, another name") << std::optional<QString>("leader") << member("aria", "leader")
                                                 << std::optional(identity("mira")) << false;
        // Without an identity, the only row recognised as the viewer's own is one whose rank is
        // leader while the viewer's rank is leader too.
        QTest::addRow("no identity, the leader's own row") << std::optional<QString>("leader")
                                                            << member("mira", "leader")
                                                            << std::optional<SocialIdentity>() << true;
        QTest::addRow("no identity, a non-leader is not recognised")
            << std::optional<QString>("member") << member("mira", "member") << std::optional<SocialIdentity>()
            << false;
    }
    void isSelfByIdentityOrLeaderRank()
    {
        QFETCH(std::optional<QString>, viewerRank);
        QFETCH(GuildMember, row);
        QFETCH(std::optional<SocialIdentity>, identity);
        QFETCH(bool, self);
        const GuildState state = guild("wolves", viewerRank, {row});
        QCOMPARE(guildpanel::isSelf(row, state, identity), self);
        // In every row of this table, a row counted as the viewer's own offers no actions, and any
        // other row offers some.
        QCOMPARE(guildpanel::memberActions(row, state, identity).isEmpty(), self);
    }

    void actionsMenuByRank()
    {
        // Leaders get invite, leave and disband; every other rank, including "Leader", gets only
        // leave; an empty guild name gives an empty menu.
        QCOMPARE(identifiers(guildpanel::actionsMenu(guild("wolves", "leader"))),
                 (QStringList {"guild_action_invite", "guild_action_leave", "guild_action_disband"}));
        QCOMPARE(identifiers(guildpanel::actionsMenu(guild("wolves", "officer"))), QStringList {"guild_action_leave"});
        QCOMPARE(identifiers(guildpanel::actionsMenu(guild("wolves", "Leader"))), QStringList {"guild_action_leave"});
        QCOMPARE(identifiers(guildpanel::actionsMenu(guild("", "leader"))), QStringList {});
        QVERIFY(!guildpanel::isLeader(guild("wolves", std::nullopt)));
        // An empty guild name means not in a guild, even when members are listed.
        QVERIFY(!guildpanel::inGuild(guild("", "leader", {member("aria", "member")})));
    }

    void nameFieldCommands_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("invite");
        // The first word after trimming breaks, tabs and spaces is used. Letters of any script,
        // including a combining mark, pass as typed. A digit, apostrophe or hyphen gives no
        // commands. Each valid result is the command followed by a bare "guild".
        QTest::addRow("first word only") << "Bob Smith" << QStringList {"guild invite Bob", "guild"};
        QTest::addRow("leading breaks and spaces") << " \n Ann\tx" << QStringList {"guild invite Ann", "guild"};
        QTest::addRow("accented letters, as typed") << QStringLiteral("Zoë") << QStringList {QStringLiteral("guild invite Zoë"), "guild"};
        QTest::addRow("a decomposed accent") << QStringLiteral("Zoe\u0308") << QStringList {QStringLiteral("guild invite Zoe\u0308"), "guild"};
        QTest::addRow("non-Latin letters") << QStringLiteral("Даша") << QStringList {QStringLiteral("guild invite Даша"), "guild"};
        QTest::addRow("a digit") << "bob2" << QStringList {};
        QTest::addRow("an apostrophe") << "o'neil" << QStringList {};
        QTest::addRow("a hyphen") << "mary-jane" << QStringList {};
        QTest::addRow("spaces only") << "   " << QStringList {};
        QTest::addRow("empty") << "" << QStringList {};
    }
    void nameFieldCommands()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, invite);
        QCOMPARE(guildpanel::inviteCommands(typed), invite);
        // The validity of the first word must agree with whether invite produced any commands.
        QCOMPARE(guildpanel::isValidGuildWord(guildpanel::firstWord(typed)), !invite.isEmpty());
        // Create is expected to follow the same word rules, so its expectation is derived by
        // swapping the prefix of the invite one.
        QStringList create = invite;
        create.replaceInStrings(QStringLiteral("guild invite "), QStringLiteral("guild create "));
        QCOMPARE(guildpanel::createCommands(typed), create);
    }

    void disbandTakesTheFirstWord_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("commands");
        // Unlike invite and create, disband does no letter check, so "w0lves!" passes; only an
        // empty first word gives nothing.
        QTest::addRow("spaced words") << "  foo  bar " << QStringList {"guild disband foo", "guild"};
        QTest::addRow("four words, case kept") << "Iron Wolves of Dun" << QStringList {"guild disband Iron", "guild"};
        QTest::addRow("any characters: the server judges") << "w0lves!" << QStringList {"guild disband w0lves!", "guild"};
        QTest::addRow("spaces only") << "   " << QStringList {};
        QTest::addRow("nothing") << "" << QStringList {};
    }
    void disbandTakesTheFirstWord()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, commands);
        QCOMPARE(guildpanel::disbandCommands(typed), commands);
    }

    void chatLines_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("command");
        // Breaks and control characters become spaces and the ends are trimmed. Runs are not
        // collapsed: "a\n\nb" keeps two spaces.
        QTest::addRow("break and trailing spaces") << "hello\nthere  " << "gtell hello there";
        // Text that is blank after this cleanup yields no command, read here as an empty string
        // through value_or.
        QTest::addRow("two breaks only") << "\n\n" << "";
        QTest::addRow("a, two breaks, b") << "a\n\nb" << "gtell a  b";
        QTest::addRow("tabs at the ends") << "\thi\t" << "gtell hi";
        QTest::addRow("a control character is never sent") << QStringLiteral("hi\u0007there") << "gtell hi there";
    }
    void chatLines()
    {
        QFETCH(QString, typed);
        QFETCH(QString, command);
        // value_or maps "no command" to an empty string so both cases fit one QString column.
        QCOMPARE(guildpanel::chatCommand(typed).value_or(QString()), command);
    }

    void inviteSuggestionsInSourceOrder()
    {
        // Olaf's friendship is only incoming and never appears; Zed is both a friend and in the
        // room yet is listed once.
        const QList<Friend> friends {SocialBench::friendship("Zed", "accepted"), SocialBench::friendship("Olaf", "incoming"),
                                     SocialBench::friendship("Mira", "accepted"),
                                     SocialBench::friendship("Aria", "accepted")};
        // R2d2, which contains a digit, is absent from every expected list.
        const QList<ScenePC> room {SocialBench::pc("p1", "Bram"), SocialBench::pc("p2", "R2d2"),
                                   SocialBench::pc("p3", "Troll"), SocialBench::pc("p4", "Zed")};
        const QList<RecentlyMetEntry> recent {{"kit", 0, 0, "Square"}, {"lena", 0, 0, "Square"}};
        // Aria is already a member and mira is the player, so both are excluded.
        const GuildState state = guild("wolves", "leader", {member("Aria", "member")});
        const auto suggest = [&](const QString& typed, const std::optional<QStringList>& blocked) {
            return names(guildpanel::inviteSuggestions(typed, friends, room, recent, state, identity("mira"), blocked));
        };
        // Members, the player and blocked players are left out; at most five.
        QCOMPARE(suggest(QString(), QStringList {"TROLL"}), (QStringList {"zed", "bram", "kit", "lena"}));
        // Sources keep their order: accepted friends, then room players, then recent entries, with
        // names in lowercase. The blocked list above matched "troll" by "TROLL", ignoring case.
        QCOMPARE(suggest(QString(), std::nullopt), (QStringList {"zed", "bram", "troll", "kit", "lena"}));
        // The typed filter is trimmed and case-insensitive, so " K " keeps only kit.
        QCOMPARE(suggest(QStringLiteral(" K "), std::nullopt), QStringList {"kit"});
    }

    void formsAndTexts()
    {
        using guildpanel::ChatLogForm;
        // When the first argument is false the log is blank even with items; when true it is
        // emptyText without items and list with them.
        QCOMPARE(guildpanel::chatLogForm(false, {GuildChatItem {1, GuildChatItem::Kind::divider()}}), ChatLogForm::blank);
        QCOMPARE(guildpanel::chatLogForm(true, {}), ChatLogForm::emptyText);
        QCOMPARE(guildpanel::chatLogForm(true, {GuildChatItem {1, GuildChatItem::Kind::divider()}}), ChatLogForm::list);
        using guildpanel::NoGuildContent;
        // No guild, or an empty guild without a pending invitation name, shows the empty state
        // with create; a pending name shows the invitation.
        QCOMPARE(guildpanel::noGuildContent(std::nullopt), NoGuildContent::emptyAndCreate);
        QCOMPARE(guildpanel::noGuildContent(guild("", std::nullopt, {}, std::nullopt, QString())),
                 NoGuildContent::emptyAndCreate);
        QCOMPARE(guildpanel::noGuildContent(guild("", std::nullopt, {}, std::nullopt, "wolves")),
                 NoGuildContent::invitation);
        // Guild and player names are title-cased in texts, e.g. "iron wolves" becomes "Iron
        // Wolves".
        QCOMPARE(guildpanel::invitationText("iron wolves"), QStringLiteral("You have been invited to join Iron Wolves."));
        QCOMPARE(guildpanel::pendingCaption(2), QStringLiteral("PENDING — 2"));
        QCOMPARE(guildpanel::rosterToggleLabel(5, false), QStringLiteral("Members, 5, collapsed"));
        QCOMPARE(guildpanel::memberRowLabel(member("ann lee", "Officer", false)), QStringLiteral("Ann Lee, Officer, offline"));
        // The chat text keeps "%1" literally, so it is not treated as an argument placeholder.
        QCOMPARE(guildpanel::chatLineLabel("mira", "%1 hi"), QStringLiteral("Mira said: %1 hi"));
        QCOMPARE(guildpanel::kickTitle(member("ann lee", "member"), std::nullopt),
                 QStringLiteral("Kick Ann Lee from the guild?"));
        QCOMPARE(guildpanel::leaveTitle(guild("iron wolves", "member")), QStringLiteral("Leave Iron Wolves?"));
        QCOMPARE(guildpanel::disbandTitle(std::nullopt), QStringLiteral("Disband guild?"));
        // The leave message depends on rank: non-leaders are told they can rejoin only by
        // invitation, while a leader's message is about leadership passing.
        QCOMPARE(guildpanel::leaveMessage(guild("w", "officer")), QStringLiteral("You can only rejoin by invitation."));
        QVERIFY(guildpanel::leaveMessage(guild("w", "leader")).startsWith(QStringLiteral("Leadership passes")));
        // Rank symbols ignore case, so "Leader" still maps to the leader symbol.
        QCOMPARE(guildpanel::rankSymbol("Leader"), QStringLiteral("person.fill"));
        QCOMPARE(guildpanel::rankSymbol("officer"), QStringLiteral("star.fill"));
    }

    void withdrawingOncePerTwoSeconds()
    {
        FakeScheduler scheduler;
        GuildWithdrawGate gate(scheduler);
        // The first withdraw returns the command pair and marks that name in flight.
        QCOMPARE(gate.withdraw("aria", false), (QStringList {"guild withdraw aria", "guild"}));
        QVERIFY(gate.isInFlight("aria"));
        QCOMPARE(gate.withdraw("aria", false), QStringList {});
        // The true flag rejects the call even for a name not yet in flight.
        QCOMPARE(gate.withdraw("bo", true), QStringList {}); // in flight when its row was drawn
        // The hold is exactly 2000 ms: still held at 1999 ms and released by the next millisecond.
        scheduler.advance(std::chrono::milliseconds(1999));
        QVERIFY(gate.isInFlight("aria"));
        scheduler.advance(std::chrono::milliseconds(1));
        QVERIFY(!gate.isInFlight("aria"));
        QCOMPARE(gate.withdraw("aria", false).size(), 2);
        // clear drops every in-flight name at once instead of waiting for the timer.
        gate.clear(); // a new guild frame
        QVERIFY(!gate.isInFlight("aria"));
        QCOMPARE(gate.withdraw("aria", false).size(), 2);
    }
};

// Generates main for the class; the moc include is needed because the Q_OBJECT class is declared
// in this .cpp file.
QTEST_MAIN(TestGuildPanelRules)
#include "TestGuildPanelRules.moc"

#include "world/SocialNames.h"

#include <QTest>

class TestFriendsBlocks final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void tagStrippingMaps()
    {
        QCOMPARE(stripNameTags({QStringLiteral("<b>Ann</b>"), QStringLiteral("Bob &amp; co"), QStringLiteral("<i></i>")}),
                 (QList<QString> {QStringLiteral("Ann"), QStringLiteral("Bob &amp; co"), QString()}));
        QCOMPARE(stripNameTags({}), QList<QString> {});

        const QList<MailMessage> mail = stripMailTags(
            {MailMessage {QStringLiteral("<b>Ann</b>"), 12.5, QStringLiteral("a &lt;b&gt;<br>c &amp;amp;")}});
        QCOMPARE(mail, (QList<MailMessage> {MailMessage {QStringLiteral("Ann"), 12.5, QStringLiteral("a <b>c &amp;")}}));

        const QList<GuildMember> guild = stripGuildMemberTags(
            {GuildMember {QStringLiteral("<u>Cid</u>"), QStringLiteral("officer"), true}});
        QCOMPARE(guild, (QList<GuildMember> {GuildMember {QStringLiteral("Cid"), QStringLiteral("officer"), true}}));

        GroupMember member;
        member.memberId = QStringLiteral("7");
        member.name = QStringLiteral("<b>Dee</b>");
        member.hpPct = 40;
        GroupMember expected = member;
        expected.name = QStringLiteral("Dee");
        QCOMPARE(stripGroupMemberTags({member}), QList<GroupMember> {expected});
    }

    void friendsByNameIgnoringCase()
    {
        const QList<Friend> roster {
            Friend {QStringLiteral("Ann"), {}, {}, false, QStringLiteral("accepted")},
            Friend {QStringLiteral("bob"), {}, {}, true, QStringLiteral("incoming")},
            Friend {QStringLiteral("BOB"), {}, {}, false, QStringLiteral("outgoing")},
        };
        QCOMPARE(indexOfFriend(roster, QStringLiteral("BOB")), std::optional<qsizetype>(1));
        QCOMPARE(friendNamed(roster, QStringLiteral("ann"))->name, QStringLiteral("Ann"));
        QVERIFY(!indexOfFriend(roster, QStringLiteral("an")));
        QVERIFY(!friendNamed({}, QStringLiteral("ann")));
    }
};

QTEST_GUILESS_MAIN(TestFriendsBlocks)
#include "TestFriendsBlocks.moc"

/*
 * Checks guild chat, guild frames and mail in WorldState. Replayed gtell lines after sign-in
 * rebuild the list and get one divider at the last time online. The list is capped at 200 items,
 * blocked senders and tags are filtered out, and a change of guild clears the chat. The mail read
 * mark is stored per character. Fixture.signIn writes the last-disconnect time into settings
 * before attach, so that attach reads it back.
 */
#include "world/CharacterStore.h"
#include "world/WorldState.h"

#include "core/FakeClock.h"
#include "support/TempSettings.h"

#include <QTest>

namespace {
const QString kHost = QStringLiteral("play.example");
const SocialIdentity kIdentity {kHost, QStringLiteral("bob")};

// Every line comes from the guild "Wolves". replay stays empty for a live line.
GtellFrame gtell(const QString& from, const QString& text, double ts, std::optional<bool> replay = std::nullopt)
{
    return GtellFrame {QStringLiteral("Wolves"), from, text, ts, replay};
}

GtellFrame replayed(const QString& from, double ts)
{
    // The text is built from the timestamp, which keeps replayed lines distinct.
    return gtell(from, QStringLiteral("line at ") + QString::number(ts), ts, true);
}

// "|" for the divider, else the sender of each line.
QString shape(const QList<GuildChatItem>& chat)
{
    QStringList parts;
    for (const GuildChatItem& item : chat)
        parts.append(item.kind.isDivider() ? QStringLiteral("|") : item.kind.from);
    return parts.join(QLatin1Char(' '));
}

GuildState guild(const QString& name)
{
    GuildState state;
    state.name = name;
    return state;
}
} // namespace

class TestGuildChat final : public QObject {
    Q_OBJECT
private:
    struct Fixture {
        FakeScheduler scheduler;
        TempSettings settings;
        WorldState world {scheduler, settings.settings()};

        // Signs in as bob, last seen online at `lastSeen` (0: never on this machine).
        void signIn(double lastSeen)
        {
            // A value of 0 stores nothing, so the character has no last time online.
            if (lastSeen > 0)
                CharacterStore::writeReal(settings.settings(), kIdentity.lastDisconnectKey(), lastSeen);
            world.attach(kHost, QStringLiteral("Bob"));
        }
    };

private Q_SLOTS:
    // The line from before sign-in is gone after the first replayed line. With 250 as the last
    // time online, the divider falls between the lines at 200 and 300.
    void theReplayDividerGoesInOnce()
    {
        Fixture f;
        f.world.applyGuildChat(gtell(QStringLiteral("Old"), QStringLiteral("before sign-in"), 1));
        f.signIn(250);
        f.world.applyGuildChat(replayed(QStringLiteral("a"), 100));
        f.world.applyGuildChat(replayed(QStringLiteral("b"), 200));
        f.world.applyGuildChat(replayed(QStringLiteral("c"), 300));
        f.world.applyGuildChat(replayed(QStringLiteral("d"), 400));
        f.world.applyGuildChat(replayed(QStringLiteral("e"), 500));
        QCOMPARE(shape(f.world.guildChat), QStringLiteral("a b | c d e"));

        // A second replay in the same sign-in appends, with no second divider.
        f.world.applyGuildChat(replayed(QStringLiteral("a"), 100));
        f.world.applyGuildChat(replayed(QStringLiteral("f"), 600));
        f.world.applyGuildChat(gtell(QStringLiteral("live"), QStringLiteral("now"), 700));
        QCOMPARE(shape(f.world.guildChat), QStringLiteral("a b | c d e a f live"));
        // Item ids come from guildChatSeq, so the newest item carries the current sequence value.
        QCOMPARE(f.world.guildChat->last().id, f.world.guildChatSeq());

        // The next sign-in rebuilds the list at its first replayed line.
        f.signIn(650);
        // At 650 the divider falls between 600 and 800.
        f.world.applyGuildChat(replayed(QStringLiteral("f"), 600));
        f.world.applyGuildChat(replayed(QStringLiteral("g"), 800));
        QCOMPARE(shape(f.world.guildChat), QStringLiteral("f | g"));
    }

    // With no last time online stored, replayed lines go in without a divider.
    void noDividerWithoutALastTimeOnline()
    {
        Fixture f;
        f.signIn(0);
        f.world.applyGuildChat(replayed(QStringLiteral("a"), 100));
        f.world.applyGuildChat(replayed(QStringLiteral("b"), 200));
        QCOMPARE(shape(f.world.guildChat), QStringLiteral("a b"));
    }

    // A replayed line with an empty sender clears the list and adds nothing, yet still marks the
    // chat as capable.
    void anEmptyReplayedSenderOnlyClears()
    {
        Fixture f;
        f.signIn(50);
        f.world.applyGuildChat(gtell(QStringLiteral("live"), QStringLiteral("x"), 10));
        f.world.applyGuildChat(gtell(QString(), QString(), 100, true));
        QVERIFY(f.world.guildChat->isEmpty());
        QVERIFY(f.world.guildChatCapable);
        // A live line without a sender is still a line.
        f.world.applyGuildChat(gtell(QString(), QStringLiteral("system"), 110, false));
        QCOMPARE(f.world.guildChat->size(), 1);
    }

    // The block on "ann" drops both the tagged live "ANN" and the replayed "Ann". The chat stays
    // empty but is marked capable.
    void linesAreCleanedAndBlockedSendersDropped()
    {
        Fixture f;
        f.world.applyBlockList({{QStringLiteral("ann")}});
        f.world.applyGuildChat(gtell(QStringLiteral("<b>ANN</b>"), QStringLiteral("hi"), 1));
        f.world.applyGuildChat(gtell(QStringLiteral("Ann"), QStringLiteral("hi"), 2, true));
        QVERIFY(f.world.guildChat->isEmpty());
        QVERIFY(f.world.guildChatCapable);

        // The sender and text lose their tags and have entities decoded, giving "Cid" and "fish &
        // chips".
        f.world.applyGuildChat(gtell(QStringLiteral("<i>Cid</i>"), QStringLiteral("<b>fish</b> &amp; chips"), 3));
        QCOMPARE(f.world.guildChat->first().kind,
                 GuildChatItem::Kind::line(QStringLiteral("Cid"), QStringLiteral("fish & chips"), 3));
    }

    // Since the sign-in at 0.5 comes before the line at 1, a divider leads. One divider plus 199
    // lines makes 200 items. The next line drops the oldest item, the divider, leaving "first" at
    // the front.
    void theChatKeepsTwoHundredItems()
    {
        Fixture f;
        f.signIn(0.5);
        f.world.applyGuildChat(replayed(QStringLiteral("first"), 1));
        QCOMPARE(shape(f.world.guildChat), QStringLiteral("| first"));
        for (int i = 0; i < 198; ++i)
            f.world.applyGuildChat(gtell(QStringLiteral("x"), QStringLiteral("y"), 2));
        QCOMPARE(f.world.guildChat->size(), 200);
        f.world.applyGuildChat(gtell(QStringLiteral("last"), QStringLiteral("y"), 3));
        QCOMPARE(f.world.guildChat->size(), 200);
        QCOMPARE(shape(f.world.guildChat->mid(0, 1)), QStringLiteral("first"));
        QCOMPARE(f.world.guildChat->last().kind.from, QStringLiteral("last"));
    }

    // Guild names are compared after stripping tags, so "<b>Wolves</b>" keeps the chat and only
    // "Ravens" clears it.
    void anotherGuildClearsTheChat()
    {
        Fixture f;
        f.world.applyGuildChat(gtell(QStringLiteral("a"), QStringLiteral("x"), 1));
        f.world.applyGuildFrame(guild(QStringLiteral("<b>Wolves</b>")));
        QCOMPARE(f.world.guildChat->size(), 1);
        f.world.applyGuildFrame(guild(QStringLiteral("Wolves")));
        QCOMPARE(f.world.guildChat->size(), 1);
        f.world.applyGuildFrame(guild(QStringLiteral("Ravens")));
        QVERIFY(f.world.guildChat->isEmpty());
        QCOMPARE(f.world.guildState.get()->name, QStringLiteral("Ravens"));
        QVERIFY(f.world.guildChatCapable);
    }

    // The name, member names, invite and pending names are stripped, but the rank keeps its tags.
    void theGuildFrameIsStoredWithoutTags()
    {
        Fixture f;
        GuildState state = guild(QStringLiteral("<b>Wolves</b>"));
        state.rank = QStringLiteral("<i>officer</i>");
        state.members = {GuildMember {QStringLiteral("<u>Ann</u>"), QStringLiteral("leader"), true}};
        state.invite = QStringLiteral("<b>Ravens</b>");
        state.pending = QList<QString> {QStringLiteral("<i>Cid</i>")};
        f.world.applyGuildFrame(state);
        GuildState expected = guild(QStringLiteral("Wolves"));
        expected.rank = QStringLiteral("<i>officer</i>");
        expected.members = {GuildMember {QStringLiteral("Ann"), QStringLiteral("leader"), true}};
        expected.invite = QStringLiteral("Ravens");
        expected.pending = QList<QString> {QStringLiteral("Cid")};
        QCOMPARE(f.world.guildState.get(), std::optional<GuildState>(expected));
    }

    // mailCount comes from the frame's count field (7), not from the one message listed. The
    // sender is stripped and the body decoded.
    void mailFramesAreCleanedAndCounted()
    {
        Fixture f;
        f.world.applyMailFrame({7, {MailMessage {QStringLiteral("<b>Ann</b>"), 10, QStringLiteral("a &amp; b")}}});
        QCOMPARE(f.world.mailCount, 7);
        QCOMPARE(f.world.mailbox.get(), (QList<MailMessage> {{QStringLiteral("Ann"), 10, QStringLiteral("a & b")}}));
    }

    // Marking read with an empty mailbox writes nothing. Otherwise the mark becomes the newest
    // timestamp in the mailbox, here 300.5 though it is listed first, and is stored under the
    // character's key.
    void theMailMarkNeverGoesBack()
    {
        Fixture f;
        f.signIn(0);
        int writes = 0;
        f.world.mailLastReadTs.observe(this, [&writes](double) { ++writes; });
        f.world.markMailRead();
        QCOMPARE(writes, 0);

        f.world.applyMailFrame({2, {MailMessage {QStringLiteral("Ann"), 300.5, {}}, MailMessage {QStringLiteral("Cid"), 100, {}}}});
        QCOMPARE(f.world.unreadMailCount(), 2);
        f.world.markMailRead();
        QCOMPARE(f.world.mailLastReadTs, 300.5);
        QCOMPARE(f.world.unreadMailCount(), 0);
        QCOMPARE(CharacterStore::readReal(*f.settings.reopen(), kIdentity.mailLastReadKey()), 300.5);

        // Older mail, and mail stamped exactly at the mark, are not unread and move nothing.
        f.world.applyMailFrame({1, {MailMessage {QStringLiteral("Dee"), 300.5, {}}, MailMessage {QStringLiteral("Eve"), 50, {}}}});
        QCOMPARE(f.world.unreadMailCount(), 0);
        f.world.markMailRead();
        QCOMPARE(f.world.mailLastReadTs, 300.5);
        QCOMPARE(writes, 1);

        // The stored mark comes back with the character.
        f.world.resetForLogout();
        QCOMPARE(f.world.mailLastReadTs, 0.0);
        f.world.attach(kHost, QStringLiteral("bob"));
        QCOMPARE(f.world.mailLastReadTs, 300.5);
        f.world.mailLastReadTs.unobserve(this);
    }

    // Without an attached character the mark changes in memory, but no key is written to settings.
    void withoutACharacterTheMarkIsNotStored()
    {
        Fixture f;
        f.world.applyMailFrame({1, {MailMessage {QStringLiteral("Ann"), 40, {}}}});
        f.world.markMailRead();
        QCOMPARE(f.world.mailLastReadTs, 40.0);
        QVERIFY(f.settings.reopen()->allKeys().isEmpty());
    }
};

// The moc include is required for the Q_OBJECT class declared in this file.
QTEST_GUILESS_MAIN(TestGuildChat)
#include "TestGuildChat.moc"

/*
 * Checks the social state in WorldState. This covers friend rosters and the "now friends" moments
 * they raise, online-flag updates, the recently-met list and its storage through CharacterStore,
 * block lists, and the tag-stripping and lookup helpers from SocialNames. Each test builds a fresh
 * Fixture. In it, now() gives scheduler time in seconds, the unit used by RecentlyMetEntry times.
 * stored() reads the list back through a reopened settings object, so comparisons show what was
 * actually written.
 */
#include "world/CharacterStore.h"
#include "world/SocialNames.h"
#include "world/WorldState.h"

#include "core/FakeClock.h"
#include "support/TempSettings.h"

#include <QTest>

using namespace std::chrono_literals;

namespace {
const QString kHost = QStringLiteral("play.example");

// The two middle fields are left default, and online defaults to false.
Friend buddy(const QString& name, const QString& state, bool online = false)
{
    return Friend {name, {}, {}, online, state};
}

// The id is "id-" plus the name, and the third field is empty.
ScenePC player(const QString& name)
{
    return ScenePC {QStringLiteral("id-") + name, name, std::nullopt};
}

QStringList namesOf(const QList<RecentlyMetEntry>& list)
{
    QStringList names;
    for (const RecentlyMetEntry& entry : list)
        names.append(entry.name);
    return names;
}
} // namespace

class TestFriendsBlocks final : public QObject {
    Q_OBJECT
private:
    struct Fixture {
        FakeScheduler scheduler;
        TempSettings settings;
        WorldState world {scheduler, settings.settings()};

        // Converts milliseconds to seconds as a double, so advancing 10 s moves now() by 10.0.
        double now() const { return scheduler.clock().now().toMSecsSinceEpoch() / 1000.0; }
        // As a fresh start of the client would read it.
        QList<RecentlyMetEntry> stored() { return CharacterStore::loadRecentlyMet(*world.socialIdentity.get(), *settings.reopen()); }
    };

private Q_SLOTS:
    // Names match ignoring case and tags. Bob going from incoming to accepted and cid going from
    // outgoing to accepted raise nowFriends with seq 1 and 2. The first becomes the pending moment
    // and the second waits in the queue. Ann, already accepted, raises nothing. Dee from "pending"
    // and the new Eve raise nothing either. The moment uses the new spelling "BOB".
    void acceptedRequestsBecomeMomentsOnce()
    {
        Fixture f;
        // The first roster the client sees raises nothing, whatever the states.
        f.world.applyFriendRoster({{buddy(QStringLiteral("Ann"), QStringLiteral("accepted")),
                                    buddy(QStringLiteral("<b>Bob</b>"), QStringLiteral("incoming")),
                                    buddy(QStringLiteral("bob"), QStringLiteral("outgoing")),
                                    buddy(QStringLiteral("cid"), QStringLiteral("outgoing")),
                                    buddy(QStringLiteral("Dee"), QStringLiteral("pending"))}});
        QCOMPARE(f.world.friends->at(1).name, QStringLiteral("Bob"));
        QCOMPARE(f.world.pendingSocialMoment.get(), std::nullopt);

        const FriendRoster accepted {{buddy(QStringLiteral("Ann"), QStringLiteral("accepted")),
                                      buddy(QStringLiteral("BOB"), QStringLiteral("accepted")),
                                      buddy(QStringLiteral("Cid"), QStringLiteral("accepted")),
                                      buddy(QStringLiteral("Dee"), QStringLiteral("accepted")),
                                      buddy(QStringLiteral("Eve"), QStringLiteral("accepted"))}};
        f.world.applyFriendRoster(accepted);
        QCOMPARE(f.world.pendingSocialMoment.get(),
                 (std::optional<SocialMomentEvent>({SocialMomentEvent::Kind::nowFriends, QStringLiteral("BOB"), 1})));
        QCOMPARE(f.world.socialMomentQueue(),
                 (QList<SocialMomentEvent> {{SocialMomentEvent::Kind::nowFriends, QStringLiteral("Cid"), 2}}));

        // Applying the same roster again raises nothing, so the sequence id stays at 2.
        f.world.applyFriendRoster(accepted);
        QCOMPARE(f.world.socialMomentSeqId(), 2);
        // The roster is replaced, never merged.
        f.world.applyFriendRoster({{buddy(QStringLiteral("Eve"), QStringLiteral("accepted"))}});
        QCOMPARE(f.world.friends->size(), 1);
    }

    // The online frame matches a friend by name, ignoring tags and case. An unchanged flag or an
    // unknown name writes nothing. A real change writes once and keeps the friend's other fields,
    // including the stored spelling "ann".
    void aSingleFriendFrameUpdatesOnlyTheFlag()
    {
        Fixture f;
        f.world.applyFriendRoster({{buddy(QStringLiteral("Bob"), QStringLiteral("accepted")),
                                    Friend {QStringLiteral("ann"), 3, 12, false, QStringLiteral("accepted")}}});
        int writes = 0;
        f.world.friends.observe(this, [&writes](const QList<Friend>&) { ++writes; });

        f.world.applyFriendOnlineToRoster({QStringLiteral("7"), QStringLiteral("<b>Ann</b>"), false});
        f.world.applyFriendOnlineToRoster({QStringLiteral("8"), QStringLiteral("Zed"), true});
        QCOMPARE(writes, 0);

        f.world.applyFriendOnlineToRoster({QStringLiteral("7"), QStringLiteral("<b>Ann</b>"), true});
        QCOMPARE(writes, 1);
        QCOMPARE(f.world.friends->at(1), (Friend {QStringLiteral("ann"), 3, 12, true, QStringLiteral("accepted")}));
        QVERIFY(!f.world.friends->at(0).online);
        f.world.friends.unobserve(this);
    }

    // Nothing is recorded before attach binds a character. Afterwards the test expects these names
    // dropped: one with a space, the character's own name in another case, one with a digit, an
    // apostrophe or a hyphen, and the empty name. The kept names are lowercased and listed newest
    // first, so "élodie", met last in the frame, leads.
    void recentlyMetRules()
    {
        Fixture f;
        f.world.recordRecentlyMet({player(QStringLiteral("Mara"))});
        QVERIFY(f.world.recentlyMet->isEmpty()); // nothing before a character is bound

        f.world.attach(kHost, QStringLiteral("Bob"));
        f.world.currentRoomTitle = QStringLiteral("Market");
        const double start = f.now();
        f.world.recordRecentlyMet({player(QStringLiteral("Mara")), player(QStringLiteral("Old Tom")),
                                   player(QStringLiteral("BOB")), player(QStringLiteral("R2d2")),
                                   player(QStringLiteral("O'Neil")), player(QStringLiteral("Ann-Marie")),
                                   player(QString()), player(QStringLiteral("Élodie"))});
        QCOMPARE(namesOf(f.world.recentlyMet), (QStringList {QStringLiteral("élodie"), QStringLiteral("mara")}));
        // The fields are name, first met, last met and room. A first meeting sets both times to
        // the same moment.
        QCOMPARE(f.world.recentlyMet->at(1), (RecentlyMetEntry {QStringLiteral("mara"), start, start, QStringLiteral("Market")}));
        QCOMPARE(f.stored(), f.world.recentlyMet.get());

        // Meeting again keeps the first meeting and moves the player to the front.
        f.scheduler.advance(10s);
        f.world.currentRoomTitle = QStringLiteral("Dock");
        // The first time stays at start, the last time becomes start + 10, and the room becomes
        // Dock.
        f.world.recordRecentlyMet({player(QStringLiteral("Mara"))});
        QCOMPARE(f.world.recentlyMet->first(),
                 (RecentlyMetEntry {QStringLiteral("mara"), start, start + 10, QStringLiteral("Dock")}));
        QCOMPARE(f.stored(), f.world.recentlyMet.get());

        // A frame with nobody new writes nothing.
        int writes = 0;
        f.world.recentlyMet.observe(this, [&writes](const QList<RecentlyMetEntry>&) { ++writes; });
        // Old Tom is rejected and bob is the character itself, so neither this frame nor the empty
        // one changes the list.
        f.world.recordRecentlyMet({player(QStringLiteral("Old Tom")), player(QStringLiteral("bob"))});
        f.world.recordRecentlyMet({});
        QCOMPARE(writes, 0);
        f.world.recentlyMet.unobserve(this);
    }

    // Recording Pla to Plt fills all 20 places with plt first. One newcomer then pushes out the
    // oldest, pla, leaving plb last, and storage holds 20 as well.
    void recentlyMetKeepsTheNewestTwenty()
    {
        Fixture f;
        f.world.attach(kHost, QStringLiteral("bob"));
        QList<ScenePC> crowd;
        // c runs from 'a' to 't', giving 20 names.
        for (char c = 'a'; c < 'a' + 20; ++c)
            crowd.append(player(QStringLiteral("Pl") + QLatin1Char(c)));
        f.world.recordRecentlyMet(crowd);
        QCOMPARE(f.world.recentlyMet->size(), 20);
        QCOMPARE(f.world.recentlyMet->first().name, QStringLiteral("plt"));
        QCOMPARE(f.world.recentlyMet->last().name, QStringLiteral("pla"));

        f.world.recordRecentlyMet({player(QStringLiteral("Newcomer"))});
        QCOMPARE(f.world.recentlyMet->size(), 20);
        QCOMPARE(f.world.recentlyMet->first().name, QStringLiteral("newcomer"));
        QCOMPARE(f.world.recentlyMet->last().name, QStringLiteral("plb"));
        QCOMPARE(f.stored().size(), 20);
    }

    // blockedPlayers stays empty until the first block list arrives. Blocking someone never met
    // writes nothing to recentlyMet. An empty list sets an empty, not absent, value.
    void blockingPurgesRecentlyMet()
    {
        Fixture f;
        f.world.attach(kHost, QStringLiteral("bob"));
        f.world.recordRecentlyMet({player(QStringLiteral("Ann")), player(QStringLiteral("Cid"))});
        QCOMPARE(f.world.blockedPlayers.get(), std::nullopt);

        int writes = 0;
        f.world.recentlyMet.observe(this, [&writes](const QList<RecentlyMetEntry>&) { ++writes; });
        f.world.applyBlockList({{QStringLiteral("Zed")}});
        QCOMPARE(writes, 0);
        f.world.applyBlockList({});
        QCOMPARE(f.world.blockedPlayers.get(), std::optional<QStringList>(QStringList {}));
        QCOMPARE(writes, 0);

        // The tags are stripped and the case is kept ("ANN"). Removal is case-insensitive, so
        // "ann" leaves both memory and storage in one write.
        f.world.applyBlockList({{QStringLiteral("<b>ANN</b>")}});
        QCOMPARE(f.world.blockedPlayers.get(), std::optional<QStringList>(QStringList {QStringLiteral("ANN")}));
        QCOMPARE(writes, 1);
        QCOMPARE(namesOf(f.world.recentlyMet), QStringList {QStringLiteral("cid")});
        QCOMPARE(namesOf(f.stored()), QStringList {QStringLiteral("cid")});

        // A blocked player is not recorded again.
        f.world.recordRecentlyMet({player(QStringLiteral("Ann"))});
        QCOMPARE(namesOf(f.world.recentlyMet), QStringList {QStringLiteral("cid")});
        f.world.recentlyMet.unobserve(this);
    }

    // stripNameTags removes tags but leaves entities, and turns a name of only tags into an empty
    // string. For mail, the body loses its tags, including <br>, and then has entities decoded
    // once: "&lt;b&gt;" becomes "<b>" and "&amp;amp;" becomes "&amp;". The guild and group helpers
    // change only the name.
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

    // Matching ignores case and finds the first hit, so "BOB" finds bob at index 1 before BOB at
    // index 2. A prefix such as "an" does not match, and an empty roster finds nothing.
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

// The moc include is required for the Q_OBJECT class declared in this file.
QTEST_GUILESS_MAIN(TestFriendsBlocks)
#include "TestFriendsBlocks.moc"

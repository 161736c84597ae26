/*
 * Tests the composer's rules without widgets, against a SocialFixture world and its recorded
 * sends. They cover how WhisperTarget strips a numeric selector, how tellCommand builds a one-line
 * tell, and which unread message anchors the divider. They also cover per-peer drafts, the status
 * line, switch offers, the active-peer claim and thread item spacing. Each conversation is built
 * on the fixture's world and has shown() called before it is checked. As theUnreadAnchor test
 * asserts, shown() clears the unread counts and any pending switch and claims the peer as active.
 */
#include "ui/social/WhisperConversation.h"

#include "SocialFixture.h"
#include "ui/kit/PanelText.h"
#include "world/WorldState.h"

#include <QTest>

using namespace std::chrono_literals;

namespace {
// The message text is "m<id>". outgoing picks the direction, ts is in seconds, and failed defaults
// to false.
TellMessage message(qint64 id, bool outgoing, double ts, bool failed = false)
{
    return TellMessage {id, outgoing ? TellMessage::Direction::outgoing : TellMessage::Direction::incoming,
                        QStringLiteral("m%1").arg(id), ts, failed};
}
} // namespace

// The composer's rules without widgets: targets, tell lines, anchors, drafts, status.
class TestWhisperConversation final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void targetsDropANumericSelector_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("name");
        // A selector is an all-digit prefix before the first dot: "12.Bob.x" loses only "12.". A
        // leading dot, or a prefix that mixes in letters, leaves the name as given.
        QTest::newRow("selector") << "2.guard" << "guard";
        QTest::newRow("first dot only") << "12.Bob.x" << "Bob.x";
        QTest::newRow("no selector") << ".guard" << ".guard";
        QTest::newRow("not all digits") << "a2.guard" << "a2.guard";
        QTest::newRow("plain") << "Bob" << "Bob";
        // A prefix made of Unicode digits from outside ASCII is still a selector and is dropped.
        QTest::newRow("other number characters") << QString::fromUtf8("٣.guard") << "guard";
    }
    void targetsDropANumericSelector()
    {
        QFETCH(QString, given);
        QFETCH(QString, name);
        QCOMPARE(WhisperTarget::forName(given).name, name);
        // Every forName call makes a new id, so two targets built from the same name never compare
        // equal by id.
        QVERIFY(WhisperTarget::forName(given).id != WhisperTarget::forName(given).id);
    }

    void tellLinesAreOneLineToThePeerWord_data()
    {
        QTest::addColumn<QString>("peer");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("line");
        QTest::newRow("newline and trim") << "Bob" << "  hi\nthere " << "tell Bob hi there";
        // Only the last word of the peer is addressed, so "Sir Bob" yields "tell Bob".
        QTest::newRow("multi-word peer") << "Sir Bob" << "hi" << "tell Bob hi";
        // Text that is all whitespace gives nullopt, which value_or turns into an empty string.
        QTest::newRow("blank") << "Bob" << " \n\t \r\n" << "";
        // CR and LF each become a space before the ends are trimmed, and inner runs are not
        // collapsed, so "a\r\nb" keeps two spaces.
        QTest::newRow("CR LF is two spaces") << "Bob" << "a\r\nb" << "tell Bob a  b";
        QTest::newRow("paragraph separator") << "Bob" << QString::fromUtf8("a\u2029b") << "tell Bob a b";
        // A peer of only spaces is put in as it is, so "tell" + space + "  " + space + "x" gives
        // four spaces.
        QTest::newRow("peer of spaces") << "  " << "x" << "tell    x";
    }
    void tellLinesAreOneLineToThePeerWord()
    {
        QFETCH(QString, peer);
        QFETCH(QString, text);
        QFETCH(QString, line);
        QCOMPARE(WhisperConversation::tellCommand(peer, text).value_or(QString()), line);
    }

    // The shared text rules the social views lean on.
    void nameRulesComeFromTheKit()
    {
        // capitalized raises the first letter of each word and lowers the rest. cleanedName keeps
        // only the first word, and cleanedNote joins lines with single spaces and trims.
        QCOMPARE(paneltext::capitalized(u"mara the bold"), QStringLiteral("Mara The Bold"));
        QCOMPARE(paneltext::capitalized(u"éLISE"), QString::fromUtf8("Élise"));
        QCOMPARE(paneltext::cleanedName(u"  bob the\tgreat"), QStringLiteral("bob"));
        QCOMPARE(paneltext::cleanedNote(u"a\r\nb\nc "), QStringLiteral("a b c"));
    }

    void theUnreadAnchorIsTheFirstOfTheLastUnreadIncoming_data()
    {
        QTest::addColumn<int>("unread");
        QTest::addColumn<QList<int>>("incoming"); // 1 incoming, 0 outgoing, in order
        QTest::addColumn<int>("anchor");          // -1 for none
        // Traced: ids 1..4 are in, out, in, in. The incoming ids are 1, 3 and 4. The last two
        // unread are 3 and 4, so the anchor is 3.
        QTest::newRow("two of three") << 2 << QList<int> {1, 0, 1, 1} << 3;
        // An unread count above the number of incoming messages clamps to the first incoming
        // message, id 1.
        QTest::newRow("more than there are") << 5 << QList<int> {1, 1, 1} << 1;
        QTest::newRow("none unread") << 0 << QList<int> {1, 1} << -1;
        QTest::newRow("empty thread") << 1 << QList<int> {} << -1;
    }
    void theUnreadAnchorIsTheFirstOfTheLastUnreadIncoming()
    {
        QFETCH(int, unread);
        QFETCH(QList<int>, incoming);
        QFETCH(int, anchor);
        SocialFixture f;
        QList<TellMessage> thread;
        for (qsizetype i = 0; i < incoming.size(); ++i)
            thread.append(message(i + 1, incoming[i] == 0, 100.0 * i));
        f.world.tellThreads = QMap<QString, QList<TellMessage>> {{QStringLiteral("bob"), thread}};
        // Zero leaves no entry at all, rather than an entry of 0.
        if (unread > 0)
            f.world.tellUnread = QMap<QString, qint64> {{QStringLiteral("bob"), unread}};
        // A pending switch to another peer is seeded so the test can check that shown() clears it.
        f.world.pendingTellSwitch = TellSwitch {QStringLiteral("ann"), 1};
        WhisperConversation c(WhisperTarget::forName(QStringLiteral("Bob")), f.world, f.sender());
        c.shown();
        QCOMPARE(c.unreadAnchorId().value_or(-1), anchor);
        // shown() marks the thread read: the unread map ends up empty, not just missing Bob.
        QVERIFY(f.world.tellUnread->isEmpty());
        QCOMPARE(f.world.pendingTellSwitch.get(), std::nullopt);
        QCOMPARE(f.world.activeTellPeer(), std::optional(QStringLiteral("bob")));
        if (!thread.isEmpty())
            QCOMPARE(c.scrollTarget(), std::optional(thread.last().id));
    }

    void draftsArePerPeerAndSendingClearsThem()
    {
        SocialFixture f;
        f.receive(QStringLiteral("Ann"), QStringLiteral("hey"));
        WhisperConversation c(WhisperTarget::forName(QStringLiteral("Bob")), f.world, f.sender());
        c.shown();
        // Drafts are kept per peer: switching away saves "half wri" under Bob, and Ann's draft
        // starts empty.
        c.setMessage(QStringLiteral("half wri"));
        c.switchConversation(QStringLiteral("ann"));
        QCOMPARE(c.peerName(), QStringLiteral("Ann")); // the name as first written
        QCOMPARE(c.message(), QString());
        c.setMessage(QStringLiteral("for ann"));
        // Peers match regardless of case: switching to "Bob" restores the draft saved under the
        // "bob" conversation.
        c.switchConversation(QStringLiteral("Bob"));
        QCOMPARE(c.message(), QStringLiteral("half wri"));
        QCOMPARE(f.world.activeTellPeer(), std::optional(QStringLiteral("bob")));

        // send() trims, joins the lines, records the cleaned text in the thread and clears only
        // this peer's draft.
        c.send(QStringLiteral("  all\nwritten "));
        QCOMPARE(f.sent, QStringList {QStringLiteral("tell Bob all written")});
        QCOMPARE(c.message(), QString());
        QCOMPARE(f.thread(QStringLiteral("bob")).last().text, QStringLiteral("all written"));
        c.switchConversation(QStringLiteral("Ann"));
        QCOMPARE(c.message(), QStringLiteral("for ann"));
        c.switchConversation(QStringLiteral("Bob"));
        QCOMPARE(c.message(), QString());

        // Only blanks: nothing sent, nothing changed.
        c.setMessage(QStringLiteral(" \n "));
        QVERIFY(!c.canSend());
        // Blank text is refused before anything changes: nothing is sent, and the draft stays
        // exactly as typed.
        c.send(c.message());
        QCOMPARE(f.sent.size(), 1);
        QCOMPARE(c.message(), QStringLiteral(" \n "));
    }

    // A tell to "Sir Bob" addresses "Bob"; its echo must not make a second copy or thread.
    void aMultiWordPeerKeepsItsThreadAndItsEchoAddsNothing()
    {
        SocialFixture f;
        WhisperConversation c(WhisperTarget::forName(QStringLiteral("Sir Bob")), f.world, f.sender());
        c.shown();
        c.send(QStringLiteral("hi"));
        QCOMPARE(f.sent, QStringList {QStringLiteral("tell Bob hi")});
        // The wire addresses "Bob", but the thread stays under the full lower-cased target "sir
        // bob".
        QCOMPARE(f.thread(QStringLiteral("sir bob")).size(), 1);
        QCOMPARE(c.thread().size(), 1);
        f.scheduler.advance(1s);
        // The server's echo of the same text to "Bob", a second later, neither duplicates the
        // message nor opens a "bob" thread.
        f.echo(QStringLiteral("Bob"), QStringLiteral("hi"));
        QCOMPARE(f.thread(QStringLiteral("sir bob")).size(), 1);
        QVERIFY(!f.world.tellThreads->contains(QStringLiteral("bob")));

        // A refusal naming Bob marks the message in the conversation the player is in.
        c.send(QStringLiteral("again"));
        // A refusal naming only "Bob" still marks the latest message in "sir bob", the
        // conversation in use.
        f.world.acknowledgeTell(QStringLiteral("Bob ignores you."));
        QVERIFY(f.thread(QStringLiteral("sir bob")).last().failed);
    }

    void theStatusLinePrefersTheRoom()
    {
        SocialFixture f;
        WhisperConversation c(WhisperTarget::forName(QStringLiteral("Mara")), f.world, f.sender());
        c.shown();
        // Someone who is neither a friend nor in the room gets no status line.
        QCOMPARE(c.statusLine(), std::nullopt);
        Friend mara;
        mara.name = QStringLiteral("mara");
        mara.state = QStringLiteral("accepted");
        f.world.friends = QList<Friend> {mara};
        // An accepted friend who is offline gets the faint warning that messages can't be
        // delivered.
        QCOMPARE(c.statusLine()->text, QStringLiteral("Offline — messages can't be delivered"));
        QCOMPARE(c.statusLine()->tone, WhisperStatus::Tone::faint);
        ScenePC here;
        // Room presence is matched without regard to case ("MARA" against "Mara") and outranks the
        // friend status.
        here.name = QStringLiteral("MARA");
        f.world.otherPlayers = QList<ScenePC> {here};
        QCOMPARE(c.statusLine(), (WhisperStatus {QStringLiteral("In the room"), WhisperStatus::Tone::green}));
        f.world.otherPlayers = QList<ScenePC> {};
        mara.online = true;
        f.world.friends = QList<Friend> {mara};
        // Once out of the room, an online friend reads "Online".
        QCOMPARE(c.statusLine()->text, QStringLiteral("Online"));
    }

    void aNewMessageClearsUnreadButKeepsTheDivider()
    {
        SocialFixture f;
        f.receive(QStringLiteral("Bob"), QStringLiteral("one"));
        f.receive(QStringLiteral("Bob"), QStringLiteral("two"));
        WhisperConversation c(WhisperTarget::forName(QStringLiteral("bob")), f.world, f.sender());
        c.shown();
        // The name shown follows the case first written in the thread ("Bob"), not the target's
        // "bob".
        QCOMPARE(c.peerName(), QStringLiteral("Bob"));
        const std::optional<qint64> anchor = c.unreadAnchorId();
        QVERIFY(anchor);
        f.receive(QStringLiteral("Bob"), QStringLiteral("three"));
        // While the conversation is shown, new incoming messages are not counted as unread, yet
        // the anchor set by shown() stays.
        QVERIFY(!f.world.tellUnread->contains(QStringLiteral("bob")));
        QCOMPARE(c.unreadAnchorId(), anchor);
        QCOMPARE(c.scrollTarget(), std::optional(f.thread(QStringLiteral("bob")).last().id));
        // Another peer writing raises the switch offer, not for the one shown.
        f.receive(QStringLiteral("Ann"), QStringLiteral("psst"));
        // A message from a peer other than the one shown produces an offer with that peer's name
        // and count.
        QCOMPARE(c.switchOffer(), (WhisperSwitchOffer {QStringLiteral("Ann"), 1}));
        f.world.pendingTellSwitch = TellSwitch {QStringLiteral("bob"), 2};
        // A pending switch to the peer already shown gives no offer.
        QCOMPARE(c.switchOffer(), std::nullopt);
    }

    void closingLeavesAnotherConversationsClaimAlone()
    {
        SocialFixture f;
        auto first = std::make_unique<WhisperConversation>(WhisperTarget::forName(QStringLiteral("Ann")), f.world,
                                                           f.sender());
        first->shown();
        WhisperConversation second(WhisperTarget::forName(QStringLiteral("Bob")), f.world, f.sender());
        second.shown();
        // Destroying the first conversation does not clear the claim that the second one made for
        // Bob.
        first.reset();
        QCOMPARE(f.world.activeTellPeer(), std::optional(QStringLiteral("bob")));
    }

    void threadItemsSpaceHeadAndMark()
    {
        const QList<TellMessage> thread {message(1, false, 0),   message(2, false, 300), message(3, true, 601),
                                         message(4, true, 602), message(5, false, 603)};
        // Traced: ids 1–5 at 0, 300, 601, 602 and 603 seconds; 1, 2 and 5 are incoming; the anchor
        // is 3. Headings appear at the start and at the 301-second gap, but not at the 300-second
        // one. Spacing is 4 when the same side follows closely and 12 after a heading or a change
        // of side.
        const QList<WhisperThreadItem> items = WhisperConversation::threadItems(thread, 3);
        QList<int> spacing;
        QList<bool> headings;
        QList<bool> dividers;
        for (const WhisperThreadItem& item : items) {
            spacing << item.spacingAbove;
            headings << item.timeHeading;
            dividers << item.unreadDivider;
        }
        QCOMPARE(spacing, (QList<int> {0, 4, 12, 4, 12}));
        QCOMPARE(headings, (QList<bool> {true, false, true, false, false}));
        QCOMPARE(dividers, (QList<bool> {false, false, true, false, false}));
    }
};

QTEST_GUILESS_MAIN(TestWhisperConversation)
#include "TestWhisperConversation.moc"

/*
 * Tests how the world model keeps private tells. A tell the player sends is stored at once and
 * waits as a pending echo until the server's echo, an "Ok." or a refusal settles it within three
 * seconds. Received tells count as unread and raise a toast or a switch offer. Threads are capped
 * at a hundred messages and a fixed number of peers, and logout forgets them. Each test builds its
 * own Fixture, whose fake scheduler moves time only when a test advances it, so every time window
 * is stepped exactly; parseTellLine and normalizedTellText are also tested directly.
 */
#include "world/TellLine.h"
#include "world/WorldState.h"

#include "core/FakeClock.h"
#include "support/TempSettings.h"

#include <QTest>

using namespace std::chrono_literals;

namespace {
// Channel names of the two directions: parseTellLine reads a line as outgoing exactly when its
// channel is "tell_self", and it rejects a line whose wording does not fit its channel.
const QString kIn = QStringLiteral("tell_other");
const QString kOut = QStringLiteral("tell_self");

// Builders for the two wordings the parser accepts: "Peer tells you 'text'" arrives on kIn, and
// "You tell Peer 'text'" is the echo on kOut.
QString from(const QString& peer, const QString& text) { return peer + QStringLiteral(" tells you '") + text + QLatin1Char('\''); }
QString to(const QString& peer, const QString& text) { return QStringLiteral("You tell ") + peer + QStringLiteral(" '") + text + QLatin1Char('\''); }
} // namespace

class TestPrivateTells final : public QObject {
    Q_OBJECT
private:
    // A fresh world model for each test, over a fake scheduler and temporary settings.
    struct Fixture {
        FakeScheduler scheduler;
        TempSettings settings;
        WorldState world {scheduler, settings.settings()};

        // Threads are keyed by the lowercased peer name; asking for a peer with no thread gives an
        // empty list rather than failing.
        QList<TellMessage> thread(const QString& key) const { return world.tellThreads->value(key); }
    };

    // Flattens a thread into texts, marking failed messages, so one comparison checks order, text
    // and failure together.
    static QStringList texts(const QList<TellMessage>& thread)
    {
        QStringList out;
        for (const TellMessage& message : thread)
            out.append(message.text + (message.failed ? QStringLiteral(" (failed)") : QString()));
        return out;
    }

private Q_SLOTS:
    // The tell is stored at once with its text as typed; the echo's collapsed spaces still match
    // it, so no second message is added.
    void aSentTellMeetsItsEchoWithinThreeSeconds()
    {
        Fixture f;
        f.world.recordOutgoingTell(QStringLiteral("Bob"), QStringLiteral("hi   there"));
        QCOMPARE(texts(f.thread(QStringLiteral("bob"))), QStringList {QStringLiteral("hi   there")});
        QCOMPARE(f.world.tellDisplayNames->value(QStringLiteral("bob")), QStringLiteral("Bob"));
        // Exactly three seconds is still inside the window.
        f.scheduler.advance(3s);
        f.world.handleTellLine(kOut, to(QStringLiteral("Bob"), QStringLiteral("hi there")));
        QCOMPARE(f.thread(QStringLiteral("bob")).size(), 1);
        QVERIFY(f.world.pendingTellEchoes().isEmpty());

        // Later than three seconds the echo is a message of its own.
        f.world.recordOutgoingTell(QStringLiteral("Bob"), QStringLiteral("again"));
        // One millisecond past the window, so the echo naming "BOB" lands in bob's thread as a
        // message of its own, and the display name stays as first written.
        f.scheduler.advance(3001ms);
        f.world.handleTellLine(kOut, to(QStringLiteral("BOB"), QStringLiteral("again")));
        QCOMPARE(texts(f.thread(QStringLiteral("bob"))),
                 (QStringList {QStringLiteral("hi   there"), QStringLiteral("again"), QStringLiteral("again")}));
        QVERIFY(f.world.pendingTellEchoes().isEmpty());
        QCOMPARE(f.world.tellDisplayNames->value(QStringLiteral("bob")), QStringLiteral("Bob"));

        // An outgoing line never counts as unread or raises a toast.
        QVERIFY(f.world.tellUnread->isEmpty());
        QCOMPARE(f.world.pendingTellToast.get(), std::nullopt);
    }

    // Neither echo matches: one names another peer, the other has other text. So the pending tell
    // stays, each echo is stored as a message, and three ids have been handed out.
    void theEchoMustNameTheSamePeerAndText()
    {
        Fixture f;
        f.world.recordOutgoingTell(QStringLiteral("Bob"), QStringLiteral("hi"));
        f.world.handleTellLine(kOut, to(QStringLiteral("Ann"), QStringLiteral("hi")));
        f.world.handleTellLine(kOut, to(QStringLiteral("Bob"), QStringLiteral("hello")));
        QCOMPARE(f.world.pendingTellEchoes().size(), 1);
        QCOMPARE(f.thread(QStringLiteral("bob")).size(), 2);
        QCOMPARE(f.thread(QStringLiteral("ann")).size(), 1);
        QCOMPARE(f.world.tellSeq(), 3);
    }

    // Ann's first tell, with no conversation open, raises a toast and counts one unread.
    void receivedTellsCountUnreadAndOfferASwitch()
    {
        Fixture f;
        f.world.handleTellLine(kIn, from(QStringLiteral("Ann"), QStringLiteral("one")));
        QCOMPARE(f.world.pendingTellToast.get()->peerKey, QStringLiteral("ann"));
        QCOMPARE(f.world.tellUnread->value(QStringLiteral("ann")), 1);

        // With bob's conversation active, a tell from Bob is read on screen and never counted as
        // unread.
        f.world.openTellConversation(QStringLiteral("bob"));
        QVERIFY(f.world.tellUnread->isEmpty() || !f.world.tellUnread->contains(QStringLiteral("bob")));
        f.world.handleTellLine(kIn, from(QStringLiteral("Bob"), QStringLiteral("on screen")));
        QVERIFY(!f.world.tellUnread->contains(QStringLiteral("bob")));

        f.world.handleTellLine(kIn, from(QStringLiteral("Ann"), QStringLiteral("two")));
        f.world.handleTellLine(kIn, from(QStringLiteral("ann"), QStringLiteral("three")));
        // "Ann" and "ann" share one key, so ann's unread reaches 3; the switch offer counts the 2
        // that arrived while another conversation was open.
        QCOMPARE(f.world.tellUnread->value(QStringLiteral("ann")), 3);
        QCOMPARE(f.world.pendingTellSwitch.get(), (std::optional<TellSwitch>({QStringLiteral("ann"), 2})));
        f.world.handleTellLine(kIn, from(QStringLiteral("Cid"), QStringLiteral("hey")));
        // A tell from a new peer replaces the offer, and the total unread is ann's 3 plus cid's 1.
        QCOMPARE(f.world.pendingTellSwitch.get(), (std::optional<TellSwitch>({QStringLiteral("cid"), 1})));
        QCOMPARE(f.world.unreadTellCount(), 4);
        // No toast while a conversation is open: only the first one stands.
        QCOMPARE(f.world.pendingTellToast.get()->count, 1);
        QVERIFY(f.world.tellToastQueue().isEmpty());

        // Opening by "Ann" finds the lowercase key, clears its unread and drops the offer. Closing
        // bob, which is not active, leaves ann active.
        f.world.openTellConversation(QStringLiteral("Ann"));
        QCOMPARE(f.world.pendingTellSwitch.get(), std::nullopt);
        QCOMPARE(f.world.unreadTellCount(), 1);
        f.world.closeTellConversation(QStringLiteral("bob"));
        QCOMPARE(f.world.activeTellPeer(), std::optional<QString>(QStringLiteral("ann")));
        f.world.closeTellConversation(QStringLiteral("ann"));
        QCOMPARE(f.world.activeTellPeer(), std::nullopt);
    }

    // A badge that recounts inside its reaction sees the message just counted.
    void unreadCountIsCurrentInsideAReaction()
    {
        Fixture f;
        QObject badge;
        QList<qint64> counts;
        // The counts show the badge told once on binding, with 0, and again after the tell, with
        // 1: it reads the new count, not the old one.
        bind(f.world.tellUnread, &badge, [&](const QMap<QString, qint64>&) { counts << f.world.unreadTellCount(); });
        f.world.handleTellLine(kIn, from(QStringLiteral("Ann"), QStringLiteral("one")));
        QCOMPARE(counts, (QList<qint64> {0, 1}));
    }

    // The open conversation marks a new message read from its reaction: the mark holds,
    // and a badge told after it never sees the count it has just cleared.
    void aThreadMarkedReadInAReactionStaysRead()
    {
        Fixture f;
        QObject openThread;
        // Registered before the badge, this observer clears ann's unread inside its own reaction.
        f.world.tellUnread.observeStored(&openThread, [&](const QMap<QString, qint64>& unread) {
            if (unread.contains(QStringLiteral("ann")))
                f.world.openTellConversation(QStringLiteral("ann"));
        });
        QObject badge;
        QList<qint64> counts;
        f.world.tellUnread.observeStored(&badge, [&](const QMap<QString, qint64>&) { counts << f.world.unreadTellCount(); });
        f.world.handleTellLine(kIn, from(QStringLiteral("Ann"), QStringLiteral("one")));
        QCOMPARE(f.world.unreadTellCount(), 0);
        // The badge recorded a single zero and never saw the 1 that was cleared before it was
        // told.
        QCOMPARE(counts, QList<qint64> {0});
    }

    void theToastShowsTheFirstWrittenName()
    {
        Fixture f;
        f.world.handleTellLine(kIn, from(QStringLiteral("Bob"), QStringLiteral("a")));
        // Dismissing the first toast lets the next tell raise a new one.
        f.world.advanceTellToast();
        f.world.handleTellLine(kIn, from(QStringLiteral("BOB"), QStringLiteral("b")));
        QCOMPARE(f.world.pendingTellToast.get()->displayName, QStringLiteral("Bob"));
        QCOMPARE(f.world.tellDisplayNames->value(QStringLiteral("bob")), QStringLiteral("Bob"));
        // "Someone" is no peer: no thread is made and no id is taken, so the count stays 2.
        f.world.handleTellLine(kIn, QStringLiteral("Someone tells you 'psst'"));
        QCOMPARE(f.world.tellThreads->size(), 1);
        QCOMPARE(f.world.tellSeq(), 2);
    }

    void threadsKeepAHundredMessagesAndFiftyPeers()
    {
        Fixture f;
        // The 101st message pushes out the oldest, so the thread starts at "2".
        for (int i = 1; i <= 101; ++i)
            f.world.handleTellLine(kIn, from(QStringLiteral("Ann"), QString::number(i)));
        QCOMPARE(f.thread(QStringLiteral("ann")).size(), 100);
        QCOMPARE(f.thread(QStringLiteral("ann")).first().text, QStringLiteral("2"));

        // Peers b… each a second later; the oldest last message belongs to "ann".
        for (int i = 0; i < 49; ++i) {
            f.scheduler.advance(1s);
            // Two letters from i keep the 49 names distinct: i = 0 gives "Peeraa", i = 27 gives
            // "Peerbb".
            f.world.handleTellLine(kIn, from(QStringLiteral("Peer") + QChar(u'a' + i % 26) + QChar(u'a' + i / 26), QStringLiteral("x")));
        }
        QCOMPARE(f.world.tellThreads->size(), 50);
        f.scheduler.advance(1s);
        // The 51st peer evicts the one whose last message is oldest, ann, along with its display
        // name and unread count.
        f.world.handleTellLine(kIn, from(QStringLiteral("Zed"), QStringLiteral("late")));
        QCOMPARE(f.world.tellThreads->size(), 50);
        QVERIFY(!f.world.tellThreads->contains(QStringLiteral("ann")));
        QVERIFY(!f.world.tellDisplayNames->contains(QStringLiteral("ann")));
        QVERIFY(!f.world.tellUnread->contains(QStringLiteral("ann")));
        QVERIFY(f.world.tellThreads->contains(QStringLiteral("zed")));
        QCOMPARE(f.world.tellDisplayNames->size(), 50);
    }

    void peersArrivingAtOneInstantStayCapped()
    {
        // One batch, one instant: each new peer sorts before the others and ties with them
        // on time, so the thread just appended to must not be the one the cap spares.
        Fixture f;
        // Three letters from i, with i counting down, so each new name sorts before the ones
        // already stored: i = 199 gives "Peerahr", and the last, i = 0, gives "Peeraaa".
        for (int i = 199; i >= 0; --i) {
            const QString name = QStringLiteral("Peer") + QChar(u'a' + i / 26 / 26 % 26) + QChar(u'a' + i / 26 % 26)
                + QChar(u'a' + i % 26);
            f.world.handleTellLine(kIn, from(name, QStringLiteral("x")));
        }
        QCOMPARE(f.world.tellThreads->size(), WorldState::kMaxTellPeers);
        QCOMPARE(f.world.tellDisplayNames->size(), WorldState::kMaxTellPeers);
        // The thread just added, with the smallest name, must survive the cap.
        QVERIFY(f.world.tellThreads->contains(QStringLiteral("peeraaa")));
    }

    void okAcknowledgesTheOldestPendingTell()
    {
        Fixture f;
        // An "Ok." with nothing pending changes nothing.
        f.world.acknowledgeTell(QStringLiteral("Ok."));
        f.world.recordOutgoingTell(QStringLiteral("Ann"), QStringLiteral("a"));
        f.world.recordOutgoingTell(QStringLiteral("Bob"), QStringLiteral("b"));
        // A line that is not "Ok." settles nothing.
        f.world.acknowledgeTell(QStringLiteral("You see a rat."));
        QCOMPARE(f.world.pendingTellEchoes().size(), 2);
        // White space around "Ok." is ignored; it settles the oldest pending tell, Ann's, which is
        // neither failed nor doubled.
        f.world.acknowledgeTell(QStringLiteral("  Ok.\n"));
        QCOMPARE(f.world.pendingTellEchoes().size(), 1);
        QCOMPARE(f.world.pendingTellEchoes().first().peerKey, QStringLiteral("bob"));
        QCOMPARE(texts(f.thread(QStringLiteral("ann"))), QStringList {QStringLiteral("a")});
    }

    // A refusal naming a peer as a whole word, in any case, fails that peer's tell. One naming
    // nobody, or a longer name such as "Anna", fails the oldest pending tell.
    void refusalsMarkTheTellTheyName_data()
    {
        QTest::addColumn<bool>("annFirst");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("failedPeer");
        QTest::addRow("names the newer") << true << "Bob ignores you." << "bob";
        QTest::addRow("names nobody") << true << "No-one by that name here." << "ann";
        QTest::addRow("names nobody, bob older") << false << "No-one by that name here." << "bob";
        QTest::addRow("a longer name is another peer") << false << "Anna ignores you." << "bob";
        QTest::addRow("whole word") << false << "Ann can't hear you right now." << "ann";
        QTest::addRow("busy") << true << "bob is busy writing a message." << "bob";
        QTest::addRow("yourself") << true << "You try to tell yourself something." << "ann";
    }

    void refusalsMarkTheTellTheyName()
    {
        QFETCH(bool, annFirst);
        QFETCH(QString, line);
        QFETCH(QString, failedPeer);
        Fixture f;
        if (annFirst)
            f.world.recordOutgoingTell(QStringLiteral("Ann"), QStringLiteral("a"));
        f.world.recordOutgoingTell(QStringLiteral("bob"), QStringLiteral("b"));
        if (!annFirst)
            f.world.recordOutgoingTell(QStringLiteral("Ann"), QStringLiteral("a"));
        // Whichever tell fails, the other stays pending and is not marked failed.
        f.world.acknowledgeTell(line);
        const QString other = failedPeer == QStringLiteral("ann") ? QStringLiteral("bob") : QStringLiteral("ann");
        QVERIFY(f.thread(failedPeer).first().failed);
        QVERIFY(!f.thread(other).first().failed);
        QCOMPARE(f.world.pendingTellEchoes().size(), 1);
        QCOMPARE(f.world.pendingTellEchoes().first().peerKey, other);
    }

    void stalePendingTellsAreNotCharged()
    {
        Fixture f;
        f.world.recordOutgoingTell(QStringLiteral("Ann"), QStringLiteral("a"));
        // After 3.5 s the pending tell is past the window, so the refusal naming Ann neither fails
        // it nor leaves it pending.
        f.scheduler.advance(3500ms);
        f.world.acknowledgeTell(QStringLiteral("Ann ignores you."));
        QVERIFY(!f.thread(QStringLiteral("ann")).first().failed);
        QVERIFY(f.world.pendingTellEchoes().isEmpty());
    }

    void conversationsNewestFirst()
    {
        Fixture f;
        f.world.handleTellLine(kIn, from(QStringLiteral("Ann"), QStringLiteral("a")));
        // Ann's and Bob's messages share a second; Bob's larger id puts his conversation first
        // among the two.
        f.world.recordOutgoingTell(QStringLiteral("Bob"), QStringLiteral("b")); // same second, larger id
        f.scheduler.advance(1s);
        f.world.handleTellLine(kIn, from(QStringLiteral("Cid"), QStringLiteral("c")));
        const QList<TellConversation> rows = f.world.tellConversations();
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[0].peerKey, QStringLiteral("cid"));
        // An outgoing tell never counts as unread, so bob's row carries 0 unread, while ann's row
        // counts her one tell.
        QCOMPARE(rows[1], (TellConversation {QStringLiteral("bob"), QStringLiteral("Bob"), f.thread(QStringLiteral("bob")).last(), 0}));
        QCOMPARE(rows[2].unreadCount, 1);
    }

    void logoutForgetsTheTells()
    {
        Fixture f;
        f.world.openTellConversation(QStringLiteral("bob"));
        f.world.handleTellLine(kIn, from(QStringLiteral("Ann"), QStringLiteral("a")));
        f.world.recordOutgoingTell(QStringLiteral("Bob"), QStringLiteral("b"));
        const qint64 seq = f.world.tellSeq();
        // Logout clears threads, unread counts, the active peer and pending echoes, but the id
        // counter goes on, so the next message takes seq + 1.
        f.world.resetForLogout();
        QVERIFY(f.world.tellThreads->isEmpty());
        QVERIFY(f.world.tellConversations().isEmpty());
        QCOMPARE(f.world.unreadTellCount(), 0);
        QCOMPARE(f.world.activeTellPeer(), std::nullopt);
        QVERIFY(f.world.pendingTellEchoes().isEmpty());
        f.world.handleTellLine(kIn, from(QStringLiteral("Ann"), QStringLiteral("again")));
        QCOMPARE(f.thread(QStringLiteral("ann")).first().id, seq + 1);
    }

    // Rules shown by the rows: mark-up and colour codes are stripped and entities decoded, only
    // the first line counts, names may hold spaces but no digits, and "Someone" and "The group"
    // are no peers.
    void parsesTellLines_data()
    {
        QTest::addColumn<QString>("channel");
        QTest::addColumn<QString>("html");
        QTest::addColumn<bool>("parsed");
        QTest::addColumn<QString>("peer");
        QTest::addColumn<QString>("text");

        QTest::addRow("outgoing") << "tell_self" << "You tell Bob 'hi there'" << true << "Bob" << "hi there";
        QTest::addRow("outgoing reply") << "tell_self" << "You respond to Ann asking 'ok?'" << true << "Ann" << "ok?";
        QTest::addRow("incoming") << "tell_other" << "Bob tells you 'psst'" << true << "Bob" << "psst";
        QTest::addRow("incoming exclaiming")
            << "tell_other" << "Mary Ann responds exclaiming 'yes!'" << true << "Mary Ann" << "yes!";
        QTest::addRow("mark-up, codes and entities")
            << "tell_other" << "<span class=\"x\">{Wbold}Bob{x} tells you '&lt;3 &amp; more'</span>" << true << "Bob"
            << "<3 & more";
        QTest::addRow("only the first line")
            << "tell_other" << "Bob tells you 'one'<BR/>Ann tells you 'two'" << true << "Bob" << "one";
        QTest::addRow("div ends a line") << "tell_other" << "<div>Bob tells you 'a'</div>tail" << true << "Bob" << "a";
        // An apostrophe inside the text does not end it.
        QTest::addRow("quote inside the text")
            << "tell_other" << "Bob tells you 'it's fine'" << true << "Bob" << "it's fine";
        QTest::addRow("someone is no peer") << "tell_other" << "Someone tells you 'psst'" << false << "" << "";
        QTest::addRow("the group is no peer") << "tell_other" << "The group tells you 'x'" << false << "" << "";
        QTest::addRow("wrong direction") << "tell_self" << "Bob tells you 'psst'" << false << "" << "";
        QTest::addRow("other class") << "whisper" << "Bob tells you 'psst'" << false << "" << "";
        QTest::addRow("no quotes") << "tell_other" << "Bob tells you psst" << false << "" << "";
        QTest::addRow("digit in the name") << "tell_other" << "Bob2 tells you 'x'" << false << "" << "";
    }

    void parsesTellLines()
    {
        QFETCH(QString, channel);
        QFETCH(QString, html);
        QFETCH(bool, parsed);
        QFETCH(QString, peer);
        QFETCH(QString, text);
        const std::optional<TellLine> line = parseTellLine(channel, html);
        QCOMPARE(line.has_value(), parsed);
        if (line) {
            QCOMPARE(line->peer, peer);
            QCOMPARE(line->text, text);
            QCOMPARE(line->outgoing, channel == QStringLiteral("tell_self"));
        }
    }

    void normalisesWhiteSpace()
    {
        // Runs of spaces, tabs and newlines become one space and the ends are trimmed; an
        // all-blank text becomes an empty string.
        QCOMPARE(normalizedTellText(QStringLiteral("  hi   there\t\nyou ")), QStringLiteral("hi there you"));
        QCOMPARE(normalizedTellText(QStringLiteral("   ")), QString());
    }
};

QTEST_GUILESS_MAIN(TestPrivateTells)
#include "TestPrivateTells.moc"

/*
 * Exercises WorldState's three toast channels: social moments, friend-online pushes and tells.
 * Each channel has a visible slot (pendingSocialMoment, pendingFriendOnline, pendingTellToast) and
 * a short waiting queue behind it. Each test builds a fresh world on a fake scheduler and
 * temporary settings, feeds it through the enqueue, show and advance calls, and reads back the
 * slot, the queue and the sequence counters. The cases cover a waiting capacity of three, sequence
 * ids that keep counting dropped entries, tells folding by peer, tells held during combat, and a
 * logout that clears slots and queues but keeps the counters.
 */
#include "world/WorldState.h"

#include "core/FakeClock.h"
#include "support/TempSettings.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// Members are built in declaration order, so the scheduler and settings exist before the world
// that is constructed from them.
struct Fixture {
    FakeScheduler scheduler;
    TempSettings settings;
    WorldState world {scheduler, settings.settings()};
};

using MomentKind = SocialMomentEvent::Kind;

// Flattens a queue to its names in queue order so a whole queue can be compared in one QCOMPARE.
QStringList momentNames(const QList<SocialMomentEvent>& events)
{
    QStringList names;
    for (const SocialMomentEvent& e : events)
        names << e.name;
    return names;
}

} // namespace

class TestToastQueues final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void momentsQueueThreeBehindTheOneOnScreen()
    {
        Fixture f;
        for (const char* name : {"a", "b", "c", "d", "e"})
            f.world.enqueueSocialMoment(MomentKind::nowFriends, QString::fromUtf8(name));
        // The first moment goes straight into the empty slot and takes sequence id 1.
        QCOMPARE(f.world.pendingSocialMoment.get(),
                 std::optional(SocialMomentEvent {MomentKind::nowFriends, QStringLiteral("a"), 1}));
        // "b" was the oldest waiting toast and is lost.
        QCOMPARE(momentNames(f.world.socialMomentQueue()), (QStringList {"c", "d", "e"}));
        // Every enqueue takes an id, including the dropped "b", so "e" is the fifth and carries 5.
        QCOMPARE(f.world.socialMomentQueue().last().sequenceId, 5);

        // Advancing moves the queue head into the slot, so "c" follows "a".
        f.world.advanceSocialMomentToast();
        QCOMPARE(f.world.pendingSocialMoment->value_or(SocialMomentEvent {}).name, QStringLiteral("c"));
        f.world.advanceSocialMomentToast();
        f.world.advanceSocialMomentToast();
        // The spy is attached only after two advances have drained the queue, so it counts the
        // signal from the final advance alone.
        QSignalSpy will(&f.world, &ObservableObject::willChange);
        f.world.advanceSocialMomentToast(); // an empty queue clears the slot, with a signal
        QVERIFY(!f.world.pendingSocialMoment->has_value());
        QCOMPARE(will.count(), 1);
    }

    void friendOnlineToasts()
    {
        Fixture f;
        // An offline push shows nothing and takes no sequence id, so the counter stays at 0.
        f.world.enqueueFriendOnlineToast(FriendOnline {QStringLiteral("7"), QStringLiteral("<b>Ann</b>"), false});
        QVERIFY(!f.world.pendingFriendOnline->has_value());
        QCOMPARE(f.world.friendOnlineSeqId(), 0);

        f.world.enqueueFriendOnlineToast(FriendOnline {QStringLiteral("7"), QStringLiteral("<b>Ann</b>"), true});
        // The shown name has its markup stripped ("<b>Ann</b>" becomes "Ann"), and this first
        // online push takes id 1.
        QCOMPARE(f.world.pendingFriendOnline.get(),
                 std::optional(FriendOnlineEvent {FriendOnline {QStringLiteral("7"), QStringLiteral("Ann"), true}, 1}));

        // Ann holds the slot while five more arrive; only three may wait, so F0 and F1 are dropped
        // and F2 is at the head.
        for (int i = 0; i < 5; ++i)
            f.world.enqueueFriendOnlineToast(FriendOnline {QString::number(i), QStringLiteral("F%1").arg(i), true});
        QCOMPARE(f.world.friendOnlineQueue().size(), 3);
        QCOMPARE(f.world.friendOnlineQueue().first().push.name, QStringLiteral("F2"));
        QCOMPARE(f.world.pendingFriendOnline->value_or(FriendOnlineEvent {}).push.name, QStringLiteral("Ann"));
    }

    void tellsFoldByPeer()
    {
        Fixture f;
        // The expected event lists peer key, display name, preview text, tell count and sequence
        // id.
        f.world.showTellToast(QStringLiteral("ann"), QStringLiteral("Ann"), QStringLiteral("one"));
        QCOMPARE(f.world.pendingTellToast.get(),
                 std::optional(TellToastEvent {"ann", "Ann", "one", 1, 1}));

        // Ann again while her toast shows: count 2, newer text, a new identity.
        f.world.showTellToast(QStringLiteral("ann"), QStringLiteral("ANN"), QStringLiteral("two"));
        // The display name stays "Ann" from the first tell, although the second was sent as "ANN".
        QCOMPARE(f.world.pendingTellToast.get(), std::optional(TellToastEvent {"ann", "Ann", "two", 2, 2}));

        // Bob waits; his second tell folds into the waiting toast and keeps its identity.
        f.world.showTellToast(QStringLiteral("bob"), QStringLiteral("Bob"), QStringLiteral("hi"));
        f.world.showTellToast(QStringLiteral("bob"), QStringLiteral("Bob"), QStringLiteral("there?"));
        QCOMPARE(f.world.tellToastQueue(), (QList<TellToastEvent> {{"bob", "Bob", "there?", 2, 3}}));
        // Folding Bob's second tell into his waiting toast issued no new id, so the counter is
        // still 3.
        QCOMPARE(f.world.tellToastSeqId(), 3);

        f.world.advanceTellToast();
        QCOMPARE(f.world.pendingTellToast.get(), std::optional(TellToastEvent {"bob", "Bob", "there?", 2, 3}));
    }

    void tellsWaitOutCombat()
    {
        Fixture f;
        // A combat line starts combat, so the tell below waits in the queue instead of taking the
        // slot.
        f.world.applyCombatLine(QStringLiteral("hit_me"), {});
        f.world.showTellToast(QStringLiteral("ann"), QStringLiteral("Ann"), QStringLiteral("help"));
        QVERIFY(!f.world.pendingTellToast->has_value());
        QCOMPARE(f.world.tellToastQueue().size(), 1);

        // Other kinds are not held.
        f.world.enqueueSocialMoment(MomentKind::requestSent, QStringLiteral("Cid"));
        QVERIFY(f.world.pendingSocialMoment->has_value());

        // Ending combat promotes the held tell into the slot.
        f.world.endCombat();
        QCOMPARE(f.world.pendingTellToast->value_or(TellToastEvent {}).preview, QStringLiteral("help"));
    }

    void logoutEmptiesSlotsAndQueuesButKeepsCounters()
    {
        Fixture f;
        // Each round adds one moment (ids 1 to 3) and one tell from a distinct peer, so nothing
        // folds.
        for (int i = 0; i < 3; ++i) {
            f.world.enqueueSocialMoment(MomentKind::nowFriends, QStringLiteral("m"));
            f.world.showTellToast(QStringLiteral("p%1").arg(i), QStringLiteral("P"), QStringLiteral("t"));
        }
        f.world.resetForLogout();
        QVERIFY(!f.world.pendingSocialMoment->has_value());
        QVERIFY(f.world.socialMomentQueue().isEmpty());
        QVERIFY(!f.world.pendingTellToast->has_value());
        QVERIFY(f.world.tellToastQueue().isEmpty());
        f.world.enqueueSocialMoment(MomentKind::nowFriends, QStringLiteral("next"));
        // Id 4 follows the three moments sent before the reset, which shows the counter survived
        // it.
        QCOMPARE(f.world.pendingSocialMoment->value_or(SocialMomentEvent {}).sequenceId, 4);
    }
};

// Builds a main() that runs the test class without a GUI application; the .moc include supplies
// the meta-object code for a Q_OBJECT class defined in a .cpp file.
QTEST_GUILESS_MAIN(TestToastQueues)
#include "TestToastQueues.moc"

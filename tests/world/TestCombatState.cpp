/*
 * Drives WorldState's combat handling with a fake clock and scheduler and no network. Combat-class
 * lines and structured hits update the observable combat state, target and damage numbers.
 * recordKill ends the fight and schedules a "look" through the send callback. expireStaleCombat
 * clears fights with no event for over five seconds. The same file also covers held-back tell
 * toasts and the hit-stop governor's spacing.
 */
#include "world/WorldState.h"

#include "core/FakeClock.h"
#include "support/TempSettings.h"
#include "world/CombatJuice.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace std::chrono_literals;
using EventType = CombatState::CombatEventType;

// Registration lets the event type travel through a QTest data column.
Q_DECLARE_METATYPE(CombatState::CombatEventType)

namespace {

// Members are built in declaration order, so the scheduler and settings exist before the world and
// outlive it. The world sits on the heap so a test can destroy it while a task is still pending.
struct Fixture {
    FakeScheduler scheduler;
    TempSettings settings;
    std::unique_ptr<WorldState> worldPtr = std::make_unique<WorldState>(scheduler, settings.settings());
    WorldState& world = *worldPtr;
    QStringList sent;

    Fixture()
    {
        // Every command the world sends is recorded so delayed sends can be checked.
        world.setSendCommand([this](const QString& line) { sent << line; });
    }
    QDateTime now() const { return scheduler.clock().now(); }
};

RoomNPC roomNpc(const QString& keyword, const QString& title)
{
    RoomNPC npc;
    npc.keyword = keyword;
    npc.title = title;
    return npc;
}

SceneNPC figure(const QString& id, const QString& keyword, SceneNPC::TransitionState state)
{
    SceneNPC npc;
    npc.id = id;
    npc.keyword = keyword;
    npc.title = keyword;
    npc.transitionState = state;
    return npc;
}

// Arguments are reordered into CombatHit's field order: target, isPc, damage, hpPct, attacker.
CombatHit hitOn(const QString& target, qint64 dmg, qint64 hpPct, qint64 isPc = 0,
                std::optional<QString> attacker = std::nullopt)
{
    return CombatHit {target, isPc, dmg, hpPct, std::move(attacker)};
}

} // namespace

class TestCombatState final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void combatLineClasses_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<EventType>("event");
        QTest::addColumn<bool>("spellAfter");
        // changes counts willChange signals. An unknown class still gives two, a recognised
        // opponent line three, and player lines and spells four, since they also write the spell
        // flag.
        QTest::addColumn<int>("changes");

        // The fight already involves spells (the echo of a cast set the flag).
        QTest::addRow("hit_me") << "hit_me" << EventType::playerHit << false << 4;
        QTest::addRow("miss_me") << "miss_me" << EventType::playerMiss << false << 4;
        QTest::addRow("nodam_me") << "nodam_me" << EventType::playerBlock << false << 4;
        QTest::addRow("shield_me") << "shield_me" << EventType::playerBlock << false << 4;
        QTest::addRow("hit_opponent") << "hit_opponent" << EventType::npcHit << true << 3;
        QTest::addRow("miss_opponent") << "miss_opponent" << EventType::npcMiss << true << 3;
        QTest::addRow("nodam_opponent") << "nodam_opponent" << EventType::npcMiss << true << 3;
        QTest::addRow("shield_opponent") << "shield_opponent" << EventType::npcMiss << true << 3;
        QTest::addRow("spells") << "spells" << EventType::spell << true << 4;
        QTest::addRow("unknown class") << "hit_bystander" << EventType::none << true << 2;
        QTest::addRow("classes are exact") << "HIT_ME" << EventType::none << true << 2;
    }

    void combatLineClasses()
    {
        QFETCH(QString, type);
        QFETCH(EventType, event);
        QFETCH(bool, spellAfter);
        QFETCH(int, changes);

        Fixture f;
        // The flag starts true, so each row shows whether its class clears it (player lines),
        // keeps it (opponent lines) or sets it again (spells).
        f.world.combatState.mutate([](CombatState& s) { s.isSpellCombat = true; });
        QSignalSpy will(&f.world, &ObservableObject::willChange);
        f.world.applyCombatLine(type, QStringLiteral("Something happens."));

        const CombatState& s = f.world.combatState;
        QVERIFY(s.isInCombat);
        QCOMPARE(s.lastEventTime, f.now());
        // A recognised event gets sequence 1 as the first of the fight; an unrecognised class gets
        // sequence 0.
        QCOMPARE(s.lastEvent, (CombatState::CombatEvent {event, event == EventType::none ? 0 : 1}));
        QCOMPARE(s.isSpellCombat, spellAfter);
        QCOMPARE(will.count(), changes); // every step is its own change
    }

    void sequenceCountsWithinAFightAndRestarts()
    {
        Fixture f;
        f.world.applyCombatLine(QStringLiteral("hit_opponent"), {});
        QCOMPARE(f.world.combatState->lastEvent, (CombatState::CombatEvent {EventType::npcHit, 1}));
        // Trace: hit_opponent is 1, spells is 2 and sets the spell flag, then miss_me is 3 and
        // clears it.
        f.world.applyCombatLine(QStringLiteral("spells"), {});
        f.world.applyCombatLine(QStringLiteral("miss_me"), {});
        QCOMPARE(f.world.combatState->lastEvent, (CombatState::CombatEvent {EventType::playerMiss, 3}));
        QVERIFY(!f.world.combatState->isSpellCombat);

        f.world.endCombat();
        // endCombat returns to the default state, so the next fight's first event is sequence 1
        // again.
        QCOMPARE(f.world.combatState.get(), CombatState {});
        f.world.applyCombatLine(QStringLiteral("hit_me"), {});
        QCOMPARE(f.world.combatState->lastEvent.sequenceId, 1);
    }

    void targetFromTheRoomIsSetOnce()
    {
        Fixture f;
        RoomActions frame;
        frame.npcs = {roomNpc(QStringLiteral("rat"), QStringLiteral("A large rat")),
                      roomNpc(QStringLiteral("guard"), QStringLiteral("The city guard"))};
        f.world.roomActions = frame;

        // The guard's title is found inside the marked-up text, so its keyword becomes the target.
        f.world.applyCombatLine(QStringLiteral("hit_me"), QStringLiteral("<span>The city guard hits you hard.</span>"));
        QCOMPARE(f.world.combatState->targetKeyword, std::optional<QString>(QStringLiteral("guard")));
        // A target is never replaced: the rat's title matches here, ignoring case, but "guard"
        // stays.
        f.world.applyCombatLine(QStringLiteral("hit_opponent"), QStringLiteral("You hit A LARGE RAT."));
        QCOMPARE(f.world.combatState->targetKeyword, std::optional<QString>(QStringLiteral("guard")));

        // The keyword counts when the title does not occur.
        Fixture g;
        g.world.roomActions = frame;
        // Neither title occurs, so the keyword "rat" is matched against "Rat" in the text instead.
        g.world.applyCombatLine(QStringLiteral("miss_opponent"), QStringLiteral("You miss the Rat."));
        QCOMPARE(g.world.combatState->targetKeyword, std::optional<QString>(QStringLiteral("rat")));
    }

    void hitOnThePlayer()
    {
        Fixture f;
        QSignalSpy will(&f.world, &ObservableObject::willChange);
        // A player hit with no attacker is accepted yet changes nothing at all.
        QVERIFY(f.world.applyCombatHit(hitOn(QStringLiteral("me"), 4, 80, 1)));
        QCOMPARE(will.count(), 0);
        QCOMPARE(f.world.combatState.get(), CombatState {});

        // Naming an attacker starts combat and stamps the time, but sets no target and no damage
        // number.
        QVERIFY(f.world.applyCombatHit(hitOn(QStringLiteral("me"), 4, 80, 1, QStringLiteral("ogre"))));
        QCOMPARE(f.world.combatState->attackerKeyword, std::optional<QString>(QStringLiteral("ogre")));
        QVERIFY(f.world.combatState->isInCombat);
        QCOMPARE(f.world.combatState->lastEventTime, f.now());
        QVERIFY(!f.world.combatState->targetKeyword);
        QVERIFY(!f.world.lastDamageNumber->has_value()); // the prompt shows the player's damage
    }

    void hitOnAFigureWaitsUntilItStands()
    {
        Fixture f;
        f.world.sceneNPCs = {figure(QStringLiteral("tp-rat-1"), QStringLiteral("rat"),
                                    SceneNPC::TransitionState::entering(Direction::north)),
                             figure(QStringLiteral("ra-Rat-0"), QStringLiteral("Rat"), SceneNPC::TransitionState::present())};
        // The figure keyed "rat" is still entering, so the hit is refused with no effect; the
        // present figure keyed "Rat" is not used instead.
        QVERIFY(!f.world.applyCombatHit(hitOn(QStringLiteral("rat"), 7, 60)));
        QVERIFY(!f.world.combatState->isInCombat);
        QVERIFY(!f.world.lastDamageNumber->has_value());

        // Once the figure stands, the same hit applies its HP percent to it alone.
        f.world.sceneNPCs.mutate([](QList<SceneNPC>& l) { l[0].transitionState = SceneNPC::TransitionState::present(); });
        QVERIFY(f.world.applyCombatHit(hitOn(QStringLiteral("rat"), 7, 60)));
        QCOMPARE(f.world.sceneNPCs->at(0).hpPercent, std::optional<qint64>(60));
        QVERIFY(!f.world.sceneNPCs->at(1).hpPercent);
        QVERIFY(f.world.combatState->isInCombat);
        QCOMPARE(f.world.combatState->targetKeyword, std::optional<QString>(QStringLiteral("rat")));
        // The damage number carries the figure id, the damage and a counter that starts at 1.
        QCOMPARE(f.world.lastDamageNumber.get(), std::optional(DamageNumberEvent {QStringLiteral("tp-rat-1"), 7, 1}));

        // An existing target stays; the damage number counts on.
        f.world.combatState.mutate([](CombatState& s) { s.targetKeyword = QStringLiteral("ogre"); });
        QVERIFY(f.world.applyCombatHit(hitOn(QStringLiteral("rat"), 7, 50)));
        QCOMPARE(f.world.combatState->targetKeyword, std::optional<QString>(QStringLiteral("ogre")));
        // The counter moves to 2 even though the target keyword was left alone.
        QCOMPARE(f.world.lastDamageNumber.get(), std::optional(DamageNumberEvent {QStringLiteral("tp-rat-1"), 7, 2}));
    }

    void staleCombatEndsStrictlyAfterFiveSeconds_data()
    {
        QTest::addColumn<int>("afterMs");
        QTest::addColumn<bool>("stillFighting");
        QTest::addRow("4.99 s") << 4990 << true;
        // Exactly five seconds is still within the fight; only a later check ends it.
        QTest::addRow("exactly 5.0 s") << 5000 << true;
        QTest::addRow("5.01 s") << 5010 << false;
    }

    void staleCombatEndsStrictlyAfterFiveSeconds()
    {
        QFETCH(int, afterMs);
        QFETCH(bool, stillFighting);
        Fixture f;
        f.world.applyCombatLine(QStringLiteral("hit_me"), {});
        f.scheduler.advance(std::chrono::milliseconds(afterMs));
        f.world.expireStaleCombat();
        QCOMPARE(f.world.combatState->isInCombat, stillFighting);
        // An expired fight resets to the default state, not only the in-combat flag.
        if (!stillFighting)
            QCOMPARE(f.world.combatState.get(), CombatState {});
    }

    void anAppliedHitRestartsTheStaleClock()
    {
        Fixture f;
        f.world.sceneNPCs = {figure(QStringLiteral("ra-rat-0"), QStringLiteral("rat"), SceneNPC::TransitionState::present())};
        f.world.applyCombatLine(QStringLiteral("hit_me"), {});
        f.scheduler.advance(4s);
        // Trace: the line at 0 s and the hit at 4 s both stamp the time, so the check at 8 s is
        // only 4 s after the last event.
        QVERIFY(f.world.applyCombatHit(hitOn(QStringLiteral("rat"), 1, 90)));
        f.scheduler.advance(4s);
        f.world.expireStaleCombat();
        QVERIFY(f.world.combatState->isInCombat);
    }

    void killPublishesEndsAndLooksHalfASecondLater()
    {
        Fixture f;
        f.world.applyCombatLine(QStringLiteral("hit_opponent"), {});
        f.world.combatState.mutate([](CombatState& s) { s.targetKeyword = QStringLiteral("rat"); });
        f.world.recordKill();
        // The kill is published under the target keyword with sequence 1, and combat resets at
        // once.
        QCOMPARE(f.world.lastNPCKill.get(), std::optional(NPCKillEvent {QStringLiteral("rat"), 1}));
        QCOMPARE(f.world.combatState.get(), CombatState {});
        // The look is sent after exactly 500 ms, not 499.
        f.scheduler.advance(499ms);
        QVERIFY(f.sent.isEmpty());
        f.scheduler.advance(1ms);
        QCOMPARE(f.sent, QStringList {QStringLiteral("look")});

        // A second kill numbers on.
        f.world.applyCombatLine(QStringLiteral("hit_opponent"), {});
        f.world.combatState.mutate([](CombatState& s) { s.targetKeyword = QStringLiteral("rat"); });
        f.world.recordKill();
        // The kill counter is not part of the combat state, so it survives the reset and reaches
        // 2.
        QCOMPARE(f.world.lastNPCKill.get(), std::optional(NPCKillEvent {QStringLiteral("rat"), 2}));
    }

    void killOutOfCombatDoesNothing()
    {
        Fixture f;
        f.world.combatState.mutate([](CombatState& s) { s.targetKeyword = QStringLiteral("rat"); });
        QSignalSpy will(&f.world, &ObservableObject::willChange);
        f.world.recordKill();
        // With no fight, a kill emits no change, schedules nothing and leaves the kill counter at
        // 0.
        QCOMPARE(will.count(), 0);
        QCOMPARE(f.scheduler.pendingCount(), 0);
        QCOMPARE(f.world.killSeqId(), 0);
    }

    void killWithoutTargetOnlyEndsCombat()
    {
        Fixture f;
        f.world.applyCombatLine(QStringLiteral("hit_me"), {});
        // Without a target there is no kill event, but the fight still ends and the look is still
        // sent.
        f.world.recordKill();
        QVERIFY(!f.world.lastNPCKill->has_value());
        QVERIFY(!f.world.combatState->isInCombat);
        f.scheduler.advance(500ms);
        QCOMPARE(f.sent, QStringList {QStringLiteral("look")});
    }

    void killLookNeedsASenderAndTheModel()
    {
        Fixture f;
        f.world.applyCombatLine(QStringLiteral("hit_me"), {});
        f.world.recordKill();
        // Clearing the sender after scheduling still suppresses the look, so the callback is read
        // when the timer fires.
        f.world.setSendCommand(nullptr);
        f.scheduler.advance(1s);
        QVERIFY(f.sent.isEmpty());

        Fixture g;
        g.world.applyCombatLine(QStringLiteral("hit_me"), {});
        g.world.recordKill();
        // Destroying the world before the timer fires also suppresses the look without a crash.
        g.worldPtr.reset();
        g.scheduler.advance(1s);
        QVERIFY(g.sent.isEmpty());
    }

    void endingCombatShowsATellHeldBack()
    {
        Fixture f;
        f.world.applyCombatLine(QStringLiteral("hit_me"), {});
        f.world.showTellToast(QStringLiteral("ann"), QStringLiteral("Ann"), QStringLiteral("run!"));
        // A tell during combat is held back instead of shown.
        QVERIFY(!f.world.pendingTellToast->has_value());
        f.world.endCombat();
        // Ending combat promotes the held tell to the pending toast and leaves the queue empty.
        QCOMPARE(f.world.pendingTellToast->value_or(TellToastEvent {}).preview, QStringLiteral("run!"));
        QVERIFY(f.world.tellToastQueue().isEmpty());

        // With a toast on screen the queue is left alone.
        f.world.applyCombatLine(QStringLiteral("hit_me"), {});
        f.world.showTellToast(QStringLiteral("bob"), QStringLiteral("Bob"), QStringLiteral("hi"));
        f.world.endCombat();
        // Ann's toast is still pending, so Bob's held tell stays queued when combat ends.
        QCOMPARE(f.world.pendingTellToast->value_or(TellToastEvent {}).peerKey, QStringLiteral("ann"));
        QCOMPARE(f.world.tellToastQueue().size(), 1);
    }

    void hitStopGovernor()
    {
        const QDateTime t(QDate(2026, 5, 1), QTime(10, 0), Qt::UTC);
        CombatJuice::HitStopGovernor governor;
        // The first hitch of 0.08 is allowed. Later requests are refused until 300 ms have passed
        // since the last allowed one, counting 300 ms itself as enough.
        QCOMPARE(governor.next(t), std::optional<double>(0.08));
        QCOMPARE(governor.next(t.addMSecs(100)), std::optional<double>());
        QCOMPARE(governor.next(t.addMSecs(290)), std::optional<double>());
        // Refused requests do not move lastHitch, so the 300 ms window is measured from the last
        // allowed hitch.
        QCOMPARE(governor.lastHitch, std::optional(t)); // a refusal changes nothing
        QCOMPARE(governor.next(t.addMSecs(300)), std::optional<double>(0.08));
        QCOMPARE(governor.next(t.addMSecs(599)), std::optional<double>());
        // Trace: after the hitch at 300 ms, 599 ms is only 299 ms later and is refused, while 600
        // ms is allowed.
        QCOMPARE(governor.next(t.addMSecs(600)), std::optional<double>(0.08));
    }
};

QTEST_GUILESS_MAIN(TestCombatState)
#include "TestCombatState.moc"

/*
 * Tests WorldState, an observable model, with each Fixture supplying a FakeScheduler with a
 * controllable clock and throwaway settings. The tests cover initial values, the notification
 * order (willChange and observers run before a value is stored), and the numbering, time stamps
 * and count and byte bounds of the output log. They also cover the logout reset: it clears the
 * character and account data, keeps world-wide data and sequence counters, cancels scheduled
 * tasks, and publishes in a fixed order with a fixed number of notifications. Other tests cover
 * session dismissal, toast queues, attach binding a host and name identity with its stored
 * settings, disconnect stamping and the full-health estimate. Many tests set m_ members directly
 * to stage state.
 */
#include "world/WorldState.h"

#include "core/FakeClock.h"
#include "world/CharacterStore.h"
#include "support/TempSettings.h"

#include <QSignalSpy>
#include <QTest>

#include <functional>

// Every published property a logout reset assigns, with the signals it must give.
static constexpr int kResetAssignments = 72;

class TestWorldState final : public QObject {
    Q_OBJECT
private:
    // The scheduler and settings are declared before world, so they are built before the model
    // that is constructed from them and destroyed after it.
    struct Fixture {
        FakeScheduler scheduler;
        TempSettings settings;
        WorldState world {scheduler, settings.settings()};
    };

    // Schedules a task in the model's name that counts its runs.
    static TaskHandle countingTask(Fixture& f, int& runs)
    {
        // The task is due after 4.5 s, so advancing by 5 s or 10 s would run it. Passing &f.world
        // ties the task to the model, and runs must outlive any advance of the scheduler.
        return f.scheduler.schedule(std::chrono::milliseconds(4500), &f.world, [&runs] { ++runs; });
    }

    // The id and name are both set to the given name; advanceToasts identifies each toast by its
    // name.
    static Achievement achievement(const QString& name)
    {
        Achievement a;
        a.id = name;
        a.name = name;
        return a;
    }

    // One thing a character leaves in the model, and how to tell it is gone.
    struct CharacterTrace {
        // Used as the row tag in the data function, so each name must be distinct.
        const char* name;
        std::function<void(WorldState&)> leave;
        std::function<bool(const WorldState&)> gone;
    };

    // A function-local static gives the data function and the test the same list, so a row's index
    // picks out the same trace in both.
    static const QList<CharacterTrace>& characterTraces()
    {
        static const QList<CharacterTrace> traces {
            {"a chest looked into, a take on its way",
             [](WorldState& w) {
                 ContainerFrame frame;
                 frame.container = {QStringLiteral("chest"), QStringLiteral("Ann's private chest"), true};
                 frame.items = {{QStringLiteral("ring"), QStringLiteral("a silver ring"), true, 1}};
                 w.applyContainerFrame(frame);
                 // Taking the ring may schedule follow-up commands. The test checks that none of
                 // them reaches the next character's sender.
                 w.takeFromContainer(QStringLiteral("ring"));
             },
             [](const WorldState& w) { return !w.containerSession->has_value(); }},
            {"a step north waiting for its room",
             [](WorldState& w) { w.armTravel(Direction::north); },
             [](const WorldState& w) {
                 // The trace counts as gone only when the direction, the intent and the armed flag
                 // are all cleared.
                 return !w.lastTravelDirection->has_value() && !w.lastTravelIntent->has_value() && !w.armedTravel();
             }},
            {"a damage number",
             [](WorldState& w) { w.lastDamageNumber = DamageNumberEvent {QStringLiteral("__player__"), 5, 1}; },
             [](const WorldState& w) { return !w.lastDamageNumber->has_value(); }},
            {"a chat bubble",
             [](WorldState& w) { w.postChatBubble(QStringLiteral("__player__"), QStringLiteral("Meet me at the inn")); },
             [](const WorldState& w) { return !w.lastChatBubble->has_value(); }},
            {"a failure toast",
             [](WorldState& w) {
                 w.reportActionFailure(QStringLiteral("You cannot carry more."), QStringLiteral("heavy"),
                                       ActionFailureTransport::frame);
             },
             [](const WorldState& w) {
                 // A failure report leaves three traces (the pending toast, the batch keys and the
                 // echo), and all three must be empty.
                 return !w.pendingActionFailure->has_value() && w.actionFailureBatchKeys().isEmpty()
                     && !w.actionFailureEcho().has_value();
             }},
            {"the sandbox",
             [](WorldState& w) { w.tilemap = TilemapState {8, 8, {2, 3}, {{QStringLiteral("p2"), QStringLiteral("Eve"), 4, 4}}}; },
             [](const WorldState& w) { return !w.tilemap->has_value(); }},
            {"where it stood",
             [](WorldState& w) {
                 w.m_lastRoomSignature = QStringLiteral("oskvale|Temple of the Dawn");
                 w.m_lastTravelRoomKey = QStringLiteral("temple@oskvale");
                 w.m_peerArrivals.note(QStringLiteral("Eve"), Direction::south, 1);
             },
             [](const WorldState& w) {
                 // These accessors are tested for emptiness, so after a reset they must be empty,
                 // and the peer arrivals must hold no notes.
                 return !w.lastRoomSignature() && !w.lastTravelRoomKey() && w.peerArrivals().notes.isEmpty();
             }},
            {"hits waiting for their figure",
             [](WorldState& w) { w.m_pendingCombatHits.append(PendingCombatHit {CombatHit {}, {}}); },
             [](const WorldState& w) { return w.pendingCombatHits().isEmpty(); }},
            {"how fast it healed",
             [](WorldState& w) {
                 w.m_regen.lastHp = 10;
                 w.m_regen.hpPerSecond = 2.0;
             },
             [](const WorldState& w) { return w.regen() == RegenEstimator {}; }},
        };
        return traces;
    }

private Q_SLOTS:
    void startsWithInitialValues()
    {
        Fixture f;
        WorldState& w = f.world;
        QVERIFY(w.zones->isEmpty());
        QCOMPARE(w.currentRoomTitle.get(), QString());
        QVERIFY(w.currentExits->isEmpty());
        QVERIFY(!w.currentLocalRoom->has_value());
        QVERIFY(!w.lastTravelIntent->has_value());
        QVERIFY(w.outputLog->isEmpty());
        QCOMPARE(w.hp.get(), 0);
        // Race and profession do not start empty: race defaults to "human" and profession to -1.
        // The reset tests expect the same values after a logout.
        QCOMPARE(w.playerRace.get(), QStringLiteral("human"));
        QCOMPARE(w.playerProfession.get(), -1);
        QCOMPARE(w.playerLevel.get(), 0);
        QCOMPARE(w.combatState.get(), CombatState {});
        QVERIFY(!w.blockedPlayers->has_value());
        QCOMPARE(w.mailLastReadTs.get(), 0.0);
        QVERIFY(!w.worldTime->has_value());
        // No sender is installed at first, so nothing can be sent until setSendCommand is called.
        QVERIFY(!w.sendCommand());
        QCOMPARE(w.nextOutputId(), 0);
        QCOMPARE(w.travelSeq(), 0);
        QCOMPARE(w.regen(), RegenEstimator {});
        QVERIFY(w.titleToRoomId().isEmpty());
        QCOMPARE(w.currentRoomKey(), QString());
    }

    void everyAssignmentNotifiesBeforeStoring()
    {
        Fixture f;
        WorldState& w = f.world;
        QStringList events;
        // This records hp at willChange time. The second event reads "will:0", which shows that
        // the old value is still stored when willChange fires.
        connect(&w, &ObservableObject::willChange, &w, [&] { events << QStringLiteral("will:%1").arg(w.hp.get()); });
        // The observer gets the new value v, yet get() still returns the old one ("stored:0"), so
        // observers run before the value is stored.
        w.hp.observe(&w, [&](const qint64& v) { events << QStringLiteral("hp:%1 stored:%2").arg(v).arg(w.hp.get()); });
        w.hp = 0; // an equal value still notifies
        w.hp = 7;
        QCOMPARE(events, (QStringList {QStringLiteral("will:0"), QStringLiteral("hp:0 stored:0"),
                                       QStringLiteral("will:0"), QStringLiteral("hp:7 stored:0")}));
        QCOMPARE(w.hp.get(), 7);

        QSignalSpy will(&w, &ObservableObject::willChange);
        // One mutate call makes two changes yet yields a single willChange.
        w.tellUnread.mutate([](QMap<QString, qint64>& unread) {
            unread[QStringLiteral("ann")] += 1;
            unread[QStringLiteral("bob")] += 2;
        });
        QCOMPARE(will.count(), 1);
    }

    void appendOutputNumbersAndStamps()
    {
        Fixture f;
        WorldState& w = f.world;
        QSignalSpy will(&w, &ObservableObject::willChange);
        QList<qsizetype> seenSizes;
        w.outputLog.observe(&w, [&](const QList<OutputEntry>& log) { seenSizes << log.size(); });

        // Ids start at 0, and each append produces one notification. Observers see the log after
        // the append, so they record sizes 1 and then 2.
        w.appendOutput(OutputType::echo(), QStringLiteral("look"));
        // Advancing the fake clock by 2 s between the appends stamps the first entry at now minus
        // 2 s.
        f.scheduler.fakeClock().advance(std::chrono::seconds(2));
        // Empty html is still appended as an entry.
        w.appendOutput(OutputType::communication(QStringLiteral("say_self")), QString());

        QCOMPARE(will.count(), 2);
        QCOMPARE(seenSizes, (QList<qsizetype> {1, 2}));
        const QList<OutputEntry> log = w.outputLog;
        QCOMPARE(log[0].id, 0);
        QCOMPARE(log[0].type, OutputType::echo());
        QCOMPARE(log[0].html, QStringLiteral("look"));
        QCOMPARE(log[0].timestamp, f.scheduler.clock().now().addSecs(-2));
        QCOMPARE(log[1].id, 1);
        QCOMPARE(log[1].timestamp, f.scheduler.clock().now());
        QCOMPARE(w.nextOutputId(), 2);
    }

    void outputTypeEquality()
    {
        QVERIFY(OutputType::communication(QStringLiteral("say_self"))
                != OutputType::communication(QStringLiteral("say_other")));
        QCOMPARE(OutputType::plain(), OutputType::plain());
        QVERIFY(OutputType::paged() != OutputType::plain());
    }

    void scrollbackKeepsTheLast500()
    {
        Fixture f;
        WorldState& w = f.world;
        for (int i = 0; i < 500; ++i)
            w.appendOutput(OutputType::plain(), QString::number(i));
        QCOMPARE(w.outputLog->size(), 500);

        QSignalSpy will(&w, &ObservableObject::willChange);
        // The 501st entry notifies twice, once for the append and once for the trim. The trim
        // drops id 0, so ids 1 to 500 remain.
        w.appendOutput(OutputType::plain(), QStringLiteral("500"));
        QCOMPARE(will.count(), 2); // the append, then the trim
        QCOMPARE(w.outputLog->size(), 500);
        QCOMPARE(w.outputLog->first().id, 1);
        QCOMPARE(w.outputLog->last().id, 500);
        QCOMPARE(w.outputLog->last().html, QStringLiteral("500"));
    }

    // Huge server lines are cut, and the whole scrollback stays within its size bound
    // however few lines it holds; the append and the trim stay two notifications.
    void scrollbackIsBoundedBySize()
    {
        Fixture f;
        WorldState& w = f.world;
        // Bytes are counted as 2 per UTF-16 unit, so the cap per entry in units is half of
        // kMaxOutputEntryBytes.
        const qsizetype entryUnits = WorldState::kMaxOutputEntryBytes / 2;
        // Three times the cap, so every append is cut to exactly entryUnits units.
        const QString huge(3 * entryUnits, QLatin1Char('x'));
        QSignalSpy will(&w, &ObservableObject::willChange);
        const int lines = 200;
        for (int i = 0; i < lines; ++i)
            w.appendOutput(OutputType::plain(), huge);

        // Every kept entry sits at the per-entry cap, so the total bound admits kMaxOutputBytes /
        // kMaxOutputEntryBytes entries (integer division). With 200 appends, the survivors are ids
        // 200 - kept through 199.
        const qsizetype kept = WorldState::kMaxOutputBytes / WorldState::kMaxOutputEntryBytes;
        QCOMPARE(w.outputLog->size(), kept);
        QCOMPARE(w.outputLog->first().id, lines - kept);
        QCOMPARE(w.outputLog->last().id, lines - 1);
        qsizetype bytes = 0;
        for (const OutputEntry& entry : w.outputLog.get()) {
            QCOMPARE(entry.html.size(), entryUnits);
            bytes += entry.html.size() * 2;
        }
        QVERIFY(bytes <= WorldState::kMaxOutputBytes);
        // The first kept appends notify once each. Each later append notifies twice, once to
        // append and once to trim, which gives kept + 2 × (200 − kept).
        QCOMPARE(will.count(), kept + 2 * (lines - kept));

        // After a reset the bound counts afresh.
        w.resetForLogout();
        for (int i = 0; i < kept; ++i)
            w.appendOutput(OutputType::plain(), huge);
        QCOMPARE(w.outputLog->size(), kept);
    }

    // A cut never splits a character made of two UTF-16 units.
    void aLongLineIsCutAtACharacterBoundary()
    {
        Fixture f;
        const qsizetype entryUnits = WorldState::kMaxOutputEntryBytes / 2;
        // U+1D11E lies outside the Basic Multilingual Plane, so it takes two UTF-16 units, a
        // surrogate pair.
        const QString clef = QString::fromUcs4(U"\U0001D11E");
        // After entryUnits − 1 letters, the pair would fill units entryUnits − 1 and entryUnits,
        // one past the cap. The cut drops the whole pair rather than half of it.
        f.world.appendOutput(OutputType::plain(), QString(entryUnits - 1, QLatin1Char('a')) + clef + QStringLiteral("b"));
        QCOMPARE(f.world.outputLog->first().html, QString(entryUnits - 1, QLatin1Char('a')));
        // With one letter fewer, the pair ends exactly at the cap and is kept; only "b" is cut.
        f.world.appendOutput(OutputType::plain(), QString(entryUnits - 2, QLatin1Char('a')) + clef + QStringLiteral("b"));
        QCOMPARE(f.world.outputLog->last().html, QString(entryUnits - 2, QLatin1Char('a')) + clef);
    }

    void resetOnAFreshModelSignalsEveryAssignment()
    {
        Fixture f;
        WorldState& w = f.world;
        QSignalSpy will(&w, &ObservableObject::willChange);
        w.resetForLogout();
        // Values that are already equal still notify, so the count equals kResetAssignments.
        // Adding or removing a property from the reset changes this number.
        QCOMPARE(will.count(), kResetAssignments);
        QCOMPARE(w.playerRace.get(), QStringLiteral("human"));
        QCOMPARE(w.playerProfession.get(), -1);
        QCOMPARE(w.combatState.get(), CombatState {});
    }

    // Observers fire in the order in which the reset assigns these nine properties. Moving an
    // assignment within the reset changes this expected list.
    void resetPublishesInOrder()
    {
        Fixture f;
        WorldState& w = f.world;
        QStringList order;
        w.currentRoomTitle.observe(&w, [&](const QString&) { order << QStringLiteral("room"); });
        w.outputLog.observe(&w, [&](const QList<OutputEntry>&) { order << QStringLiteral("log"); });
        w.hp.observe(&w, [&](const qint64&) { order << QStringLiteral("hp"); });
        w.playerRace.observe(&w, [&](const QString&) { order << QStringLiteral("race"); });
        w.combatState.observe(&w, [&](const CombatState&) { order << QStringLiteral("combat"); });
        w.socialIdentity.observe(&w, [&](const std::optional<SocialIdentity>&) { order << QStringLiteral("identity"); });
        w.currentRoomDescription.observe(&w, [&](const QString&) { order << QStringLiteral("description"); });
        w.mailbox.observe(&w, [&](const QList<MailMessage>&) { order << QStringLiteral("mailbox"); });
        w.fingerSession.observe(&w, [&](const std::optional<FingerSession>&) { order << QStringLiteral("finger"); });
        w.resetForLogout();
        QCOMPARE(order, (QStringList {QStringLiteral("room"), QStringLiteral("log"), QStringLiteral("hp"),
                                      QStringLiteral("race"), QStringLiteral("combat"), QStringLiteral("identity"),
                                      QStringLiteral("description"), QStringLiteral("mailbox"),
                                      QStringLiteral("finger")}));
    }

    void resetClearsTheCharacterAndKeepsTheWorld()
    {
        Fixture f;
        WorldState& w = f.world;
        // What the reset clears.
        w.appendOutput(OutputType::plain(), QStringLiteral("a"));
        w.appendOutput(OutputType::plain(), QStringLiteral("b"));
        w.currentRoomTitle = QStringLiteral("Market Square");
        w.hp = 40;
        w.playerRace = QStringLiteral("elf");
        w.visitedRooms = {QStringLiteral("town:1")};
        w.combatState.mutate([](CombatState& c) {
            c.isInCombat = true;
            c.lastEvent = {CombatState::CombatEventType::npcHit, 4};
        });
        w.blockedPlayers = QStringList {QStringLiteral("eve")};
        w.recentlyMet = {RecentlyMetEntry {QStringLiteral("ann"), 1, 2, QStringLiteral("Square")}};
        w.tellThreads.mutate([](auto& threads) { threads[QStringLiteral("ann")] = {TellMessage {}}; });
        int sent = 0;
        // The reset removes this sender. The final check that sent is 0 shows that nothing went
        // through it during the reset.
        w.setSendCommand([&sent](const QString&) { ++sent; });
        // The NPC movement sequence returns to 0, while the travel, tell and damage sequences set
        // below survive the reset.
        w.m_npcMovementSeqId = 3;
        w.m_achievementQueue = {achievement(QStringLiteral("first"))};
        // What it keeps.
        w.worldTime = WorldTime {7, QStringLiteral("rain")};
        w.m_questGiverKeywords.insert(QStringLiteral("rats"), QStringLiteral("innkeeper"));
        w.m_travelSeq = 2;
        w.m_tellSeq = 9;
        w.m_damageSeqId = 1;
        QStringList arrivals;
        // This connection to roomArrivals is checked after the reset to show that subscribers
        // survive it.
        connect(&w, &WorldState::roomArrivals, &w, [&](const QString& key) { arrivals << key; });

        w.resetForLogout();

        QVERIFY(w.outputLog->isEmpty());
        QCOMPARE(w.nextOutputId(), 0);
        QCOMPARE(w.currentRoomTitle.get(), QString());
        QCOMPARE(w.hp.get(), 0);
        QCOMPARE(w.playerRace.get(), QStringLiteral("human"));
        QVERIFY(w.visitedRooms->isEmpty());
        QCOMPARE(w.combatState.get(), CombatState {});
        QVERIFY(!w.blockedPlayers->has_value());
        QVERIFY(w.recentlyMet->isEmpty());
        QVERIFY(w.tellThreads->isEmpty());
        QVERIFY(!w.sendCommand());
        QCOMPARE(w.npcMovementSeqId(), 0);
        QVERIFY(w.achievementQueue().isEmpty());

        QCOMPARE(w.worldTime->value().hour, 7);
        QCOMPARE(w.questGiverKeywords().value(QStringLiteral("rats")), QStringLiteral("innkeeper"));
        QCOMPARE(w.travelSeq(), 2);
        QCOMPARE(w.tellSeq(), 9);
        QCOMPARE(w.damageSeqId(), 1);

        // Ids restart; subscribers to room arrivals stay.
        w.appendOutput(OutputType::plain(), QStringLiteral("c"));
        QCOMPARE(w.outputLog->size(), 1);
        QCOMPARE(w.outputLog->first().id, 0);
        Q_EMIT w.roomArrivals(QStringLiteral("1@town"));
        QCOMPARE(arrivals, QStringList {QStringLiteral("1@town")});
        QCOMPARE(sent, 0);
    }

    void resetClearsThePreviousAccountsData()
    {
        Fixture f;
        WorldState& w = f.world;
        // Mail, guild, group, bank, craft, other players, tutorial and the three sessions are all
        // cleared by the reset.
        w.mailbox = {MailMessage {}};
        w.mailCount = 3;
        w.guildState = GuildState {};
        w.groupState = GroupState {};
        w.bankState = BankState {};
        w.craftState = CraftState {};
        w.otherPlayers = {ScenePC {QStringLiteral("p1"), QStringLiteral("Ann"), std::nullopt}};
        w.pendingMailRecipient = QStringLiteral("ann");
        w.tutorialStep = TutorialStep {};
        w.readingSession = ReadingSession {QUuid::createUuid(), QStringLiteral("Sign"), SessionPhase::loading()};
        w.examineSession = ExamineSession {QUuid::createUuid(), QStringLiteral("box"), QStringLiteral("Box"),
                                          SessionPhase::loading()};
        w.fingerSession = FingerSession {QUuid::createUuid(), QStringLiteral("ann"), FingerSession::Phase::loading()};

        w.resetForLogout();

        QVERIFY(w.mailbox->isEmpty());
        QCOMPARE(w.mailCount.get(), 0);
        QVERIFY(!w.guildState->has_value());
        QVERIFY(!w.groupState->has_value());
        QVERIFY(!w.bankState->has_value());
        QVERIFY(!w.craftState->has_value());
        QVERIFY(w.otherPlayers->isEmpty());
        QVERIFY(!w.pendingMailRecipient->has_value());
        QVERIFY(!w.tutorialStep->has_value());
        QVERIFY(!w.readingSession->has_value());
        QVERIFY(!w.examineSession->has_value());
        QVERIFY(!w.fingerSession->has_value());
    }

    void resetForgetsWhatTheCharacterWasDoing_data()
    {
        QTest::addColumn<int>("trace");
        const QList<CharacterTrace>& traces = characterTraces();
        // One row per trace, tagged with its name, carrying its index into characterTraces().
        for (qsizetype i = 0; i < traces.size(); ++i)
            QTest::addRow("%s", traces.at(i).name) << int(i);
    }

    // Each trace of the last character is gone after the reset, as on a model that never
    // saw it; the next character's sender hears nothing of the last one's follow-ups.
    void resetForgetsWhatTheCharacterWasDoing()
    {
        QFETCH(int, trace);
        const CharacterTrace& row = characterTraces().at(trace);
        Fixture f;
        WorldState& w = f.world;
        QStringList sent;
        // The first sender tags lines "first:", and the one installed after the reset tags them
        // "next:", so any leak shows which character it went to.
        w.setSendCommand([&sent](const QString& line) { sent << QStringLiteral("first: ") + line; });
        row.leave(w);
        // This precondition makes sure leave really left a trace. Without it the test would pass
        // even if leave did nothing.
        QVERIFY(!row.gone(w));

        w.resetForLogout();
        w.setSendCommand([&sent](const QString& line) { sent << QStringLiteral("next: ") + line; });
        // Five seconds runs any follow-up that the trace scheduled (a counting task, for
        // comparison, is due after 4.5 s). Any line sent then must not reach the next sender.
        f.scheduler.advance(std::chrono::seconds(5));

        QVERIFY(row.gone(w));
        // Lines sent to the first sender before the reset are allowed; only "next:" lines fail the
        // test.
        for (const QString& line : std::as_const(sent))
            QVERIFY2(!line.startsWith(QLatin1String("next: ")), qPrintable(line));
    }

    void resetCancelsTasks()
    {
        Fixture f;
        WorldState& w = f.world;
        int runs = 0;
        w.m_readExpiryTask = countingTask(f, runs);
        w.m_examineExpiryTask = countingTask(f, runs);
        w.m_fingerExpiryTask = countingTask(f, runs);
        w.m_blocksPrimeExpiryTask = countingTask(f, runs);
        w.m_infoEchoExpiryTasks[InfoSurface::score] = countingTask(f, runs);
        w.m_infoEchoExpiryTasks[InfoSurface::quests] = countingTask(f, runs);
        w.m_armedInfoEchoes[InfoSurface::score] = 1;
        w.m_blocksPrimeEchoArmed = true;
        // Four single tasks plus two entries in the info-echo map make six pending tasks.
        QCOMPARE(f.scheduler.pendingCount(), 6);

        w.resetForLogout();

        // The reset must cancel these tasks in the scheduler itself, not just forget the handles,
        // so the count drops to 0 and the later advance runs nothing.
        QCOMPARE(f.scheduler.pendingCount(), 0);
        f.scheduler.advance(std::chrono::seconds(10));
        QCOMPARE(runs, 0);
        QVERIFY(w.infoEchoExpiryTasks().isEmpty());
        QVERIFY(w.armedInfoEchoes().isEmpty());
        QVERIFY(!w.blocksPrimeEchoArmed());
        QVERIFY(!w.readExpiryTask().isValid());
    }

    void dismissEndsTheSessionAndItsExpiry()
    {
        Fixture f;
        WorldState& w = f.world;
        int runs = 0;
        w.readingSession = ReadingSession {QUuid::createUuid(), QStringLiteral("Sign"), SessionPhase::loading()};
        w.m_readExpiryTask = countingTask(f, runs);
        w.examineSession = ExamineSession {QUuid::createUuid(), QStringLiteral("box"), QStringLiteral("Box"),
                                          SessionPhase::loading()};
        w.m_examineExpiryTask = countingTask(f, runs);
        w.fingerSession = FingerSession {QUuid::createUuid(), QStringLiteral("ann"), FingerSession::Phase::loading()};
        w.m_fingerExpiryTask = countingTask(f, runs);

        QSignalSpy will(&w, &ObservableObject::willChange);
        w.dismissReading();
        w.dismissExamine();
        w.dismissFinger();
        // Each dismiss clears its session with one notification and cancels the matching expiry
        // task.
        QCOMPARE(will.count(), 3);
        QVERIFY(!w.readingSession->has_value());
        QVERIFY(!w.examineSession->has_value());
        QVERIFY(!w.fingerSession->has_value());
        QCOMPARE(f.scheduler.pendingCount(), 0);
        f.scheduler.advance(std::chrono::seconds(10));
        QCOMPARE(runs, 0);
    }

    void tasksDieWithTheModel()
    {
        FakeScheduler scheduler;
        TempSettings settings;
        int runs = 0;
        {
            // The scheduler and settings are declared outside this block so they outlive the
            // model. The task is scheduled with world as context, and world is destroyed before
            // the clock advances.
            WorldState world(scheduler, settings.settings());
            scheduler.schedule(std::chrono::seconds(1), &world, [&runs] { ++runs; });
        }
        scheduler.advance(std::chrono::seconds(2));
        QCOMPARE(runs, 0);
    }

    void advanceToasts()
    {
        Fixture f;
        WorldState& w = f.world;
        w.m_achievementQueue = {achievement(QStringLiteral("one")), achievement(QStringLiteral("two"))};
        QSignalSpy will(&w, &ObservableObject::willChange);
        // Each call moves the front of the queue into pendingAchievement. On an empty queue it
        // sets nullopt, and each call notifies once, three in all.
        w.advanceAchievementToast();
        QCOMPARE(w.pendingAchievement->value().name, QStringLiteral("one"));
        QCOMPARE(w.achievementQueue().size(), 1);
        w.advanceAchievementToast();
        QCOMPARE(w.pendingAchievement->value().name, QStringLiteral("two"));
        w.advanceAchievementToast();
        QVERIFY(!w.pendingAchievement->has_value());
        QCOMPARE(will.count(), 3);

        // The quest queue works the same way. Two more calls bring the total to 5 notifications.
        w.m_questUpdateQueue = {QuestUpdate {QStringLiteral("Rats"), QuestUpdate::Kind::completed}};
        w.advanceQuestUpdateToast();
        QCOMPARE(w.pendingQuestUpdate.get(),
                 std::optional<QuestUpdate>(QuestUpdate {QStringLiteral("Rats"), QuestUpdate::Kind::completed}));
        w.advanceQuestUpdateToast();
        QVERIFY(!w.pendingQuestUpdate->has_value());
        QCOMPARE(will.count(), 5);
    }

    void attachBindsTheCharacter()
    {
        Fixture f;
        WorldState& w = f.world;
        const SocialIdentity bob {QStringLiteral("h"), QStringLiteral("bob")};
        f.settings->setValue(bob.lastDisconnectKey(), 1000.5);
        f.settings->setValue(bob.mailLastReadKey(), 900.0);
        // The stored values are seeded under bob's keys before attach, so attach loads them.
        CharacterStore::saveRecentlyMet({RecentlyMetEntry {QStringLiteral("ann"), 1, 2, QStringLiteral("Dock")}}, bob,
                                        f.settings.settings());

        w.m_gtellReplayLatched = true;
        // Attaching as "Bob" yields the identity built from lowercase "bob".
        w.attach(QStringLiteral("h"), QStringLiteral("Bob"));
        QCOMPARE(w.socialIdentity.get(), std::optional<SocialIdentity>(bob));
        QCOMPARE(w.lastDisconnectAtAttach(), std::optional<double>(1000.5));
        QCOMPARE(w.mailLastReadTs.get(), 900.0);
        QCOMPARE(w.recentlyMet->size(), 1);
        QVERIFY(!w.gtellReplayLatched());

        // The same identity in other letters publishes and reloads nothing, but re-reads
        // the last disconnection and clears the replay latch.
        f.settings->setValue(bob.lastDisconnectKey(), 0.0);
        f.settings->setValue(bob.mailLastReadKey(), 950.0);
        w.m_gtellReplayLatched = true;
        QSignalSpy will(&w, &ObservableObject::willChange);
        w.attach(QStringLiteral("h"), QStringLiteral("BOB"));
        QCOMPARE(will.count(), 0);
        QCOMPARE(w.mailLastReadTs.get(), 900.0);
        QCOMPARE(w.lastDisconnectAtAttach(), std::nullopt);
        QVERIFY(!w.gtellReplayLatched());

        // Another host is another identity.
        w.attach(QStringLiteral("other"), QStringLiteral("bob"));
        // The other host has nothing stored, so the three notifications leave the mail timestamp
        // at 0 and the recently-met list empty.
        QCOMPARE(will.count(), 3);
        QCOMPARE(w.mailLastReadTs.get(), 0.0);
        QVERIFY(w.recentlyMet->isEmpty());
    }

    void stampDisconnectNeedsABoundCharacter()
    {
        Fixture f;
        WorldState& w = f.world;
        const SocialIdentity bob {QStringLiteral("h"), QStringLiteral("bob")};
        // With no identity bound, stampDisconnect writes nothing.
        w.stampDisconnect();
        QVERIFY(f.settings->allKeys().isEmpty());

        w.attach(QStringLiteral("h"), QStringLiteral("bob"));
        w.stampDisconnect();
        // The stored value is in seconds since the epoch, with milliseconds as the fraction.
        const double now = static_cast<double>(f.scheduler.clock().now().toMSecsSinceEpoch()) / 1000.0;
        QCOMPARE(CharacterStore::readReal(*f.settings.reopen(), bob.lastDisconnectKey()), now);

        f.scheduler.fakeClock().advance(std::chrono::minutes(5));
        w.resetForLogout();
        w.stampDisconnect();
        // The reset unbinds the identity, so stamping five minutes later leaves the earlier value
        // in place.
        QCOMPARE(CharacterStore::readReal(*f.settings.reopen(), bob.lastDisconnectKey()), now);
        // The stored values outlive the reset.
        QVERIFY(f.settings->contains(bob.lastDisconnectKey()));
    }

    void fullHealthEstimateUsesTheVitals()
    {
        Fixture f;
        WorldState& w = f.world;
        w.m_regen.hpPerSecond = 2.0;
        w.hp = 100;
        w.maxHp = 500;
        // The estimate is (maxHp − hp) / hpPerSecond = (500 − 100) / 2 = 200 s. At full health
        // there is nothing to estimate, so it returns nullopt.
        QCOMPARE(w.secondsUntilFullHealth(), std::optional<double>(200));
        w.hp = 500;
        QCOMPARE(w.secondsUntilFullHealth(), std::nullopt);
    }
};

QTEST_GUILESS_MAIN(TestWorldState)
#include "TestWorldState.moc"

/*
 * Checks how WorldState turns progress frames into toasts: achievements, quests, hunger bands,
 * level-ups, action failures and item actions each feed a pending value, usually with a queue
 * behind it. Each test builds a Fixture whose fake scheduler and temporary settings give the world
 * controlled time and storage, applies frames or reports in order, then reads the pending value
 * and queue. The pure diffing helpers newlyUnlockedAchievements and questUpdates are also checked
 * on their own with data rows. Action-failure tests call startBatch before each batch, because the
 * per-batch keys would otherwise hide a later report.
 */
#include "world/WorldState.h"

#include "core/FakeClock.h"
#include "support/TempSettings.h"
#include "world/ProgressNotices.h"

#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;
using Transport = ActionFailureTransport;

// QTest data columns and QFETCH store values as metatypes, so these list types must be declared
// before they can be used in addColumn.
Q_DECLARE_METATYPE(QList<QuestEntry>)
Q_DECLARE_METATYPE(QList<QuestUpdate>)

namespace {

// Members are built in declaration order, so scheduler and settings must stay above world, which
// takes both in its constructor.
struct Fixture {
    FakeScheduler scheduler;
    TempSettings settings;
    WorldState world {scheduler, settings.settings()};
};

// The title is the upper-cased id and the third field is empty, so expected values built with this
// helper compare equal field for field to the ones stored from frames.
Achievement achievement(const QString& id, bool unlocked)
{
    return Achievement {id, id.toUpper(), QString(), unlocked};
}

// Entries keep the order of the list, and that order matters because the toast queue follows frame
// order.
CharacterAchievements achievements(std::initializer_list<std::pair<const char*, bool>> list)
{
    CharacterAchievements frame;
    for (const auto& [id, unlocked] : list)
        frame.achievements.append(achievement(QString::fromUtf8(id), unlocked));
    return frame;
}

QuestEntry quest(const QString& name, const QString& state)
{
    return QuestEntry {name, state, QString()};
}

// An empty optional models a frame that carries no band for that need.
CharacterProgress progress(std::optional<qint64> food, std::optional<qint64> drink)
{
    CharacterProgress p;
    p.foodband = food;
    p.drinkband = drink;
    return p;
}

} // namespace

class TestProgressEvents final : public QObject {
    Q_OBJECT
private:
    // What the dispatcher does at the start of every batch.
    static void startBatch(WorldState& world) { world.m_actionFailureBatchKeys.clear(); }

private Q_SLOTS:
    // The first frame only sets the baseline: three unlocked entries raise no toast, and the only
    // change notification is for storing the frame.
    void firstAchievementsFrameIsSilent()
    {
        Fixture f;
        QSignalSpy will(&f.world, &ObservableObject::willChange);
        f.world.applyAchievementsFrame(achievements({{"a", true}, {"b", true}, {"c", true}, {"d", false}}));
        QCOMPARE(will.count(), 1); // only the frame itself is stored
        QVERIFY(!f.world.pendingAchievement->has_value());
        QVERIFY(f.world.achievementQueue().isEmpty());

        // "d" goes from locked to unlocked, and since nothing is shown it becomes the pending
        // toast directly.
        f.world.applyAchievementsFrame(achievements({{"a", true}, {"b", true}, {"c", true}, {"d", true}}));
        QCOMPARE(f.world.pendingAchievement.get(), std::optional(achievement("d", true)));

        // Two more in one frame: the first shows once the first toast is done, the second waits.
        f.world.applyAchievementsFrame(achievements({{"f", true}, {"e", true}, {"a", true}, {"d", true}}));
        // "d" stays pending while "f" and "e" wait in frame order rather than sorted by id, and
        // "a" and "d" are not reported again.
        QCOMPARE(f.world.pendingAchievement.get(), std::optional(achievement("d", true)));
        QCOMPARE(f.world.achievementQueue(), (QList<Achievement> {achievement("f", true), achievement("e", true)}));
        // Advancing moves the head of the queue into the pending slot.
        f.world.advanceAchievementToast();
        QCOMPARE(f.world.pendingAchievement.get(), std::optional(achievement("f", true)));
    }

    // The expected result follows the order of the new list: "c" is new and unlocked, "b" was
    // locked before, "a" was already unlocked and "d" is still locked. Swapping the arguments
    // yields nothing, because nothing unlocked in the old list is absent or locked in the new one.
    void newlyUnlocked()
    {
        const QList<Achievement> before {achievement("a", true), achievement("b", false)};
        const QList<Achievement> now {achievement("c", true), achievement("b", true), achievement("a", true),
                                      achievement("d", false)};
        QCOMPARE(newlyUnlockedAchievements(before, now), (QList<Achievement> {achievement("c", true), achievement("b", true)}));
        QVERIFY(newlyUnlockedAchievements(now, before).isEmpty());
    }

    // Only "ongoing" and "complete" produce updates: a complete quest is reported as completed
    // whether or not it was known, and an ongoing quest only counts as started when its name was
    // not seen before.
    void questUpdates_data()
    {
        QTest::addColumn<QList<QuestEntry>>("before");
        QTest::addColumn<QList<QuestEntry>>("now");
        QTest::addColumn<QList<QuestUpdate>>("expected");

        using Kind = QuestUpdate::Kind;
        QTest::addRow("completed while known")
            << QList<QuestEntry> {quest("Rats", "ongoing")} << QList<QuestEntry> {quest("Rats", "complete")}
            << QList<QuestUpdate> {{"Rats", Kind::completed}};
        QTest::addRow("new and ongoing") << QList<QuestEntry> {} << QList<QuestEntry> {quest("Hat", "ongoing")}
                                         << QList<QuestUpdate> {{"Hat", Kind::started}};
        QTest::addRow("first seen complete") << QList<QuestEntry> {} << QList<QuestEntry> {quest("Hat", "complete")}
                                             << QList<QuestUpdate> {{"Hat", Kind::completed}};
        QTest::addRow("unchanged") << QList<QuestEntry> {quest("Hat", "ongoing")}
                                   << QList<QuestEntry> {quest("Hat", "ongoing")} << QList<QuestUpdate> {};
        // A known quest returning to ongoing is not a start, because started is kept for names
        // absent from the earlier list.
        QTest::addRow("known, back to ongoing")
            << QList<QuestEntry> {quest("Hat", "failed")} << QList<QuestEntry> {quest("Hat", "ongoing")}
            << QList<QuestUpdate> {};
        QTest::addRow("other states say nothing") << QList<QuestEntry> {} << QList<QuestEntry> {quest("Hat", "failed")}
                                                  << QList<QuestUpdate> {};
        // The earlier list ends with Hat ongoing, which overrides its first complete entry, so Hat
        // complete now counts as a completion.
        QTest::addRow("a later entry of a name wins")
            << QList<QuestEntry> {quest("Hat", "complete"), quest("Hat", "ongoing")}
            << QList<QuestEntry> {quest("Hat", "complete")} << QList<QuestUpdate> {{"Hat", Kind::completed}};
    }

    void questUpdates()
    {
        QFETCH(QList<QuestEntry>, before);
        QFETCH(QList<QuestEntry>, now);
        QFETCH(QList<QuestUpdate>, expected);
        // The leading :: selects the free function, which this slot of the same name would
        // otherwise hide.
        QCOMPARE(::questUpdates(before, now), expected);
    }

    // The first quests frame is a silent baseline. The second reports Rats as completed in the
    // pending slot and queues Hat as started, and the stored frame keeps both entries.
    void questsFrames()
    {
        Fixture f;
        f.world.applyQuestsFrame(CharacterQuests {{quest("Rats", "ongoing")}});
        QVERIFY(!f.world.pendingQuestUpdate->has_value());

        f.world.applyQuestsFrame(CharacterQuests {{quest("Rats", "complete"), quest("Hat", "ongoing")}});
        QCOMPARE(f.world.pendingQuestUpdate.get(), std::optional(QuestUpdate {"Rats", QuestUpdate::Kind::completed}));
        QCOMPARE(f.world.questUpdateQueue(), (QList<QuestUpdate> {{"Hat", QuestUpdate::Kind::started}}));
        QCOMPARE(f.world.characterQuests->value_or(CharacterQuests {}).active.size(), 2);
    }

    // Each row applies frames in order. A warning is expected only when the worse of the two bands
    // rises above the last recorded band, with ties going to food. For example, in "drink worse
    // than food" the worst band goes from 2 to 3 and comes from drink. Easing still lowers
    // lastBand, frames without bands leave it alone, and a rise to band 0 never warns.
    void hungerBands_data()
    {
        QTest::addColumn<QList<CharacterProgress>>("frames");
        QTest::addColumn<std::optional<HungerWarning>>("warning");
        QTest::addColumn<std::optional<qint64>>("lastBand");

        using P = QList<CharacterProgress>;
        QTest::addRow("food worsens") << P {progress(1, {}), progress(2, {})} << std::optional(HungerWarning {2, true, 1})
                                      << std::optional<qint64>(2);
        QTest::addRow("drink worse than food") << P {progress(2, {}), progress(2, 3)}
                                               << std::optional(HungerWarning {3, false, 1}) << std::optional<qint64>(3);
        QTest::addRow("a tie is food") << P {progress(1, 1), progress(2, 2)} << std::optional(HungerWarning {2, true, 1})
                                       << std::optional<qint64>(2);
        QTest::addRow("drink alone") << P {progress({}, 0), progress({}, 1)}
                                     << std::optional(HungerWarning {1, false, 1}) << std::optional<qint64>(1);
        QTest::addRow("first frame only records") << P {progress(3, {})} << std::optional<HungerWarning>()
                                                  << std::optional<qint64>(3);
        QTest::addRow("easing and staying say nothing") << P {progress(3, {}), progress(2, {}), progress(2, 1)}
                                                        << std::optional<HungerWarning>() << std::optional<qint64>(2);
        QTest::addRow("frames without bands change nothing")
            << P {progress(1, {}), progress({}, {}), progress(1, {})} << std::optional<HungerWarning>()
            << std::optional<qint64>(1);
        QTest::addRow("band 0 never warns") << P {progress(-1, {}), progress(0, {})} << std::optional<HungerWarning>()
                                            << std::optional<qint64>(0);
    }

    // A fresh Fixture per row keeps each row's lastHungerBand independent.
    void hungerBands()
    {
        QFETCH(QList<CharacterProgress>, frames);
        QFETCH(std::optional<HungerWarning>, warning);
        QFETCH(std::optional<qint64>, lastBand);
        Fixture f;
        for (const CharacterProgress& frame : frames)
            f.world.applyProgressFrame(frame);
        QCOMPARE(f.world.pendingHungerWarning.get(), warning);
        QCOMPARE(f.world.lastHungerBand(), lastBand);
    }

    // Repeating an identical frame must not notify observers again, but the band comparison still
    // runs: the step from 1 to 2 stores the frame once more and raises a warning.
    void repeatedProgressFrameWakesNobody()
    {
        Fixture f;
        int writes = 0;
        f.world.characterProgress.observe(&f.world, [&writes](const auto&) { ++writes; });
        f.world.applyProgressFrame(progress(1, {}));
        f.world.applyProgressFrame(progress(1, {}));
        QCOMPARE(writes, 1);
        f.world.applyProgressFrame(progress(2, {}));
        QCOMPARE(writes, 2);
        QVERIFY(f.world.pendingHungerWarning->has_value()); // the band is still checked
    }

    // A second level-up replaces the pending one instead of queueing behind it.
    void levelUpReplaces()
    {
        Fixture f;
        f.world.applyLevelUpFrame(LevelUpData {4, 1, 0});
        f.world.applyLevelUpFrame(LevelUpData {5, 2, 1});
        QCOMPARE(f.world.pendingLevelUp.get(), std::optional(LevelUpData {5, 2, 1}));
    }

    // Within one batch a key is shown once whatever the transport, and the first message and its
    // time are kept. A new batch clears the keys, and a different key counts on its own, so the
    // sequence goes 1, 2, 3.
    void failureShownOncePerBatch()
    {
        Fixture f;
        startBatch(f.world);
        f.world.reportActionFailure(QStringLiteral("No."), QStringLiteral("k"), Transport::frame);
        f.world.reportActionFailure(QStringLiteral("No!"), QStringLiteral("k"), Transport::frame);
        f.world.reportActionFailure(QStringLiteral("No?"), QStringLiteral("k"), Transport::text);
        QCOMPARE(f.world.actionFailureSeq(), 1);
        QCOMPARE(f.world.pendingActionFailure.get(),
                 std::optional(ActionFailureEvent {"No.", 1, f.scheduler.clock().now()}));

        // The same key by the same road in a later batch shows again.
        f.scheduler.advance(100ms);
        startBatch(f.world);
        f.world.reportActionFailure(QStringLiteral("No."), QStringLiteral("k"), Transport::frame);
        QCOMPARE(f.world.actionFailureSeq(), 2);

        // Another key in the same batch is a failure of its own.
        f.world.reportActionFailure(QStringLiteral("Other."), QStringLiteral("j"), Transport::frame);
        QCOMPARE(f.world.actionFailureSeq(), 3);
    }

    // A report of the same key by the other transport in a later batch is treated as an echo when
    // it comes less than 1500 ms later: 1490 ms is merged and 1500 ms shows again. The order of
    // the two transports does not matter.
    void failureByFrameAndTextShownOnceWithinTheWindow_data()
    {
        QTest::addColumn<Transport>("first");
        QTest::addColumn<int>("gapMs");
        QTest::addColumn<int>("shown");

        QTest::addRow("frame, text 0.5 s later") << Transport::frame << 500 << 1;
        QTest::addRow("text, frame 0.5 s later") << Transport::text << 500 << 1;
        QTest::addRow("frame, text 1.49 s later") << Transport::frame << 1490 << 1;
        QTest::addRow("frame, text 1.5 s later") << Transport::frame << 1500 << 2;
        QTest::addRow("frame, text 2 s later") << Transport::frame << 2000 << 2;
    }

    void failureByFrameAndTextShownOnceWithinTheWindow()
    {
        QFETCH(Transport, first);
        QFETCH(int, gapMs);
        QFETCH(int, shown);
        // The second report always uses the other transport, so only the cross-transport window
        // can merge it.
        const Transport second = first == Transport::frame ? Transport::text : Transport::frame;

        Fixture f;
        const QString key = QStringLiteral("You must be in combat to do that.");
        startBatch(f.world);
        f.world.reportActionFailure(QStringLiteral("That move only works mid-fight"), key, first);
        f.scheduler.advance(std::chrono::milliseconds(gapMs));
        // Starting a new batch means the per-batch dedup cannot be what hides the second report.
        startBatch(f.world);
        f.world.reportActionFailure(QStringLiteral("That move only works mid-fight"), key, second);
        QCOMPARE(f.world.actionFailureSeq(), shown);

        // Once matched, the echo is spent: a third announcement shows.
        if (shown == 1) {
            startBatch(f.world);
            f.world.reportActionFailure(QStringLiteral("That move only works mid-fight"), key, second);
            QCOMPARE(f.world.actionFailureSeq(), 2);
        }
    }

    // Of eight enqueued items, item 1 becomes pending and the queue keeps the newest five (4 to
    // 8), dropping 2 and 3. Sequence ids still count every enqueue, so the last one is 8. Six
    // advances walk through 4 to 8 and then empty the slot.
    void itemQueueKeepsTheNewestFive()
    {
        Fixture f;
        for (int i = 1; i <= 8; ++i)
            f.world.enqueueItemAction(ItemActionEvent::Kind::get, QStringLiteral("item %1").arg(i));
        QCOMPARE(f.world.pendingItemAction.get(), std::optional(ItemActionEvent {ItemActionEvent::Kind::get, "item 1", 1}));
        QCOMPARE(f.world.itemActionQueue().size(), 5);
        QCOMPARE(f.world.itemActionQueue().first().item, QStringLiteral("item 4"));
        QCOMPARE(f.world.itemActionQueue().last().sequenceId, 8);

        f.world.advanceItemActionToast();
        QCOMPARE(f.world.pendingItemAction->value_or(ItemActionEvent {}).item, QStringLiteral("item 4"));
        for (int i = 0; i < 4; ++i)
            f.world.advanceItemActionToast();
        QCOMPARE(f.world.pendingItemAction->value_or(ItemActionEvent {}).item, QStringLiteral("item 8"));
        f.world.advanceItemActionToast();
        QVERIFY(!f.world.pendingItemAction->has_value());
    }

    // With no toast shown (a hidden window) the server's frames keep coming: the queues
    // keep their newest fifty, and the shown toast stays the first.
    void undrainedQueuesKeepTheNewestFifty()
    {
        // The achievements and quests lists grow by one entry per frame and are resent whole each
        // time.
        Fixture f;
        CharacterAchievements unlocked;
        CharacterQuests quests;
        // This first batch of empty frames sets both baselines, so every later entry is reported
        // as new.
        f.world.handle({AchievementsEvent {unlocked}, QuestsEvent {quests}});
        const int frames = 300;
        for (int i = 0; i < frames; ++i) {
            unlocked.achievements.append(achievement(QStringLiteral("a%1").arg(i), true));
            quests.active.append(quest(QStringLiteral("Q%1").arg(i), QStringLiteral("ongoing")));
            f.world.handle({AchievementsEvent {unlocked}, QuestsEvent {quests}});
        }
        // Nothing advances the toasts, so the first reported items a0 and Q0 stay pending
        // throughout.
        QCOMPARE(f.world.pendingAchievement->value_or(Achievement {}).id, QStringLiteral("a0"));
        QCOMPARE(f.world.achievementQueue().size(), WorldState::kMaxQueuedAchievements);
        QCOMPARE(f.world.achievementQueue().last().id, QStringLiteral("a%1").arg(frames - 1));
        // The literal 50 must match kMaxQueuedAchievements: of the 299 entries queued behind a0,
        // only a250 to a299 remain.
        QCOMPARE(f.world.achievementQueue().first().id, QStringLiteral("a%1").arg(frames - 50));
        QCOMPARE(f.world.pendingQuestUpdate->value_or(QuestUpdate {}).name, QStringLiteral("Q0"));
        QCOMPARE(f.world.questUpdateQueue().size(), WorldState::kMaxQueuedQuestUpdates);
        QCOMPARE(f.world.questUpdateQueue().last().name, QStringLiteral("Q%1").arg(frames - 1));
    }
};

// GUI-less main runs the slots under QCoreApplication, and the moc include is needed because the
// Q_OBJECT class lives in this .cpp file.
QTEST_GUILESS_MAIN(TestProgressEvents)
#include "TestProgressEvents.moc"

/*
 * Drives the in-game fixture's timed scripts on a fake scheduler and checks when each change
 * appears. Each test builds a FixtureRun from flags, starts it, then advances run.scheduler by
 * hand. timeline samples a probe every 100 ms and records each change stamped with the end of its
 * step, so the expected strings read as "offset value". Probes read WorldState through lastLine or
 * the digest helpers, while celebrationCycleRepeats observes stored values directly. The local
 * flags helper always puts --uitest-ingame first, so every run here starts inside the in-game
 * fixture.
 */
#include "FixtureDigest.h"
#include "FixtureRun.h"
#include "app/FixtureScripts.h"
#include "ui/signin/AuthenticationCoordinator.h"

#include <QTest>

using std::chrono::milliseconds;

namespace {

// Sampling step for timeline. A change is reported at the end of the 100 ms step in which it
// happened: an event at 2000 ms reads "2000 …", and one at 2050 ms would read "2100 …".
constexpr milliseconds kStep {100};

// Advances the fake clock in small steps up to `until`, noting the time of each change
// that `probe` sees.
QStringList timeline(FixtureRun& run, milliseconds until, const std::function<QString()>& probe)
{
    QStringList seen;
    // The value before any advance is the baseline, so state the fixture sets up during start is
    // never reported, only later changes.
    QString last = probe();
    // Runs until / kStep steps; for 20000 ms that is 200 steps, the last ending exactly at 20000,
    // so a change at the limit is still caught.
    for (milliseconds at {0}; at < until; at += kStep) {
        run.scheduler.advance(kStep);
        const QString now = probe();
        // Only differences are kept. Two changes inside one step show only the final value, and a
        // return to an earlier value is reported again.
        if (now != last)
            seen << QStringLiteral("%1 %2").arg((at + kStep).count()).arg(now);
        last = now;
    }
    return seen;
}

QString lastLine(const WorldState& world)
{
    // Gives an empty string while nothing has been logged; timeline treats that as a value like
    // any other, so the first logged line counts as a change.
    return world.outputLog->isEmpty() ? QString() : world.outputLog->last().html;
}

QStringList flags(std::initializer_list<const char*> list)
{
    // Every flag list in this file starts with --uitest-ingame; the given literals follow in
    // order, read as UTF-8.
    QStringList made {QStringLiteral("--uitest-ingame")};
    for (const char* flag : list)
        made << QString::fromUtf8(flag);
    return made;
}

} // namespace

// The timed scripts of the in-game fixture on the fake clock: each step at its offset
// with its values, the repeating bubbles and celebrations, and scripts that outlive
// the game screen shown over them.
class TestFixtureScripts final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void tellsArriveAtTheirOffsets();
    void friendComesOnlineAndRequestIsAccepted();
    void guildBacklogThenAFreshLine();
    void guildChatNeedsAGuild();
    void peerArrivesAndLeaves_data();
    void peerArrivesAndLeaves();
    void bubblesRepeatEveryEighteenSeconds_data();
    void bubblesRepeatEveryEighteenSeconds();
    void celebrationCycleRepeats();
    void scriptsOutliveTheGameScreen();
};

// Four log changes within 20 s, at 2, 2.5, 8 and 14 s. QVERIFY2 prints the whole timeline if the
// first one is off, and a tell thread keyed luna must exist at the end.
void TestFixtureScripts::tellsArriveAtTheirOffsets()
{
    FixtureRun run(flags({"--uitest-tells"}));
    run.start();
    const QStringList seen = timeline(run, milliseconds(20000), [&run] { return lastLine(run.world()); });
    QCOMPARE(seen.size(), 4);
    QVERIFY2(seen.at(0).startsWith(QStringLiteral("2000 ")) && seen.at(0).contains(QStringLiteral("meet me at the temple?")),
             qPrintable(seen.join(u'\n')));
    QVERIFY(seen.at(1).startsWith(QStringLiteral("2500 ")) && seen.at(1).contains(QStringLiteral("not for the thread")));
    QVERIFY(seen.at(2).startsWith(QStringLiteral("8000 ")) && seen.at(2).contains(QStringLiteral("bring rope")));
    QVERIFY(seen.at(3).startsWith(QStringLiteral("14000 ")) && seen.at(3).contains(QStringLiteral("got a minute?")));
    QVERIFY(run.world().tellThreads->contains(QStringLiteral("luna")));
}

// Two separate runs, and each friends digest changes exactly once within 5 s: luna goes from off
// to on at 2 s, and wren's outgoing request becomes accepted at 3 s.
void TestFixtureScripts::friendComesOnlineAndRequestIsAccepted()
{
    FixtureRun online(flags({"--uitest-friend-online"}));
    online.start();
    QCOMPARE(timeline(online, milliseconds(5000), [&online] { return digest::friends(online.world()); }),
             QStringList {QStringLiteral("2000 luna 1 12 on accepted")});

    FixtureRun moment(flags({"--uitest-social-moment"}));
    moment.start();
    QCOMPARE(timeline(moment, milliseconds(5000), [&moment] { return digest::friends(moment.world()); }),
             QStringList {QStringLiteral("3000 wren 4 5 on accepted")});
}

// Twelve backlog lines, bravo and charlie in turn, the oldest 600 s before the moment
// they arrive; two seconds later a fresh line stamped with that same moment.
void TestFixtureScripts::guildBacklogThenAFreshLine()
{
    // The guild member flag is required for guild chat; guildChatNeedsAGuild shows that the chat
    // flag alone adds nothing.
    FixtureRun run(flags({"--uitest-ingame-guild-member", "--uitest-guild-chat"}));
    run.start();
    // Captured by reference, so chat() prints timestamps relative to the arrival moment once it is
    // set at 1 s; before that it stays 0.
    double arrival = 0;
    const auto chat = [&run, &arrival] {
        QStringList lines;
        for (const GuildChatItem& item : run.world().guildChat.get()) {
            // Divider items carry no message and are left out, so the expected list holds only
            // chat lines.
            if (!item.kind.isDivider())
                lines << QStringLiteral("%1: %2 @%3").arg(item.kind.from, item.kind.text).arg(item.kind.ts - arrival);
        }
        return lines;
    };
    // Advancing 999 ms and then 1 ms pins the backlog to exactly 1000 ms: the chat is empty one
    // millisecond before and full at the mark.
    run.scheduler.advance(milliseconds(999));
    QVERIFY(run.world().guildChat->isEmpty());
    run.scheduler.advance(milliseconds(1));
    // Clock milliseconds divided by 1000, to match the seconds used by item timestamps.
    arrival = static_cast<double>(run.scheduler.clock().now().toMSecsSinceEpoch()) / 1000.0;
    QStringList expected;
    for (int i = 0; i < 12; ++i)
        expected << QStringLiteral("%1: backlog line %2 @%3").arg(i % 2 ? "charlie" : "bravo").arg(i).arg(i - 600);
    QCOMPARE(chat(), expected);
    // The same split around 3000 ms: twelve lines at 2999 ms, and the fresh line only at 3000.
    run.scheduler.advance(milliseconds(1999));
    QCOMPARE(chat().size(), 12);
    run.scheduler.advance(milliseconds(1));
    // @0 means the fresh line arriving at 3 s carries the 1 s arrival stamp, not its own time.
    expected << QStringLiteral("bravo: fresh from the field @0");
    QCOMPARE(chat(), expected);
}

void TestFixtureScripts::guildChatNeedsAGuild()
{
    FixtureRun run(flags({"--uitest-guild-chat"}));
    run.start();
    // With only the chat flag, 10 s passes both the 1 s backlog and the 3 s fresh line of the
    // guild run, yet nothing arrives.
    run.scheduler.advance(milliseconds(10000));
    QVERIFY(run.world().guildChat->isEmpty());
}

void TestFixtureScripts::peerArrivesAndLeaves_data()
{
    // Each row pairs flags with the full expected 10 s timeline; each entry is the offset, the
    // last log line, a bar, and the players digest.
    QTest::addColumn<QStringList>("given");
    QTest::addColumn<QStringList>("expected");
    QTest::addRow("from the north, staying")
        << flags({"--uitest-peer-arrival"})
        << QStringList {QStringLiteral("2500 Tamsin has arrived from the north. | p-tamsin Tamsin sprite")};
    // The direction word is inserted as given, hence "from the above". The departure at 6.5 s
    // empties the players digest, so nothing follows the bar.
    QTest::addRow("from above, leaving up")
        << flags({"--uitest-peer-arrival", "--uitest-peer-arrival-dir", "above", "--uitest-peer-departure"})
        << QStringList {QStringLiteral("2500 Tamsin has arrived from the above. | p-tamsin Tamsin sprite"),
                        QStringLiteral("6500 Tamsin leaves up. | ")};
    QTest::addRow("from below, leaving down")
        << flags({"--uitest-peer-arrival", "--uitest-peer-arrival-dir", "below", "--uitest-peer-departure"})
        << QStringList {QStringLiteral("2500 Tamsin has arrived from the below. | p-tamsin Tamsin sprite"),
                        QStringLiteral("6500 Tamsin leaves down. | ")};
    // Without an arrival the probe never leaves its baseline, so the timeline stays empty.
    QTest::addRow("departure alone does nothing") << flags({"--uitest-peer-departure"}) << QStringList();
}

void TestFixtureScripts::peerArrivesAndLeaves()
{
    QFETCH(QStringList, given);
    QFETCH(QStringList, expected);
    FixtureRun run(given);
    run.start();
    // The log line and the players digest are joined, so a single change covers both the message
    // and Tamsin appearing or leaving.
    const QStringList seen = timeline(run, milliseconds(10000), [&run] {
        return lastLine(run.world()) + QStringLiteral(" | ") + digest::players(run.world());
    });
    QCOMPARE(seen, expected);
}

void TestFixtureScripts::bubblesRepeatEveryEighteenSeconds_data()
{
    QTest::addColumn<QStringList>("given");
    QTest::addColumn<QString>("speaker");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    // The speaker id comes from FixtureScripts constants; first and second are the two texts the
    // script alternates.
    QTest::addRow("the player's own") << flags({"--uitest-bubbles"}) << FixtureScripts::kPlayerSpeaker
                                      << "So you'd like to become a protected citizen under the laws of Karnhold?"
                                      << "And this is a second line that waited its turn in the queue.";
    QTest::addRow("the edge scene's Boldin")
        << flags({"--uitest-bubbles-edge"}) << FixtureScripts::kEdgeSpeaker
        << "A man gets hungry in his old age -- could you bring me a loaf of bread?"
        << "You likely have one already -- if not, the food store is west and north. Here's a coin for it.";
}

// Eight bubbles in the first minute, the last at 55.7 s, numbered as ambient lines are.
void TestFixtureScripts::bubblesRepeatEveryEighteenSeconds()
{
    QFETCH(QStringList, given);
    QFETCH(QString, speaker);
    QFETCH(QString, first);
    QFETCH(QString, second);
    FixtureRun run(given);
    run.start();
    // Sequence id before any advance; the bubbles are expected to number on from it, before + 1
    // through before + 8.
    const qint64 before = run.world().chatSeqId();
    const QStringList seen = timeline(run, milliseconds(60000), [&run] {
        // No bubble gives an empty string. Otherwise the string holds sequence, target, text and
        // privacy, so a repeated text still differs by its sequence id.
        const std::optional<ChatBubbleEvent>& bubble = run.world().lastChatBubble.get();
        return bubble ? QStringLiteral("%1 %2 %3 %4").arg(bubble->sequenceId).arg(bubble->targetId, bubble->text,
                                                                                  digest::yes(bubble->isPrivate))
                      : QString();
    });
    QStringList expected;
    // Pairs 700 ms apart from 1 s, repeating every 18 s: 1000 + 18000 = 19000, then 37000 and
    // 55000, each followed by its +700 partner.
    const int times[] = {1000, 1700, 19000, 19700, 37000, 37700, 55000, 55700};
    for (int i = 0; i < 8; ++i)
        expected << QStringLiteral("%1 %2 %3 %4 false").arg(times[i]).arg(before + i + 1).arg(speaker, i % 2 ? second : first);
    QCOMPARE(seen, expected);
}

// Kill and experience at 2 s, the quest at 5 s, the level-up at 8.5 s, again every 12 s
// with the next level: levels 5 to 9 within the first minute.
void TestFixtureScripts::celebrationCycleRepeats()
{
    FixtureRun run(flags({"--uitest-celebrate"}));
    run.start();
    QStringList kills;
    QStringList levels;
    QStringList quests;
    WorldState& world = run.world();
    // observeStored fires as each value is stored, so the lists record the order of events, not
    // only the final state.
    world.lastNPCKill.observeStored(run.view.get(), [&](const std::optional<NPCKillEvent>& kill) {
        const std::optional<XPGainEvent>& xp = world.lastXPGain.get();
        // Reads the XP gain already stored when the kill lands. -1 on the first kill shows the
        // kill precedes its XP; 990000 on the second kill shows the previous gain is still held.
        kills << QStringLiteral("%1 %2 %3").arg(kill->keyword).arg(kill->sequenceId).arg(xp ? xp->sequenceId : -1);
    });
    world.lastXPGain.observeStored(run.view.get(), [&](const std::optional<XPGainEvent>& xp) {
        kills << QStringLiteral("xp %1 %2").arg(xp->amount).arg(xp->sequenceId);
    });
    world.pendingQuestUpdate.observeStored(run.view.get(), [&](const std::optional<QuestUpdate>& update) {
        // Empty optionals are skipped, so a cleared quest update adds no entry.
        if (update)
            quests << update->name + QLatin1Char(' ') + QuestUpdate::kindName(update->kind);
    });
    world.pendingLevelUp.observeStored(run.view.get(), [&](const std::optional<LevelUpData>& level) {
        if (level)
            levels << QStringLiteral("%1 %2/%3").arg(level->level).arg(level->skillPoints).arg(level->abilityPoints);
    });
    // Advancing 1999 ms and then 1 ms pins the kill and its XP to exactly 2 s.
    run.scheduler.advance(milliseconds(1999));
    QVERIFY(kills.isEmpty());
    run.scheduler.advance(milliseconds(1));
    QCOMPARE(kills, (QStringList {QStringLiteral("rabbit 990000 -1"), QStringLiteral("xp 250 990000")}));
    // The clock is now at 8499 ms: the quest from 5 s is in, but the level-up due at 8.5 s has not
    // come yet.
    run.scheduler.advance(milliseconds(6499));
    QCOMPARE(levels, QStringList());
    QCOMPARE(quests, QStringList {QStringLiteral("A Demo Errand completed")});
    run.scheduler.advance(milliseconds(1));
    QCOMPARE(levels, QStringList {QStringLiteral("5 0/0")});
    run.scheduler.advance(milliseconds(5500)); // 14.0 s
    // The second cycle's kill comes at 2 s + 12 s = 14 s; mid(2) skips the first kill and XP pair.
    QCOMPARE(kills.mid(2), (QStringList {QStringLiteral("rabbit 990001 990000"), QStringLiteral("xp 250 990001")}));
    // Level-ups at 8.5, 20.5, 32.5, 44.5 and 56.5 s all fall before 60 s; the next one, at 68.5 s,
    // falls outside.
    run.scheduler.advance(milliseconds(46000)); // 60 s
    QCOMPARE(levels, (QStringList {QStringLiteral("5 0/0"), QStringLiteral("6 0/0"), QStringLiteral("7 0/0"),
                                   QStringLiteral("8 0/0"), QStringLiteral("9 0/0")}));
}

// Leaving the game and coming back replaces the game layout and its room view; the
// scripts belong to the root view and go on.
void TestFixtureScripts::scriptsOutliveTheGameScreen()
{
    // Both tells and bubbles run, so log lines and bubble numbering can be checked after the game
    // screen is rebuilt.
    FixtureRun run(flags({"--uitest-tells", "--uitest-bubbles"}));
    ContentView& root = run.start();
    root.resize(1000, 700);
    root.show();
    // QPointer turns null when its widget is destroyed, which is how the test sees that the old
    // room view is gone.
    QPointer<QWidget> firstRoomView = root.gameLayout()->roomView();
    run.scheduler.advance(milliseconds(3000));
    // The clock is at 3 s: the tells at 2 s and 2.5 s and the bubbles at 1 s and 1.7 s have
    // already happened.
    root.coordinator().setPhase(AuthPhaseState::of(AuthPhase::signIn));
    // Deferred deletes are processed here so the replaced layout is actually destroyed before the
    // QPointer check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!firstRoomView);
    root.coordinator().setPhase(AuthPhaseState::of(AuthPhase::inGame));
    QVERIFY(root.gameLayout());
    // Taken at 3 s after re-entering the game; the next bubbles are due at 19 s and 19.7 s.
    const qint64 bubbles = run.world().chatSeqId();
    run.scheduler.advance(milliseconds(5000));
    // The clock is at 8 s, and the tell due at 8 s arrived despite the screen change.
    QVERIFY(lastLine(run.world()).contains(QStringLiteral("bring rope")));
    run.scheduler.advance(milliseconds(12000));
    // At 20 s the bubbles from 19 s and 19.7 s have both been numbered, and the 14 s tell is the
    // last log line.
    QCOMPARE(run.world().chatSeqId(), bubbles + 2);
    QVERIFY(lastLine(run.world()).contains(QStringLiteral("got a minute?")));
}

// Creates the application and runs this test object; the moc include follows because the QObject
// class is declared in this file.
QTEST_MAIN(TestFixtureScripts)
#include "TestFixtureScripts.moc"

#include "FakeNotifier.h"
#include "ShellFixture.h"
#include "app/NotificationManager.h"
#include "app/NudgePlan.h"
#include "app/ScenePhase.h"
#include "audio/AudioSystem.h"
#include "connection/ConnectionState.h"
#include "ui/signin/AuthenticationCoordinator.h"
#include "world/SceneClock.h"
#include "world/WorldState.h"

#include <QTest>

#include <cmath>
#include <limits>

using std::chrono::milliseconds;
using std::chrono::seconds;

Q_DECLARE_METATYPE(NudgeFacts)
Q_DECLARE_METATYPE(ScenePhase)

namespace {

const QString kWounds = QStringLiteral("Your wounds have healed — you're back to full health.");
const QString kDaily = QStringLiteral("Your daily objective is waiting. A few minutes is all it takes.");

NudgeFacts facts(qint64 hp, qint64 maxHp, std::optional<double> heal, std::optional<bool> dailyDone, qint64 streak)
{
    NudgeFacts f;
    f.hp = hp;
    f.maxHp = maxHp;
    f.secondsUntilFullHealth = heal;
    f.dailyDone = dailyDone;
    f.streak = streak;
    return f;
}

QStringList describe(const QList<PlannedNudge>& nudges)
{
    QStringList lines;
    for (const PlannedNudge& nudge : nudges)
        lines << QStringLiteral("%1 %2 %3").arg(nudge.id).arg(nudge.after).arg(nudge.body);
    return lines;
}

// The session starts a turn or two after the first frame and the server greets it with
// its name question; entering before that greeting is handled would let it take the
// player back to the start screen. The start screen may show before the greeting
// arrives; the link counts as up only once its first message has been handled.
void enterGame(ContentView& root)
{
    QTRY_COMPARE(root.connectionState().status(), ConnectionStatus::connected);
    QTRY_VERIFY(root.coordinator().phase().is(AuthPhase::fork));
    root.coordinator().setPhase(AuthPhaseState::of(AuthPhase::inGame));
}

// The root view's window goes to the background (minimised) and comes back active.
void minimise(ContentView& root)
{
    root.setWindowState(Qt::WindowMinimized);
    QTRY_COMPARE(root.scenePhaseWatcher()->phase(), ScenePhase::background);
}

void activate(ContentView& root)
{
    root.setWindowState(Qt::WindowNoState);
    root.scenePhaseWatcher()->applicationStateChanged(Qt::ApplicationActive);
    QTRY_COMPARE(root.scenePhaseWatcher()->phase(), ScenePhase::active);
}

} // namespace

// Going to the background in the game leaves nudges behind on the client's own timers;
// coming back removes the wounds reminder, resumes the music and checks the
// connection; a level-up or a finished tutorial step asks once to notify.
class TestBackgroundNudges final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void plan_data();
    void plan();
    void delays_data();
    void delays();
    void managerReplacesAndPosts();
    void scenePhaseRules_data();
    void scenePhaseRules();
    void watcherFollowsTheWindow();
    void backgroundOutsideTheGameKeepsEarlierNudges();
    void backgroundInTheGameReplacesEveryNudge();
    void activeRemovesOnlyWoundsResumesMusicAndChecksTheConnection();
    void permissionAskedOnSuccessOnce();
    void permissionNeverAskedUnderUiTesting();
};

void TestBackgroundNudges::plan_data()
{
    QTest::addColumn<NudgeFacts>("facts");
    QTest::addColumn<QStringList>("expected");
    const QString streak2 = QStringLiteral("streak 72000 Your 2-day streak ends tonight — log in to keep it going!");
    QTest::addRow("full health, daily done, streak 1: nothing") << facts(44, 44, 30, true, 1) << QStringList();
    QTest::addRow("wounded with a known rate") << facts(20, 44, 1234.5, std::nullopt, 0)
                                                << QStringList {QStringLiteral("wounds 1234.5 ") + kWounds};
    QTest::addRow("wounded, rate unknown: no wounds") << facts(20, 44, std::nullopt, std::nullopt, 0) << QStringList();
    QTest::addRow("daily waiting") << facts(0, 0, std::nullopt, false, 0)
                                   << QStringList {QStringLiteral("daily 64800 ") + kDaily};
    QTest::addRow("no daily objective known") << facts(0, 0, std::nullopt, std::nullopt, 0) << QStringList();
    QTest::addRow("streak of 2") << facts(0, 0, std::nullopt, std::nullopt, 2) << QStringList {streak2};
    QTest::addRow("all three in order")
        << facts(1, 2, 90, false, 2)
        << QStringList {QStringLiteral("wounds 90 ") + kWounds, QStringLiteral("daily 64800 ") + kDaily, streak2};
    QTest::addRow("streak of 1000 without grouping")
        << facts(0, 0, std::nullopt, std::nullopt, 1000)
        << QStringList {QStringLiteral("streak 72000 Your 1000-day streak ends tonight — log in to keep it going!")};
}

void TestBackgroundNudges::plan()
{
    QFETCH(NudgeFacts, facts);
    QFETCH(QStringList, expected);
    QCOMPARE(describe(planNudges(facts)), expected);
}

void TestBackgroundNudges::delays_data()
{
    QTest::addColumn<double>("after");
    QTest::addColumn<qint64>("expectedMs");
    const qint64 week = NotificationManager::kMaximumDelay.count() * 1000;
    QTest::addRow("none at all waits a minute") << 0.0 << qint64(60000);
    QTest::addRow("under a minute waits exactly one") << 59.9 << qint64(60000);
    QTest::addRow("negative") << -5.0 << qint64(60000);
    QTest::addRow("regeneration estimate") << 43200.0 << qint64(43200000);
    QTest::addRow("fraction kept") << 90.25 << qint64(90250);
    QTest::addRow("not a number") << std::nan("") << qint64(60000);
    QTest::addRow("infinite is bounded") << std::numeric_limits<double>::infinity() << week;
    QTest::addRow("huge is bounded") << 1e300 << week;
}

void TestBackgroundNudges::delays()
{
    QFETCH(double, after);
    QFETCH(qint64, expectedMs);
    QCOMPARE(NotificationManager::delayFor(after).count(), expectedMs);
}

// A plan replaces everything pending, even an empty one; each nudge is posted with the
// world's name when due, and a removed one never is.
void TestBackgroundNudges::managerReplacesAndPosts()
{
    FakeScheduler scheduler;
    FakeNotifier notifier;
    NotificationManager manager(&notifier, scheduler);
    manager.schedule({{QStringLiteral("daily"), kDaily, 64800}, {QStringLiteral("wounds"), kWounds, 10}});
    QCOMPARE(manager.pendingIds(), (QStringList {QStringLiteral("daily"), QStringLiteral("wounds")}));
    manager.schedule({});
    QCOMPARE(manager.pendingIds(), QStringList());
    scheduler.advance(seconds(80000));
    QCOMPARE(notifier.shown, QStringList());

    manager.schedule({{QStringLiteral("wounds"), kWounds, 10},
                      {QStringLiteral("daily"), QStringLiteral("first"), 100},
                      {QStringLiteral("daily"), kDaily, 64800}});
    QCOMPARE(manager.pendingIds(), (QStringList {QStringLiteral("daily"), QStringLiteral("wounds")}));
    scheduler.advance(seconds(59));
    QCOMPARE(notifier.shown, QStringList());
    scheduler.advance(seconds(1));
    QCOMPARE(notifier.shown, QStringList {QStringLiteral("wounds|Larkspire|") + kWounds});
    manager.removePending(QStringLiteral("daily"));
    manager.removePending(QStringLiteral("streak"));
    scheduler.advance(seconds(80000));
    QCOMPARE(notifier.shown.size(), 1);
    QCOMPARE(manager.pendingIds(), QStringList());

    // Without a notification service the plan is kept and posting does nothing.
    NotificationManager silent(nullptr, scheduler);
    silent.schedule({{QStringLiteral("daily"), kDaily, 64800}});
    silent.requestAuthorizationIfNeeded();
    scheduler.advance(seconds(64800));
    QCOMPARE(silent.pendingIds(), QStringList());
}

void TestBackgroundNudges::scenePhaseRules_data()
{
    QTest::addColumn<int>("applicationState");
    QTest::addColumn<bool>("minimised");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<ScenePhase>("expected");
    QTest::addRow("focused window") << int(Qt::ApplicationActive) << false << true << ScenePhase::active;
    QTest::addRow("another window active") << int(Qt::ApplicationInactive) << false << true << ScenePhase::inactive;
    QTest::addRow("minimised while active") << int(Qt::ApplicationActive) << true << true << ScenePhase::background;
    QTest::addRow("minimised and inactive") << int(Qt::ApplicationInactive) << true << true << ScenePhase::background;
    QTest::addRow("hidden window") << int(Qt::ApplicationActive) << false << false << ScenePhase::background;
    QTest::addRow("application hidden") << int(Qt::ApplicationHidden) << false << true << ScenePhase::background;
    QTest::addRow("suspended") << int(Qt::ApplicationSuspended) << false << true << ScenePhase::background;
}

void TestBackgroundNudges::scenePhaseRules()
{
    QFETCH(int, applicationState);
    QFETCH(bool, minimised);
    QFETCH(bool, visible);
    QFETCH(ScenePhase, expected);
    const Qt::WindowStates states = minimised ? Qt::WindowMinimized | Qt::WindowMaximized : Qt::WindowMaximized;
    QCOMPARE(scenePhaseFor(static_cast<Qt::ApplicationState>(applicationState), states, visible), expected);
}

// Each change of the phase is reported once, from the window's own state and the
// application's.
void TestBackgroundNudges::watcherFollowsTheWindow()
{
    QWidget window;
    window.show();
    ScenePhaseWatcher watcher(&window);
    watcher.applicationStateChanged(Qt::ApplicationActive);
    QList<ScenePhase> seen;
    QCoreApplication::processEvents();
    connect(&watcher, &ScenePhaseWatcher::phaseChanged, this, [&seen](ScenePhase phase) { seen << phase; });
    const auto settle = [] { QCoreApplication::processEvents(); };
    watcher.applicationStateChanged(Qt::ApplicationInactive);
    settle();
    watcher.applicationStateChanged(Qt::ApplicationInactive);
    settle();
    window.setWindowState(Qt::WindowMinimized);
    settle();
    window.setWindowState(Qt::WindowNoState);
    settle();
    watcher.applicationStateChanged(Qt::ApplicationActive);
    settle();
    window.hide();
    settle();
    window.show();
    settle();
    // A flicker within one turn of the event loop is no change at all.
    window.hide();
    window.show();
    settle();
    QCOMPARE(seen, (QList<ScenePhase> {ScenePhase::inactive, ScenePhase::background, ScenePhase::inactive,
                                        ScenePhase::active, ScenePhase::background, ScenePhase::active}));
}

// On a sign-in screen the background plans nothing and keeps what an earlier game left.
void TestBackgroundNudges::backgroundOutsideTheGameKeepsEarlierNudges()
{
    ShellFixture shell;
    ContentView& root = shell.make();
    root.show();
    activate(root);
    root.notifications().schedule({{QStringLiteral("daily"), kDaily, 64800}});
    root.world().characterProgress = CharacterProgress {.streak = 5};
    minimise(root);
    QVERIFY(SceneClock::shared().isPaused());
    QCOMPARE(root.notifications().pendingIds(), QStringList {QStringLiteral("daily")});
}

// In the game every trip to the background replaces the plan, even by nothing.
void TestBackgroundNudges::backgroundInTheGameReplacesEveryNudge()
{
    ShellFixture shell;
    ContentView& root = shell.make();
    root.show();
    activate(root);
    enterGame(root);
    root.notifications().schedule({{QStringLiteral("wounds"), kWounds, 60}});
    WorldState& world = root.world();
    world.hp = 44;
    world.maxHp = 44;
    world.dailyObjective = DailyObjective {1, QStringLiteral("slay a rat"), true};
    world.characterProgress = CharacterProgress {.streak = 1};
    minimise(root);
    QCOMPARE(root.notifications().pendingIds(), QStringList());

    activate(root);
    world.dailyObjective = DailyObjective {1, QStringLiteral("slay a rat"), false};
    world.characterProgress = CharacterProgress {.streak = 2};
    minimise(root);
    QCOMPARE(root.notifications().pendingIds(), (QStringList {QStringLiteral("daily"), QStringLiteral("streak")}));
    shell.scheduler.advance(seconds(72000));
    QCOMPARE(shell.notifier->shown,
             (QStringList {QStringLiteral("daily|Larkspire|") + kDaily,
                           QStringLiteral("streak|Larkspire|Your 2-day streak ends tonight — log in to keep it "
                                          "going!")}));
}

// Back to active, whatever the sign-in phase: "wounds" goes, "daily" and "streak" stay,
// the stopped music plays again, the connection is checked with a ping and the scene
// clock runs again.
void TestBackgroundNudges::activeRemovesOnlyWoundsResumesMusicAndChecksTheConnection()
{
    ShellFixture shell;
    QVERIFY(shell.listened);
    ContentView& root = shell.make();
    root.show();
    activate(root);
    QTRY_COMPARE(root.connectionState().status(), ConnectionStatus::connected);
    root.audio().music().playMusic(QStringLiteral("market"));
    std::shared_ptr<FakePlayerState> playing;
    for (const auto& player : shell.backend->players()) {
        if (player->playing)
            playing = player;
    }
    QVERIFY(playing);
    playing->playing = false;
    playing->calls.clear();

    minimise(root);
    root.notifications().schedule({{QStringLiteral("wounds"), kWounds, 600},
                                   {QStringLiteral("daily"), kDaily, 64800},
                                   {QStringLiteral("streak"), QStringLiteral("s"), 72000}});
    const int pings = shell.server.pingCount();
    activate(root);
    QVERIFY(!SceneClock::shared().isPaused());
    QCOMPARE(root.notifications().pendingIds(), (QStringList {QStringLiteral("daily"), QStringLiteral("streak")}));
    QCOMPARE(playing->calls, QStringList {QStringLiteral("play")});
    QTRY_COMPARE(shell.server.pingCount(), pings + 1);
}

// The first level-up asks; later ones and a finished tutorial step look at the status
// again but never ask twice. An unfinished step and a cleared level-up ask nothing.
void TestBackgroundNudges::permissionAskedOnSuccessOnce()
{
    ShellFixture shell;
    ContentView& root = shell.make();
    WorldState& world = root.world();
    world.tutorialStep = TutorialStep {QStringLiteral("move"), 1, 5, QStringLiteral("Walk north"), {}, false};
    world.pendingLevelUp = std::nullopt;
    QCOMPARE(shell.notifier->requests, 0);
    shell.notifier->answer = DesktopNotifier::Permission::denied;
    world.pendingLevelUp = LevelUpData {5, 1, 1};
    QCOMPARE(shell.notifier->requests, 1);
    world.pendingLevelUp = LevelUpData {6, 1, 1};
    world.tutorialStep = TutorialStep {QStringLiteral("move"), 1, 5, QStringLiteral("Walk north"), {}, true};
    QCOMPARE(shell.notifier->requests, 1);
    QCOMPARE(shell.notifier->permission(), DesktopNotifier::Permission::denied);

    ShellFixture second;
    ContentView& other = second.make();
    other.world().tutorialStep = TutorialStep {QStringLiteral("move"), 1, 5, QStringLiteral("Walk north"), {}, true};
    QCOMPARE(second.notifier->requests, 1);
}

// Under "--uitesting" nothing asks, but the nudges are still planned.
void TestBackgroundNudges::permissionNeverAskedUnderUiTesting()
{
    ShellFixture shell({QStringLiteral("--uitesting")});
    ContentView& root = shell.make();
    root.show();
    activate(root);
    root.world().pendingLevelUp = LevelUpData {5, 1, 1};
    root.world().tutorialStep = TutorialStep {QStringLiteral("move"), 1, 5, QStringLiteral("Walk north"), {}, true};
    QCOMPARE(shell.notifier->requests, 0);
    enterGame(root);
    root.world().characterProgress = CharacterProgress {.streak = 3};
    minimise(root);
    QCOMPARE(root.notifications().pendingIds(), QStringList {QStringLiteral("streak")});
}

QTEST_MAIN(TestBackgroundNudges)
#include "TestBackgroundNudges.moc"

/*
 * Checks the wiring between the celebration system and the game screen: the XP pill's frame
 * becomes the target of orb flights, orb landings switch the pill's pulse and flash on and off by
 * timer, the overlay passes clicks to what lies under it, the gold sweep runs once, and a kill
 * followed by a level-up draws particles over the room view. Wired builds a bare host on a fake
 * scheduler with a full-size button beneath the overlay, and records each pulse and flash change
 * as text so a test reads the on/off sequence. Time moves only through scheduler.advance(), so
 * every delay below is exact.
 */
#include "ui/game/CelebrationWiring.h"

#include "RoomViewFixture.h"
#include "support/ScreenTest.h"
#include "ui/game/GoldSweepOverlay.h"
#include "ui/game/LevelUpCard.h"
#include "ui/game/LevelUpPresenter.h"
#include "ui/game/StatusBar.h"
#include "ui/game/StatusChip.h"
#include "ui/kit/MotionPreference.h"
#include "ui/kit/OverlayLayer.h"
#include "ui/scene/CelebrationSystem.h"
#include "ui/scene/SceneView.h"
#include "data/SpriteManager.h"
#include "world/SceneClock.h"

#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

using namespace std::chrono_literals;

namespace {

// A celebration system on the fake clock, wired over a plain host with a button under it.
struct Wired {
    FakeScheduler scheduler;
    // The scene clock starts at the fake scheduler's now, so both run on one timeline.
    SceneClock clock {scheduler.clock().now()};
    QWidget host;
    // Covers the whole host, so a click anywhere reaches it only if the overlay lets it through.
    QPushButton* button = new QPushButton(QStringLiteral("Beneath"), &host);
    OverlayLayer layer {&host};
    CelebrationSystem system {clock, scheduler};
    CelebrationWiring wiring {system, layer, scheduler};
    QStringList changes;

    Wired()
    {
        host.resize(400, 300);
        button->setGeometry(host.rect());
        button->setAccessibleName(QStringLiteral("Beneath"));
        button->setObjectName(QStringLiteral("beneath"));
        QObject::connect(&wiring, &CelebrationWiring::pillPulseChanged, &wiring,
                         [this](bool on) { changes << QStringLiteral("pulse %1").arg(on); });
        QObject::connect(&wiring, &CelebrationWiring::pillFlashChanged, &wiring,
                         [this](bool on) { changes << QStringLiteral("flash %1").arg(on); });
        // A 60 by 20 frame at 300, 260 gives the target centre 330, 270.
        wiring.setXpPillFrame(QRect(300, 260, 60, 20));
    }
};

} // namespace

// The game screen's celebration wiring: the XP pill as the orbs' target, the pill's pulse
// and flash on each landing, the gold sweep, clicks passing through, and a level-up over
// the room view.
class TestCelebrationWiring final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { screentest::useStableFonts(); }
    void targetFollowsThePill();
    void pulseLandingsExtendEachOther();
    void fadeLandingOnlyFlashes();
    void overlayLetsClicksThrough();
    void goldSweepRunsOnce_data();
    void goldSweepRunsOnce();
    void levelUpOverTheRoomView();
};

void TestCelebrationWiring::targetFollowsThePill()
{
    Wired w;
    QCOMPARE(w.system.xpPillTarget(), QPointF(330, 270));
    w.wiring.setXpPillFrame(std::nullopt);
    QVERIFY(!w.system.xpPillTarget());
    // A hidden pill gets no orbs and no reaction.
    w.system.launchOrbs(500, false, {0, 0});
    w.scheduler.advance(2s);
    QVERIFY(w.changes.isEmpty());

    // On the room view the pill reports its frame in the view's coordinates.
    RoomViewFixture f;
    f.vitals(50, 60);
    f.view->show();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QVERIFY(!f.view->statusBar()->xpPillFrame()); // no level known: no pill, no target
    QVERIFY(!f.view->celebrations().xpPillTarget());
    // Progress, even without food or drink bands, gives a level, and with it the pill and its
    // frame.
    f.progress(std::nullopt, std::nullopt);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const std::optional<QRect> pill = f.view->statusBar()->xpPillFrame();
    QVERIFY(pill);
    QCOMPARE(f.view->celebrations().xpPillTarget(), QRectF(*pill).center());
    // The overlay hangs two levels below the view itself, so it covers the same area the pill
    // frame is measured in.
    QCOMPARE(f.view->celebrationWiring()->overlay()->parentWidget()->parentWidget(), f.view.get());
}

void TestCelebrationWiring::pulseLandingsExtendEachOther()
{
    Wired w;
    w.system.launchOrbs(100, false, {0, 0});
    // Orbs land 790 ms after launch: the first at 790 ms, the second, launched 100 ms later, at
    // 890 ms.
    w.scheduler.advance(100ms);
    w.system.launchOrbs(100, false, {0, 0});
    w.scheduler.advance(690ms); // the first lands
    QVERIFY(w.wiring.pillPulse() && w.wiring.pillFlash());
    w.scheduler.advance(100ms); // the second lands 0.1 s later
    // Both stay on until 150 ms after the last landing: on at 1039 ms, off at 1040 ms. Without the
    // second landing the first would have ended at 940 ms, and the change list still holds one on
    // and one off for each.
    w.scheduler.advance(149ms);
    QVERIFY(w.wiring.pillPulse() && w.wiring.pillFlash());
    w.scheduler.advance(1ms);
    QVERIFY(!w.wiring.pillPulse() && !w.wiring.pillFlash());
    QCOMPARE(w.changes, (QStringList {"pulse 1", "flash 1", "pulse 0", "flash 0"}));
}

void TestCelebrationWiring::fadeLandingOnlyFlashes()
{
    Wired w;
    // With the second argument true the pill flashes at once, without a pulse, and the flash lasts
    // exactly 500 ms.
    w.system.launchOrbs(100, true, {0, 0});
    QVERIFY(w.wiring.pillFlash());
    QVERIFY(!w.wiring.pillPulse());
    w.scheduler.advance(499ms);
    QVERIFY(w.wiring.pillFlash());
    w.scheduler.advance(1ms);
    QVERIFY(!w.wiring.pillFlash());
    QCOMPARE(w.changes, (QStringList {"flash 1", "flash 0"}));
}

void TestCelebrationWiring::overlayLetsClicksThrough()
{
    Wired w;
    int clicks = 0;
    QObject::connect(w.button, &QPushButton::clicked, w.button, [&clicks] { ++clicks; });
    w.host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.host));
    // The overlay shows over the whole host, yet childAt and the click both reach the button
    // beneath.
    w.system.spawn(44, false, {200, 150}, 84);
    QVERIFY(w.wiring.overlay()->isVisible());
    QCOMPARE(w.wiring.overlay()->geometry(), w.host.rect());
    QCOMPARE(w.host.childAt(200, 150), w.button);
    QTest::mouseClick(w.host.windowHandle(), Qt::LeftButton, {}, QPoint(200, 150));
    QCOMPARE(clicks, 1);
    QVERIFY_ACCESSIBLE(&w.host);
}

void TestCelebrationWiring::goldSweepRunsOnce_data()
{
    QTest::addColumn<bool>("reduceMotion");
    QTest::addRow("a band crosses") << false;
    QTest::addRow("a tint fades") << true;
}

void TestCelebrationWiring::goldSweepRunsOnce()
{
    QFETCH(bool, reduceMotion);
    // The choice holds only within this scope, so each data row sets reduced motion for itself.
    const MotionPreference::ScopedChoice motion(reduceMotion);
    FakeScheduler scheduler;
    GoldSweepOverlay sweep(scheduler);
    sweep.resize(300, 60);
    QVERIFY(!sweep.hasStarted());
    // Transparent to mouse events from construction, before it is ever shown.
    QVERIFY(sweep.testAttribute(Qt::WA_TransparentForMouseEvents));
    sweep.show();
    QVERIFY(sweep.isRunning());
    QCOMPARE(sweep.isTint(), reduceMotion);
    if (reduceMotion) {
        // Reduced motion draws a tint instead of a band: it starts at 0.28 opacity, and progress
        // runs its course in 800 ms.
        QCOMPARE(GoldSweepOverlay::tintOpacity(sweep.progressNow()), 0.28);
        scheduler.advance(400ms);
        QVERIFY(sweep.progressNow() > 0.5 && sweep.progressNow() < 1);
        scheduler.advance(400ms);
    } else {
        // The band starts 180 pixels left of the 300-wide overlay, waits 150 ms at zero progress,
        // then crosses in 700 ms to end with its left edge at 375.
        QCOMPARE(GoldSweepOverlay::bandLeft(300, sweep.progressNow()), -180.0);
        scheduler.advance(150ms); // the band waits before it crosses
        QCOMPARE(sweep.progressNow(), 0.0);
        scheduler.advance(350ms);
        QVERIFY(sweep.progressNow() > 0.5 && sweep.progressNow() < 1);
        scheduler.advance(350ms);
        QCOMPARE(GoldSweepOverlay::bandLeft(300, sweep.progressNow()), 375.0);
    }
    QCOMPARE(sweep.progressNow(), 1.0);
    // By 50 ms past full progress the sweep has stopped running.
    scheduler.advance(50ms);
    QVERIFY(!sweep.isRunning());
    // Shown again, it stays swept.
    sweep.hide();
    sweep.show();
    QVERIFY(!sweep.isRunning());
    QCOMPARE(sweep.progressNow(), 1.0);
}

void TestCelebrationWiring::levelUpOverTheRoomView()
{
    RoomViewFixture f;
    SceneClock clock(f.sample.scheduler.clock().now());
    // A second view with a scene clock added to the fixture's collaborators is the one under test;
    // the fixture's own view is never shown here.
    RoomViewContext context = f.context();
    context.sceneClock = &clock;
    RoomView view(context);
    view.resize(900, 760);
    f.vitals(52, 60);
    f.progress(std::nullopt, std::nullopt, 5);
    SceneNPC wolf;
    wolf.id = QStringLiteral("w1");
    wolf.keyword = QStringLiteral("wolf");
    wolf.title = QStringLiteral("a grey wolf");
    wolf.spriteInfo = SpriteManager::shared().npcSprite(QStringLiteral("wolf@karnhold"));
    SceneNPC bat = wolf;
    bat.id = QStringLiteral("b1");
    bat.keyword = QStringLiteral("bat");
    bat.title = QStringLiteral("a cave bat");
    bat.spriteInfo = SpriteManager::shared().npcSprite(QStringLiteral("bat@karnhold"));
    f.world().sceneNPCs = {bat, wolf};
    // The scene view shares the fake scheduler and scene clock, and feeds its celebrations into
    // this view's system.
    auto* scene = new SceneView(f.world(), {}, nullptr, SceneServices {&f.sample.scheduler, &clock, nullptr});
    scene->setApplicationActive(true);
    scene->setCelebrations(&view.celebrations(), &view);
    view.setSlotContent(RoomSlot::scene, scene);
    OverlayLayer cards(&view);
    LevelUpPresenter presenter(&f.world(), &cards, [] { }, f.sample.scheduler);
    view.celebrationWiring()->overlay()->setApplicationActive(true);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    f.sample.scheduler.advance(1s);

    // The wolf is killed; 1600 ms later it is swapped for its corpse in the room's objects.
    f.world().lastNPCKill = NPCKillEvent {QStringLiteral("wolf"), 1};
    f.sample.scheduler.advance(1600ms);
    // The wolf leaves its corpse; the bat still flutters about.
    f.world().sceneNPCs = {bat};
    RoomActions actions;
    actions.objects = {RoomObject {"wolf", "corpse", {}, QStringLiteral("the corpse of a grey wolf"), {}}};
    f.world().roomActions = actions;
    // The level-up and a 450 XP gain arrive together: the system now holds one burst of 44
    // particles and one flight of 4 orbs.
    f.world().pendingLevelUp = LevelUpData {5, 2, 1};
    f.world().lastXPGain = XPGainEvent {450, 1};
    QCOMPARE(view.celebrations().bursts().size(), 1);
    QCOMPARE(view.celebrations().bursts().first().count, 44);
    QCOMPARE(view.celebrations().orbFlights().size(), 1);
    QCOMPARE(view.celebrations().orbFlights().first().count, 4);
    // 300 ms on, the level-up card exists while the particles are still drawing, which is what the
    // screenshot captures.
    f.sample.scheduler.advance(300ms);
    // The particles draw over the card that came after them.
    QVERIFY(presenter.card());
    QVERIFY(!screentest::writeScreenshot(&view, QStringLiteral("room_view"), "level_up_celebration").isEmpty());
    QVERIFY_ACCESSIBLE(&view);
    f.sample.scheduler.advance(560ms); // the four orbs land: the pill pulses
    // The room view's state mirrors the wiring's pulse and flash, and the xp_pill chip follows
    // that state.
    QVERIFY(view.state().xpPillPulse);
    QVERIFY(view.state().xpPillFlash);
    auto* pill = view.findChild<StatusChip*>("xp_pill");
    QVERIFY(pill && pill->pulse() && pill->flash());
    f.sample.scheduler.advance(75ms); // easing in over 0.15 s
    QVERIFY(pill->pulseLevel() > 0.5 && pill->pulseLevel() < 1);
    f.sample.scheduler.advance(75ms);
    // 150 ms after landing the pulse switch turns off just as the chip's level reaches full.
    QVERIFY(!view.state().xpPillPulse);
    QCOMPARE(pill->pulseLevel(), 1.0); // and back over 0.3 s
    f.sample.scheduler.advance(150ms);
    // The flash level falls from 1 to 0 over the same 300 ms.
    QVERIFY(pill->flashLevel() > 0 && pill->flashLevel() < 1);
    f.sample.scheduler.advance(150ms);
    QCOMPARE(pill->flashLevel(), 0.0);
    // With the orbs landed and the burst done, nothing is left to draw.
    QVERIFY(!view.celebrations().hasContent());
}

QTEST_MAIN(TestCelebrationWiring)
#include "TestCelebrationWiring.moc"

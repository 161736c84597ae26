/*
 * Drives a scene view through its fixture's world and checks what a player sees and can reach:
 * exit buttons and their accessible names, the room title and time badge, the roster sheet,
 * swipes, the spoken summary, and how the timeline's frames and scene time rest when hidden,
 * inactive or with motion reduced. Each test builds a ViewFixture or a bare SceneWorld whose world
 * changes reach the view at once, so most assertions follow a world assignment with no waiting.
 * Scene time moves through advance(), which drives the fixture's scheduler and scene clock, so
 * frame and tick counts are exact. The screenshot and exit-layout cases also write images through
 * screentest after the relevant animation has run.
 */
#include "ui/scene/SceneView.h"

#include "SceneFixture.h"
#include "support/ScreenTest.h"
#include "ui/kit/MotionPreference.h"
#include "ui/kit/Sheet.h"
#include "ui/kit/SheetHost.h"
#include "ui/scene/RoomRosterSheet.h"
#include "ui/scene/SceneTimeline.h"
#include "data/SpriteManager.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

// At 1000 wide the north exit centres at x = 500, so its 44-point button starts at 478.
constexpr QSize kSceneSize(1000, 600);
// The scene's area in the game window at its default size.
constexpr QSize kGameSceneSize(880, 330);

// A scene view over a scene world, shown at the benchmark's size, active, with motion.
struct ViewFixture : SceneWorld {
    // Built after the SceneWorld base, so sample.world, the scheduler and the clock exist when the
    // view takes them; the view is given no parent.
    SceneView view;

    // The room key picks the sample room; the default square has northeast and southwest exits and
    // a disabled up exit, which several tests rely on.
    explicit ViewFixture(const QString& room = QStringLiteral("square@oskvale"))
        : SceneWorld(room)
        , view(sample.world, inputs(), nullptr, SceneServices {&sample.scheduler, &sceneClock, nullptr})
    {
        // Marked active so the timeline produces frames; tests that want it stopped call
        // setApplicationActive(false) themselves.
        view.setApplicationActive(true);
        view.resize(kSceneSize);
    }

    template <typename T = QWidget>
    T* child(const QString& identifier) const
    {
        return view.findChild<T*>(identifier);
    }

    // Everything that stands in a busy square: characters, players, objects and a corpse.
    void fillRoom()
    {
        SpriteManager& sprites = SpriteManager::shared();
        // Attaches the sprite for a key to a copy of the NPC and returns the copy, so each entry
        // below carries its own sprite info.
        const auto withSprite = [&sprites](SceneNPC npc, const QString& key) {
            npc.spriteInfo = sprites.npcSprite(key);
            return npc;
        };
        // Six characters; the three rats share a keyword and sprite but keep distinct ids, so
        // their roster rows and controls stay apart.
        sample.world.sceneNPCs = {
            withSprite(npc("ra-guard-0", "guard", "the Cityguard"), "cityguard@karnhold"),
            withSprite(npc("ra-marta-0", "marta", "Marta the shopkeeper"), "shopkeeper@oskvale"),
            withSprite(npc("ra-rat-0", "rat", "a sewer rat"), "rat@karnhold"),
            withSprite(npc("ra-rat-1", "rat", "a sewer rat"), "rat@karnhold"),
            withSprite(npc("ra-rat-2", "rat", "a sewer rat"), "rat@karnhold"),
            withSprite(npc("ra-wolf-0", "wolf", "a grey wolf"), "wolf@karnhold"),
        };
        QList<ScenePC> players;
        // Player sprites come from the manifest by race; a race missing there gives value()'s
        // default-constructed sprite info.
        for (const auto& [id, name, race] : {std::tuple {"p1", "Ysolde", "elf"}, std::tuple {"p2", "Brannoc", "dwarf"},
                                            std::tuple {"p3", "Tamsin", "halfling"}}) {
            ScenePC player = pc(id, name);
            player.spriteInfo = sprites.manifest().players.value(race);
            players << player;
        }
        sample.world.otherPlayers = players;
        RoomActions actions;
        // One object, the corpse, so characters, players and objects are all present at once.
        actions.objects = {RoomObject {"corpse", "corpse", {}, QStringLiteral("the corpse of a sewer rat"), {}}};
        sample.world.roomActions = actions;
    }
};

} // namespace

class TestSceneView final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Fixed fonts keep text-dependent geometry and the screenshots the same from run to run.
    void initTestCase() { screentest::useStableFonts(); }

    void exitButtonsCallTheDirectionHandler();
    void disabledExitDoesNothing();
    void pitchBlackKeepsOnlyTheExits();
    void titleTogglesAndResetsOnNewText();
    void timeBadgeIsAnnounced();
    void rosterClosesBeforeExamining();
    void rosterOpensInTheGameLayoutsHost();
    void rosterSectionsFollowTheRoom();
    void swipeWalksThroughAnExit();
    void tapIsNoSwipe();
    void summaryNamesTheScene();
    void timelineRestsWhileHidden();
    void inactiveApplicationStopsFramesAndSceneTime();
    void replacedSceneRunsNoOldSteps();
    void exitsLieAboveObjects_data();
    void exitsLieAboveObjects();
    void screenshots();
};

void TestSceneView::exitButtonsCallTheDirectionHandler()
{
    ViewFixture f;
    f.view.show();
    auto* north = f.child<QAbstractButton>("dir_north");
    QVERIFY(north);
    QCOMPARE(north->accessibleName(), "Go North");
    QVERIFY(north->isEnabled());
    QVERIFY(north->accessibleDescription().isEmpty());
    // With the 1000 × 600 size, a 44-point button centred at (500, 28) spans x 478 to 522 and y 6
    // to 50.
    QCOMPARE(north->geometry(), QRect(478, 6, 44, 44)); // centred at (w/2, 28)
    QTest::mouseClick(north, Qt::LeftButton);
    // The click reaches the fixture's direction handler, which records each walk in order in
    // walked.
    QCOMPARE(f.walked, QList<Direction> {Direction::north});

    // The square's diagonals get buttons; the missing ones none.
    QVERIFY(f.child("dir_northeast"));
    QVERIFY(f.child("dir_southwest"));
    QVERIFY(!f.child("dir_northwest"));
    QVERIFY(!f.child("dir_southeast"));
    QTest::mouseClick(f.child<QAbstractButton>("dir_southwest"), Qt::LeftButton);
    QCOMPARE(f.walked.last(), Direction::southwest);
}

void TestSceneView::disabledExitDoesNothing()
{
    ViewFixture f;
    f.view.show();
    auto* up = f.child<QAbstractButton>("dir_up");
    QVERIFY(up);
    // The square has no up exit, so the control stays present but disabled, with a description
    // saying why.
    QVERIFY(!up->isEnabled());
    QCOMPARE(up->accessibleName(), "Go Up");
    QCOMPARE(up->accessibleDescription(), "No exit in this direction");
    QTest::mouseClick(up, Qt::LeftButton);
    // A click on a disabled button is swallowed, so no direction is recorded.
    QVERIFY(f.walked.isEmpty());
    // A new exit list enables it at once.
    f.world().currentExits = {Direction::up};
    QVERIFY(up->isEnabled());
    QVERIFY(up->accessibleDescription().isEmpty());
}

void TestSceneView::pitchBlackKeepsOnlyTheExits()
{
    ViewFixture f;
    f.world().isPitchBlack = true;
    f.view.show();
    // frame() is the view's drawn state; darkness clears every figure and the title and leaves a
    // fixed text.
    QVERIFY(f.view.frame().pitchBlack);
    QCOMPARE(f.view.frame().pitchBlackText, "It is pitch black.");
    QVERIFY(f.view.frame().figures.isEmpty());
    QVERIFY(!f.view.frame().title);
    QVERIFY(!f.child("room_title"));
    // Light comes back: the title's control with it; darkness takes it again at once.
    f.world().isPitchBlack = false;
    QVERIFY(f.child("room_title"));
    f.world().isPitchBlack = true;
    QVERIFY(!f.child("room_title"));
    // Exits stay usable in the dark, so the player can still walk out.
    QTest::mouseClick(f.child<QAbstractButton>("dir_east"), Qt::LeftButton);
    QCOMPARE(f.walked, QList<Direction> {Direction::east});
    QVERIFY_ACCESSIBLE(&f.view);
}

void TestSceneView::titleTogglesAndResetsOnNewText()
{
    ViewFixture f(QStringLiteral("orchard@oskvale"));
    f.view.show();
    auto* title = f.child<QAbstractButton>("room_title");
    QVERIFY(title);
    // A forest room names its terrain.
    QCOMPARE(title->accessibleName(), "The Old Orchard Forest");
    QCOMPARE(title->accessibleDescription(), "Shows the full room name");
    QVERIFY(!f.view.director().state().roomTitleExpanded);
    // Each click flips the director's roomTitleExpanded flag; the third leaves it expanded so the
    // reset below has something to undo.
    QTest::mouseClick(title, Qt::LeftButton);
    QVERIFY(f.view.director().state().roomTitleExpanded);
    QTest::mouseClick(title, Qt::LeftButton);
    QVERIFY(!f.view.director().state().roomTitleExpanded);
    QTest::mouseClick(title, Qt::LeftButton);
    // Switching the sample to the south road replaces the title text, which collapses the title
    // and renames its control.
    f.sample.standIn(QStringLiteral("south_road@oskvale"));
    QVERIFY(!f.view.director().state().roomTitleExpanded);
    QCOMPARE(title->accessibleName(), "South Road Field");
}

void TestSceneView::timeBadgeIsAnnounced()
{
    ViewFixture f;
    f.view.show();
    // No time has been set yet, so no badge is made.
    QVERIFY(!f.child("room_time"));
    f.setTime(7);
    QWidget* badge = f.child("room_time");
    QVERIFY(badge);
    QCOMPARE(badge->accessibleName(), "Time: 7 AM");
    // The badge lets clicks pass through to whatever lies beneath it.
    QVERIFY(badge->testAttribute(Qt::WA_TransparentForMouseEvents));
    // Hours are given on a 24-hour clock and spoken on a 12-hour one: 7 becomes 7 AM, 20 becomes 8
    // PM.
    f.setTime(20);
    QCOMPARE(badge->accessibleName(), "Time: 8 PM");
}

void TestSceneView::rosterClosesBeforeExamining()
{
    ViewFixture f;
    f.fillRoom();
    f.view.show();
    // The roster sheet exists only while the director's showRoster is true.
    QVERIFY(!f.view.findChild<RoomRosterSheet*>());
    f.view.director().setShowRoster(true);
    auto* roster = f.view.findChild<RoomRosterSheet*>();
    QVERIFY(roster);
    QVERIFY_ACCESSIBLE(&f.view);

    auto* row = roster->findChild<QPushButton*>("roster_npc_ra-wolf-0");
    QVERIFY(row);
    QCOMPARE(row->accessibleName(), "a grey wolf");
    // Left unset until the examine hook runs, so a missing call fails the comparison below just as
    // a wrong state would.
    std::optional<bool> openWhileExamining;
    // Records showRoster at the moment the examine handler is called, to prove the sheet is closed
    // first.
    f.examineHook = [&f, &openWhileExamining] { openWhileExamining = f.view.director().state().showRoster; };
    QTest::mouseClick(row, Qt::LeftButton);
    QCOMPARE(openWhileExamining, std::optional<bool>(false));
    // The row examines by keyword, so the wolf is examined as wolf, not by its id or its name.
    QCOMPARE(f.examined, QStringList {"wolf"});
    QVERIFY(!f.view.director().state().showRoster);
    // The sheet is removed some time after the state changes, so its removal is polled rather than
    // checked at once.
    QTRY_VERIFY(!f.view.findChild<RoomRosterSheet*>());

    f.view.director().setShowRoster(true);
    // Done closes the sheet without examining anything, so the count stays at one.
    QTest::mouseClick(f.view.findChild<QPushButton*>("roster_done"), Qt::LeftButton);
    QVERIFY(!f.view.director().state().showRoster);
    QCOMPARE(f.examined.size(), 1);
    QTRY_VERIFY(!f.view.findChild<RoomRosterSheet*>());

    // Escape on the card closes it too, and the scene follows.
    f.view.director().setShowRoster(true);
    auto* sheet = f.view.findChild<Sheet*>("room_roster_sheet");
    QVERIFY(sheet);
    QTest::keyClick(sheet, Qt::Key_Escape);
    QVERIFY(!f.view.director().state().showRoster);
}

void TestSceneView::rosterOpensInTheGameLayoutsHost()
{
    // Plays the game layout: a parent larger than the scene that owns the sheet host.
    QWidget layout;
    layout.resize(1200, 800);
    SceneWorld w;
    SheetHost host(&layout, w.scheduler());
    // Owned by layout through its parent, and deleted by hand below while the layout still lives.
    auto* view = new SceneView(w.world(), w.inputs(), &layout, SceneServices {&w.sample.scheduler, &w.sceneClock});
    // With a host set, the roster is placed in the host rather than inside the view.
    view->setSheetHost(&host);
    layout.show();
    view->director().setShowRoster(true);
    QCOMPARE(host.count(), 1);
    QVERIFY(!view->findChild<RoomRosterSheet*>());
    QVERIFY(host.topSheet()->content()->inherits("RoomRosterSheet"));
    // A scene replaced with its roster open takes the roster along.
    delete view;
    // Deleting the view with its roster open removes that sheet from the host, so no card outlives
    // its scene.
    QCOMPARE(host.count(), 0);
}

void TestSceneView::rosterSectionsFollowTheRoom()
{
    ViewFixture f;
    RoomActions actions;
    // Only an object, so the roster starts with a single Objects section.
    actions.objects = {RoomObject {"lantern", "light", {}, {}, {}}};
    f.world().roomActions = actions;
    f.view.show();
    f.view.director().setShowRoster(true);
    auto* roster = f.view.findChild<RoomRosterSheet*>();
    QVERIFY(roster);
    QCOMPARE(roster->roster().size(), 1);
    QCOMPARE(roster->roster().first().title, "Objects");
    // Adding a player adds a Players section, placed ahead of Objects, while the sheet stays open.
    f.world().otherPlayers = {SceneWorld::pc("p9", "Odo")};
    QCOMPARE(roster->roster().size(), 2);
    QCOMPARE(roster->roster().first().title, "Players");
    QVERIFY(roster->findChild<QPushButton*>("roster_player_p9"));
}

void TestSceneView::swipeWalksThroughAnExit()
{
    ViewFixture f;
    f.world().currentExits = {Direction::north};
    f.view.show();
    // The drag starts over the backdrop and goes up.
    QTest::mousePress(&f.view, Qt::LeftButton, {}, QPoint(400, 300));
    QTest::mouseMove(&f.view, QPoint(405, 280));
    QTest::mouseMove(&f.view, QPoint(410, 260));
    QTest::mouseRelease(&f.view, Qt::LeftButton, {}, QPoint(410, 260));
    QCOMPARE(f.walked, QList<Direction> {Direction::north});

    // A drag that starts on the title block is a swipe, not a tap on the title.
    auto* title = f.child<QAbstractButton>("room_title");
    // A 50-point drag down that starts on the title must not end as a tap that expands it.
    QTest::mousePress(title, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseMove(title, QPoint(12, 60));
    QTest::mouseRelease(title, Qt::LeftButton, {}, QPoint(12, 60));
    QVERIFY(!f.view.director().state().roomTitleExpanded);
}

void TestSceneView::tapIsNoSwipe()
{
    ViewFixture f;
    f.world().currentExits = {Direction::north};
    f.view.show();
    QTest::mousePress(&f.view, Qt::LeftButton, {}, QPoint(400, 300));
    QTest::mouseMove(&f.view, QPoint(400, 280));
    QTest::mouseRelease(&f.view, Qt::LeftButton, {}, QPoint(400, 280));
    QVERIFY(f.walked.isEmpty()); // 20 points is under the minimum drag
}

void TestSceneView::summaryNamesTheScene()
{
    ViewFixture f;
    f.view.show();
    // The summary names the room and who else is present, and is refreshed on each world change.
    QCOMPARE(f.view.accessibleName(), "Oskvale Village Square. No one else here.");
    f.world().otherPlayers = {SceneWorld::pc("p1", "Odo"), SceneWorld::pc("p2", "Ilse")};
    SceneNPC rat = SceneWorld::npc("ra-rat-0", "rat", "a giant rat");
    rat.hpPercent = 35;
    f.world().sceneNPCs = {rat};
    QCOMPARE(f.view.accessibleName(), "Oskvale Village Square. 2 other players, 1 character here.");
    // Combat adds the target by its display name and health; the keyword Rat, capitalised, still
    // finds the NPC with keyword rat.
    f.world().combatState.mutate([](CombatState& combat) {
        combat.isInCombat = true;
        combat.targetKeyword = QStringLiteral("Rat");
    });
    QCOMPARE(f.view.accessibleName(),
             "Oskvale Village Square. 2 other players, 1 character here. In combat with a giant rat at 35 percent "
             "health.");
}

void TestSceneView::timelineRestsWhileHidden()
{
    ViewFixture f;
    // Spies count emitted signals, so the counts below are totals since the spies were made.
    QSignalSpy frames(&f.view.timeline(), &SceneTimeline::frame);
    QSignalSpy ticks(&f.view.timeline(), &SceneTimeline::housekeeping);
    f.view.show();
    f.advance(1000ms);
    // 1000 ms give 20 frames, one every 50 ms, and one housekeeping tick.
    QCOMPARE(frames.size(), 20);
    QCOMPARE(ticks.size(), 1);
    f.view.hide();
    f.advance(5000ms);
    QCOMPARE(frames.size(), 20);
    QCOMPARE(ticks.size(), 1);
    // While hidden the timeline leaves nothing queued on the scheduler.
    QCOMPARE(f.scheduler().pendingCount(), 0);

    // Shown but with motion reduced: the housekeeping runs, the frames rest.
    const MotionPreference::ScopedChoice reduced(true);
    QVERIFY(f.view.director().reduceMotion());
    f.view.show();
    f.advance(2000ms);
    QCOMPARE(frames.size(), 20);
    // 2000 more ms add two housekeeping ticks, taking the count from 1 to 3, and no frames.
    QCOMPARE(ticks.size(), 3);
}

void TestSceneView::inactiveApplicationStopsFramesAndSceneTime()
{
    ViewFixture f;
    QSignalSpy frames(&f.view.timeline(), &SceneTimeline::frame);
    f.view.show();
    f.advance(500ms);
    QCOMPARE(frames.size(), 10);
    // sceneNow is scene time in seconds, as the 1.0 step over 1000 ms below shows.
    const double sceneTime = f.view.director().sceneNow();
    f.view.setApplicationActive(false);
    f.advance(3000ms);
    QCOMPARE(frames.size(), 10);
    // While inactive both frames and scene time hold still.
    QCOMPARE(f.view.director().sceneNow(), sceneTime);
    // A fade that starts meanwhile is still drawn to its end, then the frames rest again.
    f.setProgress(5, 100, 7);
    f.advance(300ms);
    const qsizetype afterFade = frames.size();
    // The lower bound is 300 ms at 50 ms a frame; the range leaves the fade's exact length to the
    // view.
    QVERIFY(afterFade >= 6 && afterFade <= 17);
    f.advance(1000ms);
    QCOMPARE(frames.size(), afterFade);
    f.view.setApplicationActive(true);
    f.advance(1000ms);
    // Once active again, 1000 ms add 20 frames and exactly one second of scene time.
    QCOMPARE(frames.size(), afterFade + 20);
    QVERIFY(std::abs(f.view.director().sceneNow() - sceneTime - 1.0) < 1e-9);
}

void TestSceneView::replacedSceneRunsNoOldSteps()
{
    SceneWorld w;
    auto* view = new SceneView(w.world(), w.inputs(), nullptr, SceneServices {&w.sample.scheduler, &w.sceneClock});
    view->resize(kSceneSize);
    view->show();
    // An XP gain and a damage number each queue scheduled steps for the view.
    w.world().lastXPGain = XPGainEvent {25, 1};
    w.world().lastDamageNumber = DamageNumberEvent {"ra-rat-0", 4, 1};
    QVERIFY(w.scheduler().pendingCount() > 0);
    delete view;
    // Destroying the view cancels everything it queued.
    QCOMPARE(w.scheduler().pendingCount(), 0);
    // The world goes on without the old scene.
    w.world().lastXPGain = XPGainEvent {30, 2};
    w.world().currentRoomTitle = QStringLiteral("Elsewhere");
    // Further world changes and elapsed time must reach no part of the deleted view.
    w.advance(5000ms);
}

void TestSceneView::exitsLieAboveObjects_data()
{
    QTest::addColumn<QString>("room");
    QTest::addColumn<QStringList>("objects"); // keyword, title, keyword, title …
    QTest::addColumn<QString>("exit");
    // The temple's only way out lies under the altar and its name; in the square the
    // object in the middle stands on the south exit.
    QTest::addRow("temple") << QStringLiteral("temple@oskvale")
                            << QStringList {QStringLiteral("altar"), QStringLiteral("a plain granite altar")}
                            << QStringLiteral("dir_south");
    QTest::addRow("square") << QStringLiteral("square@oskvale")
                            << QStringList {QStringLiteral("fountain"), QStringLiteral("a mossy fountain")}
                            << QStringLiteral("dir_south");
}

// An exit under an object stays on top: drawn last, its control takes the click at its
// centre, also when figures arrive after it.
void TestSceneView::exitsLieAboveObjects()
{
    QFETCH(QString, room);
    QFETCH(QStringList, objects);
    QFETCH(QString, exit);
    QList<RoomObject> placed;
    // Entries are read two at a time; an odd last entry is dropped.
    for (qsizetype i = 0; i + 1 < objects.size(); i += 2)
        placed << RoomObject {objects.at(i), QStringLiteral("other"), {}, objects.at(i + 1), {}};
    ViewFixture f(room);
    f.setTime(12);
    RoomActions actions;
    actions.objects = placed;
    f.world().handle({RoomActionsEvent {actions}}); // as the frame arrives in the room
    // The game window's scene size, where the object and the exit overlap.
    f.view.resize(kGameSceneSize);
    f.view.show();
    // 600 ms let figures and controls settle before positions are read.
    f.advance(600ms);

    auto* control = f.child<QAbstractButton>(exit);
    QVERIFY(control);
    QVERIFY(control->isEnabled());
    // The exit's centre: the point the object's hotspot must cover and the click must reach.
    const QPoint centre = control->geometry().center();
    // The case is real: some object's tappable square covers the exit's centre.
    const auto covering = [&] {
        QStringList names;
        for (const SceneHotspot& hotspot : f.view.frame().hotspots) {
            if (!hotspot.identifier.startsWith(QLatin1String("dir_")) && hotspot.interactive
                && hotspot.rect.contains(QPointF(centre)))
                names << hotspot.identifier;
        }
        return names;
    };
    // Fails if a layout change moves the object off the exit, since the test would then prove
    // nothing.
    QVERIFY2(!covering().isEmpty(), "no object lies under the exit");
    // childAt gives the topmost child at the point, so the exit's control lies above any object
    // control there.
    QCOMPARE(f.view.childAt(centre), control);

    // A character walks in later; its control is made after the exit's.
    QList<SceneNPC> npcs;
    for (int i = 0; i < 4; ++i)
        npcs << f.npc(QStringLiteral("ra-rat-%1").arg(i), QStringLiteral("rat"), QStringLiteral("a sewer rat"));
    f.world().sceneNPCs = npcs;
    // The rats' controls are made after the exit's, yet the exit must stay on top.
    f.advance(600ms);
    QCOMPARE(f.view.childAt(centre), control);

    QTest::mouseClick(f.view.childAt(centre), Qt::LeftButton);
    QCOMPARE(f.walked.size(), 1);
    // The recorded direction's full name, prefixed with dir_, must be the exit the case named.
    QCOMPARE(QStringLiteral("dir_") + f.walked.first().fullName(), exit);
    // Names the image after the part of the room key before the @, such as
    // exit_above_objects_temple.
    const QString state = QStringLiteral("exit_above_objects_") + room.section(QLatin1Char('@'), 0, 0);
    QVERIFY(!screentest::writeScreenshot(&f.view, QStringLiteral("scene"), state).isEmpty());
    QVERIFY_ACCESSIBLE(&f.view);
}

void TestSceneView::screenshots()
{
    // Each block builds its own fixture, so no scene state carries from one image to the next.
    const QString area = QStringLiteral("scene");
    {
        ViewFixture f(QStringLiteral("orchard@oskvale"));
        f.view.show();
        QVERIFY(!screentest::writeScreenshot(&f.view, area, "empty_room").isEmpty());
        QVERIFY_ACCESSIBLE(&f.view);
    }
    {
        ViewFixture f;
        f.setTime(12, QStringLiteral("rain"));
        f.view.show();
        f.advance(2100ms); // the rain fades in
        QVERIFY(!screentest::writeScreenshot(&f.view, area, "square_day_rain").isEmpty());
        QVERIFY_ACCESSIBLE(&f.view);
    }
    {
        ViewFixture f(QStringLiteral("inn@oskvale"));
        f.setTime(23);
        f.world().isPitchBlack = true;
        f.view.show();
        QVERIFY(!screentest::writeScreenshot(&f.view, area, "pitch_black").isEmpty());
        QVERIFY_ACCESSIBLE(&f.view);
    }
    {
        ViewFixture f;
        f.setTime(22);
        f.fillRoom();
        f.world().combatState.mutate([](CombatState& combat) {
            combat.isInCombat = true;
            combat.targetKeyword = QStringLiteral("wolf");
        });
        f.setProgress(12, 60, 7);
        f.view.show();
        f.advance(2000ms); // the night falls
        // Set after the night has fallen, so the XP gain is caught 150 ms into its animation.
        f.world().lastXPGain = XPGainEvent {25, 1};
        f.advance(150ms);
        QVERIFY(!screentest::writeScreenshot(&f.view, area, "busy_room_night_combat").isEmpty());
        QVERIFY_ACCESSIBLE(&f.view);
    }
    {
        ViewFixture f(QStringLiteral("inn@oskvale"));
        f.setTime(19, QStringLiteral("rain"));
        // Asks the view to pulse the exits as an onboarding hint.
        f.view.setCoachHighlight(OnboardingHighlight::exits);
        f.view.show();
        f.advance(700ms); // the pulse at its height
        QVERIFY(!screentest::writeScreenshot(&f.view, area, "inn_dusk_coach_exits").isEmpty());
        QVERIFY_ACCESSIBLE(&f.view);
    }
    {
        ViewFixture f;
        f.setTime(6);
        f.fillRoom();
        f.view.show();
        f.view.director().setShowRoster(true);
        f.advance(500ms); // the card has risen
        QVERIFY(!screentest::writeScreenshot(&f.view, area, "roster_sheet").isEmpty());
        QVERIFY_ACCESSIBLE(&f.view);
    }
    {
        ViewFixture f(QStringLiteral("east_lane@oskvale"));
        // A scene far smaller than the game's default, to show how the layout fits a short area.
        f.view.resize(400, 140);
        f.setTime(15);
        f.view.show();
        QVERIFY(!screentest::writeScreenshot(&f.view, area, "short_scene").isEmpty());
    }
}

// Runs every private slot in declaration order, with initTestCase first.
QTEST_MAIN(TestSceneView)
#include "TestSceneView.moc"

/*
 * Widget tests for the mini-map view over the sample world: the empty state, the room cells and
 * their accessible names, the card with Walk here, drag, zoom, pinch and wheel input, rebuilds
 * when the room, the zones, the visits or the players change, the pin's pulse, and reference
 * screenshots. The Fixture connects one SampleWorld, an AutowalkController whose moves are
 * recorded, and the view, all on the sample's scheduler. Time passes only through
 * scheduler.advance, so the tests can check animations at exact moments. Taps are real mouse
 * clicks at cell centres, so the view's own hit testing is exercised.
 */
#include "ui/maps/MiniMapView.h"

#include "core/UpdateBatch.h"
#include "support/ScreenTest.h"
#include "ui/kit/Announcer.h"
#include "ui/kit/MotionPreference.h"
#include "ui/kit/TabRegions.h"
#include "ui/maps/MiniMapPainter.h"
#include "world/AutowalkController.h"
#include "world/SampleWorld.h"

#include <QAbstractButton>
#include <QApplication>
#include <QNativeGestureEvent>
#include <QWheelEvent>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using namespace std::chrono_literals;

namespace {

using PlacedRoom = MiniMapModel::PlacedRoom;

// The mini-map over the sample world on a fake clock, shown at the rail's size, with the
// autowalk controller's moves recorded.
struct Fixture {
    // Timing is part of what these tests see, whatever the desktop's setting.
    MotionPreference::ScopedChoice motionOn {false};
    // Members are built in the order they are declared. sample comes first because autowalk and
    // view take its scheduler and world.
    SampleWorld sample;
    AutowalkController autowalk {sample.scheduler};
    QList<Direction> moves;
    MiniMapView view {&sample.world, &autowalk, sample.scheduler};

    // The list picks which sample zones are loaded. With {"oskvale"}, Mirefen rooms stay off the
    // map until load() is called.
    explicit Fixture(const QStringList& zones = {})
        : sample(zones)
    {
        // Each direction the autowalk would walk is appended to moves.
        autowalk.attach(&sample.world, [this](Direction direction) { moves << direction; });
        // 300 by 240 is the rail size at which the screenshots are taken.
        view.resize(300, 240);
        view.show();
    }

    // Arrives as the dispatcher does: the room, then its visit.
    void visit(const QString& key)
    {
        // standIn uses "room@zone" keys. The visited set below stores "zone:room", the format the
        // cell identifiers use as well.
        sample.standIn(key);
        const std::optional<Room> room = sample.room(key);
        if (room)
            sample.world.visitedRooms.mutate([&](QSet<QString>& rooms) { rooms.insert(room->zoneId + ':' + room->id); });
    }

    template <typename T = QWidget>
    T* child(const QString& identifier) const
    {
        // findChild searches all descendants by objectName.
        return view.findChild<T*>(identifier);
    }
    bool shows(const QString& identifier) const
    {
        const QWidget* widget = child(identifier);
        // isVisibleTo checks visibility relative to the view, whatever the state of the top-level
        // window.
        return widget && widget->isVisibleTo(&view);
    }
    QStringList cellIdentifiers() const
    {
        QStringList identifiers;
        for (const PlacedRoom& room : view.model().layout().rooms)
            identifiers << MiniMapModel::cellIdentifier(room);
        return identifiers;
    }
    // Taps the middle of a room's cell on the map, as the player would.
    void tapCell(const QString& identifier)
    {
        QWidget* cell = child(identifier);
        // A failure returns only from this helper. The calling test then fails on its next check
        // of the card.
        QVERIFY2(cell, qPrintable(identifier));
        QTest::mouseClick(&view, Qt::LeftButton, {}, cell->geometry().center());
    }
    void tapWalkHere()
    {
        QWidget* walk = child(QStringLiteral("minimap_walk_here"));
        QVERIFY(walk && walk->isVisibleTo(&view));
        QTest::mouseClick(&view, Qt::LeftButton, {}, walk->geometry().center());
    }
    QString cardRoom() const
    {
        const auto room = view.model().cardRoom();
        return room ? room->key.roomId : QString();
    }
    // One second covers the slides and the card's fade, so screenshots and opacity checks see the
    // final state.
    void settle() { sample.scheduler.advance(1s); }
};

} // namespace

class TestMiniMapView final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void emptyStateWithoutARoom();
    void mapOfTheRoomsAround();
    void helpButtonInEveryState();
    void tapsToggleTheCard();
    void walkHereReachesTheAutowalk();
    void dragPastTenPointsClosesTheCard();
    void zoomButtonsAndRecenter();
    void pinchAndWheelZoom();
    void moveRebuildsAndSlidesThePanBack();
    void newZoneAndNewVisitRebuild();
    void cardSurvivesZoomAndRebuildWhileOnTheMap();
    void otherPlayersBadge();
    void keyboardOpensTheCard();
    void theCardIsNamedReachedAndSpoken();
    void pinPulses();
    void keptPicturesFollowTheMap();
    void roomsOfTheSampleWorld_data();
    void roomsOfTheSampleWorld();
};

void TestMiniMapView::initTestCase()
{
    // Stable fonts keep the screenshots independent of the fonts installed on the system.
    screentest::useStableFonts();
}

void TestMiniMapView::emptyStateWithoutARoom()
{
    Fixture f;
    QVERIFY(f.shows("minimap_empty"));
    QCOMPARE(f.child("minimap_empty")->accessibleName(),
             "Walk around to draw your map. Every room you visit is added here.");
    for (const char* absent : {"minimap_zone_name", "minimap_zoom_in", "minimap_zoom_out", "minimap_recenter",
                               "minimap_current_room", "minimap_walk_here"})
        QVERIFY2(!f.shows(absent), absent);
    // The help link shows even in the empty state.
    QVERIFY(f.shows("help_link_the-world"));
    QVERIFY_ACCESSIBLE(&f.view);
    // writeScreenshot returns the written path, which is empty on failure.
    QVERIFY(!screentest::writeScreenshot(&f.view, "maps", "minimap_empty").isEmpty());

    // A room whose zone is not loaded draws nothing either.
    Fixture partial({"oskvale"});
    // The current room is set directly, without a visit; its zone Mirefen is not loaded.
    partial.sample.world.currentLocalRoom = Room {.id = "shore", .zoneId = "mirefen"};
    QVERIFY(partial.shows("minimap_empty"));
}

void TestMiniMapView::mapOfTheRoomsAround()
{
    Fixture f;
    // The last visit makes the square the current room.
    for (const char* key : {"market@oskvale", "temple@oskvale", "square@oskvale"})
        f.visit(key);
    QVERIFY(!f.shows("minimap_empty"));
    QCOMPARE(f.child<QLabel>("minimap_zone_name")->text(), "Oskvale");
    QCOMPARE(f.child("minimap_current_room")->accessibleName(), "You are here: Oskvale Village Square");
    QCOMPARE(f.child("minimap_room_oskvale:market")->accessibleName(), "Oskvale Market");
    // A room of another zone appears as a neighbour without having been visited.
    QCOMPARE(f.child("minimap_room_mirefen:shore")->accessibleName(), "Mirefen Shore");
    // Each placed room has exactly one cell.
    QCOMPARE(f.cellIdentifiers().size(), f.view.model().layout().rooms.size());
    for (const auto& [identifier, label] : {std::pair {"minimap_zoom_in", "Zoom in"},
                                            std::pair {"minimap_zoom_out", "Zoom out"},
                                            std::pair {"minimap_recenter", "Recenter"}}) {
        QVERIFY2(f.shows(identifier), identifier);
        QCOMPARE(f.child(identifier)->accessibleName(), label);
        QCOMPARE(f.child(identifier)->toolTip(), label);
    }
    QVERIFY_ACCESSIBLE(&f.view);
    f.settle();
    QVERIFY(!screentest::writeScreenshot(&f.view, "maps", "minimap_village_square").isEmpty());
}

void TestMiniMapView::helpButtonInEveryState()
{
    Fixture f;
    QSignalSpy asked(&f.view, &MiniMapView::helpRequested);
    auto* help = f.child<QToolButton>("help_link_the-world");
    QCOMPARE(help->accessibleName(), "Map help");
    // The first click comes in the empty state and the second on the map, and both are counted.
    help->click();
    f.visit("square@oskvale");
    QVERIFY(f.shows("help_link_the-world"));
    help->click();
    QCOMPARE(asked.size(), 2);
    // The signal carries the help topic, which is also the suffix of the button's name.
    QCOMPARE(asked.at(1).at(0).toString(), "the-world");
}

void TestMiniMapView::tapsToggleTheCard()
{
    Fixture f;
    f.visit("square@oskvale");
    f.tapCell("minimap_room_oskvale:market");
    QCOMPARE(f.cardRoom(), "market");
    QVERIFY(f.shows("minimap_walk_here"));
    f.settle();
    QVERIFY(!screentest::writeScreenshot(&f.view, "maps", "minimap_room_card").isEmpty());

    f.tapCell("minimap_room_oskvale:market");
    QCOMPARE(f.cardRoom(), "");
    QVERIFY(!f.shows("minimap_walk_here"));
    f.settle();
    // After the settle, the closed card has faded out completely.
    QCOMPARE(f.view.cardOpacity(), 0.0);

    // The player's own room: its title and no way to walk there.
    f.tapCell("minimap_current_room");
    QCOMPARE(f.cardRoom(), "square");
    QVERIFY(!f.shows("minimap_walk_here"));
    f.settle();
    // The reopened card has faded fully in.
    QCOMPARE(f.view.cardOpacity(), 1.0);
    QVERIFY(!screentest::writeScreenshot(&f.view, "maps", "minimap_current_room_card").isEmpty());
}

void TestMiniMapView::walkHereReachesTheAutowalk()
{
    Fixture f;
    f.visit("square@oskvale");
    f.tapCell("minimap_room_oskvale:east_lane");
    f.tapWalkHere();
    QCOMPARE(f.cardRoom(), "");
    QCOMPARE(f.autowalk.status().kind, AutowalkController::Status::Kind::walking);
    QCOMPARE(f.autowalk.status().destinationTitle, "East Lane");
    // Walk here starts the autowalk at once, which takes a single step east.
    QCOMPARE(f.moves, QList<Direction> {Direction::east});
}

void TestMiniMapView::dragPastTenPointsClosesTheCard()
{
    Fixture f;
    f.visit("square@oskvale");
    f.tapCell("minimap_room_oskvale:market");
    const QPoint start(100, 100);
    QTest::mousePress(&f.view, Qt::LeftButton, {}, start);
    // (6, 8) is exactly 10 points from the press, which is not past the threshold, so the card
    // stays.
    QTest::mouseMove(&f.view, start + QPoint(6, 8));
    QCOMPARE(f.cardRoom(), "market");
    // (12, 0) is past the threshold. The offset counts the whole 12 from the press, not only what
    // lies beyond the 10.
    QTest::mouseMove(&f.view, start + QPoint(12, 0));
    QCOMPARE(f.cardRoom(), "");
    QCOMPARE(f.view.model().offset(), QPointF(12, 0));
    QTest::mouseMove(&f.view, start + QPoint(40, -20));
    QTest::mouseRelease(&f.view, Qt::LeftButton, {}, start + QPoint(40, -20));
    // The drag moves the map point for point, whatever the zoom.
    QCOMPARE(f.view.model().offset(), QPointF(40, -20));
    QCOMPARE(f.view.shownOffset(), QPointF(40, -20));
    // A release after a drag is no tap.
    QCOMPARE(f.cardRoom(), "");
}

void TestMiniMapView::zoomButtonsAndRecenter()
{
    Fixture f;
    f.visit("square@oskvale");
    f.child<QAbstractButton>("minimap_zoom_in")->click();
    QCOMPARE(f.view.model().scale(), 1.35);
    // The model's scale changes at once, while the shown zoom animates toward it and arrives after
    // 150 ms.
    QCOMPARE(f.view.shownZoom(), 1.0);
    f.sample.scheduler.advance(150ms);
    QCOMPARE(f.view.shownZoom(), 1.35);
    f.child<QAbstractButton>("minimap_zoom_out")->click();
    f.child<QAbstractButton>("minimap_zoom_out")->click();
    // Two steps out from 1.35 give about 0.741.
    QCOMPARE(f.view.model().scale(), 1.35 / 1.35 / 1.35);

    f.tapCell("minimap_room_oskvale:temple");
    // This drag of 30 points closes the card, so the tap after it opens the card again before
    // recenter.
    QTest::mousePress(&f.view, Qt::LeftButton, {}, QPoint(50, 50));
    QTest::mouseMove(&f.view, QPoint(80, 50));
    QTest::mouseRelease(&f.view, Qt::LeftButton, {}, QPoint(80, 50));
    f.tapCell("minimap_room_oskvale:temple");
    QCOMPARE(f.cardRoom(), "temple");
    f.child<QAbstractButton>("minimap_recenter")->click();
    QCOMPARE(f.cardRoom(), "");
    QCOMPARE(f.view.model().scale(), 1.0);
    QCOMPARE(f.view.model().offset(), QPointF());
    // The slide back to the centre takes 300 ms.
    f.sample.scheduler.advance(300ms);
    QCOMPARE(f.view.shownZoom(), 1.0);
    QCOMPARE(f.view.shownOffset(), QPointF());
}

void TestMiniMapView::pinchAndWheelZoom()
{
    Fixture f;
    f.visit("square@oskvale");
    const auto pinch = [&f](Qt::NativeGestureType type, qreal value) {
        const QPointF at(150, 120);
        // Every event is sent at the view's centre with two touch points.
        QNativeGestureEvent event(type, QPointingDevice::primaryPointingDevice(), 2, at, at, at, value, {}, {});
        QApplication::sendEvent(&f.view, &event);
    };
    f.child<QAbstractButton>("minimap_zoom_in")->click();
    f.child<QAbstractButton>("minimap_zoom_in")->click();
    QCOMPARE(f.view.model().scale(), 1.8225);
    // Magnification 1.5, then 3: the zoom it started from times 3, held at 4.
    pinch(Qt::BeginNativeGesture, 0);
    // Each zoom value v multiplies the magnification by 1 + v, so 0.5 and then 1.0 give 1.5 and
    // then 3.
    pinch(Qt::ZoomNativeGesture, 0.5);
    QCOMPARE(f.view.model().scale(), 1.8225 * 1.5);
    pinch(Qt::ZoomNativeGesture, 1.0);
    QCOMPARE(f.view.model().scale(), 4.0);
    // During a pinch the shown zoom follows at once, with no slide.
    QCOMPARE(f.view.shownZoom(), 4.0);
    pinch(Qt::EndNativeGesture, 0);

    // A wheel notch back is one zoom step out.
    QWheelEvent wheel(QPointF(150, 120), f.view.mapToGlobal(QPointF(150, 120)), {}, QPoint(0, -120), Qt::NoButton, {},
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(&f.view, &wheel);
    QCOMPARE(f.view.model().scale(), 4.0 / 1.35);
}

void TestMiniMapView::moveRebuildsAndSlidesThePanBack()
{
    Fixture f;
    f.visit("square@oskvale");
    f.child<QAbstractButton>("minimap_zoom_in")->click();
    // A drag of 40 points to the right after one step in; the next visit should slide it back.
    QTest::mousePress(&f.view, Qt::LeftButton, {}, QPoint(50, 50));
    QTest::mouseMove(&f.view, QPoint(90, 50));
    QTest::mouseRelease(&f.view, Qt::LeftButton, {}, QPoint(90, 50));
    f.tapCell("minimap_room_oskvale:market");
    QCOMPARE(f.cardRoom(), "market");

    // The move rebuilds the map around the market. It closes the card and resets the pan but keeps
    // the scale of 1.35.
    f.visit("market@oskvale");
    QCOMPARE(f.view.model().layout().rooms.first().key.roomId, "market");
    QCOMPARE(f.cardRoom(), "");
    QCOMPARE(f.view.model().offset(), QPointF());
    QCOMPARE(f.view.model().scale(), 1.35);
    // The pan slides back over 0.3 s.
    f.sample.scheduler.advance(150ms);
    // Halfway through the slide, the shown offset lies strictly between the old 40 and 0.
    QVERIFY(f.view.shownOffset().x() > 0 && f.view.shownOffset().x() < 40);
    f.sample.scheduler.advance(150ms);
    QCOMPARE(f.view.shownOffset(), QPointF());
    QCOMPARE(f.view.shownZoom(), 1.35);
    QCOMPARE(f.child("minimap_current_room")->accessibleName(), "You are here: Oskvale Market");
}

void TestMiniMapView::newZoneAndNewVisitRebuild()
{
    Fixture f({"oskvale"});
    f.visit("east_lane@oskvale");
    QVERIFY(!f.child("minimap_room_mirefen:shore"));
    // Loading the other sample zone brings the shore onto the map without a move.
    f.sample.load("fen_lake");
    QVERIFY(f.child("minimap_room_mirefen:shore"));

    const auto shore = [&f] {
        for (const PlacedRoom& room : f.view.model().layout().rooms) {
            if (room.key.roomId == "shore")
                return room;
        }
        return PlacedRoom();
    };
    QVERIFY(!shore().isVisited);
    // A change to the visited set alone rebuilds the map.
    f.sample.world.visitedRooms.mutate([](QSet<QString>& rooms) { rooms.insert("mirefen:shore"); });
    QVERIFY(shore().isVisited);
}

void TestMiniMapView::cardSurvivesZoomAndRebuildWhileOnTheMap()
{
    Fixture f;
    f.visit("square@oskvale");
    f.tapCell("minimap_room_oskvale:shrine");
    f.child<QAbstractButton>("minimap_zoom_in")->click();
    f.sample.scheduler.advance(150ms);
    QCOMPARE(f.cardRoom(), "shrine");
    // The card's room is now visited; the card stays open and reports the new state.
    f.sample.world.visitedRooms.mutate([](QSet<QString>& rooms) { rooms.insert("oskvale:shrine"); });
    QCOMPARE(f.cardRoom(), "shrine");
    QVERIFY(f.view.model().cardRoom()->isVisited);
    QVERIFY(f.shows("minimap_walk_here"));
}

void TestMiniMapView::otherPlayersBadge()
{
    Fixture f;
    f.visit("square@oskvale");
    // With no other players, the current cell has an empty description.
    QCOMPARE(f.child("minimap_current_room")->accessibleDescription(), "");
    QList<ScenePC> players;
    for (int i = 0; i < 6; ++i)
        players << ScenePC {.playerId = QString::number(i), .name = QStringLiteral("P%1").arg(i)};
    // Assigning the players updates the badge on the current cell.
    f.sample.world.otherPlayers = players;
    QCOMPARE(f.child("minimap_current_room")->accessibleDescription(), "6 other players here");
    f.settle();
    QVERIFY(!screentest::writeScreenshot(&f.view, "maps", "minimap_six_players").isEmpty());
    for (int i = 6; i < 12; ++i)
        players << ScenePC {.playerId = QString::number(i), .name = QStringLiteral("P%1").arg(i)};
    f.sample.world.otherPlayers = players;
    // The spoken count stays exact beyond nine players.
    QCOMPARE(f.child("minimap_current_room")->accessibleDescription(), "12 other players here");
    QVERIFY(!screentest::writeScreenshot(&f.view, "maps", "minimap_many_players").isEmpty());

    // A step comes in one burst, the room before its players: the new room's badge
    // waits for them instead of first naming the square's twelve, which a screen
    // reader would hear of twice.
    QWidget* square = f.child("minimap_current_room");
    {
        const UpdateBatch::Scope burst;
        f.visit("market@oskvale");
        // Inside the burst, the new room's badge is already empty.
        QCOMPARE(f.child("minimap_current_room")->accessibleDescription(), "");
        f.sample.world.otherPlayers = {};
    }
    QCOMPARE(f.child("minimap_current_room")->accessibleDescription(), "");
    // The cell that held the square's badge no longer reports the twelve either.
    QCOMPARE(square->accessibleDescription(), "");
}

void TestMiniMapView::keyboardOpensTheCard()
{
    Fixture f;
    f.visit("square@oskvale");
    QWidget* market = f.child("minimap_room_oskvale:market");
    // Cells take focus by Tab only, not by click.
    QCOMPARE(market->focusPolicy(), Qt::TabFocus);
    QTest::keyClick(market, Qt::Key_Space);
    QCOMPARE(f.cardRoom(), "market");
    // Return activates Walk here, which sets the autowalk's goal to the market.
    QTest::keyClick(f.child("minimap_walk_here"), Qt::Key_Return);
    QCOMPARE(f.autowalk.status().destinationTitle, "Oskvale Market");
}

// "Walk here" names the room it walks to and comes right after that room in the Tab
// order; opening and closing the card is spoken, as the focus stays on the room.
void TestMiniMapView::theCardIsNamedReachedAndSpoken()
{
    Fixture f;
    // The announcer is parented to the view, so the view deletes it.
    auto* announcer = new Announcer(f.sample.scheduler, &f.view);
    f.visit("square@oskvale");
    const auto spoken = [&f, announcer] {
        // Advancing by the gather delay makes the announcer emit what it collected. value() gives
        // an empty string when nothing was said.
        f.sample.scheduler.advance(Announcer::kGatherDelay);
        return announcer->utterances().value(announcer->utteranceCount() - 1);
    };
    QWidget* walk = f.child("minimap_walk_here");
    for (const QString& room : {QStringLiteral("market"), QStringLiteral("east_lane")}) {
        QWidget* cell = f.child(QStringLiteral("minimap_room_oskvale:") + room);
        QTest::keyClick(cell, Qt::Key_Space);
        const QString title = f.view.model().cardRoom()->title;
        QCOMPARE(walk->accessibleName(), QStringLiteral("Walk here: ") + title);
        // Walk here must come right after the cell it belongs to among the Tab stops.
        const QList<QWidget*> stops = tabregions::stops(&f.view, {});
        QCOMPARE(stops.indexOf(walk), stops.indexOf(cell) + 1);
        QCOMPARE(spoken(), QStringLiteral("Card open: %1. Walk here is next.").arg(title));
    }
    QTest::keyClick(f.child("minimap_room_oskvale:east_lane"), Qt::Key_Space);
    QCOMPARE(spoken(), "Card closed.");
    QTest::keyClick(f.child("minimap_current_room"), Qt::Key_Space);
    // The current room's card gets its own phrasing and does not mention Walk here.
    QCOMPARE(spoken(), "Card open: Oskvale Village Square, where you are.");
    // Escape on the cell closes the card, just as a second Space does.
    QTest::keyClick(f.child("minimap_current_room"), Qt::Key_Escape);
    QCOMPARE(spoken(), "Card closed.");
}

void TestMiniMapView::pinPulses()
{
    Fixture f;
    f.visit("square@oskvale");
    // The pulse reads 1.0, then 1.125 after 0.5 s, 1.25 after 1 s and 1.0 again after 2 s.
    QCOMPARE(f.view.pulse(), 1.0);
    f.sample.scheduler.advance(500ms);
    QCOMPARE(f.view.pulse(), 1.125);
    f.sample.scheduler.advance(500ms);
    QCOMPARE(f.view.pulse(), 1.25);
    f.sample.scheduler.advance(1000ms);
    QCOMPARE(f.view.pulse(), 1.0);
    f.sample.scheduler.advance(500ms);
    // With reduced motion, the pulse stays at 1.0 even at a moment when it would otherwise be
    // above 1.
    const MotionPreference::ScopedChoice reduced(true);
    QCOMPARE(f.view.pulse(), 1.0);
    f.sample.scheduler.advance(1000ms);
    QCOMPARE(f.view.pulse(), 1.0);
    // Other transitions land at once too.
    f.view.zoomIn();
    QCOMPARE(f.view.shownZoom(), 1.35);
}

// The still layers are kept as pictures between pulses; after a move, a new zone, a zoom
// or a recentre the view looks exactly as a new view of the same map draws it.
void TestMiniMapView::keptPicturesFollowTheMap()
{
    Fixture f({QStringLiteral("oskvale")});
    const MotionPreference::ScopedChoice reduced(true); // no pulse, no slides: two views agree
    const auto matchesAFreshView = [&f](const std::function<void(MiniMapView&)>& same) {
        // The fresh view shares the world, the autowalk and the scheduler, so both views draw the
        // same state.
        MiniMapView fresh(&f.sample.world, &f.autowalk, f.sample.scheduler);
        fresh.resize(f.view.size());
        fresh.show();
        if (same)
            same(fresh);
        f.settle();
        // The images must match pixel for pixel.
        return f.view.grab().toImage() == fresh.grab().toImage();
    };
    f.visit("square@oskvale");
    f.settle();
    QVERIFY(matchesAFreshView({}));
    f.visit("east_lane@oskvale");
    f.settle();
    QVERIFY(matchesAFreshView({}));
    f.view.zoomIn();
    f.settle();
    QVERIFY(matchesAFreshView([](MiniMapView& fresh) { fresh.zoomIn(); }));
    // The new zone and the visit into it both have to refresh the kept pictures.
    f.sample.load(QStringLiteral("fen_lake"));
    f.visit("shore@mirefen");
    f.settle();
    QVERIFY(matchesAFreshView([](MiniMapView& fresh) { fresh.zoomIn(); }));
}

void TestMiniMapView::roomsOfTheSampleWorld_data()
{
    QTest::addColumn<QStringList>("visits");
    QTest::addColumn<QString>("state");
    // The visits return to the inn after the loft, so the inn is drawn with its stairs.
    QTest::addRow("inn with stairs") << QStringList {"square@oskvale", "inn@oskvale", "inn_loft@oskvale", "inn@oskvale"}
                                     << "minimap_inn_stairs";
    QTest::addRow("mirefen shore") << QStringList {"east_lane@oskvale", "shore@mirefen", "reeds_path@mirefen",
                                                   "boardwalk@mirefen", "heron_island@mirefen", "shallows@mirefen",
                                                   "shore@mirefen"}
                                   << "minimap_mirefen_shore";
    QTest::addRow("deep water") << QStringList {"heron_island@mirefen", "deep_water@mirefen"} << "minimap_deep_water";
    QTest::addRow("karnhold") << QStringList {"south_gate@karnhold", "main_street@karnhold"} << "minimap_karnhold";
}

void TestMiniMapView::roomsOfTheSampleWorld()
{
    QFETCH(QStringList, visits);
    QFETCH(QString, state);
    Fixture f;
    for (const QString& key : visits)
        f.visit(key);
    QVERIFY(!f.view.model().isEmpty());
    QVERIFY_ACCESSIBLE(&f.view);
    f.settle();
    QVERIFY(!screentest::writeScreenshot(&f.view, "maps", state).isEmpty());
    // A larger rail, zoomed in twice: the details of tiles, stubs and markers.
    f.view.resize(600, 480);
    f.view.zoomIn();
    f.view.zoomIn();
    f.settle();
    QVERIFY(!screentest::writeScreenshot(&f.view, "maps", state + "_zoomed").isEmpty());
}

// The view is a widget, so it needs a full QApplication.
QTEST_MAIN(TestMiniMapView)
#include "TestMiniMapView.moc"

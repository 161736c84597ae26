/*
 * Tests the mini-map model's logic without any widgets: the auto-fit scale, zoom steps and their
 * clamps, pinch and drag handling, card selection across rebuilds, the walk-here goal key, the
 * cell geometry and the cell and badge texts. Each test builds a Fixture, which rebuilds the model
 * around a start room taken from the MapCases zones. The Fixture's placed() then finds that room's
 * entry in the resulting layout, so a tap can be simulated by passing the entry to
 * toggleSelection. placed() reads the current layout, so it only sees rooms from the most recent
 * rebuild or enterRoom.
 */
#include "ui/maps/MiniMapModel.h"

#include "MapCases.h"

#include <QTest>

namespace {

using PlacedRoom = MiniMapModel::PlacedRoom;

// The model laid out around a room of the test zones.
struct Fixture {
    // The zones that every rebuild in these tests reads; room() and the constructor both look
    // rooms up here.
    MapCases cases;
    MiniMapModel model;

    // The default start is "two_a" with no room visited. An unknown start id reaches rebuild as
    // nullopt, which the "no rooms" auto-fit row relies on.
    explicit Fixture(const QString& start = QStringLiteral("two_a"), const QSet<QString>& visited = {})
    {
        model.rebuild(room(start), visited, cases.zones);
    }

    // Returns the room with that id in the given zone, or nullopt when it is absent; tests pass
    // the result straight to rebuild or enterRoom.
    std::optional<Room> room(const QString& id, const QString& zone = QStringLiteral("map_cases")) const
    {
        const auto found = cases.zones.value(zone).rooms.constFind(id);
        if (found == cases.zones.value(zone).rooms.constEnd())
            return std::nullopt;
        return *found;
    }

    // Searches the layout linearly and matches on room id alone, ignoring the zone. When no room
    // matches, it returns a default PlacedRoom, whose empty key makes the comparisons that follow
    // fail visibly.
    PlacedRoom placed(const QString& id) const
    {
        for (const PlacedRoom& room : model.layout().rooms) {
            if (room.key.roomId == id)
                return room;
        }
        return {};
    }
};

} // namespace

// QTest runs these slots in the order they are declared. Each *_data slot feeds the test slot of
// the same name one row at a time.
class TestMiniMapModel final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void autoFit_data();
    void autoFit();
    void zoomButtonsStepAndClamp_data();
    void zoomButtonsStepAndClamp();
    void pinchMultipliesTheZoomAtItsStart();
    void tapsToggleTheCard();
    void cardSurvivesZoomAndRebuildWhileOnTheMap();
    void dragPansFromWhereTheLastDragEnded();
    void newRoomClosesTheCardAndKeepsTheZoom();
    void recenterResetsTheZoom();
    void walkHereGivesTheGoalKey();
    void geometryPutsTheCurrentRoomInTheMiddle();
    void cellTexts_data();
    void cellTexts();
    void badge_data();
    void badge();
    void zoneName_data();
    void zoneName();
};

void TestMiniMapModel::autoFit_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QSizeF>("area");
    QTest::addColumn<qreal>("fit");
    // One room: 300 / (34 + 24) ≈ 5.17, capped.
    QTest::addRow("one room") << "lone" << QSizeF(300, 300) << 1.6;
    // An unknown start leaves the layout empty, and the fit falls back to 1.0.
    QTest::addRow("no rooms") << "nowhere" << QSizeF(300, 300) << 1.0;
    // A zero or negative side of the area gives 1.0 instead of dividing by it.
    QTest::addRow("no width") << "lone" << QSizeF(0, 300) << 1.0;
    QTest::addRow("negative height") << "lone" << QSizeF(300, -5) << 1.0;
    // Four rooms north: 300 / (58 + 2 · 50 · 4); the far side counts on both sides.
    QTest::addRow("corridor") << "cor_0" << QSizeF(300, 300) << 300.0 / 458.0;
    // One column east and one row north: the narrower axis decides, no lower bound.
    QTest::addRow("square loop, wide") << "sq_a" << QSizeF(600, 100) << 100.0 / 158.0;
    // Swapping the axes gives the same result: the short side of 100 over 58 + 2 · 50 · 1 = 158
    // gives ≈ 0.633.
    QTest::addRow("square loop, tall") << "sq_a" << QSizeF(100, 600) << 100.0 / 158.0;
}

void TestMiniMapModel::autoFit()
{
    QFETCH(QString, start);
    QFETCH(QSizeF, area);
    const Fixture f(start);
    // QTEST compares the result with the row's "fit" column; for qreal, QCOMPARE uses a fuzzy
    // comparison.
    QTEST(f.model.autoFitScale(area), "fit");
}

void TestMiniMapModel::zoomButtonsStepAndClamp_data()
{
    QTest::addColumn<bool>("in");
    QTest::addColumn<QList<qreal>>("steps");
    // Each zoomIn multiplies by 1.35: 1.35² = 1.8225 and 1.35⁴ = 3.32150625. The fifth step would
    // reach about 4.48, so it is held at 4.0, and a sixth step stays there.
    QTest::addRow("zoom in") << true << QList<qreal> {1.35, 1.8225, 2.460375, 3.32150625, 4.0, 4.0};
    // 1 / 2.460375 ≈ 0.406 is still above 0.4. The next step would reach about 0.301, so it is
    // held at 0.4.
    QTest::addRow("zoom out") << false << QList<qreal> {1 / 1.35, 1 / 1.8225, 1 / 2.460375, 0.4, 0.4};
}

void TestMiniMapModel::zoomButtonsStepAndClamp()
{
    QFETCH(bool, in);
    QFETCH(QList<qreal>, steps);
    // The model starts at scale 1.0, so the first expected value is a single step.
    Fixture f;
    for (const qreal expected : steps) {
        in ? f.model.zoomIn() : f.model.zoomOut();
        QCOMPARE(f.model.scale(), expected);
    }
}

void TestMiniMapModel::pinchMultipliesTheZoomAtItsStart()
{
    Fixture f;
    f.model.setZoom(2.0);
    // The pinch starts from the zoom of 2.0, and a factor of 1.5 gives 3.0.
    f.model.pinchChanged(1.5);
    QCOMPARE(f.model.scale(), 3.0);
    // Each change multiplies the zoom the pinch started from, clamped to 4.
    f.model.pinchChanged(3.0);
    QCOMPARE(f.model.scale(), 4.0);
    // Ending the pinch makes 4.0 the base for the next pinch: 4 · 0.05 = 0.2, which is clamped up
    // to 0.4.
    f.model.pinchEnded();
    f.model.pinchChanged(0.05);
    QCOMPARE(f.model.scale(), 0.4);
    // A NaN factor leaves the scale where it was.
    f.model.pinchChanged(std::numeric_limits<qreal>::quiet_NaN());
    QCOMPARE(f.model.scale(), 0.4);
}

void TestMiniMapModel::tapsToggleTheCard()
{
    Fixture f;
    // A tap on a room opens its card, a tap on another room moves the card, and a second tap on
    // the same room closes it.
    f.model.toggleSelection(f.placed("two_b"));
    QCOMPARE(f.model.cardRoom()->key.roomId, "two_b");
    f.model.toggleSelection(f.placed("two_c"));
    QCOMPARE(f.model.cardRoom()->key.roomId, "two_c");
    f.model.toggleSelection(f.placed("two_c"));
    QVERIFY(!f.model.cardRoom());
    // The current room can be selected too, and its card reports isCurrent.
    f.model.toggleSelection(f.placed("two_a"));
    QVERIFY(f.model.cardRoom()->isCurrent);
}

void TestMiniMapModel::cardSurvivesZoomAndRebuildWhileOnTheMap()
{
    Fixture f;
    f.model.toggleSelection(f.placed("two_d"));
    f.model.zoomIn();
    f.model.setZoom(3.0);
    QCOMPARE(f.model.cardRoom()->key.roomId, "two_d");

    // A newly visited room rebuilds the map; the card stays, with the room's new state.
    f.model.rebuild(f.room("two_a"), {"map_cases:two_d"}, f.cases.zones);
    QCOMPARE(f.model.cardRoom()->key.roomId, "two_d");

    // Off the map the card is not shown, but the choice is kept for when it returns.
    f.model.rebuild(f.room("lone"), {}, f.cases.zones);
    QVERIFY(!f.model.cardRoom());
    // The selection and the shown card are separate: selected() stays set while cardRoom() is
    // empty because the room is not placed.
    QVERIFY(f.model.selected());
    f.model.rebuild(f.room("two_a"), {}, f.cases.zones);
    QCOMPARE(f.model.cardRoom()->key.roomId, "two_d");
}

void TestMiniMapModel::dragPansFromWhereTheLastDragEnded()
{
    Fixture f;
    f.model.toggleSelection(f.placed("two_b"));
    // Starting a drag clears the selection. The offset is the committed pan plus the drag delta.
    f.model.dragChanged(QPointF(30, -10));
    QVERIFY(!f.model.selected());
    QCOMPARE(f.model.offset(), QPointF(30, -10));
    // dragEnded commits (30, -10), so the next delta of (5, 5) adds to it and gives (35, -5).
    f.model.dragEnded();
    f.model.dragChanged(QPointF(5, 5));
    QCOMPARE(f.model.offset(), QPointF(35, -5));
    // No bounds: the map can leave the view.
    f.model.dragChanged(QPointF(5000, 0));
    QCOMPARE(f.model.offset(), QPointF(5030, -10));
}

void TestMiniMapModel::newRoomClosesTheCardAndKeepsTheZoom()
{
    Fixture f;
    f.model.toggleSelection(f.placed("two_b"));
    f.model.dragChanged(QPointF(40, 40));
    f.model.dragEnded();
    // The drag closed the card, so it is reopened here; the test can then see enterRoom close it.
    f.model.toggleSelection(f.placed("two_b"));
    f.model.zoomIn();
    // Unlike rebuild, enterRoom clears the selection and the committed pan but keeps the scale of
    // 1.35, and the new room comes first in the layout.
    f.model.enterRoom(f.room("two_b"), {}, f.cases.zones);
    QVERIFY(!f.model.selected());
    QCOMPARE(f.model.offset(), QPointF());
    QCOMPARE(f.model.scale(), 1.35);
    QCOMPARE(f.model.layout().rooms.first().key.roomId, "two_b");
    // The pan restarts from zero, not from the old drag.
    f.model.dragChanged(QPointF(1, 2));
    QCOMPARE(f.model.offset(), QPointF(1, 2));
}

void TestMiniMapModel::recenterResetsTheZoom()
{
    Fixture f;
    f.model.toggleSelection(f.placed("two_b"));
    f.model.zoomIn();
    f.model.dragChanged(QPointF(10, 10));
    f.model.dragEnded();
    f.model.toggleSelection(f.placed("two_b"));
    // recenter clears the selection and the pan and sets the scale back to 1.0.
    f.model.recenter();
    QVERIFY(!f.model.selected());
    QCOMPARE(f.model.offset(), QPointF());
    QCOMPARE(f.model.scale(), 1.0);
    // The next pinch starts from the reset zoom: 1.0 · 2.0.
    f.model.pinchChanged(2.0);
    QCOMPARE(f.model.scale(), 2.0);
}

void TestMiniMapModel::walkHereGivesTheGoalKey()
{
    Fixture f;
    // A model that was never rebuilt has no selection, so walkHere gives nothing.
    MiniMapModel model;
    QVERIFY(!model.walkHere());
    f.model.toggleSelection(f.placed("two_c"));
    // walkHere returns "room@zone" and clears the selection, so a second call at once returns
    // nothing.
    QCOMPARE(f.model.walkHere(), QStringLiteral("two_c@map_cases"));
    QVERIFY(!f.model.selected());
    QVERIFY(!f.model.walkHere());

    // Room id, "@", zone id, in this order.
    Fixture other(QStringLiteral("cross_a"));
    other.model.toggleSelection(other.placed("far_room"));
    QCOMPARE(other.model.walkHere(), QStringLiteral("far_room@map_far"));

    // The current room offers no walk.
    f.model.toggleSelection(f.placed("two_a"));
    QVERIFY(!f.model.walkHere());
}

void TestMiniMapModel::geometryPutsTheCurrentRoomInTheMiddle()
{
    const Fixture f(QStringLiteral("lone"));
    const QSizeF area(300, 200);
    // Cell (0, 0) lands at the centre of the area: 300 / 2 and 200 / 2.
    QCOMPARE(MiniMapModel::cellCentre({0, 0}, area), QPointF(150, 100));
    // Cells are 50 points apart: x = 150 + 1 · 50 = 200 and y = 100 − 2 · 50 = 0.
    QCOMPARE(MiniMapModel::cellCentre({1, -2}, area), QPointF(200, 0));
    // The card anchor sits 34 points above the cell centre: 0 − 34.
    QCOMPARE(MiniMapModel::cardAnchor({1, -2}, area), QPointF(200, -34));

    // Fit 1.6 × zoom 2 about the centre, then the pan in plain points.
    const QTransform transform = f.model.mapTransform(area, QPointF(7, -3), 2.0);
    // The centre is fixed under the scaling, so only the pan (7, −3) moves it.
    QCOMPARE(transform.map(QPointF(150, 100)), QPointF(157, 97));
    // A point 50 to the right of the centre is scaled by 1.6 · 2 = 3.2, which gives 150 + 160 + 7
    // = 317.
    QCOMPARE(transform.map(QPointF(200, 100)), QPointF(150 + 50 * 3.2 + 7, 97));
}

void TestMiniMapModel::cellTexts_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("room");
    QTest::addColumn<QString>("identifier");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("cardTitle");
    // The current room has a fixed identifier and its label carries the "You are here: " prefix.
    // Other rooms use "minimap_room_<zone>:<room>".
    QTest::addRow("current room") << "two_a" << "two_a" << "minimap_current_room" << "You are here: Crossroads"
                                  << "Crossroads";
    QTest::addRow("another room") << "two_a" << "two_d" << "minimap_room_map_cases:two_d" << "Corner House"
                                  << "Corner House";
    QTest::addRow("another zone") << "cross_a" << "far_room" << "minimap_room_map_far:far_room" << "Far Meadow"
                                  << "Far Meadow";
    // A room with no title falls back to its id in every text.
    QTest::addRow("no title") << "untitled" << "untitled_b" << "minimap_room_map_cases:untitled_b" << "untitled_b"
                              << "untitled_b";
    QTest::addRow("no title, current") << "untitled" << "untitled" << "minimap_current_room"
                                       << "You are here: untitled" << "untitled";
}

void TestMiniMapModel::cellTexts()
{
    QFETCH(QString, start);
    QFETCH(QString, room);
    const Fixture f(start);
    const PlacedRoom placed = f.placed(room);
    QTEST(MiniMapModel::cellIdentifier(placed), "identifier");
    QTEST(MiniMapModel::cellLabel(placed), "label");
    QTEST(MiniMapModel::cardTitle(placed), "cardTitle");
}

void TestMiniMapModel::badge_data()
{
    QTest::addColumn<qsizetype>("players");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("label");
    // With no players, both the text and the label are empty.
    QTest::addRow("no one") << qsizetype(0) << "" << "";
    QTest::addRow("one") << qsizetype(1) << "1" << "1 other player here";
    QTest::addRow("two") << qsizetype(2) << "2" << "2 other players here";
    QTest::addRow("six") << qsizetype(6) << "6" << "6 other players here";
    QTest::addRow("nine") << qsizetype(9) << "9" << "9 other players here";
    // From ten players on, the badge reads "9+", but the spoken label keeps the exact count.
    QTest::addRow("ten") << qsizetype(10) << "9+" << "10 other players here";
    QTest::addRow("twelve") << qsizetype(12) << "9+" << "12 other players here";
}

void TestMiniMapModel::badge()
{
    QFETCH(qsizetype, players);
    QTEST(MiniMapModel::badgeText(players), "text");
    QTEST(MiniMapModel::badgeLabel(players), "label");
}

void TestMiniMapModel::zoneName_data()
{
    QTest::addColumn<QString>("zone");
    QTest::addColumn<QString>("room");
    QTest::addColumn<QString>("name");
    QTest::addRow("title before the at sign") << "map_cases" << "lone" << "Map Cases";
    // An empty zone title falls back to the zone id with only its first letter upper-cased.
    QTest::addRow("empty title: the id capitalised") << "map_far" << "far_room" << "Map_far";
    // For a zone that is not loaded, each word of the id is capitalised.
    QTest::addRow("zone not loaded") << "old road" << "x" << "Old Road";
    // With no current room, the name is empty.
    QTest::addRow("no room") << "" << "" << "";
}

void TestMiniMapModel::zoneName()
{
    QFETCH(QString, zone);
    QFETCH(QString, room);
    const MapCases cases;
    std::optional<Room> current;
    if (!zone.isEmpty()) {
        // For a zone that is not loaded, value() gives a default Room, so the id and zone id are
        // filled in by hand for zoneName to read.
        current = cases.zones.value(zone).rooms.value(room);
        current->id = room;
        current->zoneId = zone;
    }
    QTEST(MiniMapModel::zoneName(current, cases.zones), "name");
}

// The model needs no widgets, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(TestMiniMapModel)
#include "TestMiniMapModel.moc"

/*
 * Tests the tilemap sandbox: the tmove command text, stick deflection with a 15-point dead zone
 * and a knob held to 40 points on each axis, and ticks that send one move and then step a
 * predicted position. They also cover clamping the prediction to the board, catching up with
 * server frames, which snap only when more than two tiles away, the lines sent on enter and leave,
 * board geometry, labels and sprite keys. The Fixture records every line sent together with the
 * prediction at the moment of sending, which shows that the send comes before the prediction's
 * step. enter sends "tmove start" and leave sends "tmove stop".
 */
#include "ui/maps/TilemapSandbox.h"

#include <QTest>

#include <algorithm>
#include <limits>

namespace {

// A frame with w columns and h rows and the player at (x, y); the last member is left at its
// default.
TilemapState frame(qint64 w, qint64 h, qint64 x, qint64 y)
{
    return TilemapState {w, h, TilemapPoint {x, y}, {}};
}

// The sandbox with every line it sends recorded, and the prediction at each send.
struct Fixture {
    QStringList sent;
    QList<QPointF> predictionAtSend;
    // The lambda reads sandbox, which is safe because lines are only sent from member calls made
    // after construction. sent and predictionAtSend are declared first, so they already exist by
    // then.
    TilemapSandbox sandbox {[this](const QString& line) {
        sent << line;
        predictionAtSend << QPointF(sandbox.predX(), sandbox.predY());
    }};

    QPointF prediction() const { return {sandbox.predX(), sandbox.predY()}; }
};

} // namespace

class TestTilemapSandbox final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void moveCommands_data();
    void moveCommands();
    void deflectionSteps_data();
    void deflectionSteps();
    void tickSendsBeforeTheClampedPrediction();
    void releaseStopsTheMoves();
    void aPushLetGoBeforeItsTickStillMoves_data();
    void aPushLetGoBeforeItsTickStillMoves();
    void predictionStaysInBounds_data();
    void predictionStaysInBounds();
    void framesSnapOnlyBeyondTwoTiles_data();
    void framesSnapOnlyBeyondTwoTiles();
    void firstFrameIsAdopted();
    void framesKeepThePredictionOnTheBoard_data();
    void framesKeepThePredictionOnTheBoard();
    void enterAndLeave();
    void boardGeometry_data();
    void boardGeometry();
    void labels();
    void spriteKeys_data();
    void spriteKeys();
};

void TestTilemapSandbox::moveCommands_data()
{
    QTest::addColumn<qint64>("dx");
    QTest::addColumn<qint64>("dy");
    QTest::addColumn<QString>("line");
    // The command is "tmove", then dx and dy as signed integers.
    QTest::addRow("east") << 1ll << 0ll << "tmove 1 0";
    QTest::addRow("south-west") << -1ll << 1ll << "tmove -1 1";
    QTest::addRow("north") << 0ll << -1ll << "tmove 0 -1";
    QTest::addRow("north-west") << -1ll << -1ll << "tmove -1 -1";
}

void TestTilemapSandbox::moveCommands()
{
    QFETCH(qint64, dx);
    QFETCH(qint64, dy);
    QTEST(TilemapSandbox::moveCommand(dx, dy), "line");
}

void TestTilemapSandbox::deflectionSteps_data()
{
    QTest::addColumn<QSizeF>("drag");
    QTest::addColumn<QSizeF>("knob");
    QTest::addColumn<qint64>("dx");
    QTest::addColumn<qint64>("dy");
    // 10 points is inside the dead zone, so no step is taken.
    QTest::addRow("small drag") << QSizeF(10, 0) << QSizeF(10, 0) << 0ll << 0ll;
    // Exactly 15 still gives no step: the deflection must exceed 15.
    QTest::addRow("exactly 15") << QSizeF(15, -15) << QSizeF(15, -15) << 0ll << 0ll;
    QTest::addRow("just past 15") << QSizeF(15.01, -15.01) << QSizeF(15.01, -15.01) << 1ll << -1ll;
    // Each axis is clamped on its own to ±40: −100 becomes −40, while 30 is kept.
    QTest::addRow("far left and down") << QSizeF(-100, 30) << QSizeF(-40, 30) << -1ll << 1ll;
    // The clamp is per axis, not radial, so the corner knob sits at (40, −40).
    QTest::addRow("corner") << QSizeF(300, -300) << QSizeF(40, -40) << 1ll << -1ll;
    // Only the axis past the dead zone steps.
    QTest::addRow("one axis only") << QSizeF(0, 20) << QSizeF(0, 20) << 0ll << 1ll;
}

void TestTilemapSandbox::deflectionSteps()
{
    QFETCH(QSizeF, drag);
    Fixture f;
    f.sandbox.dragChanged(drag);
    QTEST(f.sandbox.knob(), "knob");
    QTEST(f.sandbox.dx(), "dx");
    QTEST(f.sandbox.dy(), "dy");
}

void TestTilemapSandbox::tickSendsBeforeTheClampedPrediction()
{
    Fixture f;
    // A board of 20 by 10 with the player on the last column.
    const std::optional<TilemapState> map = frame(20, 10, 19, 10);
    // This sends "tmove start", the first recorded line.
    f.sandbox.enter(map);
    // Both axes are past the dead zone, so each tick moves by (1, 1).
    f.sandbox.dragChanged(QSizeF(100, 30));
    f.sandbox.tick(map);
    f.sandbox.tick(map);
    f.sandbox.tick(map);
    QCOMPARE(f.sent, QStringList({"tmove start", "tmove 1 1", "tmove 1 1", "tmove 1 1"}));
    // Each line leaves before its step; the edge holds the prediction, not the moves.
    QCOMPARE(f.predictionAtSend.mid(1), QList<QPointF>({{19, 10}, {20, 10}, {20, 10}}));
    QCOMPARE(f.prediction(), QPointF(20, 10));
}

void TestTilemapSandbox::releaseStopsTheMoves()
{
    Fixture f;
    // Without enter, the prediction starts at (10, 10), so one step left gives (9, 10).
    f.sandbox.dragChanged(QSizeF(-20, 0));
    f.sandbox.tick(std::nullopt);
    // Letting go recentres the knob, so the later ticks send nothing.
    f.sandbox.dragEnded();
    QCOMPARE(f.sandbox.knob(), QSizeF(0, 0));
    f.sandbox.tick(std::nullopt);
    f.sandbox.tick(std::nullopt);
    QCOMPARE(f.sent, QStringList({"tmove -1 0"}));
    QCOMPARE(f.prediction(), QPointF(9, 10));
}

void TestTilemapSandbox::aPushLetGoBeforeItsTickStillMoves_data()
{
    // What the player does between ticks, one word each: "right", "down", "down-right",
    // "left" push the stick fully over from where it is, "nudge" pushes it 10 points (inside
    // the dead zone), "centre" lets go, "tick" is a firing of the tick; and the moves sent.
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<QStringList>("moves");
    // A push released before any tick still sends its one move.
    QTest::addRow("a tap") << QStringList {"right", "centre", "tick", "tick"} << QStringList {"tmove 1 0"};
    // Two pushes in one tick are sent on separate ticks.
    QTest::addRow("two taps in one tick")
        << QStringList {"right", "centre", "down", "centre", "tick", "tick", "tick"}
        << QStringList {"tmove 1 0", "tmove 0 1"};
    // Five taps before any tick give only three moves.
    QTest::addRow("taps faster than the ticks")
        << QStringList {"right", "centre", "right", "centre", "right", "centre", "right", "centre", "right", "centre",
                        "tick", "tick", "tick", "tick", "tick"}
        << QStringList {"tmove 1 0", "tmove 1 0", "tmove 1 0"};
    // A held stick sends one move per tick. Letting go after moves have been sent leaves nothing
    // owed.
    QTest::addRow("held over three ticks") << QStringList {"right", "tick", "tick", "tick", "centre", "tick"}
                                           << QStringList {"tmove 1 0", "tmove 1 0", "tmove 1 0"};
    QTest::addRow("a tap after a hold")
        << QStringList {"right", "tick", "tick", "centre", "right", "centre", "tick", "tick"}
        << QStringList {"tmove 1 0", "tmove 1 0", "tmove 1 0"};
    // The first tick sends the push that was owed (1, 0) before the current (1, 1).
    QTest::addRow("turned without letting go")
        << QStringList {"right", "down-right", "tick", "tick", "centre", "tick"}
        << QStringList {"tmove 1 0", "tmove 1 1"};
    QTest::addRow("a tap and a turn back") << QStringList {"right", "left", "centre", "tick", "tick"}
                                           << QStringList {"tmove 1 0"};
    // A push inside the dead zone is never owed.
    QTest::addRow("inside the dead zone") << QStringList {"nudge", "centre", "tick"} << QStringList {};
    // leave drops the owed move.
    QTest::addRow("closed before its tick") << QStringList {"right", "centre", "leave", "tick"} << QStringList {};
}

void TestTilemapSandbox::aPushLetGoBeforeItsTickStillMoves()
{
    QFETCH(QStringList, actions);
    Fixture f;
    // A 20 by 20 board with the player in the middle, far from every edge, so no clamp hides a
    // move.
    const std::optional<TilemapState> map = frame(20, 20, 10, 10);
    f.sandbox.enter(map);
    // Drops the "tmove start" that enter sent, so only moves remain to compare.
    f.sent.clear();
    QSizeF expected(10, 10);
    for (const QString& action : std::as_const(actions)) {
        if (action == QLatin1String("tick")) {
            f.sandbox.tick(map);
        } else if (action == QLatin1String("centre")) {
            f.sandbox.dragEnded();
        } else if (action == QLatin1String("leave")) {
            f.sandbox.leave();
            // leave adds a "tmove stop", which is not a move.
            f.sent.removeAll(QStringLiteral("tmove stop"));
        } else {
            const QHash<QString, QSizeF> pushes {{"right", {40, 0}}, {"down", {0, 40}}, {"down-right", {40, 40}},
                                                 {"left", {-40, 0}}, {"nudge", {10, 0}}};
            QVERIFY2(pushes.contains(action), qPrintable(action));
            f.sandbox.dragChanged(pushes.value(action));
        }
    }
    QTEST(f.sent, "moves");
    // Each move stepped the prediction once, and nothing more is owed.
    for (const QString& move : std::as_const(f.sent)) {
        const QStringList parts = move.split(QLatin1Char(' '));
        // Each "tmove dx dy" adds its step to the start of (10, 10).
        expected += QSizeF(parts.at(1).toInt(), parts.at(2).toInt());
    }
    QCOMPARE(f.prediction(), QPointF(expected.width(), expected.height()));
    // After every action has run, no further move is waiting for a tick.
    QVERIFY(!f.sandbox.hasMoveDue());
}

void TestTilemapSandbox::predictionStaysInBounds_data()
{
    QTest::addColumn<std::optional<TilemapState>>("map");
    QTest::addColumn<qint64>("cols");
    QTest::addColumn<qint64>("rows");
    // With no frame, the board defaults to 20 by 20.
    QTest::addRow("no frame") << std::optional<TilemapState>() << 20ll << 20ll;
    QTest::addRow("20 by 10") << std::optional(frame(20, 10, 5, 5)) << 20ll << 10ll;
    // A zero or negative side becomes 1.
    QTest::addRow("zero width") << std::optional(frame(0, 3, 0, 0)) << 1ll << 3ll;
    QTest::addRow("negative height") << std::optional(frame(4, -7, 0, 0)) << 4ll << 1ll;
    // An oversized side is capped at kMaxBound.
    QTest::addRow("absurd size") << std::optional(frame(std::numeric_limits<qint64>::max(), 2, 0, 0))
                                 << TilemapSandbox::kMaxBound << 2ll;
}

void TestTilemapSandbox::predictionStaysInBounds()
{
    QFETCH(std::optional<TilemapState>, map);
    QFETCH(qint64, cols);
    QFETCH(qint64, rows);
    QCOMPARE(TilemapSandbox::bounds(map), TilemapSandbox::Bounds({cols, rows}));

    Fixture f;
    f.sandbox.dragChanged(QSizeF(40, 40));
    // Without enter, the prediction starts at (10, 10), so 30 steps would reach 40 and stop at
    // each bound.
    for (int i = 0; i < 30; ++i)
        f.sandbox.tick(map);
    QCOMPARE(f.sandbox.predX(), std::min(10.0 + 30, double(cols)));
    QCOMPARE(f.sandbox.predY(), std::min(10.0 + 30, double(rows)));
    f.sandbox.dragChanged(QSizeF(-40, -40));
    for (int i = 0; i < 60; ++i)
        f.sandbox.tick(map);
    // 60 steps back from at most 40 stop at the lower bound of 0.
    QCOMPARE(f.prediction(), QPointF(0, 0));
}

void TestTilemapSandbox::framesSnapOnlyBeyondTwoTiles_data()
{
    QTest::addColumn<QPoint>("server");
    QTest::addColumn<QPointF>("prediction");
    // Three tiles off snaps the prediction to the server.
    QTest::addRow("three off on x") << QPoint(13, 10) << QPointF(13, 10);
    // Two tiles off keeps the prediction.
    QTest::addRow("two off on x") << QPoint(12, 10) << QPointF(10, 10);
    QTest::addRow("two off on both") << QPoint(8, 12) << QPointF(10, 10);
    // Each axis is judged on its own: x is 1 off and kept, while y is 6 off and snapped.
    QTest::addRow("axes apart") << QPoint(11, 4) << QPointF(10, 4);
    QTest::addRow("far off on both") << QPoint(0, 20) << QPointF(0, 20);
}

void TestTilemapSandbox::framesSnapOnlyBeyondTwoTiles()
{
    QFETCH(QPoint, server);
    Fixture f;
    f.sandbox.enter(frame(20, 20, 10, 10));
    f.sandbox.sync(frame(20, 20, server.x(), server.y()));
    QTEST(f.prediction(), "prediction");
    // An absent frame changes nothing.
    f.sandbox.sync(std::nullopt);
    QTEST(f.prediction(), "prediction");
}

void TestTilemapSandbox::firstFrameIsAdopted()
{
    Fixture f;
    // Without a frame, the sandbox is not initialized and the prediction keeps its default.
    f.sandbox.enter(std::nullopt);
    QVERIFY(!f.sandbox.isInitialized());
    QCOMPARE(f.prediction(), QPointF(10, 10));
    // The first frame is adopted whatever the distance, and the second is judged by the two-tile
    // rule.
    f.sandbox.sync(frame(20, 20, 11, 9));
    QVERIFY(f.sandbox.isInitialized());
    QCOMPARE(f.prediction(), QPointF(11, 9));
    f.sandbox.sync(frame(20, 20, 12, 10));
    QCOMPARE(f.prediction(), QPointF(11, 9));
}

void TestTilemapSandbox::framesKeepThePredictionOnTheBoard_data()
{
    // The prediction before the frame (taken from a first frame of 20 by 20), the frame,
    // and where the figure stands after it.
    QTest::addColumn<QPoint>("before");
    QTest::addColumn<TilemapState>("next");
    QTest::addColumn<QPointF>("prediction");
    QTest::addRow("off the board to the left and below")
        << QPoint(10, 10) << frame(20, 20, -7, 30) << QPointF(0, 20);
    QTest::addRow("far beyond the right edge") << QPoint(10, 10) << frame(20, 20, std::numeric_limits<qint64>::max(), 3)
                                               << QPointF(20, 3);
    // 22 is three tiles from 19, so it is snapped and then clamped to the last column, 20.
    QTest::addRow("snapped to two past the last column") << QPoint(19, 4) << frame(20, 20, 22, 4) << QPointF(20, 4);
    // 12 is only one tile from 11, so there is no snap, but the shrunken board clamps x to 11.
    QTest::addRow("the board shrinks under the prediction") << QPoint(12, 4) << frame(11, 7, 11, 4) << QPointF(11, 4);
    QTest::addRow("on the board") << QPoint(3, 4) << frame(11, 7, 4, 5) << QPointF(3, 4);
}

void TestTilemapSandbox::framesKeepThePredictionOnTheBoard()
{
    QFETCH(QPoint, before);
    QFETCH(TilemapState, next);
    Fixture f;
    f.sandbox.enter(frame(20, 20, before.x(), before.y()));
    QCOMPARE(f.prediction(), QPointF(before));
    f.sandbox.sync(next);
    QTEST(f.prediction(), "prediction");
    // The first frame after opening is kept on its board as well.
    Fixture opened;
    opened.sandbox.enter(std::nullopt);
    opened.sandbox.sync(next);
    // The bounds include both ends: 0 to cols and 0 to rows.
    QVERIFY(opened.sandbox.predX() >= 0 && opened.sandbox.predX() <= double(TilemapSandbox::bounds(next).cols));
    QVERIFY(opened.sandbox.predY() >= 0 && opened.sandbox.predY() <= double(TilemapSandbox::bounds(next).rows));
    // So is a frame already there as the view comes on screen.
    Fixture reopened;
    reopened.sandbox.enter(next);
    QCOMPARE(reopened.prediction(), QPointF(std::clamp<qint64>(next.you.x, 0, TilemapSandbox::bounds(next).cols),
                                            std::clamp<qint64>(next.you.y, 0, TilemapSandbox::bounds(next).rows)));
}

void TestTilemapSandbox::enterAndLeave()
{
    Fixture f;
    f.sandbox.enter(frame(20, 20, 3, 4));
    QVERIFY(f.sandbox.isInitialized());
    QCOMPARE(f.prediction(), QPointF(3, 4));
    f.sandbox.dragChanged(QSizeF(30, 0));
    f.sandbox.leave();
    // leave sends "tmove stop" and clears the step. The knob and the prediction stay as they were.
    QCOMPARE(f.sent, QStringList({"tmove start", "tmove stop"}));
    QCOMPARE(f.sandbox.dx(), 0);
    QVERIFY(!f.sandbox.isInitialized());
    // The prediction and the knob stay where they were.
    QCOMPARE(f.prediction(), QPointF(3, 4));
    QCOMPARE(f.sandbox.knob(), QSizeF(30, 0));
    // Reopened: the next frame is adopted whatever the distance.
    f.sandbox.enter(std::nullopt);
    f.sandbox.sync(frame(20, 20, 4, 4));
    QCOMPARE(f.prediction(), QPointF(4, 4));
}

void TestTilemapSandbox::boardGeometry_data()
{
    QTest::addColumn<QSizeF>("area");
    QTest::addColumn<std::optional<TilemapState>>("map");
    QTest::addColumn<qreal>("tile");
    QTest::addColumn<QRectF>("rect");
    QTest::addColumn<qreal>("player");
    QTest::addColumn<qreal>("peer");
    QTest::addRow("630 by 420, 20 by 10") << QSizeF(630, 420) << std::optional(frame(20, 10, 0, 0)) << 30.0
                                          << QRectF(0, 45, 630, 330) << 78.0 << 60.0;
    QTest::addRow("no frame: 21 tiles") << QSizeF(420, 630) << std::optional<TilemapState>() << 20.0
                                        << QRectF(0, 105, 420, 420) << 52.0 << 40.0;
    QTest::addRow("small tiles: marker minimums") << QSizeF(100, 100) << std::optional(frame(49, 49, 0, 0)) << 2.0
                                                  << QRectF(0, 0, 100, 100) << 36.0 << 28.0;
    QTest::addRow("zero width: two tiles across") << QSizeF(200, 100) << std::optional(frame(0, 0, 0, 0)) << 50.0
                                                  << QRectF(50, 0, 100, 100) << 130.0 << 100.0;
}

void TestTilemapSandbox::boardGeometry()
{
    QFETCH(QSizeF, area);
    QFETCH(std::optional<TilemapState>, map);
    const TilemapSandbox::Board board = TilemapSandbox::board(area, TilemapSandbox::bounds(map));
    QTEST(board.tile, "tile");
    QTEST(board.rect, "rect");
    QTEST(TilemapSandbox::playerMarkerSize(board.tile), "player");
    QTEST(TilemapSandbox::peerMarkerSize(board.tile), "peer");
    // Tile (0, 0) is centred half a tile in from the board's top-left corner.
    QCOMPARE(board.centreOf(0, 0), board.rect.topLeft() + QPointF(board.tile / 2, board.tile / 2));
}

void TestTilemapSandbox::labels()
{
    Fixture f;
    QCOMPARE(f.sandbox.positionLabel(std::nullopt), QStringLiteral("entering sandbox\u2026"));
    const std::optional<TilemapState> map = frame(20, 20, 10, 10);
    // The label shows the prediction, which still has its default, so it agrees with the frame
    // here.
    QCOMPARE(f.sandbox.positionLabel(map), "(10,10)");
    f.sandbox.dragChanged(QSizeF(-20, 20));
    f.sandbox.tick(map);
    // After one step of (−1, 1), the label follows the prediction, not the frame it was passed.
    QCOMPARE(f.sandbox.positionLabel(map), "(9,11)");
    // A frame that puts the player off the board shows the figure at its edge.
    f.sandbox.sync(frame(20, 20, -7, 30));
    QCOMPARE(f.sandbox.positionLabel(map), "(0,20)");
}

void TestTilemapSandbox::spriteKeys_data()
{
    QTest::addColumn<QString>("race");
    QTest::addColumn<QString>("key");
    // Hyphens become underscores.
    QTest::addRow("half-orc") << "half-orc" << "half_orc";
    QTest::addRow("half-elf") << "half-elf" << "half_elf";
    // Letter case is kept.
    QTest::addRow("case kept") << "Dark-Elf" << "Dark_Elf";
    QTest::addRow("plain") << "human" << "human";
}

void TestTilemapSandbox::spriteKeys()
{
    QFETCH(QString, race);
    QTEST(TilemapSandbox::spriteKey(race), "key");
}

// The sandbox's logic needs no widgets, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(TestTilemapSandbox)
#include "TestTilemapSandbox.moc"

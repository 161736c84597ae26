/*
 * Tests the tilemap sandbox view against a sample world whose scheduler only moves when a test
 * advances it. Showing the view sends "tmove start" and hiding or destroying it sends "tmove stop"
 * and clears the world's tilemap. While it is shown, joystick deflection or a held arrow key sends
 * one move per tick, and each world frame updates the position label and makes peers glide. The
 * Fixture records every sent line and can pass it on to a scripted server lambda, which schedules
 * frames back into the world. Tests reach the widgets through the object names "tilemap_position",
 * "tilemap_joystick" and "tilemap_exit".
 */
#include "ui/maps/TilemapView.h"

#include "support/ScreenTest.h"
#include "ui/kit/MotionPreference.h"
#include "ui/kit/SheetHost.h"
#include "ui/kit/StandardColor.h"
#include "world/SampleWorld.h"

#include <QAbstractButton>
#include <QImage>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <functional>
#include <memory>

using namespace std::chrono_literals;

namespace {

// Builds a frame with bounds 20 and 10, the last column and row, so every position used by the
// tests fits on the board.
TilemapState frame(qint64 x, qint64 y, const QList<TilemapPeer>& others = {})
{
    return TilemapState {20, 10, TilemapPoint {x, y}, others};
}

// The sandbox over a world model on a fake clock, in a sheet-sized area, with every line
// it sends recorded and handed to the server's stand-in, if any.
struct Fixture {
    // False keeps reduced motion off, so peer glides take time unless a test sets its own choice.
    MotionPreference::ScopedChoice motionOn {false};
    SampleWorld sample {{"oskvale"}};
    QStringList sent;
    // Left empty unless a test installs it, and the send callback calls it only when set.
    std::function<void(const QString&)> server;
    // Held by pointer so that destroyedWhileShownStillStops can destroy the view while it is still
    // shown.
    std::unique_ptr<TilemapView> view;

    Fixture()
    {
        // The callback records the line before forwarding it, so sent also keeps lines the server
        // lambda ignores.
        view = std::make_unique<TilemapView>(
            &sample.world,
            [this](const QString& line) {
                sent << line;
                if (server)
                    server(line);
            },
            sample.scheduler);
        view->resize(630, 420);
    }

    QString label() const { return view->findChild<QLabel*>("tilemap_position")->text(); }
    QWidget* joystick() const { return view->findChild<QWidget*>("tilemap_joystick"); }
    // Leaves the button held after the move, so the stick stays deflected until release().
    void deflect(const QPoint& by)
    {
        const QPoint centre = joystick()->rect().center();
        QTest::mousePress(joystick(), Qt::LeftButton, {}, centre);
        QTest::mouseMove(joystick(), centre + by);
    }
    void release() { QTest::mouseRelease(joystick(), Qt::LeftButton, {}, joystick()->rect().center()); }
};

} // namespace

class TestTilemapView final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void openingStartsAndClosingStops();
    void joystickSendsAMovePerTick();
    void everyPressStepsOnceUpToTheEdge_data();
    void everyPressStepsOnceUpToTheEdge();
    void framesMoveTheLabelAndPeersGlide();
    void exitAsksToClose();
    void exitClosesItsSheet();
    void destroyedWhileShownStillStops();
    void racesPickTheirSprites();
    void linesGoThroughTheWorldModelsHook();
    void screens();
};

void TestTilemapView::initTestCase()
{
    screentest::useStableFonts();
}

void TestTilemapView::openingStartsAndClosingStops()
{
    Fixture f;
    QVERIFY(f.sent.isEmpty());
    f.view->show();
    QCOMPARE(f.sent, QStringList({"tmove start"}));
    QCOMPARE(f.label(), QStringLiteral("entering sandbox\u2026"));
    f.sample.world.tilemap = frame(4, 5);
    QCOMPARE(f.label(), "(4,5)");

    f.view->hide();
    QCOMPARE(f.sent, QStringList({"tmove start", "tmove stop"}));
    QVERIFY(!f.sample.world.tilemap.get());

    // Reopened, it waits for a fresh frame.
    f.view->show();
    QCOMPARE(f.sent.last(), "tmove start");
    QCOMPARE(f.label(), QStringLiteral("entering sandbox\u2026"));
    f.sample.world.tilemap = frame(15, 2);
    QCOMPARE(f.label(), "(15,2)");
}

void TestTilemapView::joystickSendsAMovePerTick()
{
    Fixture f;
    f.view->show();
    f.sample.world.tilemap = frame(10, 5);
    // A 10-pixel push sends nothing over 450 ms, and the list still holds only the start line.
    f.deflect(QPoint(10, 0));
    f.sample.scheduler.advance(450ms);
    QCOMPARE(f.sent, QStringList({"tmove start"}));

    f.deflect(QPoint(-100, 30));
    // The x offset of -100 comes back as -40 while the y offset of 30 is kept, so each axis is
    // clamped on its own.
    QCOMPARE(f.view->sandbox().knob(), QSizeF(-40, 30));
    f.sample.scheduler.advance(150ms);
    // One 150 ms tick sends one move: left from x, down from the positive y, and the label already
    // shows the predicted (9,6) before any frame arrives.
    QCOMPARE(f.sent.mid(1), QStringList({"tmove -1 1"}));
    QCOMPARE(f.label(), "(9,6)");
    f.sample.scheduler.advance(300ms);
    // A further 300 ms is two more ticks, three moves in all.
    QCOMPARE(f.sent.mid(1), QStringList({"tmove -1 1", "tmove -1 1", "tmove -1 1"}));

    f.release();
    QCOMPARE(f.view->sandbox().knob(), QSizeF(0, 0));
    f.sample.scheduler.advance(600ms);
    // Releasing recentres the knob, so 600 ms more adds nothing to the start line and the three
    // moves.
    QCOMPARE(f.sent.size(), 4);

    // Keyboard: an arrow key pushes the stick over for as long as it is held.
    f.joystick()->setFocus();
    QTest::keyPress(f.joystick(), Qt::Key_Right);
    f.sample.scheduler.advance(150ms);
    QTest::keyRelease(f.joystick(), Qt::Key_Right);
    f.sample.scheduler.advance(300ms);
    // A 150 ms hold sends one move, and after release nothing follows.
    QCOMPARE(f.sent.mid(4), QStringList({"tmove 1 0"}));
}

void TestTilemapView::everyPressStepsOnceUpToTheEdge_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("presses");
    QTest::addColumn<QString>("label");
    for (const char* control : {"arrow key", "joystick"}) {
        // Four presses from (5,4) end on (9,4). Nine presses would reach x = 14, which the server
        // clamps to the last column 11.
        QTest::addRow("%s, 4 presses", control) << QString::fromLatin1(control) << 4 << "(9,4)";
        QTest::addRow("%s, 9 presses", control) << QString::fromLatin1(control) << 9 << "(11,4)";
    }
}

// A board of 12 by 8 tiles (its frame names the last column and row, 11 and 7) on a
// server that answers each move a little later with the player's tile, held at the edges.
// The player presses Right, a short press each half second, by the arrow key or by a
// flick of the joystick: every press moves once, the figure stops on the last column,
// and no move is lost while the figure has room.
void TestTilemapView::everyPressStepsOnceUpToTheEdge()
{
    QFETCH(QString, control);
    QFETCH(int, presses);
    static constexpr qint64 kLastColumn = 11;
    static constexpr qint64 kLastRow = 7;
    constexpr std::chrono::milliseconds kRoundTrip {60};
    constexpr std::chrono::milliseconds kBetweenPresses {500};
    // Outlive the sandbox, which says "tmove stop" as it goes.
    TilemapPoint server {5, 4};
    // Serves as the context object for every scheduled reply.
    QObject replies;
    Fixture f;
    f.sample.world.playerRace = QStringLiteral("minotaur");
    // "tmove start" has two words, so it moves nothing but still gets a frame back 60 ms later,
    // which puts the first label at (5,4). "tmove stop" gets no reply.
    f.server = [&f, &server, &replies](const QString& line) {
        const QStringList words = line.split(QLatin1Char(' '));
        if (words.size() == 3 && words.at(0) == QLatin1String("tmove")) {
            server.x = std::clamp<qint64>(server.x + words.at(1).toInt(), 0, kLastColumn);
            server.y = std::clamp<qint64>(server.y + words.at(2).toInt(), 0, kLastRow);
        }
        if (line != QLatin1String("tmove stop")) {
            f.sample.scheduler.schedule(kRoundTrip, &replies, [&f, &server] {
                f.sample.world.tilemap = TilemapState {kLastColumn, kLastRow, server, {}};
            });
        }
    };
    // Wider than the board, so that the figure, wider than a tile, shows whole at the edge.
    f.view->resize(720, 420);
    f.view->show();
    // Half a second is long enough for the start reply's 60 ms round trip.
    f.sample.scheduler.advance(kBetweenPresses);
    QCOMPARE(f.label(), "(5,4)");
    // Cleared so that only the presses' moves are compared.
    f.sent.clear();

    f.joystick()->setFocus();
    for (int press = 0; press < presses; ++press) {
        if (control == QLatin1String("arrow key")) {
            QTest::keyClick(f.joystick(), Qt::Key_Right);
        } else {
            f.deflect(QPoint(30, 0));
            f.release();
        }
        f.sample.scheduler.advance(kBetweenPresses);
    }
    // Exactly one move per press, even after the figure stops at the edge.
    QCOMPARE(f.sent, QStringList(presses, QStringLiteral("tmove 1 0")));
    QTEST(f.label(), "label");
    // 5 + 4 = 9 for four presses. For nine presses 14 is clamped to 11.
    QCOMPARE(server.x, std::min<qint64>(5 + presses, kLastColumn));
    // Nothing moves between presses.
    f.sample.scheduler.advance(kBetweenPresses * 4);
    QCOMPARE(f.sent.size(), presses);
    // Only the nine-press rows, which end at the edge, check the picture.
    if (presses < 9)
        return;

    // The picture shows the figure (a blue disc: no sprite for the race) on the last
    // column of the board, on row 4, whole board around it.
    const QString path = screentest::writeScreenshot(f.view.get(), "maps", "tilemap_at_the_right_edge");
    QVERIFY(!path.isEmpty());
    const QImage picture = f.view->grab().toImage();
    // Grows a bounding rectangle over every pixel that is exactly the standard blue, which gives
    // the disc's extent.
    QRect disc;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (picture.pixelColor(x, y) == StandardColor::blue())
                disc |= QRect(x, y, 1, 1);
        }
    }
    // The whole disc, round, not cut by the view's edge.
    QVERIFY(disc.height() > 20 && qAbs(disc.width() - disc.height()) <= 1);
    // Inset by one pixel, so the disc may not touch the view's border.
    QVERIFY(picture.rect().adjusted(1, 1, -1, -1).contains(disc));
    // Recomputes the board geometry for this view size and bounds, then compares the disc centre
    // with tile (11,4) to within 2 pixels on each axis.
    const TilemapSandbox::Board board = TilemapSandbox::board(
        QSizeF(f.view->size()), TilemapSandbox::Bounds {kLastColumn, kLastRow});
    const QPointF figure = QRectF(disc).center();
    const QPointF lastColumn = board.centreOf(kLastColumn, 4);
    QVERIFY2(qAbs(figure.x() - lastColumn.x()) < 2 && qAbs(figure.y() - lastColumn.y()) < 2,
             qPrintable(QStringLiteral("figure at %1,%2; the last column's tile at %3,%4")
                            .arg(figure.x()).arg(figure.y()).arg(lastColumn.x()).arg(lastColumn.y())));
    // The figure lies inside the last tile column, between the board's right edge and one tile to
    // its left.
    QVERIFY(figure.x() < board.rect.right() && figure.x() > board.rect.right() - board.tile);
    QVERIFY(f.view->rect().contains(board.rect.toAlignedRect()));
    QVERIFY_ACCESSIBLE(f.view.get());
}

void TestTilemapView::framesMoveTheLabelAndPeersGlide()
{
    Fixture f;
    f.view->show();
    f.sample.world.tilemap = frame(10, 5, {TilemapPeer {"p1", "Ansel", 2, 2}});
    f.sample.scheduler.advance(150ms);
    // The peer first appears at its frame position.
    QCOMPARE(f.view->shownPeerPosition("p1"), QPointF(2, 2));
    f.sample.world.tilemap = frame(10, 5, {TilemapPeer {"p1", "Ansel", 4, 2}});
    // A new frame does not move the peer at once, and the shown position starts from (2,2).
    QCOMPARE(f.view->shownPeerPosition("p1"), QPointF(2, 2));
    f.sample.scheduler.advance(75ms);
    // Halfway through the 150 ms glide, at 75 ms, x is near 3, the midpoint of 2 and 4.
    QVERIFY(qAbs(f.view->shownPeerPosition("p1")->x() - 3.0) < 0.25);
    f.sample.scheduler.advance(75ms);
    QCOMPARE(f.view->shownPeerPosition("p1"), QPointF(4, 2));
    // An id that is absent from the frame gives an empty result.
    QVERIFY(!f.view->shownPeerPosition("nobody"));

    // Reduced motion: the glide takes no time.
    const MotionPreference::ScopedChoice reduced(true);
    f.sample.world.tilemap = frame(10, 5, {TilemapPeer {"p1", "Ansel", 9, 9}});
    QCOMPARE(f.view->shownPeerPosition("p1"), QPointF(9, 9));

    // The prediction follows the server only beyond two tiles.
    f.sample.world.tilemap = frame(12, 5);
    // The prediction (10,5) is two tiles from the server's 12, so the label keeps it. At 13 the
    // gap is three, and the label takes the server's tile.
    QCOMPARE(f.label(), "(10,5)");
    f.sample.world.tilemap = frame(13, 5);
    QCOMPARE(f.label(), "(13,5)");
}

void TestTilemapView::exitAsksToClose()
{
    Fixture f;
    f.view->show();
    QSignalSpy closing(f.view.get(), &TilemapView::closeRequested);
    auto* exit = f.view->findChild<QAbstractButton*>("tilemap_exit");
    QCOMPARE(exit->accessibleName(), "Exit");
    // The exit button keeps a touch target at least 44 pixels tall.
    QVERIFY(exit->sizeHint().height() >= 44);
    QTest::mouseClick(exit, Qt::LeftButton);
    QCOMPARE(closing.size(), 1);
}

void TestTilemapView::exitClosesItsSheet()
{
    MotionPreference::ScopedChoice motionOn(false);
    SampleWorld sample {{"oskvale"}};
    QStringList sent;
    QWidget screen;
    screen.resize(800, 600);
    SheetHost host(&screen, sample.scheduler);
    screen.show();
    // Allocated with new and handed to the host, and presenting the sheet shows the view, which
    // sends the start line.
    auto* view = new TilemapView(&sample.world, [&sent](const QString& line) { sent << line; }, sample.scheduler);
    SheetOptions options;
    options.identifier = QStringLiteral("tilemap_sheet");
    options.heights = SheetHeights::Large;
    host.present(view, options);
    QCOMPARE(sent, QStringList({"tmove start"}));
    sample.world.tilemap = frame(3, 3, {TilemapPeer {"p1", "Ansel", 12, 6}});
    sample.scheduler.advance(1s);
    QVERIFY(!screentest::writeScreenshot(&screen, "maps", "tilemap_in_sheet").isEmpty());

    QTest::mouseClick(view->findChild<QAbstractButton*>("tilemap_exit"), Qt::LeftButton);
    // One click both removes the sheet from the host and stops the sandbox.
    QCOMPARE(host.count(), 0);
    QCOMPARE(sent, QStringList({"tmove start", "tmove stop"}));
    QVERIFY(!sample.world.tilemap.get());
}

void TestTilemapView::destroyedWhileShownStillStops()
{
    Fixture f;
    f.view->show();
    f.sample.world.tilemap = frame(1, 1);
    // Destroying the view while it is shown still sends stop and clears the tilemap.
    f.view.reset();
    QCOMPARE(f.sent, QStringList({"tmove start", "tmove stop"}));
    QVERIFY(!f.sample.world.tilemap.get());
    // Its tick died with it.
    f.sample.scheduler.advance(1s);
    QCOMPARE(f.sent.size(), 2);
}

void TestTilemapView::racesPickTheirSprites()
{
    // A race goes through spriteKey before figureFile, and the hyphen becomes an underscore in the
    // file name.
    QCOMPARE(TilemapView::figureFile(TilemapSandbox::spriteKey("half-orc")),
             QStringLiteral("sprites/players/player_half_orc_idle.png"));
    QCOMPARE(TilemapView::figureFile(TilemapView::kPeerSpriteKey),
             QStringLiteral("sprites/players/player_human_idle.png"));
    // A raw race name is not a sprite key, and "minotaur" has no sprite, so both give nothing.
    QVERIFY(!TilemapView::figureFile("half-orc"));
    QVERIFY(!TilemapView::figureFile("minotaur"));
}

void TestTilemapView::linesGoThroughTheWorldModelsHook()
{
    SampleWorld sample {{"oskvale"}};
    // sendThrough reads the world's hook at each send. The first start goes out before a hook is
    // set and the last stop after it is cleared, so only the middle pair is recorded.
    TilemapView view(&sample.world, TilemapView::sendThrough(&sample.world), sample.scheduler);
    view.show();
    QStringList hooked;
    sample.world.setSendCommand([&hooked](const QString& line) { hooked << line; });
    view.hide();
    view.show();
    sample.world.setSendCommand({});
    view.hide();
    QCOMPARE(hooked, QStringList({"tmove stop", "tmove start"}));
}

void TestTilemapView::screens()
{
    Fixture f;
    f.view->show();
    QVERIFY_ACCESSIBLE(f.view.get());
    QVERIFY(!screentest::writeScreenshot(f.view.get(), "maps", "tilemap_entering").isEmpty());

    f.sample.world.playerRace = QStringLiteral("half-orc");
    // Three peers, one with a very long name, plus an up-right push for the walking picture.
    f.sample.world.tilemap = frame(6, 4,
                                   {TilemapPeer {"p1", "Ansel", 12, 3}, TilemapPeer {"p2", "Brigid", 15, 7},
                                    TilemapPeer {"p3", "Corwin the Unreasonably Long-Named", 3, 8}});
    f.deflect(QPoint(30, -10));
    f.sample.scheduler.advance(150ms);
    QVERIFY_ACCESSIBLE(f.view.get());
    QVERIFY(!screentest::writeScreenshot(f.view.get(), "maps", "tilemap_walking").isEmpty());

    // Without sprites for the race the player is a blue circle.
    f.release();
    // With the stick released and a race that has no sprite, the last picture shows the blue
    // circle.
    f.sample.world.playerRace = QStringLiteral("minotaur");
    QVERIFY(!screentest::writeScreenshot(f.view.get(), "maps", "tilemap_fallback_figure").isEmpty());
}

QTEST_MAIN(TestTilemapView)
#include "TestTilemapView.moc"

#include "DemoGame.h"
#include "LayoutChecks.h"
#include "app/ContentView.h"
#include "app/GameLayout.h"
#include "app/MainWindow.h"
#include "connection/ConnectionState.h"
#include "core/FakeClock.h"
#include "core/Settings.h"
#include "support/MonospaceFace.h"
#include "support/QuietShell.h"
#include "support/ScreenTest.h"
#include "ui/game/ConnectionBanner.h"
#include "ui/game/GameScreenRules.h"
#include "ui/game/OutputLogCanvas.h"
#include "ui/game/OutputLogView.h"
#include "ui/game/RoomView.h"
#include "ui/game/SceneArea.h"
#include "ui/scene/SceneTimeline.h"
#include "ui/social/PlayerChipRow.h"
#include "ui/scene/SceneView.h"
#include "ui/kit/MotionPreference.h"
#include "ui/signin/AuthenticationCoordinator.h"
#include "world/OnboardingCoach.h"
#include "world/SceneClock.h"
#include "world/WorldState.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPointer>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace layoutchecks;

namespace {

// What reaches the room view's lower panel: requests to lay it (or the view) out again and
// paints, by the widget's name; and the scene's own paints apart.
class PanelEvents final : public QObject {
public:
    explicit PanelEvents(QWidget* roomView)
        : m_view(roomView)
        , m_panel(roomView->findChild<QWidget*>(QStringLiteral("lower_panel")))
        , m_scene(roomView->findChild<SceneView*>())
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~PanelEvents() override { QCoreApplication::instance()->removeEventFilter(this); }

    QStringList panel;
    int scenePaints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const bool counted = event->type() == QEvent::LayoutRequest || event->type() == QEvent::Paint;
        if (!counted || !watched->isWidgetType() || !m_panel)
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        const bool inPanel = widget == m_panel || m_panel->isAncestorOf(widget);
        if (inPanel || (widget == m_view && event->type() == QEvent::LayoutRequest)) {
            panel << QStringLiteral("%1 %2 (%3)")
                         .arg(event->type() == QEvent::Paint ? QStringLiteral("paint") : QStringLiteral("layout request"),
                              widget->objectName(), QString::fromLatin1(widget->metaObject()->className()));
        } else if (event->type() == QEvent::Paint && m_scene && (widget == m_scene || m_scene->isAncestorOf(widget))) {
            ++scenePaints;
        }
        return false;
    }

private:
    QPointer<QWidget> m_view;
    QPointer<QWidget> m_panel;
    QPointer<QWidget> m_scene;
};


QString pictureName(const QString& title)
{
    QString name = title.toLower();
    name.replace(QLatin1Char(' '), QLatin1Char('_'));
    return name;
}

// What the player must see at the smallest window after each change of the lower panel:
// the scene at its floor with its title clear of the exits, the log's least lines with
// its newest line whole, and the status bar, the log and the command field whole and on
// screen.
bool holdsTogether(DemoGame& game, const QString& moment)
{
    const auto checks = [&game, &moment] {
        auto* area = game.view->findChild<SceneArea*>();
        QVERIFY(area);
        QTRY_VERIFY(!area->isTransitioning());
        QCoreApplication::processEvents();
        OutputLogView* log = game.log();
        QVERIFY(log);
        QTRY_VERIFY2_WITH_TIMEOUT(game.newestLineBelow() <= 0,
                                  qPrintable(QStringLiteral("%1: the newest line ends %2 px below the log's view")
                                                 .arg(moment).arg(game.newestLineBelow())),
                                  kFollowMs);
        const QStringList scene = sceneHoldsTogether(game.view.get());
        QVERIFY2(scene.isEmpty(), qPrintable(moment + QStringLiteral(": ") + scene.join(QLatin1Char('\n'))));
        QVERIFY2(log->scrollArea()->height() >= OutputLogView::leastScrollHeight(),
                 qPrintable(moment + QStringLiteral(": ") + describe(log->scrollArea(), game.view.get())));
        const QStringList pieces = wholeAndApart(game.view.get(), {QStringLiteral("status_bar"), QStringLiteral("output_log"),
                                                                   QStringLiteral("game_command_compact")});
        QVERIFY2(pieces.isEmpty(), qPrintable(moment + QStringLiteral(": ") + pieces.join(QLatin1Char('\n'))));
        const QStringList outside = outsideTheView(game.view.get());
        QVERIFY2(outside.isEmpty(), qPrintable(moment + QStringLiteral(": ") + outside.join(QLatin1Char('\n'))));
    };
    checks();
    return !QTest::currentTestFailed();
}

// Rows of a test played with the first-run tour on, and by a player who has done it.
void tourRows()
{
    QTest::addColumn<bool>("tourDone");
    QTest::addRow("tour on") << false;
    QTest::addRow("tour over") << true;
}

} // namespace

// The real game screen over the demo world, at the window's smallest size and at its
// default one, with the desktop's monospaced face: every room holds together (its scene
// at its floor, its title clear of the exits, the log's least lines and its newest line,
// every control on screen) with the tour on and over, while players come and go and the
// connection banner shows; the scene never grows as the window shrinks; and the guild's
// roster and chat share the pane.
class TestDemoWindowSizes final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        LARKSPIRE_REQUIRE_MONOSPACE_FACE();
        // The user's settings (where the tour keeps its flag) in a folder of the test's own.
        QVERIFY(m_config.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_config.path());
        QVERIFY2(settings::userSettings().fileName().startsWith(m_config.path()),
                 qPrintable(settings::userSettings().fileName()));
        screentest::useStableFonts();
        MotionPreference::instance().setChoice(true);
    }

    void everyRoomHoldsTogether_data()
    {
        tourRows();
    }
    void everyRoomHoldsTogether()
    {
        QFETCH(bool, tourDone);
        const QString tour = tourDone ? QStringLiteral("tour_over") : QStringLiteral("tour_on");
        DemoGame game(tourDone);
        QVERIFY(game.served);
        const QSize smallest(GameLayout::kMinimumWidthPx, GameLayout::kMinimumHeightPx);
        QVERIFY(game.signIn(smallest));
        QCOMPARE(game.view->findChild<QWidget*>(QStringLiteral("onboarding_instruction")) != nullptr
                     && game.view->findChild<QWidget*>(QStringLiteral("onboarding_instruction"))->isVisible(),
                 !tourDone);
        // Every room of the village, some of them twice.
        const QStringList walk {QStringLiteral("south"),     QStringLiteral("east"),      QStringLiteral("east"),
                                QStringLiteral("west"),      QStringLiteral("west"),      QStringLiteral("northeast"),
                                QStringLiteral("southwest"), QStringLiteral("southwest"), QStringLiteral("northeast"),
                                QStringLiteral("west"),      QStringLiteral("up"),        QStringLiteral("down"),
                                QStringLiteral("east"),      QStringLiteral("south"),     QStringLiteral("west")};
        WorldState& world = game.view->world();
        QStringList seen;
        for (qsizetype step = 0; step <= walk.size(); ++step) {
            if (step > 0) {
                const QString before = world.currentRoomTitle;
                game.type(walk.at(step - 1));
                QTRY_VERIFY_WITH_TIMEOUT(world.currentRoomTitle.get() != before, kWaitMs);
            }
            const QString title = world.currentRoomTitle;
            // The room's words and frames are in; the screen settles on them.
            QTRY_VERIFY(!world.outputLog->isEmpty());
            QTRY_VERIFY(!world.currentRoomDescription->isEmpty());
            // After a move the log follows the newest line (not on first display).
            if (step > 0 && !holdsTogether(game, title))
                return;
            QCOMPARE(game.view->size(), smallest);
            if (seen.contains(title))
                continue;
            seen << title;
            const QString name = pictureName(title);
            screentest::writeScreenshot(game.view.get(), QStringLiteral("app"),
                                        QStringLiteral("demo_%1_%2_820x540").arg(name, tour));
            qInfo("%s, %s: scene %d px, log %d px, newest line %d px below the view", qPrintable(title), qPrintable(tour),
                  game.scene()->height(), game.log()->scrollArea()->height(), game.newestLineBelow());

            // Wren comes in and goes again; whoever was here stays.
            const QStringList here = game.namesHere();
            game.playersHere(here + QStringList {QStringLiteral("Wren")});
            if (!holdsTogether(game, title + QStringLiteral(", Wren arrived")))
                return;
            // The room's late chips (asked of the suggestion service) may come meanwhile.
            QTest::qWait(kFollowMs);
            if (!holdsTogether(game, title + QStringLiteral(", Wren here a while")))
                return;
            screentest::writeScreenshot(game.view.get(), QStringLiteral("app"),
                                        QStringLiteral("demo_%1_with_wren_%2_820x540").arg(name, tour));
            qInfo("%s, Wren arrived, %s: scene %d px, log %d px, newest line %d px below the view", qPrintable(title),
                  qPrintable(tour), game.scene()->height(), game.log()->scrollArea()->height(), game.newestLineBelow());
            game.playersHere(here);
            if (!holdsTogether(game, title + QStringLiteral(", Wren left")))
                return;
        }
        QCOMPARE(seen.size(), 10);
        QVERIFY_ACCESSIBLE(game.view.get());
    }

    void bannerFitsWithPlayersHere_data()
    {
        tourRows();
    }
    // In the square with Mara the connection drops: "Reconnecting…" shows until the
    // client is back, then "Back online." for a while, and the screen holds together.
    void bannerFitsWithPlayersHere()
    {
        QFETCH(bool, tourDone);
        DemoGame game(tourDone);
        QVERIFY(game.served);
        QVERIFY(game.signIn(QSize(GameLayout::kMinimumWidthPx, GameLayout::kMinimumHeightPx)));
        WorldState& world = game.view->world();
        game.type(QStringLiteral("south"));
        QTRY_COMPARE_WITH_TIMEOUT(world.currentRoomTitle.get(), QStringLiteral("Oskvale Village Square"), kWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(game.namesHere(), QStringList {QStringLiteral("Mara")}, kWaitMs);
        QVERIFY(holdsTogether(game, QStringLiteral("the square")));
        auto* banner = game.view->findChild<ConnectionBanner*>();
        QVERIFY(banner);
        // The server is away for a moment.
        game.server.setRefusing(true);
        QVERIFY(game.server.dropConnection());
        QTRY_VERIFY_WITH_TIMEOUT(banner->isVisible() && banner->banner() == gamescreen::Banner::reconnecting, kWaitMs);
        QVERIFY(holdsTogether(game, QStringLiteral("reconnecting in the square")));
        qInfo("reconnecting in the square: scene %d px of its floor of %d px", game.scene()->height(),
              gamescreen::sceneFloorPx());
        screentest::writeScreenshot(game.view.get(), QStringLiteral("app"),
                                    QStringLiteral("demo_square_reconnecting_%1_820x540")
                                        .arg(tourDone ? QStringLiteral("tour_over") : QStringLiteral("tour_on")));
        // Mara and the player are a party meanwhile: every row the panel has shows at once.
        GroupState party;
        party.ingroup = 1;
        party.leader = QStringLiteral("Mara");
        for (const QString& name : {QStringLiteral("Mara"), QStringLiteral("You")}) {
            GroupMember member;
            member.memberId = name;
            member.name = name;
            party.members << member;
        }
        party.you = QStringLiteral("You");
        world.groupState = party;
        QTRY_VERIFY(game.view->findChild<QWidget*>(QStringLiteral("party_bar_expand"))
                    && game.view->findChild<QWidget*>(QStringLiteral("party_bar_expand"))->isVisible());
        QVERIFY(holdsTogether(game, QStringLiteral("reconnecting in the square, in a party")));
        QVERIFY(game.view->findChild<QWidget*>(QStringLiteral("pc_chip_Mara"))->isVisible());
        screentest::writeScreenshot(game.view.get(), QStringLiteral("app"),
                                    QStringLiteral("demo_square_reconnecting_in_a_party_%1_820x540")
                                        .arg(tourDone ? QStringLiteral("tour_over") : QStringLiteral("tour_on")));
        world.groupState = std::nullopt;
        // Back, the client signs in again and builds the game screen anew.
        game.server.setRefusing(false);
        QVERIFY(game.inGame());
        QTRY_VERIFY_WITH_TIMEOUT((banner = game.view->findChild<ConnectionBanner*>()) && banner->isVisible()
                                     && banner->banner() == gamescreen::Banner::backOnline,
                                 kWaitMs);
        // Mara is still there; the server tells so with the room.
        if (!QTest::qWaitFor([&game] { return !game.namesHere().isEmpty(); }, 2000))
            game.playersHere({QStringLiteral("Mara")});
        QCOMPARE(game.namesHere(), QStringList {QStringLiteral("Mara")});
        QVERIFY(holdsTogether(game, QStringLiteral("back online")));
        qInfo("back online: scene %d px of its floor of %d px", game.scene()->height(),
              gamescreen::sceneFloorPx());
        screentest::writeScreenshot(game.view.get(), QStringLiteral("app"),
                                    QStringLiteral("demo_square_back_online_%1_820x540")
                                        .arg(tourDone ? QStringLiteral("tour_over") : QStringLiteral("tour_on")));
        QTRY_VERIFY_WITH_TIMEOUT(!banner->isVisible(), kWaitMs);
        QVERIFY(holdsTogether(game, QStringLiteral("the square once the banner went")));
    }

    void sceneNeverGrowsAsTheWindowShrinks_data()
    {
        tourRows();
    }
    // In the square with Mara the player makes the window shorter, 2 px at a time, from
    // the default height to the smallest: the scene shrinks or stays, never grows, and
    // keeps its floor.
    void sceneNeverGrowsAsTheWindowShrinks()
    {
        QFETCH(bool, tourDone);
        DemoGame game(tourDone);
        QVERIFY(game.served);
        const int width = GameLayout::kMinimumWidthPx;
        QVERIFY(game.signIn(QSize(width, MainWindow::kDefaultHeightPx)));
        game.type(QStringLiteral("south"));
        QTRY_COMPARE_WITH_TIMEOUT(game.view->world().currentRoomTitle.get(), QStringLiteral("Oskvale Village Square"),
                                  kWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(game.namesHere(), QStringList {QStringLiteral("Mara")}, kWaitMs);
        auto* area = game.view->findChild<SceneArea*>();
        QTRY_VERIFY(area && !area->isTransitioning());
        QCoreApplication::processEvents();
        int scene = game.scene()->height();
        int log = game.log()->scrollArea()->height();
        for (int height = MainWindow::kDefaultHeightPx - 2; height >= GameLayout::kMinimumHeightPx; height -= 2) {
            game.view->resize(width, height);
            QCoreApplication::processEvents();
            const int now = game.scene()->height();
            const int logNow = game.log()->scrollArea()->height();
            QVERIFY2(now <= scene, qPrintable(QStringLiteral("%1 px: the scene grew from %2 to %3 px (the log %4 to %5 px)")
                                                  .arg(height).arg(scene).arg(now).arg(log).arg(logNow)));
            QVERIFY2(now >= gamescreen::sceneFloorPx(),
                     qPrintable(QStringLiteral("%1 px: the scene is %2 px").arg(height).arg(now)));
            scene = now;
            log = logNow;
        }
    }

    void newestLineStaysThroughAResize_data()
    {
        QTest::addColumn<QSize>("from");
        QTest::addColumn<QList<QSize>>("sizes");
        QTest::addColumn<bool>("scrolledUp");
        const QSize standard(MainWindow::kDefaultWidthPx, MainWindow::kDefaultHeightPx);
        const QSize large(1600, 980);
        const QSize smallest(GameLayout::kMinimumWidthPx, GameLayout::kMinimumHeightPx);
        const auto row = [](const QSize& from, const QList<QSize>& sizes, bool scrolledUp) {
            QString name = QStringLiteral("%1x%2").arg(from.width()).arg(from.height());
            for (const QSize& size : sizes)
                name += QStringLiteral(" to %1x%2").arg(size.width()).arg(size.height());
            if (scrolledUp)
                name += QStringLiteral(", scrolled up");
            QTest::newRow(qPrintable(name)) << from << sizes << scrolledUp;
        };
        for (const QSize& from : {standard, large}) {
            // Narrower, shorter, both; and narrower, then shorter as well.
            row(from, {QSize(smallest.width(), from.height())}, false);
            row(from, {QSize(from.width(), smallest.height())}, false);
            row(from, {smallest}, false);
            row(from, {QSize(smallest.width(), standard.height()), smallest}, false);
            row(from, {smallest}, true);
        }
        // Wider and taller again.
        row(smallest, {standard, large}, false);
        row(smallest, {QSize(standard.width(), smallest.height())}, true);
    }
    // Right after the answer to "look" arrives the player makes the window another size:
    // a log that showed its newest line shows it whole at once, however its rows wrap
    // now; one the player scrolled up keeps the line it showed at its top.
    void newestLineStaysThroughAResize()
    {
        QFETCH(QSize, from);
        QFETCH(QList<QSize>, sizes);
        QFETCH(bool, scrolledUp);
        DemoGame game;
        QVERIFY(game.served);
        QVERIFY(game.signIn(from));
        WorldState& world = game.view->world();
        // A few answers, so that the log scrolls.
        for (const QString& line : {QStringLiteral("look"), QStringLiteral("look"), QStringLiteral("look")}) {
            const qint64 before = world.outputLog->last().id;
            game.type(line);
            QTRY_VERIFY_WITH_TIMEOUT(world.outputLog->last().id != before, kWaitMs);
            QTRY_VERIFY_WITH_TIMEOUT(game.newestLineBelow() <= 0, kFollowMs);
        }
        OutputLogView* log = game.log();
        QScrollBar* bar = log->scrollArea()->verticalScrollBar();
        QVERIFY2(bar->maximum() > 0, "the log does not scroll");
        std::optional<qint64> topId;
        if (scrolledUp) {
            log->canvas()->setFocus(Qt::OtherFocusReason);
            QTest::keyClick(log->canvas(), Qt::Key_PageUp);
            QCoreApplication::processEvents();
            QVERIFY(game.newestLineBelow() > 0);
        }
        const auto topRow = [log, bar] {
            return log->canvas()->anchorAt(bar->value(), log->scrollArea()->viewport()->height(), false).id;
        };
        if (scrolledUp)
            topId = topRow();
        for (const QSize& size : sizes) {
            game.view->resize(size);
            QCoreApplication::processEvents();
            const QString moment = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
            qInfo("%s: the newest line ends %d px below the log's view", qPrintable(moment), game.newestLineBelow());
            if (topId) {
                QVERIFY2(topRow() == *topId, qPrintable(moment));
                continue;
            }
            QVERIFY2(game.newestLineBelow() <= 0,
                     qPrintable(QStringLiteral("%1: the newest line ends %2 px below the log's view")
                                    .arg(moment).arg(game.newestLineBelow())));
        }
        // And so it stays, with nothing new.
        QTest::qWait(kFollowMs / 4);
        if (topId)
            QCOMPARE(topRow(), *topId);
        else
            QVERIFY(game.newestLineBelow() <= 0);
        screentest::writeScreenshot(game.view.get(), QStringLiteral("app"),
                                    pictureName(QStringLiteral("demo log after %1").arg(QString::fromLatin1(QTest::currentDataTag())))
                                        .replace(QLatin1Char(','), QString()));
        QVERIFY_INSIDE_VIEW(game.view.get());
    }

    void panelRestsWhileTheSceneAnimates_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("tourDone");
        for (const QSize size : {QSize(MainWindow::kDefaultWidthPx, MainWindow::kDefaultHeightPx),
                                 QSize(GameLayout::kMinimumWidthPx, GameLayout::kMinimumHeightPx)}) {
            QTest::addRow("%dx%d, tour on", size.width(), size.height()) << size << false;
            QTest::addRow("%dx%d, tour over", size.width(), size.height()) << size << true;
        }
    }
    // Signed in, with Wren in the room, the player leaves the game alone: once it has
    // settled, the scene goes on drawing its frames, and the lower panel is neither laid
    // out, fitted nor painted again for a second of them.
    void panelRestsWhileTheSceneAnimates()
    {
        QFETCH(QSize, size);
        QFETCH(bool, tourDone);
        FakeScheduler scheduler;
        // The scene's clock counts from the wall clock's now.
        scheduler.fakeClock().setNow(QDateTime::currentDateTimeUtc());
        WallClockPace pace(scheduler);
        DemoGame game(tourDone, &scheduler);
        QVERIFY(game.served);
        QVERIFY(game.signIn(size));
        const QStringList here = game.namesHere();
        game.playersHere(here + QStringList {QStringLiteral("Wren")});
        auto* area = game.view->findChild<SceneArea*>();
        QTRY_VERIFY(area && !area->isTransitioning());
        QTRY_VERIFY_WITH_TIMEOUT(game.newestLineBelow() <= 0, kFollowMs);
        auto* room = game.view->findChild<RoomView*>();
        QVERIFY(room);
        auto* scene = room->findChild<SceneView*>();
        QVERIFY(scene && scene->isVisible());
        QCOMPARE(room->findChild<QWidget*>(QStringLiteral("pc_chip_Wren"))->isVisible(), true);

        // From here on time moves only by the scene's frames; the scene animates as in front.
        pace.stop();
        MotionPreference::instance().setChoice(false);
        const auto reduceMotionAgain = qScopeGuard([] { MotionPreference::instance().setChoice(true); });
        // The offscreen desktop has no active window: the scene plays as in front.
        scene->setApplicationActive(true);
        SceneClock::shared().setActive(true, scheduler.clock().now());
        const auto pauseScene = qScopeGuard([&scheduler] { SceneClock::shared().setActive(false, scheduler.clock().now()); });
        // Whatever the sign-in and Wren's coming started ends meanwhile.
        playFrames(scheduler, std::chrono::seconds(3));
        QVERIFY(scene->timeline().isDrawingFrames());

        PanelEvents events(room);
        const qsizetype fits = room->panelFitsMade();
        playFrames(scheduler, std::chrono::seconds(1));
        QVERIFY2(events.scenePaints >= 10, qPrintable(QString::number(events.scenePaints)));
        QVERIFY2(events.panel.isEmpty(), qPrintable(QStringLiteral("%1 events, first: %2")
                                                        .arg(events.panel.size())
                                                        .arg(events.panel.mid(0, 12).join(QStringLiteral(", ")))));
        QCOMPARE(room->panelFitsMade(), fits);

        const QString tour = tourDone ? QStringLiteral("tour_over") : QStringLiteral("tour_on");
        screentest::writeScreenshot(game.view.get(), QStringLiteral("app"),
                                    QStringLiteral("demo_at_rest_with_wren_%1_%2x%3").arg(tour).arg(size.width()).arg(size.height()));
        const QStringList pieces = wholeAndApart(game.view.get(), {QStringLiteral("status_bar"), QStringLiteral("output_log"),
                                                                   QStringLiteral("pc_chip_Wren"),
                                                                   QStringLiteral("game_command_compact")});
        QVERIFY2(pieces.isEmpty(), qPrintable(pieces.join(QLatin1Char('\n'))));
        QVERIFY_INSIDE_VIEW(game.view.get());
        QVERIFY_ACCESSIBLE(game.view.get());
    }

    void playersBesideTheParty_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("narrowestRail");
        QTest::addColumn<QStringList>("players");
        const QSize smallest(GameLayout::kMinimumWidthPx, GameLayout::kMinimumHeightPx);
        const QStringList two {QStringLiteral("Mara"), QStringLiteral("Mira")};
        const QStringList five {QStringLiteral("Mara"), QStringLiteral("Mira"), QStringLiteral("Bartholomew"),
                                QStringLiteral("Wren"), QStringLiteral("Zoë")};
        QTest::addRow("Mara and Mira, 820x540") << smallest << false << two;
        QTest::addRow("Mara and Mira, 820x540, narrowest rail") << smallest << true << two;
        QTest::addRow("Mara and Mira, 1600x1000") << QSize(1600, 1000) << false << two;
        QTest::addRow("five players, 1600x1000") << QSize(1600, 1000) << false << five;
    }
    // In the square, Mara leads the player's party (with Pudding the cat) and others stand
    // there too: every player's chip and every member's chip shows whole, on its line or
    // beside the party bar, and the screen holds together.
    void playersBesideTheParty()
    {
        QFETCH(QSize, size);
        QFETCH(bool, narrowestRail);
        QFETCH(QStringList, players);
        DemoGame game(true);
        QVERIFY(game.served);
        QVERIFY(game.signIn(size));
        if (narrowestRail) {
            auto* split = game.view->findChild<QSplitter*>(QStringLiteral("game_split"));
            QVERIFY(split);
            split->setSizes({size.width() - GameLayout::kRailMinimumWidthPx, GameLayout::kRailMinimumWidthPx});
            QCoreApplication::processEvents();
        }
        WorldState& world = game.view->world();
        game.type(QStringLiteral("south"));
        QTRY_COMPARE_WITH_TIMEOUT(world.currentRoomTitle.get(), QStringLiteral("Oskvale Village Square"), kWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(game.namesHere(), QStringList {QStringLiteral("Mara")}, kWaitMs);
        GroupState party;
        party.ingroup = 1;
        party.leader = QStringLiteral("Mara");
        party.you = QStringLiteral("Zephyrine");
        for (const auto& [id, name] : {std::pair {"p7", "Mara"}, std::pair {"p1", "Zephyrine"},
                                       std::pair {"n1", "Pudding the cat"}}) {
            GroupMember member;
            member.memberId = QString::fromLatin1(id);
            member.name = QString::fromUtf8(name);
            if (member.memberId == QLatin1String("n1")) {
                member.npc = 1;
                member.here = 0;
            }
            party.members << member;
        }
        world.groupState = party;
        game.playersHere(players);
        auto* area = game.view->findChild<SceneArea*>();
        QVERIFY(area);
        QTRY_VERIFY(!area->isTransitioning());
        QCoreApplication::processEvents();
        screentest::writeScreenshot(game.view.get(), QStringLiteral("app"),
                                    QStringLiteral("demo_square_%1_players_in_a_party_%2x%3%4")
                                        .arg(players.size())
                                        .arg(size.width())
                                        .arg(size.height())
                                        .arg(narrowestRail ? QStringLiteral("_narrowest_rail") : QString()));
        QVERIFY(holdsTogether(game, QStringLiteral("the square with %1 in a party").arg(players.join(QStringLiteral(", ")))));
        // The party's strip scrolls: each member shows whole or not at all, the leader first.
        QStringList chips {QStringLiteral("party_bar_expand"), QStringLiteral("party_member_Mara"),
                           QStringLiteral("party_bar_chat")};
        for (const QString& member : {QStringLiteral("Zephyrine"), QStringLiteral("Pudding the cat")}) {
            const auto* chip = game.view->findChild<const QWidget*>(QStringLiteral("party_member_") + member);
            QVERIFY(chip);
            const QRect shown = visiblePart(chip, game.view.get());
            QVERIFY2(shown.isEmpty() || shown == rectIn(chip, game.view.get()), qPrintable(describe(chip, game.view.get())));
            if (size.width() > GameLayout::kMinimumWidthPx)
                chips << chip->objectName();
        }
        const qsizetype shown = std::min<qsizetype>(players.size(), PlayerChipRow::kDefaultMaxVisible);
        for (qsizetype i = 0; i < shown; ++i)
            chips << QStringLiteral("pc_chip_") + players.at(i);
        if (players.size() > shown)
            chips << QStringLiteral("pc_chip_overflow");
        const QStringList problems = wholeAndApart(game.view.get(), chips) + outsideTheView(game.view.get());
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
        QVERIFY_ACCESSIBLE(game.view.get());
    }

    // The player opens the guild and says something in its chat; the answer comes. In
    // the default window the roster and the chat show together.
    void guildRosterAndChatTogether()
    {
        DemoGame game;
        QVERIFY(game.served);
        QVERIFY(game.signIn(QSize(MainWindow::kDefaultWidthPx, MainWindow::kDefaultHeightPx)));
        for (const QString& segment : {QStringLiteral("mac_rail_Social"), QStringLiteral("social_section_Guild")}) {
            auto* button = game.view->findChild<QAbstractButton*>(segment);
            QVERIFY2(button, qPrintable(segment));
            QTest::mouseClick(button, Qt::LeftButton);
        }
        QTRY_VERIFY_WITH_TIMEOUT(game.view->findChild<QWidget*>(QStringLiteral("guild_member_row_Mara")), kWaitMs);
        auto* input = game.view->findChild<QLineEdit*>(QStringLiteral("guild_chat_input"));
        QVERIFY(input && input->isVisible());
        input->setFocus(Qt::OtherFocusReason);
        QTest::keyClicks(input, QStringLiteral("Shall we light the lanterns tonight?"));
        QTest::keyClick(input, Qt::Key_Return);
        // Ours, then Mara's answer.
        QTRY_COMPARE_WITH_TIMEOUT(game.view->world().guildChat->size(), 2, kWaitMs);
        const QString answer = QStringLiteral("guild_chat_line_%1").arg(game.view->world().guildChat->last().id);
        QTRY_VERIFY(game.view->findChild<QWidget*>(answer));
        QCoreApplication::processEvents();
        screentest::writeScreenshot(game.view.get(), QStringLiteral("app"), QStringLiteral("demo_guild_1180x760"));
        auto* apart = game.view->findChild<QAbstractButton*>(QStringLiteral("guild_chat_toggle"));
        QVERIFY(apart);
        QVERIFY2(!apart->isVisible(), "the guild's chat went to a page of its own");
        const QStringList problems = wholeAndApart(game.view.get(), {QStringLiteral("guild_name"), QStringLiteral("guild_member_row_Mara"),
                                                                     answer, QStringLiteral("guild_chat_input")});
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
        QVERIFY_INSIDE_VIEW(game.view.get());
        QVERIFY_ACCESSIBLE(game.view.get());
    }

private:
    QTemporaryDir m_config;
};

LARKSPIRE_TEST_MAIN_WITH_MONOSPACE(TestDemoWindowSizes)
#include "TestDemoWindowSizes.moc"

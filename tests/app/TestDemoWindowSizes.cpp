#include "DemoWorld.h"
#include "LayoutChecks.h"
#include "app/ContentView.h"
#include "app/GameLayout.h"
#include "app/MainWindow.h"
#include "connection/ConnectionState.h"
#include "core/Settings.h"
#include "support/MonospaceFace.h"
#include "support/QuietShell.h"
#include "support/ScreenTest.h"
#include "ui/game/ConnectionBanner.h"
#include "ui/game/GameScreenRules.h"
#include "ui/game/OutputLogCanvas.h"
#include "ui/game/OutputLogView.h"
#include "ui/game/SceneArea.h"
#include "ui/kit/MotionPreference.h"
#include "ui/signin/AuthenticationCoordinator.h"
#include "world/OnboardingCoach.h"
#include "world/WorldState.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace layoutchecks;

namespace {

constexpr int kWaitMs = 30000;
// A log that should follow its newest line does so at once, not when the next line comes.
constexpr int kFollowMs = 1000;

// The real root view signed in to the demo world: as a new player first sees it, with
// the first-run tour on, or as one who has done the tour.
struct DemoGame {
    explicit DemoGame(bool tourDone = false)
        : served(!serveDemoWorld(server).has_value())
        , shell(server.port())
    {
        // The tour's flag is kept in the user's settings, which the test keeps in a folder
        // of its own (initTestCase).
        settings::userSettings().setValue(QString(OnboardingCoach::kDoneKey), tourDone);
        view = std::make_unique<ContentView>(shell.services);
    }

    bool signIn(const QSize& size)
    {
        view->resize(size);
        view->show();
        if (!QTest::qWaitFor([this] { return view->connectionState().status() == ConnectionStatus::connected; }, kWaitMs))
            return false;
        view->coordinator().chooseSignIn();
        view->coordinator().signIn(QStringLiteral("Zephyrine"), QStringLiteral("any old password"));
        return inGame();
    }

    bool inGame()
    {
        return QTest::qWaitFor([this] { return view->connectionState().status() == ConnectionStatus::connected
                                               && view->coordinator().phase().is(AuthPhase::inGame)
                                               && !view->world().currentRoomTitle->isEmpty()
                                               && view->findChild<QLineEdit*>(QStringLiteral("game_command_compact")); },
                               kWaitMs);
    }

    // Types a line into the command field and sends it, as the player does.
    void type(const QString& line)
    {
        auto* field = view->findChild<QLineEdit*>(QStringLiteral("game_command_compact"));
        QVERIFY(field);
        field->setFocus(Qt::OtherFocusReason);
        field->setText(line);
        QTest::keyClick(field, Qt::Key_Return);
    }

    // The server tells who is in the room with the player.
    void playersHere(const QStringList& names)
    {
        QStringList players;
        for (const QString& name : names)
            players << QStringLiteral(R"({"id":"p-%1","name":"%2","race":1})").arg(name.toLower(), name);
        QVERIFY(server.sendText(QStringLiteral(R"(<data type='$presence'>{"room":"here@oskvale","players":[%1]}</data>)")
                                    .arg(players.join(QLatin1Char(',')))));
        QTRY_COMPARE_WITH_TIMEOUT(view->world().otherPlayers->size(), names.size(), kWaitMs);
    }

    QStringList namesHere() const
    {
        QStringList names;
        for (const ScenePC& player : view->world().otherPlayers.get())
            names << player.name;
        return names;
    }

    OutputLogView* log() const { return view->findChild<OutputLogView*>(); }
    QWidget* scene() const { return view->findChild<QWidget*>(QStringLiteral("room_slot_scene")); }

    // How far the newest log line's end lies below the log's view (none or less: whole).
    int newestLineBelow() const
    {
        const OutputLogView* shown = log();
        const QScrollArea* area = shown->scrollArea();
        const QRect row = shown->canvas()->rowRect(view->world().outputLog->last().id);
        return row.bottom() + 1 - (area->verticalScrollBar()->value() + area->viewport()->height());
    }

    ScriptedServer server;
    bool served = false;
    QuietShell shell;
    std::unique_ptr<ContentView> view;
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

#include "DemoWorld.h"
#include "LayoutChecks.h"
#include "app/ContentView.h"
#include "app/GameLayout.h"
#include "app/MainWindow.h"
#include "connection/ConnectionState.h"
#include "support/MonospaceFace.h"
#include "support/QuietShell.h"
#include "support/ScreenTest.h"
#include "ui/game/OutputLogCanvas.h"
#include "ui/game/OutputLogView.h"
#include "ui/game/SceneArea.h"
#include "ui/kit/MotionPreference.h"
#include "ui/signin/AuthenticationCoordinator.h"
#include "world/WorldState.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <memory>

using namespace layoutchecks;

namespace {

constexpr int kWaitMs = 30000;

// The real root view signed in to the demo world, as a new player first sees it: the
// first-run tour on, the purse, the status strip and the room's chips.
struct DemoGame {
    DemoGame()
        : served(!serveDemoWorld(server).has_value())
        , shell(server.port())
        , view(std::make_unique<ContentView>(shell.services))
    {
    }

    bool signIn(const QSize& size)
    {
        view->resize(size);
        view->show();
        if (!QTest::qWaitFor([this] { return view->connectionState().status() == ConnectionStatus::connected; }, kWaitMs))
            return false;
        view->coordinator().chooseSignIn();
        view->coordinator().signIn(QStringLiteral("Zephyrine"), QStringLiteral("any old password"));
        return QTest::qWaitFor([this] { return view->coordinator().phase().is(AuthPhase::inGame)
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

} // namespace

// The real game screen over the demo world, at the window's smallest size and at its
// default one, with the desktop's monospaced face: every room holds together (its scene
// at its floor, its title clear of the exits, the log's least lines, every control on
// screen), and the guild's roster and chat share the pane.
class TestDemoWindowSizes final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        LARKSPIRE_REQUIRE_MONOSPACE_FACE();
        screentest::useStableFonts();
        MotionPreference::instance().setChoice(true);
    }

    void everyRoomHoldsTogether()
    {
        DemoGame game;
        QVERIFY(game.served);
        const QSize smallest(GameLayout::kMinimumWidthPx, GameLayout::kMinimumHeightPx);
        QVERIFY(game.signIn(smallest));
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
            auto* log = game.view->findChild<OutputLogView*>();
            QVERIFY(log);
            // After a move the log follows the newest line (not on first display): the
            // end of the newest entry shows at the bottom of the view.
            if (step > 0) {
                const QScrollArea* area = log->scrollArea();
                QTRY_VERIFY2(log->canvas()->rowRect(world.outputLog->last().id).bottom()
                                 <= area->verticalScrollBar()->value() + area->viewport()->height(),
                             qPrintable(title));
            }
            // The new room's scene has come in.
            auto* area = game.view->findChild<SceneArea*>();
            QVERIFY(area);
            QTRY_VERIFY(!area->isTransitioning());
            QCoreApplication::processEvents();
            if (!seen.contains(title)) {
                seen << title;
                screentest::writeScreenshot(game.view.get(), QStringLiteral("app"),
                                            QStringLiteral("demo_%1_820x540").arg(pictureName(title)));
            }
            QCOMPARE(game.view->size(), smallest);
            const QStringList scene = sceneHoldsTogether(game.view.get());
            QVERIFY2(scene.isEmpty(), qPrintable(title + QStringLiteral(": ") + scene.join(QLatin1Char('\n'))));
            QVERIFY2(log->scrollArea()->height() >= OutputLogView::leastScrollHeight(),
                     qPrintable(title + QStringLiteral(": ") + describe(log->scrollArea(), game.view.get())));
            const QStringList pieces = wholeAndApart(game.view.get(), {QStringLiteral("status_bar"), QStringLiteral("output_log"),
                                                                       QStringLiteral("game_command_compact")});
            QVERIFY2(pieces.isEmpty(), qPrintable(title + QStringLiteral(": ") + pieces.join(QLatin1Char('\n'))));
            const QStringList outside = outsideTheView(game.view.get());
            QVERIFY2(outside.isEmpty(), qPrintable(title + QStringLiteral(": ") + outside.join(QLatin1Char('\n'))));
        }
        QCOMPARE(seen.size(), 10);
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
};

LARKSPIRE_TEST_MAIN_WITH_MONOSPACE(TestDemoWindowSizes)
#include "TestDemoWindowSizes.moc"

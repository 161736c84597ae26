#include "ShellFixture.h"
#include "support/RecordingTransport.h"
#include "app/GameLayout.h"
#include "app/SessionWiring.h"
#include "app/ShellState.h"
#include "audio/AudioSystem.h"
#include "connection/ConnectionState.h"
#include "support/ScreenTest.h"
#include "ui/kit/InterfaceSettings.h"
#include "ui/kit/MotionPreference.h"
#include "ui/kit/SheetHost.h"
#include "ui/signin/AuthenticationCoordinator.h"
#include "world/HelpIntentRouter.h"
#include "world/WorldState.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QTest>

namespace {

const QString kZoneLines = QStringLiteral("Loaded fen_lake zone: 0 rooms,Loaded karnhold zone: 8 rooms,"
                                          "Loaded oskvale zone: 10 rooms");

// What the engines hold at a moment of the start-up and whether the session is wired.
QString stateOf(ContentView& root)
{
    const auto ready = [](bool yes) { return yes ? QStringLiteral("ready") : QStringLiteral("none"); };
    return QStringLiteral("effects %1 %2, music %3 %4, %5")
        .arg(ready(root.audio().sound().hasPlayer(SoundEngine::Effect::hit)),
             root.audio().sound().isEnabled() ? QStringLiteral("on") : QStringLiteral("off"),
             ready(root.audio().music().hasPlayer(MusicEngine::Track::town)),
             root.audio().music().isEnabled() ? QStringLiteral("on") : QStringLiteral("off"),
             root.connection() ? QStringLiteral("wired") : QStringLiteral("not wired"));
}

} // namespace

// The root view: the start-up runs once and in order, the window shows the screen the
// phase and the session call for, and the phase's changes bind, ask and stamp as the
// game is entered and left.
class TestRootView final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();

    void startUpRunsOnceInOrder();
    void storedSettingsReachTheEnginesAtStartAndLater();
    void screensFollowTheSessionAndThePhase();
    void inGameWithoutAConnectionShowsLoading();
    void screensFadeInOverTheDarkBackground();
    void storeFixtureReplacesEverything();
    void badServerOverrideFailsWithAnError_data();
    void badServerOverrideFailsWithAnError();
    void enteringAndLeavingTheGame();
    void signingInAgainOpensNoSheet();
    void inGameFixtureEntersWithoutAsking();
    void onlyTheWindowIsAWindowToTools();
};

void TestRootView::initTestCase()
{
    screentest::useStableFonts();
}

void TestRootView::init()
{
    HelpIntentRouter::shared().setPendingIntent(std::nullopt);
}

// The wiring first, so the first frame shows the sign-in flow; once it is drawn,
// sprites, then sound, then music, then the coordinator's start (which moves the phase),
// then the zones; a second appearance runs none of it again.
void TestRootView::startUpRunsOnceInOrder()
{
    ShellFixture shell;
    QVERIFY(shell.listened);
    ContentView& root = shell.make();
    shell.probe = [&root] { return stateOf(root); };
    root.coordinator().observePhase(&root, [&shell](const AuthPhaseState& phase) {
        shell.note(QStringLiteral("phase ") + authPhaseName(phase.kind));
    });
    QVERIFY(!root.isInitialized());
    QCOMPARE(shell.server.connectionCount(), 0);

    root.resize(900, 600);
    root.show();
    QVERIFY(root.isInitialized());
    // The first frame already shows the sign-in flow; everything else waits until that
    // frame is drawn.
    QCOMPARE(root.rootScreen(), RootScreen::signIn);
    QVERIFY(!root.isSessionStarted());
    QVERIFY(shell.trace.isEmpty());
    QCOMPARE(stateOf(root), QStringLiteral("effects none on, music none on, wired"));
    const QStringList expected = QStringList {
        QStringLiteral("sprites | effects none on, music none on, wired"),
        QStringLiteral("phase fork | effects ready on, music ready on, wired"),
    } + kZoneLines.split(u',');
    QTRY_COMPARE(shell.trace, expected);
    // The effects were prepared before the tracks: five stills, then two loops.
    QCOMPARE(shell.backend->players().size(), size_t(7));
    for (size_t i = 0; i < 7; ++i)
        QCOMPARE(shell.backend->players()[i]->looping, i >= 5);
    QTRY_COMPARE(shell.server.connectionCount(), 1);

    root.hide();
    root.show();
    root.startUp();
    QCOMPARE(shell.trace, expected);
    QCOMPARE(shell.backend->players().size(), size_t(7));
    QCOMPARE(root.world().zones->size(), 3);
    QTRY_COMPARE(root.connectionState().status(), ConnectionStatus::connected);
    QCOMPARE(shell.server.connectionCount(), 1);
}

void TestRootView::storedSettingsReachTheEnginesAtStartAndLater()
{
    ShellFixture shell;
    shell.settings->setValue(QStringLiteral("mud_sound"), false);
    ContentView& root = shell.make();
    int musicNotices = 0;
    root.interfaceSettings().music().observeStored(&root, [&musicNotices](const bool&) { ++musicNotices; });
    root.startUp();
    QTRY_COMPARE(stateOf(root), QStringLiteral("effects ready off, music ready on, wired"));

    root.interfaceSettings().setSound(true);
    QVERIFY(root.audio().sound().isEnabled());
    root.interfaceSettings().setMusic(false);
    QVERIFY(!root.audio().music().isEnabled());
    root.interfaceSettings().setMusic(false); // the value it already has: nothing
    QCOMPARE(musicNotices, 1);
    root.interfaceSettings().setMusic(true);
    QVERIFY(root.audio().music().isEnabled());
    QCOMPARE(musicNotices, 2);
    QCOMPARE(shell.settings->value(QStringLiteral("mud_music")).toBool(), true);
    QCOMPARE(shell.settings->value(QStringLiteral("mud_sound")).toBool(), true);

    // A fresh installation has both on.
    ShellFixture fresh;
    ContentView& other = fresh.make();
    other.startUp();
    QTRY_COMPARE(stateOf(other), QStringLiteral("effects ready on, music ready on, wired"));
}

// Loading until the connection exists, the sign-in flow after, the game while inGame,
// and back; the session's objects stay the same throughout.
void TestRootView::screensFollowTheSessionAndThePhase()
{
    const MotionPreference::ScopedChoice still(true);
    ShellFixture shell;
    ContentView& root = shell.make();
    QList<RootScreen> shown;
    connect(&root, &ContentView::rootScreenChanged, &root, [&shown](RootScreen screen) { shown << screen; });
    root.resize(1100, 720);
    QCOMPARE(root.rootScreen(), RootScreen::loading);
    QCOMPARE(root.currentScreen()->objectName(), QStringLiteral("loading_screen"));
    screentest::writeScreenshot(&root, QStringLiteral("app"), QStringLiteral("root_loading"));

    root.show();
    QCOMPARE(root.rootScreen(), RootScreen::signIn);
    QCOMPARE(root.currentScreen(), root.signInFlow());
    QTRY_COMPARE(root.connectionState().status(), ConnectionStatus::connected);
    screentest::writeScreenshot(&root, QStringLiteral("app"), QStringLiteral("root_sign_in"));
    QVERIFY_ACCESSIBLE(&root);

    MUDConnection* connection = root.connection();
    root.coordinator().setPhase(AuthPhaseState::of(AuthPhase::inGame));
    QCOMPARE(root.rootScreen(), RootScreen::game);
    QVERIFY(root.gameLayout());
    QCOMPARE(root.currentScreen(), root.gameLayout());
    screentest::writeScreenshot(&root, QStringLiteral("app"), QStringLiteral("root_game"));
    QVERIFY_ACCESSIBLE(&root);

    const QPointer<GameLayout> layout = root.gameLayout();
    root.coordinator().setPhase(AuthPhaseState::of(AuthPhase::fork));
    QCOMPARE(root.rootScreen(), RootScreen::signIn);
    QCOMPARE(root.gameLayout(), nullptr);
    QTRY_VERIFY(!layout); // dropped with its panes
    QCOMPARE(root.connection(), connection);
    QCOMPARE(shown, (QList<RootScreen> {RootScreen::signIn, RootScreen::game, RootScreen::signIn}));
}

// Halfway through the game's fade the window shows it over the dark background, never
// over a light default one.
void TestRootView::screensFadeInOverTheDarkBackground()
{
    const MotionPreference::ScopedChoice moving(false);
    ShellFixture shell;
    ContentView& root = shell.make();
    root.resize(900, 600);
    root.show();
    QTRY_COMPARE(root.connectionState().status(), ConnectionStatus::connected);
    root.coordinator().setPhase(AuthPhaseState::of(AuthPhase::inGame));
    QCOMPARE(root.rootScreen(), RootScreen::game);
    shell.scheduler.advance(ContentView::kScreenFade / 2);
    QCoreApplication::processEvents(); // the new screen's layout settles
    const QImage halfway = root.grab().toImage();
    screentest::writeImage(halfway, QStringLiteral("app"), QStringLiteral("root_game_fading_in"));
    for (const QPoint at : {QPoint(450, 300), QPoint(10, 590), QPoint(890, 590)})
        QVERIFY2(halfway.pixelColor(at).lightness() < 80, qPrintable(halfway.pixelColor(at).name()));
    shell.scheduler.advance(ContentView::kScreenFade);
}

void TestRootView::inGameWithoutAConnectionShowsLoading()
{
    ShellFixture shell;
    ContentView& root = shell.make();
    root.coordinator().setPhase(AuthPhaseState::of(AuthPhase::inGame));
    QCOMPARE(root.rootScreen(), RootScreen::loading);
    QCOMPARE(root.gameLayout(), nullptr);
}

// The store fixture shows at once, before any start-up; no connection is made and the
// start-up builds only the store fixture.
void TestRootView::storeFixtureReplacesEverything()
{
    ShellFixture shell({QStringLiteral("--uitest-ingame"), QStringLiteral("--uitest-store")});
    ContentView& root = shell.make();
    QCOMPARE(root.rootScreen(), RootScreen::storeFixture);
    QCOMPARE(root.currentScreen()->objectName(), QStringLiteral("store_panel"));
    root.show();
    QCOMPARE(shell.trace, (QStringList {QStringLiteral("sprites"),
                                        QStringLiteral("fixture %1").arg(int(LaunchFlags::Fixture::store))}));
    QCOMPARE(root.connection(), nullptr);
    root.coordinator().setPhase(AuthPhaseState::of(AuthPhase::inGame));
    QCOMPARE(root.rootScreen(), RootScreen::storeFixture);
    QCOMPARE(shell.server.connectionCount(), 0);
}

// S8: a host or port from the launch arguments that cannot form a URL is an error the
// player sees, never a port moved into range; nothing is saved under the override.
void TestRootView::badServerOverrideFailsWithAnError_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("port");
    QTest::addRow("port above the range") << "127.0.0.1" << "70000";
    QTest::addRow("port of 2^32 + 1 kept as far out") << "127.0.0.1" << "4294967297";
    QTest::addRow("negative port below -1") << "127.0.0.1" << "-5";
    QTest::addRow("host with a blank") << "bad host" << "4280";
    QTest::addRow("host with a path") << "example.org/evil" << "4280";
}

void TestRootView::badServerOverrideFailsWithAnError()
{
    QFETCH(QString, host);
    QFETCH(QString, port);
    ShellFixture shell;
    shell.flags = LaunchFlags({QStringLiteral("larkspire"), QStringLiteral("--uitest-host"), host,
                               QStringLiteral("--uitest-port"), port});
    ContentView& root = shell.make();
    root.startUp();
    QTRY_COMPARE(root.connectionState().lastError(), std::optional(QStringLiteral("Invalid URL")));
    QCOMPARE(root.connectionState().status(), ConnectionStatus::disconnected);
    QCOMPARE(root.rootScreen(), RootScreen::signIn);
    QVERIFY(!shell.settings->contains(QStringLiteral("mud_host")));
    QVERIFY(!shell.settings->contains(QStringLiteral("mud_port")));
}

// Each entry binds the character and asks for the block list once; leaving stamps the
// time of disconnection, a change between sign-in phases does not.
void TestRootView::enteringAndLeavingTheGame()
{
    ShellFixture shell;
    ContentView& root = shell.make();
    root.startUp();
    QTRY_COMPARE(root.connectionState().status(), ConnectionStatus::connected);
    const QString stampKey = QStringLiteral("mud_last_disconnect_127.0.0.1|ann");

    root.coordinator().setPhase(AuthPhaseState::of(AuthPhase::signIn));
    root.coordinator().setCurrentUsername(QStringLiteral("Ann"));
    root.coordinator().setPhase(AuthPhaseState::of(AuthPhase::inGame));
    QCOMPARE(root.world().socialIdentity.get(),
             std::optional(SocialIdentity {QStringLiteral("127.0.0.1"), QStringLiteral("ann")}));
    QTRY_COMPARE(shell.linesSent(), QStringList {QStringLiteral("block list")});
    root.coordinator().setPhase(AuthPhaseState::of(AuthPhase::inGame)); // no change, no second request
    QVERIFY(!shell.settings->contains(stampKey));

    root.coordinator().setPhase(AuthPhaseState::autoLogin(QStringLiteral("Ann")));
    QVERIFY(shell.settings->contains(stampKey));
    shell.settings->remove(stampKey);
    root.coordinator().setPhase(AuthPhaseState::of(AuthPhase::entering));
    QVERIFY(!shell.settings->contains(stampKey));

    root.coordinator().setPhase(AuthPhaseState::of(AuthPhase::inGame));
    QTRY_COMPARE(shell.linesSent(), (QStringList {QStringLiteral("block list"), QStringLiteral("block list")}));
}

// Sheets the game layout opened on its own requests leave with it: after Sign Out from
// the settings sheet, or with a toast's whisper composer open, the next game opens bare.
void TestRootView::signingInAgainOpensNoSheet()
{
    const MotionPreference::ScopedChoice still(true);
    ShellFixture shell;
    ContentView& root = shell.make();
    root.resize(1100, 720);
    root.show();
    QTRY_COMPARE(root.connectionState().status(), ConnectionStatus::connected);
    root.coordinator().setPhase(AuthPhaseState::of(AuthPhase::inGame));
    QVERIFY(root.gameLayout());
    QTest::mouseClick(root.gameLayout()->findChild<QAbstractButton*>(QStringLiteral("mac_settings")), Qt::LeftButton);
    QCOMPARE(root.gameLayout()->sheetHost()->count(), 1);
    auto* signOut = root.gameLayout()->sheetHost()->findChild<QAbstractButton*>(QStringLiteral("settings_signout"));
    QVERIFY(signOut);
    QTest::mouseClick(signOut, Qt::LeftButton);
    QTRY_COMPARE(root.rootScreen(), RootScreen::signIn);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the old layout goes
    QVERIFY(!root.shellState().showSettings.get());

    root.coordinator().setPhase(AuthPhaseState::of(AuthPhase::inGame));
    QVERIFY(root.gameLayout());
    QCOMPARE(root.gameLayout()->sheetHost()->count(), 0);
    screentest::writeScreenshot(&root, QStringLiteral("app"), QStringLiteral("root_game_after_sign_in_again"));

    // The private-message composer a toast opened goes the same way.
    root.shellState().toastWhisperTarget = WhisperTarget::forName(QStringLiteral("Ann"));
    QCOMPARE(root.gameLayout()->sheetHost()->count(), 1);
    root.coordinator().setPhase(AuthPhaseState::of(AuthPhase::fork));
    QCOMPARE(root.rootScreen(), RootScreen::signIn);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!root.shellState().toastWhisperTarget->has_value());
    root.coordinator().setPhase(AuthPhaseState::of(AuthPhase::inGame));
    QCOMPARE(root.gameLayout()->sheetHost()->count(), 0);
    QVERIFY_ACCESSIBLE(&root);
}

// A fixture hands over its own session; entering its game binds and asks nothing, and
// leaving still stamps.
void TestRootView::inGameFixtureEntersWithoutAsking()
{
    ShellFixture shell({QStringLiteral("--uitest-ingame")});
    RecordingTransport transport;
    shell.onFixture = [&](ContentView& root) {
        auto* connection = new MUDConnection(root.connectionState(), shell.scheduler, &root);
        root.adoptSession(connection, SessionWiring::makeCommandProcessor(transport, root.world(), root.autowalk(),
                                                                          &root));
    };
    ContentView& root = shell.make();
    root.startUp();
    QCOMPARE(shell.trace, (QStringList {QStringLiteral("sprites"),
                                        QStringLiteral("fixture %1").arg(int(LaunchFlags::Fixture::inGame))}));
    QVERIFY(root.connection() && root.commandProcessor());
    QVERIFY(root.world().zones->isEmpty()); // the fixture loads what it needs

    root.coordinator().setCurrentUsername(QStringLiteral("quester"));
    root.coordinator().setPhase(AuthPhaseState::of(AuthPhase::inGame));
    QCOMPARE(root.rootScreen(), RootScreen::game);
    QVERIFY(transport.sent.isEmpty());
    QCOMPARE(root.world().socialIdentity.get(), std::nullopt);

    root.world().attach(QStringLiteral("uitest-harness"), QStringLiteral("quester"));
    root.coordinator().setPhase(AuthPhaseState::of(AuthPhase::fork));
    QVERIFY(shell.settings->contains(QStringLiteral("mud_last_disconnect_uitest-harness|quester")));
    QCOMPARE(shell.server.connectionCount(), 0);
}

// Assistive tools are told a control is a window only when it is one: a screen made
// before it was put in the window (the game screen, a sign-in page) is a pane. A screen
// reader takes the nearest window above the focus for the one the player is in; an
// inactive pane taken so made it say the focused control again at every mouse button.
void TestRootView::onlyTheWindowIsAWindowToTools()
{
    const MotionPreference::ScopedChoice still(true);
    ShellFixture shell;
    ContentView& root = shell.make();
    root.resize(1100, 720);
    root.show();
    QTRY_COMPARE(root.connectionState().status(), ConnectionStatus::connected);
    const auto windowsInside = [&root] {
        QStringList found;
        for (QWidget* widget : root.findChildren<QWidget*>()) {
            QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
            if (face && face->role() == QAccessible::Window && !widget->isWindow())
                found << widget->objectName() + QLatin1Char('(') + widget->metaObject()->className() + QLatin1Char(')');
        }
        return found.join(QStringLiteral(", "));
    };
    QCOMPARE(windowsInside(), QString());
    root.coordinator().setPhase(AuthPhaseState::of(AuthPhase::inGame));
    QVERIFY(root.gameLayout());
    QTRY_VERIFY(root.gameLayout()->isVisible());
    QCOMPARE(windowsInside(), QString());
    // The log's way up to the window: nothing between is a window.
    auto* log = root.gameLayout()->findChild<QWidget*>(QStringLiteral("output_log_rows"));
    QVERIFY(log);
    QAccessibleInterface* above = QAccessible::queryAccessibleInterface(log);
    QVERIFY(above);
    int steps = 0;
    while ((above = above->parent()) && above->object() != &root && steps++ < 100)
        QVERIFY2(above->role() != QAccessible::Window, qPrintable(above->text(QAccessible::Name)));
    QVERIFY(above && above->object() == &root);
}

QTEST_MAIN(TestRootView)
#include "TestRootView.moc"

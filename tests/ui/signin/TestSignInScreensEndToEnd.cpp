/*
 * Drives the real sign-in screens in a shown window against a scripted server over a loopback
 * socket, with credentials kept in a private keyring. Session builds the stack in field order: the
 * server listens, then come the settings, the keyring, a connection state aimed at the server's
 * port and the coordinator. start() then creates the connection, wires it to the coordinator,
 * counts game events and shows the container view, and only then starts the coordinator. Each test
 * scripts the server's answers, starts, and clicks and types through the screens by object name.
 * It checks the screens reached, the lines the server received, the stored credentials and the
 * game-message count, and cleanup fails any test whose log held a password.
 */
#include "LoginDialogue.h"
#include "LoginScript.h"
#include "connection/ConnectionState.h"
#include "connection/CredentialManager.h"
#include "connection/KeyringSecretStore.h"
#include "connection/MUDConnection.h"
#include "core/Clock.h"
#include "support/LogCapture.h"
#include "support/PrivateKeyring.h"
#include "support/ScreenTest.h"
#include "support/ScriptedServer.h"
#include "support/ShownWindow.h"
#include "support/SkipOrFail.h"
#include "support/TempSettings.h"
#include "ui/kit/MotionPreference.h"
#include "ui/signin/AgeGate.h"
#include "ui/signin/AuthContainerView.h"
#include "ui/signin/AuthenticationCoordinator.h"
#include "ui/signin/SignInPage.h"
#include "ui/signin/SignInWiring.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <algorithm>
#include <memory>

namespace {

// Every password used here, gathered into kSecrets so cleanup can search each log line for each of
// them.
const QString kStoredPassword = QStringLiteral("st0red-Secret!");
const QString kTypedPassword = QStringLiteral("typ3d-Secret!");
const QString kNewPassword = QStringLiteral("n3w Secret!");
const QStringList kSecrets {kStoredPassword, kTypedPassword, kNewPassword};

using namespace loginscript;

// The application's sign-in as the root view wires it, over a loopback socket to the
// scripted server and the private keyring, with the real screens in a real window.
struct Session {
    // Each connection opens with the server's name question, so a fresh socket always starts a
    // sign-in from the beginning.
    Session() { server.greetWith({ScriptedMessage::text(kNameQuestion)}); }

    // Builds a manager over the same keyring with the application's prefix, so stored() reads
    // exactly what the application saved.
    CredentialManager credentials() { return CredentialManager(CredentialManager::applicationPrefix(), keyring); }
    // Credentials are looked up by host and this server's port, matching the endpoint the
    // connection state was given.
    std::optional<Credentials> stored() { return credentials().load(kHost, server.port()); }

    // The connection wired to the sign-in and the game's handler, then the sign-in flow
    // in the window; then start.
    bool start()
    {
        connection = std::make_unique<MUDConnection>(*state, TimerScheduler::instance());
        // A constant zero jitter removes randomness from the connection's timing.
        connection->setJitterSource([] { return 0.0; });
        connectSignIn(*connection, coordinator, *state);
        // Counts every server event that reaches the game's handler; each test expects 1, so
        // sign-in traffic must never reach the game.
        connection->setOnServerEvent([this](const QList<ServerEvent>& events) { gameMessages += events.size(); });
        flow = std::make_unique<AuthContainerView>(coordinator, *state);
        // Fails start() when the window cannot be shown and made active, which each test turns
        // into a failure with QVERIFY.
        if (!windowtest::showActive(flow.get(), QSize(720, 640)))
            return false;
        // Started last, so the view is already observing when the coordinator reports its first
        // phase.
        coordinator.start();
        return true;
    }

    // Returns an empty string when no screen is current, so comparisons fail cleanly instead of
    // dereferencing null.
    QString screen() const { return flow->currentScreen() ? flow->currentScreen()->objectName() : QString(); }
    template <typename T = QWidget>
    T* find(const QString& identifier) const
    {
        return flow->findChild<T*>(identifier);
    }
    // Drops empty texts from what the server received, so the comparisons list only the lines that
    // were typed or answered.
    QStringList linesSent() const
    {
        QStringList lines = server.receivedTexts();
        lines.removeAll(QString());
        return lines;
    }
    // Real keys into the window, as the player types.
    void type(const QString& text) { QTest::keyClicks(QApplication::focusWidget(), text); }
    // Sent to the window handle, so the key reaches whichever widget has focus, as a real key
    // press would.
    void press(Qt::Key key) { QTest::keyClick(flow->windowHandle(), key); }
    void shoot(const QString& state) { screentest::writeScreenshot(flow.get(), QStringLiteral("signin"), state); }
    bool isShowing(const QString& identifier) const
    {
        const QWidget* control = find(identifier);
        return control && control->isVisible();
    }

    // Members are initialised in declaration order: the server must exist and be listening before
    // state reads its port.
    ScriptedServer server;
    // Listening happens during construction; each test checks listened before anything else.
    bool listened = server.listen();
    TempSettings settings;
    KeyringSecretStore keyring;
    std::unique_ptr<ConnectionState> state =
        std::make_unique<ConnectionState>(settings.settings(), ServerEndpoint {kHost, server.port()});
    AuthenticationCoordinator coordinator {keyring, TimerScheduler::instance()};
    // Both stay null until start(); screen() and find() must not be called before it.
    std::unique_ptr<MUDConnection> connection;
    std::unique_ptr<AuthContainerView> flow;
    int gameMessages = 0;
};

} // namespace

// The real sign-in screens over a real connection: typed sign-in from the start screen
// into the game, and stored credentials through the automatic screen.
class TestSignInScreensEndToEnd final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    // A fresh log capture for each test, checked and released in cleanup.
    void init() { m_log = std::make_unique<LogCapture>(); }
    void cleanup();

    void typedSignInFromTheStartScreenIntoTheGame();
    void storedCredentialsThroughTheAutomaticScreen();
    void anotherAccountFromTheAutomaticScreen();
    void newCharacterThroughEveryScreen();

private:
    std::unique_ptr<LogCapture> m_log;
};

void TestSignInScreensEndToEnd::initTestCase()
{
    // Each missing requirement skips or fails the whole case before any test runs.
    if (!runsWithPrivateKeyring())
        LARKSPIRE_SKIP_OR_FAIL("needs the private keyring of tests/support/with-keyring.sh");
    if (!windowtest::hasRealWindows())
        LARKSPIRE_SKIP_OR_FAIL("needs a real window system (tests/support/with-xvfb.sh)");
    // Fixed fonts keep the screenshots written during the run comparable.
    screentest::useStableFonts();
    MotionPreference::instance().setChoice(true);
}

// No password reached any log line, whatever the run did.
void TestSignInScreensEndToEnd::cleanup()
{
    // The lines are copied before the capture is released, so the check covers everything logged
    // during the test.
    const QStringList lines = m_log->lines();
    m_log.reset();
    for (const QString& line : lines) {
        for (const QString& secret : kSecrets)
            QVERIFY2(!line.contains(secret), "a password was written to the log");
    }
}

void TestSignInScreensEndToEnd::typedSignInFromTheStartScreenIntoTheGame()
{
    Session s;
    QVERIFY(s.listened);
    // The server answers the name and then the typed password; the password's answer carries one
    // game message after the acceptance.
    s.server.answer(QStringLiteral("Ann"), {ScriptedMessage::text(kWelcomeBack)});
    s.server.answer(kTypedPassword,
                    {ScriptedMessage::text(kPasswordAccepted), ScriptedMessage::text(kFirstGameMessage)});
    QVERIFY(s.start());
    // With nothing stored, sign-in begins at the start screen rather than the automatic one.
    QCOMPARE(s.screen(), QStringLiteral("fork_screen"));
    // Connected: no status line, both choices open.
    QTRY_COMPARE(s.state->status(), ConnectionStatus::connected);
    QVERIFY(!s.find(QStringLiteral("fork_status"))->isVisible());
    QVERIFY(s.find(QStringLiteral("fork_signin"))->isEnabled());
    s.shoot(QStringLiteral("e2e_start_connected"));

    QTest::mouseClick(s.find(QStringLiteral("fork_signin")), Qt::LeftButton);
    QCOMPARE(s.screen(), QStringLiteral("signin_screen"));
    // Waits, because focus moves to the name field only after the screen change is processed.
    QTRY_COMPARE(QApplication::focusWidget(), s.find(QStringLiteral("login_username")));
    s.type(QStringLiteral("Ann"));
    // Return in the name field moves focus to the password instead of submitting.
    s.press(Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), s.find(QStringLiteral("login_password")));
    s.type(kTypedPassword);
    s.shoot(QStringLiteral("e2e_signin_typed"));
    s.press(Qt::Key_Return);

    QTRY_COMPARE(s.coordinator.phase().kind, AuthPhase::inGame);
    QCOMPARE(s.screen(), QStringLiteral("ingame_blank"));
    // Exactly the name and password were sent, in that order, and over one connection.
    QCOMPARE(s.linesSent(), (QStringList {QStringLiteral("Ann"), kTypedPassword}));
    // A successful typed sign-in saves its credentials to the keyring.
    QCOMPARE(s.stored(), (Credentials {QStringLiteral("Ann"), kTypedPassword}));
    // Only the first game message reached the game.
    QCOMPARE(s.gameMessages, 1);
    QCOMPARE(s.server.connectionCount(), 1);
}

void TestSignInScreensEndToEnd::storedCredentialsThroughTheAutomaticScreen()
{
    Session s;
    QVERIFY(s.listened);
    // Saved before start, so the coordinator finds the credentials and opens the automatic screen.
    QVERIFY(s.credentials().save(QStringLiteral("Ann"), kStoredPassword, kHost, s.server.port()));
    s.server.answer(QStringLiteral("Ann"), {ScriptedMessage::text(kWelcomeBack)});
    s.server.answer(kStoredPassword,
                    {ScriptedMessage::text(kPasswordAccepted), ScriptedMessage::text(kFirstGameMessage)});
    QVERIFY(s.start());
    QCOMPARE(s.screen(), QStringLiteral("autologin_screen"));
    // The progress label comes from AutoLoginView::progressText, with three ASCII dots.
    QCOMPARE(s.find<QLabel>(QStringLiteral("autologin_progress"))->text(), QStringLiteral("Signing in as Ann..."));
    s.shoot(QStringLiteral("e2e_autologin"));

    QTRY_COMPARE(s.coordinator.phase().kind, AuthPhase::inGame);
    QCOMPARE(s.screen(), QStringLiteral("ingame_blank"));
    QCOMPARE(s.linesSent(), (QStringList {QStringLiteral("Ann"), kStoredPassword}));
    QCOMPARE(s.stored(), (Credentials {QStringLiteral("Ann"), kStoredPassword}));
    QCOMPARE(s.gameMessages, 1);
}

// The player leaves the stored sign-in before the server answers the stored name.
void TestSignInScreensEndToEnd::anotherAccountFromTheAutomaticScreen()
{
    Session s;
    QVERIFY(s.listened);
    QVERIFY(s.credentials().save(QStringLiteral("Ann"), kStoredPassword, kHost, s.server.port()));
    // No answers are scripted here, so the server never replies to the stored name and the screen
    // stays on the automatic sign-in.
    QVERIFY(s.start());
    QCOMPARE(s.screen(), QStringLiteral("autologin_screen"));
    // Waits until the stored name has actually been sent, so the switch happens mid sign-in.
    QTRY_VERIFY(s.linesSent().contains(QStringLiteral("Ann")));

    QTest::mouseClick(s.find(QStringLiteral("autologin_switch")), Qt::LeftButton);
    QCOMPARE(s.screen(), QStringLiteral("fork_screen"));
    // A fresh socket, so the next account starts at the server's name question.
    QTRY_COMPARE(s.server.connectionCount(), 2);
    QTRY_COMPARE(s.state->status(), ConnectionStatus::connected);
    QVERIFY(s.find(QStringLiteral("fork_create"))->isEnabled());
    // Leaving the automatic sign-in does not erase the stored credentials.
    QCOMPARE(s.stored(), (Credentials {QStringLiteral("Ann"), kStoredPassword}));
    // Only the name went out, never the stored password.
    QCOMPARE(s.linesSent(), QStringList {QStringLiteral("Ann")});
}

// A new character made through every creation screen: the start screen's choice, the
// name with the server's own spelling confirmed, the password (the retype answered by
// the client), the date of birth and the terms, the four creation menus and a menu of
// the server's, into the game.
void TestSignInScreensEndToEnd::newCharacterThroughEveryScreen()
{
    Session s;
    QVERIFY(s.listened);
    // The expected birth date is the age gate's own default for the current time, because the test
    // submits the date screen without typing.
    const QString birthday = AgeGate::answer(AgeGate::startDate(QDateTime::currentDateTime()));
    // Each expect pairs a line the client must send with the server's reply, taken in order.
    LoginDialogue dialogue(s.server);
    // The server shortens the name: the player confirms its spelling.
    dialogue.expect(QStringLiteral("Annabeth"), {QStringLiteral("Did I get that right, Ann (Y/N)? ")});
    dialogue.expect(QStringLiteral("Y"), {QStringLiteral("New character.<br>Give me a new password for Ann: ")});
    // The password is typed once; the second expect for the same password is the client's
    // automatic retype.
    dialogue.expect(kNewPassword, {QStringLiteral("Please retype password: ")});
    // The reply carries a password script call together with the date question.
    dialogue.expect(kNewPassword, {QStringLiteral("<script>PasswordOff('Ann','Larkspire')</script>"),
                                   QStringLiteral("Please enter your date of birth (YYYY-MM-DD):")});
    dialogue.expect(birthday, {QStringLiteral("Read the rules.<br>Type ACCEPT to agree:")});
    dialogue.expect(QStringLiteral("ACCEPT"), {QStringLiteral("<h3>Choose your gender</h3>1) Male<br>2) Female")});
    dialogue.expect(QStringLiteral("2"), {QStringLiteral("Choose your profession:<br>1) Fighter<br>2) Thief<br>"
                                                         "3) Conjurer (good choice)<br>4) Healer")});
    dialogue.expect(QStringLiteral("3"),
                    {QStringLiteral("Choose your race:<br>1) Human<br>2) Elf<br>Dwarf - not recommended")});
    dialogue.expect(QStringLiteral("3"), {QStringLiteral("Choose your personality:<br>1) A Saint (Good)<br>"
                                                         "2) Who Cares? (Neutral)<br>3) The Devil's Brother (Evil)")});
    dialogue.expect(QStringLiteral("2"),
                    {QStringLiteral("Your tale begins.<br>1) Wake at the harbour<br>2) Wake in the hills")});
    dialogue.expect(QStringLiteral("1"), {kFirstGameMessage});

    QVERIFY(s.start());
    // Watched after the flow, so each phase's screen is already in place.
    QStringList screens {s.screen()};
    // A plain QObject that scopes the observer to this test.
    QObject watcher;
    // A screen is recorded only when it differs from the last one, so several phases on one screen
    // add a single entry.
    s.coordinator.observePhaseStored(&watcher, [&s, &screens](const AuthPhaseState&) {
        if (screens.last() != s.screen())
            screens << s.screen();
    });
    QTRY_COMPARE(s.state->status(), ConnectionStatus::connected);
    QTest::mouseClick(s.find(QStringLiteral("fork_create")), Qt::LeftButton);

    // Typed as a player types: keys into whatever has the focus.
    QCOMPARE(s.screen(), QStringLiteral("name_screen"));
    QTRY_COMPARE(QApplication::focusWidget(), s.find(QStringLiteral("name_field")));
    s.type(QStringLiteral("Annabeth"));
    s.press(Qt::Key_Return);
    // The confirm button appears only after the server asks whether it got the name right.
    QTRY_VERIFY(s.isShowing(QStringLiteral("name_accept_echo")));
    s.shoot(QStringLiteral("e2e_new_name_echo"));
    QTest::mouseClick(s.find(QStringLiteral("name_accept_echo")), Qt::LeftButton);

    QTRY_COMPARE(s.screen(), QStringLiteral("password_screen"));
    QTRY_COMPARE(QApplication::focusWidget(), s.find(QStringLiteral("creation_password")));
    s.type(kNewPassword);
    s.shoot(QStringLiteral("e2e_new_password"));
    s.press(Qt::Key_Return);

    // Waits for both the screen and its submit button, since the screen can appear before the
    // button is shown.
    QTRY_VERIFY(s.screen() == QLatin1String("agegate_screen") && s.isShowing(QStringLiteral("agegate_dob_submit")));
    QTest::mouseClick(s.find(QStringLiteral("agegate_dob_submit")), Qt::LeftButton);
    QTRY_VERIFY(s.isShowing(QStringLiteral("agegate_accept")));
    QTest::mouseClick(s.find(QStringLiteral("agegate_accept")), Qt::LeftButton);

    const struct {
        const char* title;
        const char* option;
    } menus[] = {
        {"Choose Your Gender", "menu_option_2"},
        {"Choose Your Profession", "menu_option_3"},
        {"Choose Your Race", "menu_option_3"},
        {"Choose Your Personality", "menu_option_2"},
    };
    for (const auto& menu : menus) {
        // Each menu must be the coordinator's current menu with the chosen option visible before
        // it is clicked.
        QTRY_VERIFY2(s.coordinator.phase().menu && s.coordinator.phase().menu->title == QLatin1String(menu.title)
                         && s.isShowing(QString::fromLatin1(menu.option)),
                     menu.title);
        // Builds the screenshot name from the title, e.g. "Choose Your Gender" becomes
        // "e2e_new_choose_your_gender".
        s.shoot(QStringLiteral("e2e_new_") + QString::fromLatin1(menu.title).toLower().replace(u' ', u'_'));
        QTest::mouseClick(s.find(QString::fromLatin1(menu.option)), Qt::LeftButton);
    }

    // After the creation menus, the server's own menu offers the starting place.
    QTRY_VERIFY(s.isShowing(QStringLiteral("servermenu_option_1")));
    s.shoot(QStringLiteral("e2e_new_server_menu"));
    QTest::mouseClick(s.find(QStringLiteral("servermenu_option_1")), Qt::LeftButton);

    QTRY_COMPARE(s.coordinator.phase().kind, AuthPhase::inGame);
    QCOMPARE(s.screen(), QStringLiteral("ingame_blank"));
    QVERIFY(dialogue.isFinished());
    // Includes the entering screen, which the test never waits on; it is seen only through the
    // phase observer.
    QCOMPARE(screens, (QStringList {"fork_screen", "name_screen", "password_screen", "entering_screen",
                                    "agegate_screen", "creation_screen", "servermenu_screen", "ingame_blank"}));
    QCOMPARE(s.gameMessages, 1);
    // The whole creation ran on one connection.
    QCOMPARE(s.server.connectionCount(), 1);
    // The new credentials are in the private keyring.
    QCOMPARE(s.stored(), (Credentials {QStringLiteral("Ann"), kNewPassword}));
    // The automatic retype is logged, but with its text redacted.
    QVERIFY(m_log->contains(QStringLiteral("[Auth] autoRespond(password retype) → <redacted>")));
}

// Needs a full QApplication, because the screens are real widgets in a real window.
QTEST_MAIN(TestSignInScreensEndToEnd)
#include "TestSignInScreensEndToEnd.moc"

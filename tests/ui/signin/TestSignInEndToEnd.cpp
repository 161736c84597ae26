/*
 * Drives the whole sign-in over a loopback socket: each test builds a SignInSession holding a
 * scripted server, a LoginDialogue that answers each expected client line with scripted server
 * replies, the keyring-backed credential store and a connection wired to the
 * AuthenticationCoordinator. The test then calls start() and waits on coordinator phases. The
 * session records every phase and every batch of events the game receives, so tests compare whole
 * sequences along with the lines the server got. Real or fake time is chosen per test, and fake
 * time lets a test step the keep-alive and reconnect timers by hand. init() opens a log capture
 * for every test, and cleanup() requires an "[Auth] " line and no password from kSecrets in any
 * line.
 */
#include "LoginDialogue.h"
#include "LoginScript.h"
#include "connection/ConnectionState.h"
#include "connection/CredentialManager.h"
#include "connection/KeyringSecretStore.h"
#include "connection/MUDConnection.h"
#include "core/Clock.h"
#include "core/FakeClock.h"
#include "support/LogCapture.h"
#include "support/PrivateKeyring.h"
#include "support/ScriptedServer.h"
#include "support/SkipOrFail.h"
#include "support/TempSettings.h"
#include "ui/signin/AuthenticationCoordinator.h"
#include "ui/signin/SignInWiring.h"

#include <QTest>

#include <algorithm>
#include <memory>
#include <optional>

namespace {

const QString kStoredPassword = QStringLiteral("st0red-Secret!");
const QString kStalePassword = QStringLiteral("0ld-Secret!");
const QString kTypedPassword = QStringLiteral("typ3d-Secret!");
const QString kNewPassword = QStringLiteral("n3w-Secret!");
// Every password the tests use, so cleanup can scan each log line for all of them; a password
// constant left out of this list is never checked for in the log.
const QStringList kSecrets {kStoredPassword, kStalePassword, kTypedPassword, kNewPassword};

using namespace loginscript;

// The events the game receives from the first game message.
const QString kFirstGameEvents = QStringLiteral("prompt");

// real runs the session on TimerScheduler; fake runs it on FakeScheduler, whose timers fire only
// when a test calls advance() or runDue().
enum class Time { real, fake };

// The sign-in wired to the game connection as the application wires it at start-up,
// over a loopback socket to the scripted server and the private keyring.
struct SignInSession {
    // Both schedulers are members, and this reference picks the one that the coordinator and the
    // connection use.
    explicit SignInSession(Time time)
        : scheduler(time == Time::real ? static_cast<Scheduler&>(timers) : fakeTime)
    {
        // Set before any connection is accepted, so the client's first socket opens with the name
        // question.
        server.greetWith({ScriptedMessage::text(kNameQuestion)});
    }

    // A fresh CredentialManager over the same keyring and application prefix on each call, so
    // stored() sees what the coordinator saved for kHost and this server's port.
    CredentialManager credentials() { return CredentialManager(CredentialManager::applicationPrefix(), keyring); }
    std::optional<Credentials> stored() { return credentials().load(kHost, server.port()); }
    bool store(const QString& user, const QString& password)
    {
        return credentials().save(user, password, kHost, server.port());
    }

    // The order of the root view: the connection, wired to the sign-in; the game's
    // event handler; start.
    void start()
    {
        // Built only in start(), after a test has stored credentials and scripted the dialogue, on
        // the state and the scheduler chosen at construction.
        connection = std::make_unique<MUDConnection>(*state, scheduler);
        // Zero jitter makes reconnect delays exact: droppedInTheGameSignsInAgainOnTheNewSocket
        // advances fake time by reconnectDelay(0, 0.0) and expects the new socket to open after
        // exactly that long.
        connection->setJitterSource([] { return 0.0; });
        // The tests show that sign-in text never reaches the event handler set next; only game
        // messages land in delivered.
        connectSignIn(*connection, coordinator, *state);
        connection->setOnServerEvent([this](const QList<ServerEvent>& events) {
            QStringList kinds;
            for (const ServerEvent& event : events)
                kinds << ServerEvent::kindName(event.kind());
            // One line per delivered batch, with the kind names joined by spaces; the first game
            // message gives "prompt" (kFirstGameEvents).
            delivered << kinds.join(u' ');
        });
        // Menu phases are recorded as "creationMenu(<title>)" and all others by description(),
        // e.g. "password(name: Ann)", which is the form the expected phase lists use.
        coordinator.observePhase(&observerContext, [this](const AuthPhaseState& phase) {
            phases << (phase.menu ? QStringLiteral("creationMenu(") + phase.menu->title + u')' : phase.description());
        });
        // Called after all wiring, so the first phase (autoLogin or fork) is already recorded.
        coordinator.start();
    }

    // What the client sent, without the empty frames.
    QStringList linesSent() const
    {
        QStringList lines = server.receivedTexts();
        // receivedTexts() also holds empty strings, as keepAliveOnlyInTheGame shows; dropping them
        // lets the expected lists name only the answers.
        lines.removeAll(QString());
        return lines;
    }
    // qWaitFor runs the event loop until the phase matches or its timeout passes, and returns
    // false on timeout so callers can QVERIFY it.
    bool waitForPhase(AuthPhase phase) { return QTest::qWaitFor([&] { return coordinator.phase().is(phase); }); }
    bool waitForMenu(CreationMenuType type)
    {
        // Tests menu first, since a phase without a menu has none to compare.
        return QTest::qWaitFor([&] { return coordinator.phase().menu && coordinator.phase().menu->type == type; });
    }
    // The number of the option with this label, as the creation-menu screen sends it.
    QString optionNumber(const QString& label) const
    {
        // Call only while the phase has a menu, which is dereferenced here; the label is matched
        // whole, e.g. "3) Mage (good choice)" has label "Mage" and gives "3".
        for (const MenuOption& option : coordinator.phase().menu->options) {
            if (option.label == label)
                return QString::number(option.id);
        }
        // An empty result means no option has that label, which the caller checks before sending.
        return {};
    }

    ScriptedServer server;
    // Initialised in declaration order right after server, so the server is listening before
    // dialogue and state read its port.
    bool listened = server.listen();
    LoginDialogue dialogue {server};
    TempSettings settings;
    KeyringSecretStore keyring;
    TimerScheduler timers;
    FakeScheduler fakeTime;
    Scheduler& scheduler;
    // Declared after settings and server, both of which it needs at construction.
    std::unique_ptr<ConnectionState> state =
        std::make_unique<ConnectionState>(settings.settings(), ServerEndpoint {kHost, server.port()});
    // Shares the keyring and scheduler with the connection, so credentials saved or deleted by
    // sign-in are the ones stored() reads.
    AuthenticationCoordinator coordinator {keyring, scheduler};
    std::unique_ptr<MUDConnection> connection;
    QObject observerContext;
    QStringList phases;
    // The event kinds of each message the game received, one line per message.
    QStringList delivered;
};

} // namespace

// The sign-in over a real socket to the scripted server and a real (private) keyring,
// wired as the application wires it. Every run is also checked for passwords in the log.
class TestSignInEndToEnd final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void newCharacterFromNameToGame();
    void storedCredentialsStraightToGame();
    void wrongStoredPasswordDeletesItAndStartsAfresh();
    void chatAboutAWrongPasswordInTheGameChangesNothing();
    void anInGameSessionWritesNoPerMessageSignInLine();
    void keepAliveOnlyInTheGame();
    void droppedInTheGameSignsInAgainOnTheNewSocket();
    void signInSubmittedWhileReconnectingKeepsItsPassword();
    void aServerEchoingThePasswordLeavesItOutOfTheLog();

private:
    // Runs the stored sign-in of "Ann" up to the game.
    static void reachGameWithStoredCredentials(SignInSession& s);

    // Created fresh in init() and released in cleanup(), so each test's lines are checked on their
    // own.
    std::unique_ptr<LogCapture> m_log;
};

void TestSignInEndToEnd::initTestCase()
{
    // Without the private keyring the credentials would touch a real store, so the whole case is
    // skipped or failed here.
    if (!runsWithPrivateKeyring())
        LARKSPIRE_SKIP_OR_FAIL("needs the private keyring of tests/support/with-keyring.sh");
}

void TestSignInEndToEnd::init()
{
    m_log = std::make_unique<LogCapture>();
}

// No password reaches any log line, whatever the run did; and the run did log.
void TestSignInEndToEnd::cleanup()
{
    const QStringList lines = m_log->lines();
    // Released before the checks, because a failing QVERIFY returns at once and would otherwise
    // leave the capture open.
    m_log.reset();
    // Each test must write at least one sign-in line, so the password scan below cannot pass just
    // because nothing was logged.
    QVERIFY(std::ranges::any_of(lines, [](const QString& line) { return line.startsWith(QLatin1String("[Auth] ")); }));
    for (const QString& line : lines) {
        for (const QString& secret : kSecrets)
            QVERIFY2(!line.contains(secret), "a password was written to the log");
    }
}

// A QVERIFY failure here only returns from this helper, so each caller checks
// QTest::currentTestFailed() before going on.
void TestSignInEndToEnd::reachGameWithStoredCredentials(SignInSession& s)
{
    QVERIFY(s.listened);
    QVERIFY(s.store(QStringLiteral("Ann"), kStoredPassword));
    s.dialogue.expect(QStringLiteral("Ann"), {kWelcomeBack});
    s.dialogue.expect(kStoredPassword, {kPasswordAccepted, kFirstGameMessage});
    s.start();
    // Checked straight after start(), before the event loop runs: the stored credentials choose
    // autoLogin before any server text arrives.
    QCOMPARE(s.coordinator.phase(), AuthPhaseState::autoLogin(QStringLiteral("Ann")));
    QVERIFY(s.waitForPhase(AuthPhase::inGame));
}

void TestSignInEndToEnd::newCharacterFromNameToGame()
{
    SignInSession s(Time::real);
    QVERIFY(s.listened);
    // Each expect pairs the next client line with the replies the server sends back, in script
    // order; the whole script must be used up for isFinished().
    s.dialogue.expect(QStringLiteral("Ann"), {QStringLiteral("Did I get that right, Ann (Y/N)? ")});
    s.dialogue.expect(QStringLiteral("Y"), {QStringLiteral("New character.<br>Give me a new password for Ann: ")});
    s.dialogue.expect(kNewPassword, {QStringLiteral("Please retype password: ")});
    // The end of password entry and the next question in one message.
    s.dialogue.expect(kNewPassword, {QStringLiteral("<script>PasswordOff('Ann','Larkspire')</script>"
                                                    "Please enter your date of birth (YYYY-MM-DD):")});
    s.dialogue.expect(QStringLiteral("1990-04-12"), {QStringLiteral("Read the rules.<br>Type ACCEPT to agree:")});
    s.dialogue.expect(QStringLiteral("ACCEPT"), {QStringLiteral("<h3>Choose your gender</h3>1) Male<br>2) Female")});
    s.dialogue.expect(QStringLiteral("2"), {QStringLiteral("Choose your profession:<br>1) Warrior<br>2) Cleric<br>"
                                                           "3) Mage (good choice)<br>4) Thief")});
    // The race menu's third option has no "3)" prefix, yet choosing "Dwarf" by label sends "3", as
    // linesSent below confirms.
    s.dialogue.expect(QStringLiteral("3"), {QStringLiteral("Choose your race:<br>1) Human<br>2) Elf<br>"
                                                           "Dwarf - not recommended")});
    s.dialogue.expect(QStringLiteral("3"), {QStringLiteral("Choose your personality:<br>1) Kind (Good)<br>"
                                                           "2) Stoic (Neutral)<br>3) Cruel (Evil)")});
    s.dialogue.expect(QStringLiteral("2"), {kFirstGameMessage});

    s.start();
    // With nothing stored, start() opens on the fork screen.
    QCOMPARE(s.coordinator.phase().kind, AuthPhase::fork);
    // The start screen stays while the server asks for a name.
    QTRY_COMPARE(s.state->status(), ConnectionStatus::connected);
    QCOMPARE(s.coordinator.phase().kind, AuthPhase::fork);

    s.coordinator.chooseCreate();
    // The name is given with surrounding whitespace, and linesSent shows plain "Ann" was sent.
    s.coordinator.submitName(QStringLiteral("  Ann\t"));
    QVERIFY(s.waitForPhase(AuthPhase::password));
    QCOMPARE(s.coordinator.phase(), AuthPhaseState::password(QStringLiteral("Ann")));
    QVERIFY(!s.coordinator.isSubmitting());

    // Submitted once, yet the server receives the password twice; the retype is answered by the
    // sign-in itself and logged redacted, as checked below.
    s.coordinator.submitPassword(kNewPassword);
    QVERIFY(s.waitForPhase(AuthPhase::ageGate));
    QCOMPARE(s.coordinator.phase(), AuthPhaseState::ageGate(AgeGateStep::dob));
    s.coordinator.sendRawAnswer(QStringLiteral("1990-04-12"));
    QTRY_COMPARE(s.coordinator.phase(), AuthPhaseState::ageGate(AgeGateStep::tos));
    s.coordinator.sendRawAnswer(QStringLiteral("ACCEPT"));

    const struct {
        CreationMenuType type;
        QString choice;
    } menus[] = {
        {CreationMenuType::gender, QStringLiteral("Female")},
        {CreationMenuType::profession, QStringLiteral("Mage")},
        {CreationMenuType::race, QStringLiteral("Dwarf")},
        {CreationMenuType::personality, QStringLiteral("Stoic")},
    };
    // For each menu in turn: wait for it, look up the option number by label and send it, which
    // yields the answers 2, 3, 3, 2.
    for (const auto& menu : menus) {
        QVERIFY2(s.waitForMenu(menu.type), qPrintable(s.coordinator.phase().description()));
        const QString number = s.optionNumber(menu.choice);
        QVERIFY(!number.isEmpty());
        s.coordinator.sendRawAnswer(number);
    }
    QVERIFY2(s.waitForPhase(AuthPhase::inGame), qPrintable(s.coordinator.phase().description()));

    QVERIFY(s.dialogue.isFinished());
    // Nothing in the test sends "Y" or the second password, so both come from the sign-in on its
    // own.
    QCOMPARE(s.linesSent(), (QStringList {QStringLiteral("Ann"), QStringLiteral("Y"), kNewPassword, kNewPassword,
                                          QStringLiteral("1990-04-12"), QStringLiteral("ACCEPT"), QStringLiteral("2"),
                                          QStringLiteral("3"), QStringLiteral("3"), QStringLiteral("2")}));
    QCOMPARE(s.phases, (QStringList {QStringLiteral("fork"), QStringLiteral("name"),
                                     QStringLiteral("password(name: Ann)"), QStringLiteral("entering"),
                                     QStringLiteral("ageGate(step: dob)"), QStringLiteral("ageGate(step: tos)"),
                                     QStringLiteral("creationMenu(Choose Your Gender)"),
                                     QStringLiteral("creationMenu(Choose Your Profession)"),
                                     QStringLiteral("creationMenu(Choose Your Race)"),
                                     QStringLiteral("creationMenu(Choose Your Personality)"),
                                     QStringLiteral("inGame")}));
    // Only the first game message reached the game; one socket throughout.
    QCOMPARE(s.delivered, QStringList {kFirstGameEvents});
    // One socket for the whole creation: no step of it reconnected.
    QCOMPARE(s.server.connectionCount(), 1);
    // The created password is saved for this host and port once the game is entered.
    QCOMPARE(s.stored(), (Credentials {QStringLiteral("Ann"), kNewPassword}));
    QCOMPARE(s.coordinator.errorMessage(), std::nullopt);
    QVERIFY(!s.coordinator.hasPendingPassword());
    QVERIFY(m_log->contains(QStringLiteral("[Auth] autoRespond(password retype) → <redacted>")));
    QVERIFY(m_log->contains(QStringLiteral("[Auth] handleGameEntered — user=Ann hasPassword=true")));
}

// Stored credentials: two lines sent, two phases, one socket.
void TestSignInEndToEnd::storedCredentialsStraightToGame()
{
    SignInSession s(Time::real);
    reachGameWithStoredCredentials(s);
    if (QTest::currentTestFailed())
        return;

    QCOMPARE(s.linesSent(), (QStringList {QStringLiteral("Ann"), kStoredPassword}));
    QCOMPARE(s.phases, (QStringList {QStringLiteral("autoLogin(username: Ann)"), QStringLiteral("inGame")}));
    QCOMPARE(s.delivered, QStringList {kFirstGameEvents});
    QCOMPARE(s.coordinator.currentUsername(), QStringLiteral("Ann"));
    QCOMPARE(s.stored(), (Credentials {QStringLiteral("Ann"), kStoredPassword}));
    QCOMPARE(s.server.connectionCount(), 1);
}

void TestSignInEndToEnd::wrongStoredPasswordDeletesItAndStartsAfresh()
{
    SignInSession s(Time::real);
    QVERIFY(s.listened);
    QVERIFY(s.store(QStringLiteral("Ann"), kStalePassword));
    s.dialogue.expect(QStringLiteral("Ann"), {kWelcomeBack});
    // The server rejects the stored password; the scripted dialogue then expects a second sign-in
    // on the new socket.
    s.dialogue.expect(kStalePassword, {QStringLiteral("Wrong password.")});
    // The player signs in again on the new socket.
    s.dialogue.expect(QStringLiteral("Ann"), {kWelcomeBack});
    s.dialogue.expect(kTypedPassword, {kPasswordAccepted, kFirstGameMessage});

    s.start();
    QVERIFY(s.waitForPhase(AuthPhase::signIn));
    QCOMPARE(s.coordinator.errorMessage(), QStringLiteral("Stored password was incorrect. Please sign in again."));
    // The rejected credentials are deleted from the keyring, not just ignored.
    QCOMPARE(s.stored(), std::nullopt);
    QVERIFY(!s.credentials().exists(kHost, s.server.port()));
    QVERIFY(!s.coordinator.isAutoLogin());
    QCOMPARE(s.coordinator.intent(), AuthenticationCoordinator::Intent::signIn);

    // A new socket, whose name question leaves the sign-in form and its message as they are.
    QTRY_COMPARE(s.server.connectionCount(), 2);
    // The old socket has closed: two were accepted and one stays open.
    QTRY_COMPARE(s.server.openConnectionCount(), 1);
    QTRY_COMPARE(s.state->status(), ConnectionStatus::connected);
    // The name question on the new socket does not replace the form or clear its error.
    QCOMPARE(s.coordinator.phase().kind, AuthPhase::signIn);
    QCOMPARE(s.coordinator.errorMessage(), QStringLiteral("Stored password was incorrect. Please sign in again."));
    QCOMPARE(s.linesSent(), (QStringList {QStringLiteral("Ann"), kStalePassword}));
    QVERIFY(s.delivered.isEmpty());

    // Typed credentials send the name and then the password, and they are saved once the game is
    // entered.
    s.coordinator.signIn(QStringLiteral("Ann"), kTypedPassword);
    QVERIFY(s.waitForPhase(AuthPhase::inGame));
    QVERIFY(s.dialogue.isFinished());
    QCOMPARE(s.linesSent(),
             (QStringList {QStringLiteral("Ann"), kStalePassword, QStringLiteral("Ann"), kTypedPassword}));
    QCOMPARE(s.stored(), (Credentials {QStringLiteral("Ann"), kTypedPassword}));
    QCOMPARE(s.delivered, QStringList {kFirstGameEvents});
}

// Another player's words are not the server's dialogue.
void TestSignInEndToEnd::chatAboutAWrongPasswordInTheGameChangesNothing()
{
    SignInSession s(Time::real);
    reachGameWithStoredCredentials(s);
    if (QTest::currentTestFailed())
        return;

    // The words "Wrong password" come inside another player's tell, not as server dialogue.
    const QString chat = QStringLiteral("<div class='tell_other'>Bo tells you, 'Wrong password again, Ann?'</div>");
    QVERIFY(s.server.sendText(chat));
    // The tell reaches the game as a communication event.
    QTRY_COMPARE(s.delivered, (QStringList {kFirstGameEvents, QStringLiteral("communication")}));
    QCOMPARE(s.coordinator.phase().kind, AuthPhase::inGame);
    QCOMPARE(s.coordinator.errorMessage(), std::nullopt);
    QCOMPARE(s.stored(), (Credentials {QStringLiteral("Ann"), kStoredPassword}));
    QCOMPARE(s.server.connectionCount(), 1);
    // No sign-in answer was sent in reply to the chat.
    QCOMPARE(s.linesSent(), (QStringList {QStringLiteral("Ann"), kStoredPassword}));
    // Noted only when the in-game category is switched on.
    QVERIFY(!m_log->contains(QStringLiteral("[Auth] phase=inGame | detected=wrongPassword | ignored in game")));
}

// Play goes on with game text, chat and prompts: the sign-in writes its entry into the
// game once, and nothing for each message after it.
void TestSignInEndToEnd::anInGameSessionWritesNoPerMessageSignInLine()
{
    SignInSession s(Time::real);
    reachGameWithStoredCredentials(s);
    if (QTest::currentTestFailed())
        return;
    QTRY_COMPARE(s.delivered.size(), 1);
    QVERIFY(m_log->contains(QStringLiteral("[Auth] handleGameEntered — user=Ann hasPassword=true")));
    QVERIFY(m_log->contains(QStringLiteral("[Auth] intercept → passthrough (inGame)")));
    // Lines logged from here on are the ones checked below.
    const qsizetype before = m_log->lines().size();

    const QStringList play {
        QStringLiteral("<div class='room_title'>Temple Square [N, E]</div>"),
        QStringLiteral("<div class='tell_other'>Bo tells you, 'Wrong password again, Ann?'</div>"),
        kFirstGameMessage,
        QStringLiteral("You feel rested.<br><span class='prompt' bars='20/20 80/80 100/100'>&gt;</span>"),
    };
    // 5 rounds of 4 messages is 20 batches, plus the first game message makes 21 expected in
    // delivered.
    constexpr int kRounds = 5;
    for (int round = 0; round < kRounds; ++round) {
        for (const QString& message : play)
            QVERIFY(s.server.sendText(message));
    }
    QTRY_COMPARE(s.delivered.size(), 1 + kRounds * play.size());
    QCOMPARE(s.coordinator.phase().kind, AuthPhase::inGame);

    const QStringList after = m_log->lines().mid(before);
    for (const QString& line : after)
        QVERIFY2(!line.startsWith(QLatin1String("[Auth] ")), qPrintable(line));
}

void TestSignInEndToEnd::keepAliveOnlyInTheGame()
{
    SignInSession s(Time::fake);
    QVERIFY(s.listened);
    QVERIFY(s.store(QStringLiteral("Ann"), kStoredPassword));
    s.dialogue.expect(QStringLiteral("Ann"), {kWelcomeBack});
    // The game is held back until the keep-alive tick before it has passed.
    s.dialogue.expect(kStoredPassword, {});
    s.start();
    QTRY_VERIFY(s.dialogue.isFinished());

    // An interval passes during sign-in, and the expected list shows no empty frame between "Ann"
    // and the password.
    s.fakeTime.advance(MUDConnection::kKeepAliveInterval);
    QVERIFY(s.server.sendText(kFirstGameMessage));
    QVERIFY(s.waitForPhase(AuthPhase::inGame));
    // This in-game interval produces the empty frame expected just before "look".
    s.fakeTime.advance(MUDConnection::kKeepAliveInterval);
    s.connection->send(QStringLiteral("look"));

    // One socket keeps the order: whatever was sent before "look" has arrived with it.
    QTRY_VERIFY(s.server.receivedTexts().contains(QStringLiteral("look")));
    QCOMPARE(s.server.receivedTexts(),
             (QStringList {QString(), QStringLiteral("Ann"), kStoredPassword, QString(), QStringLiteral("look")}));
}

// A socket lost in the game comes back by itself, and the stored sign-in answers the
// new socket's name question before anything reaches the game.
void TestSignInEndToEnd::droppedInTheGameSignsInAgainOnTheNewSocket()
{
    SignInSession s(Time::fake);
    reachGameWithStoredCredentials(s);
    if (QTest::currentTestFailed())
        return;
    s.dialogue.expect(QStringLiteral("Ann"), {kWelcomeBack});
    s.dialogue.expect(kStoredPassword, {kPasswordAccepted, kFirstGameMessage});

    // Dropping the socket in the game must start a reconnect without leaving the game phase.
    QVERIFY(s.server.dropConnection());
    QTRY_COMPARE(s.state->status(), ConnectionStatus::reconnecting);
    s.fakeTime.runDue();
    // The reconnect notice shows as the coordinator's error message for attempt 1.
    QCOMPARE(s.coordinator.errorMessage(), MUDConnection::reconnectingText(1));
    QCOMPARE(s.coordinator.phase().kind, AuthPhase::inGame);

    // The first delay, attempt 0 with zero jitter, matches what the connection waits because
    // jitter is fixed at 0.0.
    s.fakeTime.advance(MUDConnection::reconnectDelay(0, 0.0));
    QTRY_COMPARE(s.server.connectionCount(), 2);
    // Four phases means the new socket has gone through autoLogin and back into the game.
    QTRY_COMPARE(s.phases.size(), 4);
    s.fakeTime.runDue();

    QCOMPARE(s.phases, (QStringList {QStringLiteral("autoLogin(username: Ann)"), QStringLiteral("inGame"),
                                     QStringLiteral("autoLogin(username: Ann)"), QStringLiteral("inGame")}));
    QCOMPARE(s.linesSent(),
             (QStringList {QStringLiteral("Ann"), kStoredPassword, QStringLiteral("Ann"), kStoredPassword}));
    QCOMPARE(s.delivered, (QStringList {kFirstGameEvents, kFirstGameEvents}));
    // The reconnect notice is cleared once the game is entered again.
    QCOMPARE(s.coordinator.errorMessage(), std::nullopt);
    QCOMPARE(s.state->status(), ConnectionStatus::connected);
    QCOMPARE(s.stored(), (Credentials {QStringLiteral("Ann"), kStoredPassword}));
}

// The player signs in as another character while the socket is down; the manual
// connect counts as a reconnection, and the stored sign-in must not take it over.
void TestSignInEndToEnd::signInSubmittedWhileReconnectingKeepsItsPassword()
{
    SignInSession s(Time::fake);
    QVERIFY(s.listened);
    QVERIFY(s.store(QStringLiteral("Ann"), kStoredPassword));
    // The player changes account before the server has answered the stored name.
    s.dialogue.expect(QStringLiteral("Ann"), {});
    s.dialogue.expect(QStringLiteral("Bo"), {QStringLiteral("Welcome back Bo, please enter your password: ")});
    s.dialogue.expect(kTypedPassword, {kFirstGameMessage});
    s.start();
    QTRY_COMPARE(s.dialogue.answered(), 1);

    // Changing account opens a second socket.
    s.coordinator.useDifferentAccount();
    QTRY_COMPARE(s.server.connectionCount(), 2);
    QTRY_COMPARE(s.state->status(), ConnectionStatus::connected);
    s.coordinator.chooseSignIn();
    // The socket drops after the sign-in form is chosen, so the submit below lands while
    // reconnecting.
    QVERIFY(s.server.dropConnection());
    QTRY_COMPARE(s.state->status(), ConnectionStatus::reconnecting);

    s.coordinator.signIn(QStringLiteral("Bo"), kTypedPassword);
    QVERIFY2(s.waitForPhase(AuthPhase::inGame), qPrintable(s.coordinator.phase().description()));
    // No "Ann" was sent on the third socket: the stored sign-in did not answer its name question.
    QCOMPARE(s.linesSent(), (QStringList {QStringLiteral("Ann"), QStringLiteral("Bo"), kTypedPassword}));
    QCOMPARE(s.phases, (QStringList {QStringLiteral("autoLogin(username: Ann)"), QStringLiteral("fork"),
                                     QStringLiteral("signIn"), QStringLiteral("inGame")}));
    // Bo's credentials replace Ann's for this host and port.
    QCOMPARE(s.stored(), (Credentials {QStringLiteral("Bo"), kTypedPassword}));
    QCOMPARE(s.server.connectionCount(), 3);
    QCOMPARE(s.delivered, QStringList {kFirstGameEvents});
}

// A server that repeats each line it receives, the password included (the cleanup
// checks every log line for it).
void TestSignInEndToEnd::aServerEchoingThePasswordLeavesItOutOfTheLog()
{
    SignInSession s(Time::real);
    QVERIFY(s.listened);
    QVERIFY(s.store(QStringLiteral("Ann"), kStoredPassword));
    // The server echoes the name before its welcome.
    s.dialogue.expect(QStringLiteral("Ann"), {QStringLiteral("Ann<br>") + kWelcomeBack});
    // The password comes back in three forms: bare, inside a sentence, and followed by the game
    // messages.
    s.dialogue.expect(kStoredPassword, {kStoredPassword + QStringLiteral("<br>"),
                                        QStringLiteral("You typed '") + kStoredPassword + QStringLiteral("'."),
                                        kPasswordAccepted, kFirstGameMessage});
    s.start();
    QVERIFY(s.waitForPhase(AuthPhase::inGame));
    QCOMPARE(s.linesSent(), (QStringList {QStringLiteral("Ann"), kStoredPassword}));
    // At least one sign-in line redacts it; cleanup then checks that no line holds the password at
    // all.
    QVERIFY(std::ranges::any_of(m_log->lines(), [](const QString& line) {
        return line.startsWith(QLatin1String("[Auth] ")) && line.contains(QLatin1String("<redacted>"));
    }));
}

// The test runs without a GUI application.
QTEST_GUILESS_MAIN(TestSignInEndToEnd)
#include "TestSignInEndToEnd.moc"

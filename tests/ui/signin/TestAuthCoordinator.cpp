/*
 * Tests the authentication coordinator without widgets, mostly through AuthFixture, which gives it
 * a recording transport, credential storage, a fake scheduler and a shared connection state. Each
 * test drives the coordinator with its public calls or with intercepted server text. It then
 * checks the phase, a digest of the coordinator's fields, the transport's recorded events such as
 * connect, disconnect and send:name, and the stored credentials. Time exists only on the fake
 * scheduler, so the submission watchdog and the deferred reading of connection status move only
 * when a test calls advance or runDue.
 */
#include "AuthFixture.h"

#include <QTest>

using namespace authtest;
using namespace std::chrono_literals;

// These metatypes let the status and optional-text columns of statusReactions hold these types.
Q_DECLARE_METATYPE(ConnectionStatus)
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

// The error the watchdog shows when a submission gets no reply; it is compared literally with the
// coordinator's text.
const QString kNoAnswer = QStringLiteral("The world didn't answer. Try again.");

} // namespace

// The coordinator's life: start, reconnection, restart and sign-out, the submission
// watchdog on the fake clock, and its reading of the connection's status.
class TestAuthCoordinator final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initialState();
    void startWithoutStoredCredentials();
    void startWithStoredCredentials();
    void nothingWithoutConnectionState();
    void handleReconnect();
    void reconnectInGameSwitchesToAutoLoginFirst();
    void reconnectKeepsASubmissionWaitingForIt();
    void restart();
    void signOut();
    void signOutAfterAnEndpointEdit();
    void creationStep();
    void callsAreSkippedWithoutConnection();

    void watchdogEndsAnUnansweredSubmission();
    void watchdogKeepsAnErrorShown();
    void watchdogStartsOnceAndRestarts();
    void watchdogStopsWhenAnswered();
    void watchdogDiesWithCoordinator();

    void statusReactions_data();
    void statusReactions();
    void statusIsReadOnALaterTurn();
    void passwordErrorSurvivesReconnection();
};

void TestAuthCoordinator::initialState()
{
    AuthFixture f;
    QCOMPARE(f.coordinator.phase(), AuthPhaseState::of(AuthPhase::checking));
    QCOMPARE(f.coordinator.authPhase(), AuthPhase::checking);
    QCOMPARE(f.digest(), QString(Expect {.phase = QStringLiteral("checking"), .user = QString()}));
    QCOMPARE(f.coordinator.serverHTML(), QString());
    QCOMPARE(f.coordinator.helpText(), std::nullopt);
    QCOMPARE(f.coordinator.intent(), AuthenticationCoordinator::Intent::undecided);
    QVERIFY(!f.coordinator.isAutoLogin());
    QVERIFY(!f.coordinator.hasPendingPassword());
    // Construction alone records no transport event; connecting waits for start.
    QVERIFY(f.transport.events.isEmpty());
}

void TestAuthCoordinator::startWithoutStoredCredentials()
{
    AuthFixture f;
    f.coordinator.start();
    // take returns the recorded events and clears them, so each check sees only what the latest
    // steps sent.
    QCOMPARE(f.transport.take(), QStringList {QStringLiteral("connect")});
    QCOMPARE(f.coordinator.phase().kind, AuthPhase::fork);
    QCOMPARE(f.coordinator.intent(), AuthenticationCoordinator::Intent::undecided);
    QVERIFY(!f.coordinator.isAutoLogin());
}

void TestAuthCoordinator::startWithStoredCredentials()
{
    AuthFixture f;
    // Credentials stored for the fixture's host and port make start go to autoLogin instead of
    // fork.
    f.storeCredentials(QStringLiteral("Ann"), kStoredPassword);
    f.coordinator.start();
    QCOMPARE(f.transport.take(), QStringList {QStringLiteral("connect")});
    QCOMPARE(f.coordinator.phase(), AuthPhaseState::autoLogin(QStringLiteral("Ann")));
    QCOMPARE(f.coordinator.currentUsername(), QStringLiteral("Ann"));
    QVERIFY(f.coordinator.hasPendingPassword());
    QVERIFY(f.coordinator.isAutoLogin());
    QCOMPARE(f.coordinator.intent(), AuthenticationCoordinator::Intent::signIn);

    // Stored for another port: not this server's.
    AuthFixture g;
    // kPort + 1 is only a different port, so the lookup for the fixture's endpoint finds nothing.
    g.credentials().save(QStringLiteral("Ann"), kStoredPassword, kHost, kPort + 1);
    g.coordinator.start();
    QCOMPARE(g.coordinator.phase().kind, AuthPhase::fork);
}

void TestAuthCoordinator::nothingWithoutConnectionState()
{
    MemorySecretStore secrets;
    FakeScheduler scheduler;
    RecordingTransport transport;
    // Built by hand without the fixture, so no connection state is given; start, handleReconnect
    // and signOut then leave the phase in checking and send nothing.
    AuthenticationCoordinator coordinator(secrets, scheduler);
    coordinator.setConnection(&transport);
    coordinator.observeConnectionState();
    coordinator.start();
    coordinator.handleReconnect();
    coordinator.signOut();
    QCOMPARE(coordinator.phase().kind, AuthPhase::checking);
    QVERIFY(transport.events.isEmpty());
}

void TestAuthCoordinator::handleReconnect()
{
    // Without stored credentials the name and password are forgotten; no connect.
    AuthFixture f;
    f.setUp(Setup::signingIn);
    // The error and notice are set first, so that the digest comparison covers what the reconnect
    // does with them.
    f.coordinator.setErrorMessage(QStringLiteral("Reconnecting (1/10)..."));
    f.coordinator.setNoticeMessage(QStringLiteral("news"));
    f.coordinator.handleReconnect();
    QVERIFY(f.transport.events.isEmpty());
    // The submitting flag survives the reconnect, as the digest expects.
    QCOMPARE(f.digest(), QString(Expect {.phase = QStringLiteral("fork"), .user = QString(), .submitting = true}));
    QVERIFY(!f.coordinator.hasPendingPassword());
    QVERIFY(!f.coordinator.sentUsername());
    QCOMPARE(f.coordinator.intent(), AuthenticationCoordinator::Intent::undecided);

    // With them the automatic sign-in is ready for the new socket's name question.
    AuthFixture g;
    g.setUp(Setup::creating);
    g.storeCredentials(QStringLiteral("Bo"), kStoredPassword);
    // handleReconnect sends nothing by itself; the stored name goes out only when the new socket
    // asks for it.
    g.coordinator.handleReconnect();
    QVERIFY(g.transport.events.isEmpty());
    QCOMPARE(g.coordinator.phase(), AuthPhaseState::autoLogin(QStringLiteral("Bo")));
    QCOMPARE(g.coordinator.currentUsername(), QStringLiteral("Bo"));
    QVERIFY(g.coordinator.isAutoLogin());
    g.coordinator.intercept(kNameQuestion);
    QCOMPARE(g.transport.take(), QStringList {QStringLiteral("send:Bo")});
}

// The connection calls handleReconnect before the new socket's first message is
// offered; by then the phase has left inGame, so the name question is answered.
void TestAuthCoordinator::reconnectInGameSwitchesToAutoLoginFirst()
{
    AuthFixture f;
    f.setUp(Setup::inGame);
    f.coordinator.handleReconnect();
    // The user of the inGame setup is reused for the automatic sign-in.
    QCOMPARE(f.coordinator.phase(), AuthPhaseState::autoLogin(QStringLiteral("Ann")));
    f.coordinator.intercept(QStringLiteral("By what name do you wish to be known?"));
    QCOMPARE(f.transport.take(), QStringList {QStringLiteral("send:Ann")});
}

// A name submitted on a dead socket is what the next socket is for: the reconnection
// keeps that sign-in or new character, and the stored password of another character
// stays out of it.
void TestAuthCoordinator::reconnectKeepsASubmissionWaitingForIt()
{
    AuthFixture f;
    f.setUp(Setup::signInForm);
    f.storeCredentials(QStringLiteral("Ann"), kStoredPassword);
    // With the transport marked as disconnected, signIn leaves the submission waiting for the next
    // socket.
    f.transport.connected = false;
    f.coordinator.signIn(QStringLiteral("Bo"), kTypedPassword);
    f.transport.connected = true;
    // Discards what signIn recorded, so the later take holds only the replies on the new socket.
    f.transport.take();
    f.coordinator.setErrorMessage(QStringLiteral("Reconnecting (1/10)..."));
    f.coordinator.handleReconnect();
    // Phase, user Bo and the submitting flag survive, and the stored credentials for Ann do not
    // turn this into an automatic sign-in.
    QCOMPARE(f.digest(), QString(Expect {.phase = QStringLiteral("signIn"), .user = QStringLiteral("Bo"),
                                         .submitting = true}));
    QCOMPARE(f.coordinator.intent(), AuthenticationCoordinator::Intent::signIn);
    QVERIFY(!f.coordinator.isAutoLogin());
    f.coordinator.intercept(kNameQuestion);
    f.coordinator.intercept(QStringLiteral("Welcome back Bo, password:"));
    // Bo's typed password answers, not Ann's stored one.
    QCOMPARE(f.transport.take(), (QStringList {QStringLiteral("send:Bo"), QStringLiteral("send:") + kTypedPassword}));
    f.coordinator.intercept(kGamePrompt);
    // Reaching the game stores the credentials that worked, so the endpoint now holds Bo's.
    QCOMPARE(f.storedCredentials(), (Credentials {QStringLiteral("Bo"), kTypedPassword}));

    AuthFixture g;
    g.setUp(Setup::creatingOffline);
    g.coordinator.handleReconnect();
    QCOMPARE(g.coordinator.phase().kind, AuthPhase::name);
    QCOMPARE(g.coordinator.intent(), AuthenticationCoordinator::Intent::create);
    g.coordinator.intercept(kNameQuestion);
    // The confirmation is answered Y because the name is the one the offline creation submitted.
    g.coordinator.intercept(QStringLiteral("Did I get that right, Ann (Y/N)?"));
    QCOMPARE(g.transport.take(), (QStringList {QStringLiteral("send:Ann"), QStringLiteral("send:Y")}));
}

void TestAuthCoordinator::restart()
{
    AuthFixture f;
    f.setUp(Setup::choosingPassword);
    f.coordinator.setErrorMessage(QStringLiteral("old"));
    f.coordinator.restart(AuthPhaseState::of(AuthPhase::name));
    // The restart disconnects and then reconnects, in that order.
    QCOMPARE(f.transport.take(), (QStringList {QStringLiteral("disconnect"), QStringLiteral("connect")}));
    QCOMPARE(f.digest(), QString(Expect {.phase = QStringLiteral("name")}));
    QVERIFY(!f.coordinator.hasPendingPassword());
    QVERIFY(!f.coordinator.isWatchdogRunning());

    // Restarting to fork also forgets the user and the desired name.
    f.coordinator.restart(AuthPhaseState::of(AuthPhase::fork));
    QCOMPARE(f.digest(), QString(Expect {.phase = QStringLiteral("fork"), .user = QString()}));
    QCOMPARE(f.coordinator.desiredName(), QString());

    AuthFixture g;
    g.setUp(Setup::creatingOffline);
    // Restarting also drops a name waiting to be replayed on the next socket, and clears the
    // sent-username mark.
    g.coordinator.restart(AuthPhaseState::of(AuthPhase::name));
    QCOMPARE(g.coordinator.pendingReplayName(), std::nullopt);
    QVERIFY(!g.coordinator.sentUsername());
}

void TestAuthCoordinator::signOut()
{
    AuthFixture f;
    f.setUp(Setup::inGame);
    // These values show what sign-out leaves alone: the submitting flag and the age-gate error
    // stay, as the digest expects.
    f.coordinator.setIsSubmitting(true);
    f.coordinator.setAgeGateError(QStringLiteral("kept"));
    f.coordinator.setErrorMessage(QStringLiteral("old"));
    f.coordinator.signOut();
    QCOMPARE(f.transport.take(), (QStringList {QStringLiteral("disconnect"), QStringLiteral("connect")}));
    // Credentials for the fixture's endpoint are deleted.
    QCOMPARE(f.storedCredentials(), std::nullopt);
    QCOMPARE(f.digest(), QString(Expect {.phase = QStringLiteral("fork"), .user = QString(), .submitting = true,
                                         .ageGate = QStringLiteral("kept")}));
    QCOMPARE(f.coordinator.intent(), AuthenticationCoordinator::Intent::undecided);
    QVERIFY(!f.coordinator.isAutoLogin());
    QVERIFY(!f.coordinator.hasPendingPassword());
    QCOMPARE(f.coordinator.desiredName(), QString());
}

// L3: after the endpoint was edited in the game, Sign Out forgets the credentials of the
// server signed in to as well as those of the edited one; other servers keep theirs.
void TestAuthCoordinator::signOutAfterAnEndpointEdit()
{
    AuthFixture f;
    f.setUp(Setup::inGame);
    const QString edited = QStringLiteral("other.example");
    f.credentials().save(QStringLiteral("Ann"), kStoredPassword, edited, 443);
    // A third endpoint, the fixture's host on another port, holds credentials that must survive.
    f.credentials().save(QStringLiteral("Ann"), kStoredPassword, kHost, kPort + 1);
    QVERIFY(f.storedCredentials());
    // The state now names the edited endpoint, while the session signed in to kHost at kPort.
    f.state.setHost(edited);
    f.state.setPort(443);
    f.coordinator.signOut();
    QCOMPARE(f.storedCredentials(), std::nullopt);
    QCOMPARE(f.credentials().load(edited, 443), std::nullopt);
    QVERIFY(f.credentials().load(kHost, kPort + 1));
    // Signed out, the next Sign Out forgets only the endpoint shown.
    f.credentials().save(QStringLiteral("Ann"), kStoredPassword, kHost, kPort);
    f.coordinator.signOut();
    QVERIFY(f.storedCredentials());
}

void TestAuthCoordinator::creationStep()
{
    AuthFixture f;
    // Before any creation menu has been seen there is no step.
    QCOMPARE(f.coordinator.creationStep(), std::nullopt);
    const struct {
        const char* heading;
        int step;
    } menus[] = {{"gender", 1}, {"profession", 2}, {"race", 3}, {"personality", 4}};
    for (const auto& menu : menus) {
        // Each heading in the intercepted menu text maps to its position among four creation
        // menus, for example race gives step 3 of 4.
        f.coordinator.intercept(QStringLiteral("Choose your %1<br>1) One").arg(QLatin1String(menu.heading)));
        QCOMPARE(f.coordinator.creationStep(), std::optional(std::pair {menu.step, 4}));
    }
}

// The connection is held weakly; once it is gone the state still moves.
void TestAuthCoordinator::callsAreSkippedWithoutConnection()
{
    AuthFixture f;
    auto transport = std::make_unique<RecordingTransport>();
    f.coordinator.setConnection(transport.get());
    // The transport is destroyed right after being set, and connection() then reports null rather
    // than a dangling pointer.
    transport.reset();
    QCOMPARE(f.coordinator.connection(), nullptr);
    f.coordinator.start();
    f.coordinator.chooseCreate();
    f.coordinator.submitName(QStringLiteral("Ann"));
    // With no connection the name is kept for replay instead of being sent.
    QCOMPARE(f.coordinator.pendingReplayName(), std::optional<QString>(QStringLiteral("Ann")));
    f.coordinator.intercept(QStringLiteral("Did I get that right, Ann (Y/N)?"));
    f.coordinator.intercept(QStringLiteral("Give me a new password for Ann:"));
    QCOMPARE(f.coordinator.phase(), AuthPhaseState::password(QStringLiteral("Ann")));
    // The fixture's transport is no longer the coordinator's connection, so it records none of
    // these steps.
    QVERIFY(f.transport.events.isEmpty());
}

void TestAuthCoordinator::watchdogEndsAnUnansweredSubmission()
{
    AuthFixture f;
    f.setUp(Setup::creating);
    // The creating setup leaves a submission running, which starts the watchdog.
    QVERIFY(f.coordinator.isWatchdogRunning());
    // One millisecond short of the 15 s timeout nothing has changed; the next millisecond ends the
    // submission.
    f.scheduler.advance(14999ms);
    QVERIFY(f.coordinator.isSubmitting());
    QCOMPARE(f.coordinator.errorMessage(), std::nullopt);
    f.scheduler.advance(1ms);
    QVERIFY(!f.coordinator.isSubmitting());
    QCOMPARE(f.coordinator.errorMessage(), std::optional<QString>(kNoAnswer));
    QVERIFY(!f.coordinator.isWatchdogRunning());
    // Firing leaves no pending task on the scheduler.
    QCOMPARE(f.scheduler.pendingCount(), 0);
}

void TestAuthCoordinator::watchdogKeepsAnErrorShown()
{
    AuthFixture f;
    f.setUp(Setup::signingIn);
    f.coordinator.setErrorMessage(QStringLiteral("Wrong password."));
    // Counting starts here, so the counts show that the watchdog assigns submitting once and
    // leaves an error already shown untouched.
    int submittingAssignments = 0;
    int errorAssignments = 0;
    QObject context;
    f.coordinator.observeIsSubmitting(&context, [&](const bool&) { ++submittingAssignments; });
    f.coordinator.observeErrorMessage(&context, [&](const std::optional<QString>&) { ++errorAssignments; });
    f.scheduler.advance(AuthenticationCoordinator::kSubmitTimeout);
    QVERIFY(!f.coordinator.isSubmitting());
    QCOMPARE(f.coordinator.errorMessage(), std::optional<QString>(QStringLiteral("Wrong password.")));
    QCOMPARE(submittingAssignments, 1);
    QCOMPARE(errorAssignments, 0);
}

void TestAuthCoordinator::watchdogStartsOnceAndRestarts()
{
    AuthFixture f;
    f.setUp(Setup::fresh);
    f.coordinator.setIsSubmitting(true);
    f.scheduler.advance(5s);
    f.coordinator.setIsSubmitting(true); // equal value: the running watchdog goes on
    QCOMPARE(f.scheduler.pendingCount(), 1);
    // 5 s plus 10 s makes 15 s from the first set, so the original timer fires and the second set
    // did not restart it.
    f.scheduler.advance(10s);
    QVERIFY(!f.coordinator.isSubmitting());
    QCOMPARE(f.coordinator.errorMessage(), std::optional<QString>(kNoAnswer));

    // False then true starts the 15 s again.
    AuthFixture g;
    g.setUp(Setup::fresh);
    g.coordinator.setIsSubmitting(true);
    g.scheduler.advance(10s);
    // Setting false stops the timer and setting true starts a fresh 15 s: after 10 s it still
    // runs, and 5 s later it fires.
    g.coordinator.setIsSubmitting(false);
    g.coordinator.setIsSubmitting(true);
    g.scheduler.advance(10s);
    QVERIFY(g.coordinator.isSubmitting());
    g.scheduler.advance(5s);
    QVERIFY(!g.coordinator.isSubmitting());
    QCOMPARE(g.scheduler.pendingCount(), 0);
}

void TestAuthCoordinator::watchdogStopsWhenAnswered()
{
    AuthFixture f;
    f.setUp(Setup::creating);
    // The server's question answers the submission and stops the watchdog, so a minute later no
    // error appears.
    f.coordinator.intercept(QStringLiteral("Give me a new password for Ann: "));
    QVERIFY(!f.coordinator.isWatchdogRunning());
    f.scheduler.advance(1min);
    QCOMPARE(f.coordinator.errorMessage(), std::nullopt);

    // submitPassword starts the watchdog again, and goBack stops it.
    f.coordinator.submitPassword(kNewPassword);
    QVERIFY(f.coordinator.isWatchdogRunning());
    f.coordinator.goBack();
    QVERIFY(!f.coordinator.isWatchdogRunning());
    f.scheduler.advance(1min);
    QCOMPARE(f.coordinator.errorMessage(), std::nullopt);
}

void TestAuthCoordinator::watchdogDiesWithCoordinator()
{
    TempSettings settings;
    MemorySecretStore secrets;
    FakeScheduler scheduler;
    // Built without the fixture; the watchdog is armed and the coordinator is destroyed while the
    // task is still pending.
    auto coordinator = std::make_unique<AuthenticationCoordinator>(secrets, scheduler);
    coordinator->setIsSubmitting(true);
    coordinator.reset();
    scheduler.advance(1min); // must not touch the destroyed coordinator
    // Destruction removes the pending task from the scheduler.
    QCOMPARE(scheduler.pendingCount(), 0);
}

void TestAuthCoordinator::statusReactions_data()
{
    QTest::addColumn<std::optional<QString>>("shown");
    QTest::addColumn<ConnectionStatus>("status");
    QTest::addColumn<std::optional<QString>>("lastError");
    QTest::addColumn<std::optional<QString>>("expected");

    // Rows read: the error shown before, the new status, the connection's last error text, and the
    // error expected after the deferred read. For example, disconnected with the unreachable text
    // replaces Wrong password, while a plain socket error keeps it.
    const std::optional<QString> none;
    const std::optional<QString> reconnecting = QStringLiteral("Reconnecting (3/10)...");
    const std::optional<QString> unreachable = QStringLiteral("Unable to reach server. Please try again later.");
    const std::optional<QString> wrong = QStringLiteral("Wrong password.");
    const std::optional<QString> socketError = QStringLiteral("Connection refused");

    QTest::addRow("reconnecting shows the connection's text")
        << wrong << ConnectionStatus::reconnecting << reconnecting << reconnecting;
    QTest::addRow("reconnecting without a text")
        << none << ConnectionStatus::reconnecting << none << std::optional<QString>(QStringLiteral("Reconnecting..."));
    QTest::addRow("connected clears the reconnecting text")
        << reconnecting << ConnectionStatus::connected << none << none;
    QTest::addRow("connected clears the unreachable text")
        << unreachable << ConnectionStatus::connected << none << none;
    QTest::addRow("connected keeps other errors") << wrong << ConnectionStatus::connected << none << wrong;
    QTest::addRow("disconnected after the last attempt")
        << wrong << ConnectionStatus::disconnected << unreachable << unreachable;
    QTest::addRow("disconnected with another text") << wrong << ConnectionStatus::disconnected << socketError << wrong;
    QTest::addRow("disconnected without a text") << none << ConnectionStatus::disconnected << none << none;
    QTest::addRow("connecting changes nothing") << reconnecting << ConnectionStatus::connecting << none << reconnecting;
}

void TestAuthCoordinator::statusReactions()
{
    QFETCH(std::optional<QString>, shown);
    QFETCH(ConnectionStatus, status);
    QFETCH(std::optional<QString>, lastError);
    QFETCH(std::optional<QString>, expected);

    AuthFixture f;
    f.coordinator.setErrorMessage(shown);
    // In the connection's own order: the status first, then its text.
    f.state.setStatus(status);
    f.state.setLastError(lastError);
    // The coordinator reads the status on a later scheduler turn, so both setters have run before
    // it looks.
    f.scheduler.runDue();
    QCOMPARE(f.coordinator.errorMessage(), expected);
}

void TestAuthCoordinator::statusIsReadOnALaterTurn()
{
    AuthFixture f;
    f.state.setStatus(ConnectionStatus::reconnecting);
    // Nothing changes until the scheduler runs.
    QCOMPARE(f.coordinator.errorMessage(), std::nullopt);
    f.state.setLastError(QStringLiteral("Reconnecting (1/10)..."));
    f.scheduler.runDue();
    QCOMPARE(f.coordinator.errorMessage(), std::optional<QString>(QStringLiteral("Reconnecting (1/10)...")));

    // Observing again replaces the subscription: each status is delivered once.
    int assignments = 0;
    QObject context;
    f.coordinator.observeErrorMessage(&context, [&](const std::optional<QString>&) { ++assignments; });
    // Calling observeConnectionState again must not leave two subscriptions, so one status change
    // yields a single error assignment.
    f.coordinator.observeConnectionState();
    f.state.setStatus(ConnectionStatus::reconnecting);
    f.scheduler.runDue();
    QCOMPARE(assignments, 1);
}

void TestAuthCoordinator::passwordErrorSurvivesReconnection()
{
    AuthFixture f;
    f.setUp(Setup::signingIn);
    f.state.setStatus(ConnectionStatus::reconnecting);
    f.state.setLastError(QStringLiteral("Reconnecting (1/10)..."));
    f.scheduler.runDue();
    // The server's Wrong password replaces the reconnecting text; connecting and connected
    // afterwards clear only reconnecting or unreachable texts, so this error stays.
    f.coordinator.intercept(QStringLiteral("Wrong password."));
    f.state.setStatus(ConnectionStatus::connecting);
    f.state.setStatus(ConnectionStatus::connected);
    f.scheduler.runDue();
    QCOMPARE(f.coordinator.errorMessage(), std::optional<QString>(QStringLiteral("Wrong password.")));
}

// No widgets are used, so a GUI-less application object is enough.
QTEST_GUILESS_MAIN(TestAuthCoordinator)
#include "TestAuthCoordinator.moc"

/*
 * Checks how SessionWiring joins the connection state, world model, authentication coordinator,
 * autowalk controller and scheduler into a connection and a command processor parented to a
 * caller's QObject. Some tests run a full sign-in against a scripted loopback server through
 * LiveSession. Others use SampleWorld with a RecordingTransport to test makeCommandProcessor and
 * enterGame without a socket. Several tests destroy the world, the coordinator or the processor
 * midway, then check that later events, keep-alives or autowalk steps are dropped rather than
 * reaching the destroyed object. The keep-alive test runs on FakeScheduler, so timer ticks fire
 * only when the test advances time.
 */
#include "app/SessionWiring.h"

#include "support/RecordingTransport.h"
#include "connection/ConnectionState.h"
#include "connection/CredentialManager.h"
#include "connection/MemorySecretStore.h"
#include "core/Clock.h"
#include "core/FakeClock.h"
#include "support/ScriptedServer.h"
#include "support/TempSettings.h"
#include "ui/signin/AuthenticationCoordinator.h"
#include "world/CommandProcessor.h"
#include "world/SampleWorld.h"
#include "world/WorldState.h"

#include <QPointer>
#include <QTest>

#include <memory>

using Status = AutowalkController::Status;

namespace {

// The server listens on this host, and Ann's password is saved under the same host and the
// server's port, so the coordinator can find it for this endpoint.
const QString kHost = QStringLiteral("127.0.0.1");
// The "what name" in this greeting is the text the first test looks for, to prove the sign-in
// prompt never reaches the world's output log.
const QString kNameQuestion =
    QStringLiteral("<mud-init version='1'></mud-init>Welcome to Larkspire!<br>By what name do you wish to be known?");
const QString kWelcomeBack = QStringLiteral("Welcome back Ann, please enter your password: ");
// The server sends this together with kTemple in a single answer to "pw", so the room arrives
// right after sign-in.
const QString kPasswordAccepted = QStringLiteral("<script>PasswordOff('Ann','Larkspire')</script>Welcome back!");
// The first game message: the room and a prompt with vitals, which enters the game.
const QString kTemple = QStringLiteral("<h1 class='room_title' zone='oskvale' roomid='temple' exits='S'>Temple of the "
                                       "Dawn</h1>Pale light falls through tall windows.<div class='prompt' "
                                       "bars='20/20 80/80 100/100'>&gt;</div>");

// The session's objects as the root view holds them, over a loopback server that signs
// "Ann" in with her stored password.
struct LiveSession {
    // The answers are scripted before listen(), and ConnectionState is built after it, because it
    // needs the port that listen() picked.
    LiveSession()
    {
        server.greetWith({ScriptedMessage::text(kNameQuestion)});
        server.answer(QStringLiteral("Ann"), {ScriptedMessage::text(kWelcomeBack)});
        server.answer(QStringLiteral("pw"),
                      {ScriptedMessage::text(kPasswordAccepted), ScriptedMessage::text(kTemple)});
        // The result is kept rather than asserted here, and each test checks it before it relies
        // on the server.
        listened = server.listen();
        state = std::make_unique<ConnectionState>(settings.settings(), ServerEndpoint {kHost, server.port()});
        CredentialManager(CredentialManager::applicationPrefix(), secrets)
            .save(QStringLiteral("Ann"), QStringLiteral("pw"), kHost, server.port());
    }

    // These are references into this struct, so the struct must outlive whatever is wired from
    // them.
    SessionParts parts() { return {*state, *world, *coordinator, autowalk, scheduler}; }

    ScriptedServer server;
    bool listened = false;
    TempSettings settings;
    MemorySecretStore secrets;
    // This scheduler uses real time, so the QTRY waits give its timers a chance to fire.
    TimerScheduler scheduler;
    std::unique_ptr<ConnectionState> state;
    // The world and the coordinator sit behind unique_ptr so that a test can reset them while the
    // wiring still exists.
    std::unique_ptr<WorldState> world = std::make_unique<WorldState>(scheduler, settings.settings());
    std::unique_ptr<AuthenticationCoordinator> coordinator =
        std::make_unique<AuthenticationCoordinator>(secrets, scheduler);
    AutowalkController autowalk {scheduler};
    // Members are destroyed in reverse order, so owner goes first and deletes the wired children
    // before the parts they point at.
    QObject owner;
};

} // namespace

// The session's wiring: what it links, what its closures hold weakly, and what entering
// the game asks of the world model.
class TestSessionWiring final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void signsInAndFeedsTheWorld();
    void eventsAreDroppedOnceTheWorldIsGone();
    void keepAliveOnlyInTheGameWhileTheCoordinatorLives();
    void autowalkStepsGoThroughTheProcessorWhileItLives();
    void enteringTheGame_data();
    void enteringTheGame();
};

// The coordinator sees the sign-in and keeps it from the world; the game's text reaches
// the world; the processor sends over the connection.
void TestSessionWiring::signsInAndFeedsTheWorld()
{
    LiveSession s;
    QVERIFY(s.listened);
    const SessionWiring::Wired wired = SessionWiring::wire(s.parts(), &s.owner);
    QVERIFY(wired.connection && wired.commandProcessor);
    QCOMPARE(wired.connection->parent(), &s.owner);
    QCOMPARE(s.coordinator->connection(), wired.connection);
    QCOMPARE(s.coordinator->connectionState(), s.state.get());
    QCOMPARE(s.server.connectionCount(), 0); // nothing connects before the coordinator starts

    s.coordinator->start();
    QTRY_VERIFY(s.coordinator->phase().is(AuthPhase::inGame));
    QTRY_COMPARE(s.world->currentRoomTitle.get(), QStringLiteral("Temple of the Dawn"));
    // Every entry is checked, so one leaked line of the sign-in dialogue fails the test and prints
    // that line.
    for (const OutputEntry& entry : s.world->outputLog.get())
        QVERIFY2(!entry.html.contains(QLatin1String("what name")), qPrintable(entry.html));

    wired.commandProcessor->send(QStringLiteral("look"));
    QTRY_VERIFY(s.server.receivedTexts().contains(QStringLiteral("look")));
    QCOMPARE(s.server.connectionCount(), 1);
}

void TestSessionWiring::eventsAreDroppedOnceTheWorldIsGone()
{
    LiveSession s;
    QVERIFY(s.listened);
    const SessionWiring::Wired wired = SessionWiring::wire(s.parts(), &s.owner);
    s.coordinator->start();
    QTRY_VERIFY(s.coordinator->phase().is(AuthPhase::inGame));
    // The world is destroyed while the connection and the coordinator are still alive.
    s.world.reset();
    int handled = 0;
    // The counter replaces the raw-HTML handler, so the test can see that kTemple was still
    // delivered after the world was gone.
    wired.connection->setOnRawHTML([&handled](const QString&) { ++handled; });
    QVERIFY(s.server.sendText(kTemple));
    QTRY_COMPARE(handled, 1);
    // Delivery to a missing world must not push the coordinator out of the game.
    QVERIFY(s.coordinator->phase().is(AuthPhase::inGame));
}

// Keep-alives go out only in the game and only while the coordinator lives; with the
// coordinator gone, a reconnection restarts nothing and breaks nothing.
void TestSessionWiring::keepAliveOnlyInTheGameWhileTheCoordinatorLives()
{
    ScriptedServer server;
    server.greetWith({ScriptedMessage::text(kNameQuestion)});
    QVERIFY(server.listen());
    TempSettings settings;
    MemorySecretStore secrets;
    FakeScheduler time;
    ConnectionState state(settings.settings(), ServerEndpoint {kHost, server.port()});
    WorldState world(time, settings.settings());
    auto coordinator = std::make_unique<AuthenticationCoordinator>(secrets, time);
    AutowalkController autowalk(time);
    QObject owner;
    const SessionWiring::Wired wired = SessionWiring::wire({state, world, *coordinator, autowalk, time}, &owner);
    // With the jitter fixed at zero, each advance of kKeepAliveInterval is expected to reach the
    // keep-alive timer.
    wired.connection->setJitterSource([] { return 0.0; });
    coordinator->start();
    QTRY_COMPARE(state.status(), ConnectionStatus::connected);
    // A keep-alive arrives at the server as an empty line, so the test counts empty texts.
    const auto keepAlives = [&server] { return server.receivedTexts().count(QString()); };
    // A line sent after a tick arrives after anything the tick sent: then count.
    int marks = 0;
    const auto settle = [&] {
        const QString mark = QStringLiteral("mark %1").arg(++marks);
        wired.connection->send(mark);
        return QTest::qWaitFor([&] { return server.receivedTexts().contains(mark); });
    };
    // Whatever the opening sent reaches the server before the count is taken.
    QVERIFY(settle());
    // The baseline covers any empty lines the opening exchange sent, so only later ticks are
    // counted.
    const qsizetype opening = keepAlives();

    time.advance(MUDConnection::kKeepAliveInterval);
    // Only the greeting has been answered, so the phase is still fork, and the tick must send
    // nothing.
    QVERIFY(coordinator->phase().is(AuthPhase::fork));
    QVERIFY(settle());
    QCOMPARE(keepAlives(), opening);

    // Once the phase is forced into the game, one interval yields exactly one more keep-alive, so
    // the count is opening + 1.
    coordinator->setPhase(AuthPhaseState::of(AuthPhase::inGame));
    time.advance(MUDConnection::kKeepAliveInterval);
    QTRY_COMPARE(keepAlives(), opening + 1);

    // With the coordinator gone, the next tick must add nothing, because sending depends on the
    // coordinator being alive.
    coordinator.reset();
    time.advance(MUDConnection::kKeepAliveInterval);
    QVERIFY(settle());
    QCOMPARE(keepAlives(), opening + 1);

    // Dropping the link starts the reconnect path with no coordinator present.
    QVERIFY(server.dropConnection());
    QTRY_COMPARE(state.status(), ConnectionStatus::reconnecting);
    // Advancing one second lets the reconnect timer fire, and a count of 2 shows a second
    // connection was really made.
    time.advance(std::chrono::seconds(1));
    QTRY_COMPARE(state.status(), ConnectionStatus::connected);
    QCOMPARE(server.connectionCount(), 2);
}

void TestSessionWiring::autowalkStepsGoThroughTheProcessorWhileItLives()
{
    SampleWorld sample;
    sample.standIn(QStringLiteral("square@oskvale"));
    RecordingTransport transport;
    AutowalkController autowalk(sample.scheduler);
    QObject owner;
    QPointer<CommandProcessor> processor =
        SessionWiring::makeCommandProcessor(transport, sample.world, autowalk, &owner);
    QCOMPARE(processor->parent(), &owner);

    // The first step from square to market goes out as "east" through the processor to the
    // transport.
    autowalk.walk(QStringLiteral("market@oskvale"));
    QCOMPARE(transport.sent, QStringList {QStringLiteral("east")});
    QCOMPARE(autowalk.status().kind, Status::Kind::walking);

    autowalk.cancel(AutowalkController::AbortReason::of(AutowalkController::AbortReason::Kind::interrupted));
    // Deleting the processor clears the QPointer, so the next walk's step has no processor to send
    // through.
    delete processor.data();
    autowalk.walk(QStringLiteral("market@oskvale"));
    // The sent list is still the single "east", so the second walk's step never reached the
    // transport.
    QCOMPARE(transport.sent, QStringList {QStringLiteral("east")});
}

// "block list" goes out once per entry, as an automatic command (a walk goes on), after
// the character's stores are bound; without a name nothing is bound.
void TestSessionWiring::enteringTheGame_data()
{
    QTest::addColumn<QString>("username");
    QTest::addColumn<QString>("identityAtSend"); // "host|character", or "none"
    // The host is the one given to enterGame, and the character "Ann" appears lowercased as "ann".
    QTest::addRow("signed in as Ann") << "Ann" << "play.example.net|ann";
    // With an empty name, no identity is bound when the command is sent.
    QTest::addRow("no name known") << "" << "none";
}

void TestSessionWiring::enteringTheGame()
{
    QFETCH(QString, username);
    QFETCH(QString, identityAtSend);

    SampleWorld sample;
    sample.standIn(QStringLiteral("square@oskvale"));
    RecordingTransport transport;
    AutowalkController autowalk(sample.scheduler);
    QObject owner;
    CommandProcessor* processor = SessionWiring::makeCommandProcessor(transport, sample.world, autowalk, &owner);
    // A walk is in progress before entry, so the test can show that the automatic "block list"
    // leaves it running.
    autowalk.walk(QStringLiteral("temple@oskvale"));
    // The walk's first step is cleared, so only what enterGame sends is compared.
    transport.sent.clear();
    QStringList identities;
    // Each send records the world's social identity at that moment, which shows the stores are
    // bound before "block list" goes out.
    transport.onSend = [&](const QString&) {
        const std::optional<SocialIdentity>& identity = sample.world.socialIdentity.get();
        identities << (identity ? identity->host + u'|' + identity->character : QStringLiteral("none"));
    };

    SessionWiring::enterGame(sample.world, *processor, QStringLiteral("play.example.net"), username);
    QCOMPARE(transport.sent, QStringList {QStringLiteral("block list")});
    QCOMPARE(identities, QStringList {identityAtSend});
    QCOMPARE(autowalk.status().kind, Status::Kind::walking);
    QVERIFY(sample.world.blocksPrimeEchoArmed());

    // A second entry sends "block list" again, so it goes out once per entry, not once per
    // session.
    SessionWiring::enterGame(sample.world, *processor, QStringLiteral("play.example.net"), username);
    QCOMPARE(transport.sent.size(), 2);
}

QTEST_MAIN(TestSessionWiring)
#include "TestSessionWiring.moc"

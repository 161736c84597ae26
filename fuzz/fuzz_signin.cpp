// Plays arbitrary input against the sign-in: the login-prompt classifier and the
// creation-menu parser read every server text, and the coordinator is driven through
// steps (separated by 0x1E) that are server messages or the screens' operations, on a
// fake clock and an in-memory keyring. The one password the run uses must never reach
// a log line while the coordinator holds it. Crashes, sanitizer reports and broken
// invariants abort.

#include "FuzzSupport.h"

#include "connection/ConnectionState.h"
#include "connection/CredentialManager.h"
#include "connection/MemorySecretStore.h"
#include "core/FakeClock.h"
#include "ui/signin/AuthenticationCoordinator.h"
#include "ui/signin/CreationMenu.h"
#include "ui/signin/LoginPromptDetector.h"
#include "ui/signin/SignInText.h"

#include <QPointer>

#include <chrono>

namespace {

// The one password of every run, used by sign-in, password submission and the stored credentials
// alike, so watchLog has a single string to look for.
const QString kPassword = QStringLiteral("Fuzz-Pa55w0rd");

// Lets the process-wide log handler reach the coordinator of the input now running; it is null
// between inputs, and watchLog then checks nothing.
QPointer<AuthenticationCoordinator> g_coordinator;

// Checks each message only while the coordinator reports a pending password, then drops it like
// silenceLogs does, so nothing is printed.
void watchLog(QtMsgType, const QMessageLogContext&, const QString& message)
{
    if (g_coordinator && g_coordinator->hasPendingPassword())
        fuzz::require(!message.contains(kPassword), "the held password reached the log");
}

enum Op : unsigned {
    chooseCreate,
    chooseSignIn,
    submitName,
    signIn,
    submitPassword,
    rawAnswer,
    acceptNameEcho,
    rejectNameEcho,
    acceptCreateInstead,
    declineCreateInstead,
    confirmTakeover,
    cancelTakeover,
    declineAgeGate,
    requestHelp,
    useDifferentAccount,
    goBack,
    startOver,
    retry,
    reconnect,
    signOut,
    passTime,
    dropSocket,
};
// Larger than the 22 operations, so values 22 to 39 fall to the default case and read the step as
// server text; for example a first byte of 0x41 gives 65 % 40 = 25, server text. An empty step has
// op 0, chooseCreate.
constexpr unsigned kOpSpace = 40;

// Results are discarded: these readers are run on every server text only to reach crashes and
// sanitizer reports.
void readServerText(const QString& text)
{
    (void)LoginPromptDetector::classify(text);
    (void)LoginPromptDetector::passwordNotices(text);
    (void)LoginPromptDetector::isLoginDialogueText(text);
    if (const std::optional<CreationMenu> menu = CreationMenu::parse(text))
        (void)menu->description();
    (void)signin::visibleText(text);
    (void)signin::helpText(text);
    (void)signin::looksLikeServerMenu(text);
    (void)signin::withoutPasswordCall(text);
}

void play(AuthenticationCoordinator& coordinator, fuzz::NullTransport& transport, FakeScheduler& scheduler,
          unsigned op, const QString& text)
{
    switch (op) {
    case chooseCreate: coordinator.chooseCreate(); break;
    case chooseSignIn: coordinator.chooseSignIn(); break;
    case submitName: coordinator.submitName(text); break;
    case signIn: coordinator.signIn(text, kPassword); break;
    case submitPassword: coordinator.submitPassword(kPassword); break;
    case rawAnswer: coordinator.sendRawAnswer(text); break;
    case acceptNameEcho: coordinator.acceptNameEcho(text); break;
    case rejectNameEcho: coordinator.rejectNameEcho(); break;
    case acceptCreateInstead: coordinator.acceptCreateInstead(); break;
    case declineCreateInstead: coordinator.declineCreateInstead(); break;
    case confirmTakeover: coordinator.confirmTakeover(); break;
    case cancelTakeover: coordinator.cancelTakeover(); break;
    case declineAgeGate: coordinator.declineAgeGate(); break;
    case requestHelp: coordinator.requestHelp(); break;
    case useDifferentAccount: coordinator.useDifferentAccount(); break;
    case goBack: coordinator.goBack(); break;
    case startOver: coordinator.startOver(); break;
    case retry: coordinator.retry(); break;
    case reconnect: coordinator.handleReconnect(); break;
    case signOut: coordinator.signOut(); break;
    // One second on empty text, otherwise the first UTF-16 unit modulo 40, so 0 to 39 seconds:
    // text starting with 'A' (65) advances 25 seconds.
    case passTime: scheduler.advance(std::chrono::seconds(text.isEmpty() ? 1 : text.front().unicode() % 40)); break;
    // Flips the flag without calling disconnect or connect, so the coordinator only sees the
    // change when it next asks isConnected.
    case dropSocket: transport.connected = !transport.connected; break;
    default:
        readServerText(text);
        // The server text reaches the coordinator after the classifiers, and its creation step is
        // read afterwards.
        coordinator.intercept(text);
        (void)coordinator.creationStep();
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The static initialiser runs the lambda once per process, so watchLog stays installed for
    // every later input.
    static const bool installed = [] {
        qInstallMessageHandler(watchLog);
        return true;
    }();
    (void)installed;

    QSettings& settings = fuzz::scratchSettings();
    // The store lives for the whole run; clearing it keeps one input's settings out of the next.
    settings.clear();
    MemorySecretStore secrets;
    FakeScheduler scheduler;
    ConnectionState state(settings, ServerEndpoint {QStringLiteral("127.0.0.1"), 4280});
    fuzz::NullTransport transport;
    AuthenticationCoordinator coordinator(secrets, scheduler);
    g_coordinator = &coordinator;
    coordinator.setConnection(&transport);
    coordinator.setConnectionState(&state);
    coordinator.observeConnectionState();

    // Splitting always yields at least one step, even for empty input, so first() below is valid;
    // that first step is also played, so a first byte of 0x03 both saves credentials (odd) and
    // runs submitName (3 % 40).
    const QList<QByteArray> steps = fuzz::steps(data, size);
    // An odd first byte starts with stored credentials (the automatic sign-in).
    if (fuzz::opOf(steps.first()) % 2 == 1)
        CredentialManager(CredentialManager::applicationPrefix(), secrets).save(QStringLiteral("Ann"), kPassword,
                                                                                 state.host(), state.port());
    // Comes after the optional save, so start finds the credentials when they were stored.
    coordinator.start();
    for (const QByteArray& step : steps)
        play(coordinator, transport, scheduler, fuzz::opOf(step) % kOpSpace, fuzz::textOf(step));
    // Cleared before the coordinator leaves scope, so log lines between inputs are not checked
    // against it.
    g_coordinator = nullptr;
    return 0;
}

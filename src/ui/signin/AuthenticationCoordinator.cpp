/*
 * Drives the sign-in conversation with the server. The screens call its operations, which update
 * observable state (phase, messages, name check, prompt, submitting flag) and send one-line
 * answers through the connection when there is one. Connection status changes arrive through a
 * subscription and are handled a turn later, to set or clear the connection messages. Stored
 * credentials are looked up by host and port to start in autoLogin, and are removed on sign-out or
 * a declined age check. A watchdog, armed whenever m_isSubmitting turns true, ends a submission
 * the server leaves unanswered.
 */
#include "ui/signin/AuthenticationCoordinator.h"

#include "connection/ConnectionState.h"
#include "core/Logging.h"
#include "core/Text.h"
#include "ui/signin/SignInText.h"

#include <cstdio>

QString authIntentName(AuthenticationCoordinator::Intent intent)
{
    switch (intent) {
    case AuthenticationCoordinator::Intent::undecided: return QStringLiteral("undecided");
    case AuthenticationCoordinator::Intent::create: return QStringLiteral("create");
    case AuthenticationCoordinator::Intent::signIn: return QStringLiteral("signIn");
    }
    return {};
}

AuthenticationCoordinator::AuthenticationCoordinator(SecretStore& secrets, Scheduler& scheduler, QObject* parent)
    : ObservableObject(parent)
    , m_scheduler(scheduler)
    , m_credentialManager(CredentialManager::applicationPrefix(), secrets)
{
    // Published observers run before the value is stored, so get() is still the old one.
    m_isSubmitting.observe(this, [this](const bool& value) { onSubmittingAssigned(m_isSubmitting.get(), value); });
}

AuthenticationCoordinator::~AuthenticationCoordinator()
{
    // A watchdog still pending is cancelled along with the coordinator.
    cancelTask(m_scheduler, m_submitWatchdog);
}

// Transport: every call is skipped once the connection is gone.

void AuthenticationCoordinator::send(const QString& text)
{
    if (m_connection)
        m_connection->send(text);
}

void AuthenticationCoordinator::connectTransport()
{
    if (m_connection)
        m_connection->connect();
}

void AuthenticationCoordinator::disconnectTransport()
{
    if (m_connection)
        m_connection->disconnect(true);
}

void AuthenticationCoordinator::connectIfNeeded()
{
    // A live connection is kept as it is; otherwise connectTransport is tried, which does nothing
    // when there is no connection.
    if (m_connection && m_connection->isConnected())
        return;
    connectTransport();
}

void AuthenticationCoordinator::sendUsername(const QString& name)
{
    // On a live socket the name goes out now and any held replay is dropped. Otherwise the name is
    // held in m_pendingReplayName and a connect starts, so handleReconnect keeps it instead of
    // loading stored credentials.
    if (m_connection && m_connection->isConnected()) {
        m_sentUsername = true;
        m_pendingReplayName.reset();
        send(name);
        return;
    }
    qCInfo(lcAuth, "[Auth] submit on a dead socket — reconnecting first");
    m_pendingReplayName = name;
    connectTransport();
}

void AuthenticationCoordinator::autoRespond(const QString& text, const QString& reason)
{
    qCInfo(lcAuth).noquote() << QStringLiteral("[Auth] autoRespond(") + reason + QStringLiteral(") → ")
            + (text.isEmpty() ? QStringLiteral("<empty line>") : text);
    send(text);
}

void AuthenticationCoordinator::autoRespondSecret(const QString& secret, const QString& reason)
{
    // Only the reason is logged, never the secret.
    qCInfo(lcAuth).noquote() << QStringLiteral("[Auth] autoRespond(") + reason + QStringLiteral(") → <redacted>");
    send(secret);
}

void AuthenticationCoordinator::sendRawAnswer(const QString& text)
{
    // Unlike autoRespond, this logs nothing: the age check's date and "ACCEPT" go out unrecorded.
    send(text);
}

// Submission watchdog.

void AuthenticationCoordinator::onSubmittingAssigned(bool oldValue, bool newValue)
{
    // Assigning the same value leaves a running watchdog alone. Any change cancels it, and only a
    // change from false to true starts a new kSubmitTimeout countdown.
    if (oldValue == newValue)
        return;
    cancelTask(m_scheduler, m_submitWatchdog);
    if (newValue)
        m_submitWatchdog = m_scheduler.schedule(kSubmitTimeout, this, [this] { onWatchdogFired(); });
}

void AuthenticationCoordinator::onWatchdogFired()
{
    // The handle is forgotten first, since its task has now run.
    m_submitWatchdog = {};
    // A submission that already ended in the meantime is left as it is.
    if (!m_isSubmitting)
        return;
    m_isSubmitting = false;
    // An error already set is kept; the timeout text only fills an empty message.
    if (!m_errorMessage.get())
        m_errorMessage = tr("The world didn't answer. Try again.");
}

bool AuthenticationCoordinator::isWatchdogRunning() const
{
    // A valid handle alone is not enough: the scheduler must still hold the task as pending.
    return m_submitWatchdog.isValid() && m_scheduler.isPending(m_submitWatchdog);
}

// Connection status.

void AuthenticationCoordinator::observeConnectionState()
{
    if (!m_connectionState)
        return;
    // A fresh context object per subscription: dropping the old one ends its observer
    // and its pending deliveries.
    m_statusSubscription = std::make_unique<QObject>();
    QObject* subscription = m_statusSubscription.get();
    m_connectionState->observeStatusStored(subscription, [this, subscription](const ConnectionStatus& status) {
        // Delivered on a later turn of the event loop, by when the connection has
        // also set the message that goes with the status.
        m_scheduler.schedule(std::chrono::milliseconds(0), subscription, [this, status] { reactToStatus(status); });
    });
}

void AuthenticationCoordinator::reactToStatus(ConnectionStatus status)
{
    const std::optional<QString> lastError =
        m_connectionState ? m_connectionState->lastError() : std::optional<QString>();
    switch (status) {
    // Connected clears only the connection messages, those starting "Reconnecting" or "Unable to
    // reach"; a sign-in error stays.
    case ConnectionStatus::connected:
        if (const std::optional<QString>& error = m_errorMessage.get();
            error && (error->startsWith(QLatin1String("Reconnecting")) || error->startsWith(QLatin1String("Unable to reach"))))
            m_errorMessage = std::nullopt;
        break;
    case ConnectionStatus::reconnecting:
        // Reconnecting shows the connection's last error when there is one, else a generic text.
        m_errorMessage = lastError ? *lastError : tr("Reconnecting...");
        break;
    case ConnectionStatus::disconnected:
        // Disconnected shows only an unreachable-host error; any other error, or none, leaves the
        // message unchanged.
        if (lastError && lastError->startsWith(QLatin1String("Unable to reach")))
            m_errorMessage = *lastError;
        break;
    case ConnectionStatus::connecting:
        break;
    }
}

// Lifecycle.

void AuthenticationCoordinator::loadStoredCredentials(bool emptyWhenMissing)
{
    // This dereferences m_connectionState, which both callers check first. Credentials are keyed
    // by host and port, and a hit goes straight to autoLogin with the stored password pending.
    const std::optional<Credentials> stored =
        m_credentialManager.load(m_connectionState->host(), m_connectionState->port());
    if (stored) {
        m_currentUsername = stored->username;
        m_pendingPassword = stored->password;
        m_isAutoLogin = true;
        m_intent = Intent::signIn;
        m_phase = AuthPhaseState::autoLogin(stored->username);
        return;
    }
    // Only a reconnect empties the name and password; a first start keeps what is already there.
    if (emptyWhenMissing) {
        m_currentUsername = QString();
        m_pendingPassword.clear();
    }
    m_isAutoLogin = false;
    m_intent = Intent::undecided;
    m_phase = AuthPhaseState::of(AuthPhase::fork);
}

void AuthenticationCoordinator::deleteStoredCredentials()
{
    if (m_connectionState)
        m_credentialManager.remove(m_connectionState->host(), m_connectionState->port());
}

void AuthenticationCoordinator::clearMessages()
{
    m_errorMessage = std::nullopt;
    m_noticeMessage = std::nullopt;
}

void AuthenticationCoordinator::start()
{
    if (!m_connectionState)
        return;
    m_sentUsername = false;
    loadStoredCredentials(false);
    connectTransport();
}

void AuthenticationCoordinator::handleReconnect()
{
    if (!m_connectionState)
        return;
    m_sentUsername = false;
    clearMessages();
    // A name submitted while the socket was down is what this socket was opened for:
    // that sign-in or new character goes on, and no stored password (perhaps of
    // another character) takes its place.
    if (m_pendingReplayName)
        return;
    // The connection has already reconnected; its first message comes next.
    loadStoredCredentials(true);
}

void AuthenticationCoordinator::restart(const AuthPhaseState& target)
{
    // The socket is dropped before any reset and reopened only at the end, so the new connection
    // begins with the target phase already set.
    disconnectTransport();
    m_sentUsername = false;
    m_pendingReplayName.reset();
    m_isSubmitting = false;
    m_nameCheck = NameCheckState::idle();
    m_signInPrompt = std::nullopt;
    m_pendingPassword.clear();
    clearMessages();
    // Going back to fork forgets the name; any other target refills the username from the desired
    // name.
    if (target.is(AuthPhase::fork)) {
        m_currentUsername = QString();
        m_desiredName.clear();
    } else {
        m_currentUsername = m_desiredName;
    }
    m_phase = target;
    connectTransport();
}

void AuthenticationCoordinator::signOut()
{
    if (!m_connectionState)
        return;
    // Listeners hear sessionEnded before anything is cleared.
    Q_EMIT sessionEnded();
    deleteStoredCredentials();
    // The endpoint the game was entered on may differ from the current one. Its credentials are
    // removed too, and the field is emptied in the same step.
    if (const std::optional<ServerEndpoint> signedIn = std::exchange(m_signedInEndpoint, std::nullopt))
        m_credentialManager.remove(signedIn->host, signedIn->port);
    disconnectTransport();
    m_pendingPassword.clear();
    m_currentUsername = QString();
    m_desiredName.clear();
    clearMessages();
    m_isAutoLogin = false;
    m_intent = Intent::undecided;
    m_serverHTML = QString();
    m_helpText = std::nullopt;
    m_awaitingHelp = false;
    m_nameCheck = NameCheckState::idle();
    m_signInPrompt = std::nullopt;
    m_phase = AuthPhaseState::of(AuthPhase::fork);
    connectTransport();
}

std::optional<std::pair<int, int>> AuthenticationCoordinator::creationStep() const
{
    // Outside creationMenu, or without a menu, there is no step; otherwise the zero-based index
    // becomes one-based, so index 1 gives (2, 4).
    constexpr int kCreationSteps = 4;
    if (!m_phase->is(AuthPhase::creationMenu) || !m_phase->menu)
        return std::nullopt;
    return std::pair {creationMenuStepIndex(m_phase->menu->type) + 1, kCreationSteps};
}

void AuthenticationCoordinator::observePhase(QObject* context, std::function<void(const AuthPhaseState&)> observer)
{
    m_phase.observe(context, std::move(observer));
}

void AuthenticationCoordinator::observeErrorMessage(QObject* context,
                                                    std::function<void(const std::optional<QString>&)> observer)
{
    m_errorMessage.observe(context, std::move(observer));
}

void AuthenticationCoordinator::observeIsSubmitting(QObject* context, std::function<void(const bool&)> observer)
{
    m_isSubmitting.observe(context, std::move(observer));
}

// The screens' operations.

void AuthenticationCoordinator::chooseCreate()
{
    m_intent = Intent::create;
    m_isAutoLogin = false;
    m_desiredName.clear();
    m_currentUsername = QString();
    m_pendingPassword.clear();
    m_nameCheck = NameCheckState::idle();
    clearMessages();
    m_phase = AuthPhaseState::of(AuthPhase::name);
    // connectIfNeeded keeps a live socket, so choosing a path does not reopen the connection.
    connectIfNeeded();
}

void AuthenticationCoordinator::chooseSignIn()
{
    m_intent = Intent::signIn;
    m_isAutoLogin = false;
    m_signInPrompt = std::nullopt;
    clearMessages();
    m_phase = AuthPhaseState::of(AuthPhase::signIn);
    connectIfNeeded();
}

void AuthenticationCoordinator::retry()
{
    clearMessages();
    connectTransport();
}

void AuthenticationCoordinator::submitName(const QString& name)
{
    // The name is made one line and its outer spaces and tabs trimmed; the same text is stored as
    // both the desired and the current name.
    const QString trimmed = text::trimmedSpacesAndTabs(signin::oneLine(name));
    m_desiredName = trimmed;
    m_currentUsername = trimmed;
    clearMessages();
    // The checking state and the watchdog (through m_isSubmitting) are set before sending, so a
    // name held for a reconnect is covered too.
    m_nameCheck = NameCheckState::checking();
    m_isSubmitting = true;
    m_sentUsername = false;
    sendUsername(trimmed);
}

void AuthenticationCoordinator::acceptNameEcho(const QString& name)
{
    m_desiredName = name;
    m_currentUsername = name;
    m_nameCheck = NameCheckState::idle();
    // Y accepts the server's echo, and the echoed name replaces the typed one.
    autoRespond(QStringLiteral("Y"), QStringLiteral("user accepted the server's name echo"));
}

void AuthenticationCoordinator::rejectNameEcho()
{
    m_nameCheck = NameCheckState::idle();
    autoRespond(QStringLiteral("N"), QStringLiteral("user rejected the server's name echo"));
    // Marks the name as unsent and drops any held replay, so the next submit sends it afresh.
    m_sentUsername = false;
    m_pendingReplayName.reset();
}

void AuthenticationCoordinator::signIn(const QString& username, const QString& password)
{
    m_intent = Intent::signIn;
    const QString trimmed = text::trimmedSpacesAndTabs(signin::oneLine(username));
    m_currentUsername = trimmed;
    // One line like every answer; what is stored after the game is entered is what
    // was sent.
    m_pendingPassword = signin::oneLine(password);
    m_isAutoLogin = false;
    m_signInPrompt = std::nullopt;
    clearMessages();
    m_isSubmitting = true;
    m_sentUsername = false;
    sendUsername(trimmed);
}

void AuthenticationCoordinator::acceptCreateInstead()
{
    const std::optional<SignInPrompt> prompt = m_signInPrompt.get();
    // Only an offerCreate prompt can turn into creation; any other prompt, or none, is ignored.
    if (!prompt || prompt->kind != SignInPrompt::Kind::offerCreate)
        return;
    m_signInPrompt = std::nullopt;
    m_intent = Intent::create;
    m_desiredName = prompt->name;
    m_currentUsername = prompt->name;
    m_pendingPassword.clear();
    m_nameCheck = NameCheckState::idle();
    autoRespond(QStringLiteral("Y"), QStringLiteral("sign-in converted to character creation"));
}

void AuthenticationCoordinator::declineCreateInstead()
{
    m_signInPrompt = std::nullopt;
    autoRespond(QStringLiteral("N"), QStringLiteral("declined the create-instead offer"));
    m_sentUsername = false;
    m_pendingReplayName.reset();
    // Declining returns to the sign-in screen with the name marked unsent.
    m_phase = AuthPhaseState::of(AuthPhase::signIn);
}

void AuthenticationCoordinator::confirmTakeover()
{
    m_signInPrompt = std::nullopt;
    autoRespond(QStringLiteral("Y"), QStringLiteral("user confirmed session takeover"));
}

void AuthenticationCoordinator::cancelTakeover()
{
    m_signInPrompt = std::nullopt;
    // The socket is dropped and a fresh one opened, with the phase back at signIn and the
    // submission ended.
    disconnectTransport();
    m_phase = AuthPhaseState::of(AuthPhase::signIn);
    m_isSubmitting = false;
    connectTransport();
}

void AuthenticationCoordinator::submitPassword(const QString& password)
{
    m_pendingPassword = signin::oneLine(password);
    clearMessages();
    m_isSubmitting = true;
    // Sent through send, not autoRespond, so nothing of the password is logged.
    send(m_pendingPassword);
}

void AuthenticationCoordinator::declineAgeGate()
{
    // The decline goes out first. Then the stored credentials for this host and port are removed
    // and the flow returns to fork with the intent undecided.
    send(QStringLiteral("decline"));
    deleteStoredCredentials();
    m_isAutoLogin = false;
    m_pendingPassword.clear();
    m_sentUsername = false;
    m_ageGateError = std::nullopt;
    m_intent = Intent::undecided;
    m_phase = AuthPhaseState::of(AuthPhase::fork);
}

void AuthenticationCoordinator::requestHelp()
{
    // Marks a help request as outstanding and clears the old help text before asking.
    m_awaitingHelp = true;
    m_helpText = std::nullopt;
    send(QStringLiteral("help"));
}

void AuthenticationCoordinator::useDifferentAccount()
{
    // The server has already been given the stored name on this socket; a fresh one
    // lets the next account start at the server's name question.
    Q_EMIT sessionEnded();
    m_isAutoLogin = false;
    m_intent = Intent::undecided;
    restart(AuthPhaseState::of(AuthPhase::fork));
}

void AuthenticationCoordinator::goBack()
{
    // From password, creationMenu or ageGate, Back leads to the name screen when creating and to
    // fork otherwise. From name or signIn it leads to fork and forgets the intent. Other phases
    // ignore Back, and every handled case reconnects through restart.
    switch (m_phase->kind) {
    case AuthPhase::password:
    case AuthPhase::creationMenu:
    case AuthPhase::ageGate:
        restart(AuthPhaseState::of(m_intent == Intent::create ? AuthPhase::name : AuthPhase::fork));
        break;
    case AuthPhase::name:
    case AuthPhase::signIn:
        m_intent = Intent::undecided;
        restart(AuthPhaseState::of(AuthPhase::fork));
        break;
    default:
        break;
    }
}

void AuthenticationCoordinator::startOver()
{
    // Starting over keeps the intent: a creation returns to the name screen, anything else to
    // signIn.
    restart(AuthPhaseState::of(m_intent == Intent::create ? AuthPhase::name : AuthPhase::signIn));
}

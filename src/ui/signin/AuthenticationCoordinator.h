#pragma once

#include "connection/AuthTransport.h"
#include "connection/ConnectionState.h"
#include "connection/CredentialManager.h"
#include "connection/ServerPromptInterceptor.h"
#include "core/Clock.h"
#include "core/Observable.h"
#include "ui/signin/AuthPhaseState.h"
#include "ui/signin/LoginPromptDetector.h"
#include "ui/signin/SignInState.h"

#include <QPointer>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

class SecretStore;

// Drives the server's plain-text login dialogue: it sees every server message first,
// answers what the client can answer by itself and moves the phase, which alone picks
// the pre-game screen. The screens read its published properties and call its
// operations; drawing them is left to the screens. It is the connection's one prompt
// interceptor and holds the connection weakly.
class AuthenticationCoordinator final : public ObservableObject, public ServerPromptInterceptor {
    Q_OBJECT
public:
    // What the player chose on the start screen.
    enum class Intent { undecided, create, signIn };

    static constexpr std::chrono::seconds kSubmitTimeout {15};

    // The secret store and the scheduler (watchdog, status deliveries) must outlive it.
    AuthenticationCoordinator(SecretStore& secrets, Scheduler& scheduler, QObject* parent = nullptr);
    ~AuthenticationCoordinator() override;

    // Wiring, once, by the root view.
    void setConnection(AuthTransport* connection) { m_connection = connection; }
    AuthTransport* connection() const { return m_connection.data(); }
    void setConnectionState(ConnectionState* state) { m_connectionState = state; }
    ConnectionState* connectionState() const { return m_connectionState.data(); }
    void observeConnectionState();

    // Lifecycle.
    void start();
    void handleReconnect();
    void restart(const AuthPhaseState& target);
    void signOut();

    // ServerPromptInterceptor
    void intercept(const QString& rawText) override;
    AuthPhase authPhase() const override { return m_phase->kind; }

    // Logs the reason and the line, then sends the line.
    void autoRespond(const QString& text, const QString& reason);

    // The screens' operations.
    void chooseCreate();
    void chooseSignIn();
    void retry();
    void submitName(const QString& name);
    void acceptNameEcho(const QString& name);
    void rejectNameEcho();
    void signIn(const QString& username, const QString& password);
    void acceptCreateInstead();
    void declineCreateInstead();
    void confirmTakeover();
    void cancelTakeover();
    void submitPassword(const QString& password);
    void declineAgeGate();
    void requestHelp();
    void useDifferentAccount();
    void goBack();
    void startOver();
    // A raw answer of a screen (a date, "ACCEPT", an option's number, a menu key):
    // sent as it is, never logged.
    void sendRawAnswer(const QString& text);

    // (step, total) of the creation menu shown, counted from 1.
    std::optional<std::pair<int, int>> creationStep() const;

    // Published state. Each setter is one assignment and notifies, equal or not.
    const AuthPhaseState& phase() const { return m_phase; }
    void setPhase(AuthPhaseState phase) { m_phase = std::move(phase); }
    const std::optional<QString>& errorMessage() const { return m_errorMessage; }
    void setErrorMessage(std::optional<QString> message) { m_errorMessage = std::move(message); }
    const std::optional<QString>& noticeMessage() const { return m_noticeMessage; }
    void setNoticeMessage(std::optional<QString> message) { m_noticeMessage = std::move(message); }
    const QString& serverHTML() const { return m_serverHTML; }
    const QString& currentUsername() const { return m_currentUsername; }
    void setCurrentUsername(QString name) { m_currentUsername = std::move(name); }
    const std::optional<QString>& helpText() const { return m_helpText; }
    void setHelpText(std::optional<QString> text) { m_helpText = std::move(text); }
    const std::optional<QString>& ageGateError() const { return m_ageGateError; }
    void setAgeGateError(std::optional<QString> message) { m_ageGateError = std::move(message); }
    const NameCheckState& nameCheck() const { return m_nameCheck; }
    void setNameCheck(NameCheckState state) { m_nameCheck = std::move(state); }
    const std::optional<SignInPrompt>& signInPrompt() const { return m_signInPrompt; }
    void setSignInPrompt(std::optional<SignInPrompt> prompt) { m_signInPrompt = std::move(prompt); }
    bool isSubmitting() const { return m_isSubmitting; }
    // Runs the submission watchdog like every other assignment.
    void setIsSubmitting(bool submitting) { m_isSubmitting = submitting; }

    // Observers run on every assignment, before the value is stored: for the
    // coordinator's own rules and its tests.
    void observePhase(QObject* context, std::function<void(const AuthPhaseState&)> observer);
    void observeErrorMessage(QObject* context, std::function<void(const std::optional<QString>&)> observer);
    void observeIsSubmitting(QObject* context, std::function<void(const bool&)> observer);

    // After-store observers, what the screens use: the getters already give the new
    // value, and a reaction may call the coordinator again.
    template <typename T>
    using StoredObserver = std::function<void(const T&)>;
    void observePhaseStored(QObject* context, StoredObserver<AuthPhaseState> observer)
    {
        m_phase.observeStored(context, std::move(observer));
    }
    void observeErrorMessageStored(QObject* context, StoredObserver<std::optional<QString>> observer)
    {
        m_errorMessage.observeStored(context, std::move(observer));
    }
    void observeNoticeMessageStored(QObject* context, StoredObserver<std::optional<QString>> observer)
    {
        m_noticeMessage.observeStored(context, std::move(observer));
    }
    void observeServerHTMLStored(QObject* context, StoredObserver<QString> observer)
    {
        m_serverHTML.observeStored(context, std::move(observer));
    }
    void observeCurrentUsernameStored(QObject* context, StoredObserver<QString> observer)
    {
        m_currentUsername.observeStored(context, std::move(observer));
    }
    void observeHelpTextStored(QObject* context, StoredObserver<std::optional<QString>> observer)
    {
        m_helpText.observeStored(context, std::move(observer));
    }
    void observeAgeGateErrorStored(QObject* context, StoredObserver<std::optional<QString>> observer)
    {
        m_ageGateError.observeStored(context, std::move(observer));
    }
    void observeNameCheckStored(QObject* context, StoredObserver<NameCheckState> observer)
    {
        m_nameCheck.observeStored(context, std::move(observer));
    }
    void observeSignInPromptStored(QObject* context, StoredObserver<std::optional<SignInPrompt>> observer)
    {
        m_signInPrompt.observeStored(context, std::move(observer));
    }
    void observeIsSubmittingStored(QObject* context, StoredObserver<bool> observer)
    {
        m_isSubmitting.observeStored(context, std::move(observer));
    }

    // The dialogue's own state, read by tests and the screens' logic.
    Intent intent() const { return m_intent; }
    bool isAutoLogin() const { return m_isAutoLogin; }
    bool hasPendingPassword() const { return !m_pendingPassword.isEmpty(); }
    const QString& desiredName() const { return m_desiredName; }
    bool awaitingHelp() const { return m_awaitingHelp; }
    bool sentUsername() const { return m_sentUsername; }
    const std::optional<QString>& pendingReplayName() const { return m_pendingReplayName; }
    bool isWatchdogRunning() const;

Q_SIGNALS:
    // The player ended the character's session on purpose (Sign Out, Use Different
    // Account), before the phase moves: what the game screen kept for that character goes.
    void sessionEnded();

private:
    // Transport, skipped when the connection is gone.
    void send(const QString& text);
    void connectTransport();
    void disconnectTransport();
    void connectIfNeeded();
    void sendUsername(const QString& name);
    // The password retype: sent like autoRespond, with the line itself kept out of the log.
    void autoRespondSecret(const QString& secret, const QString& reason);

    void onSubmittingAssigned(bool oldValue, bool newValue);
    void onWatchdogFired();
    void reactToStatus(ConnectionStatus status);
    void loadStoredCredentials(bool emptyWhenMissing);
    void deleteStoredCredentials();
    void clearMessages();

    // Prompt handling.
    // The text with the password the coordinator holds (typed or stored) replaced by
    // "<redacted>"; every log line and notice of server text goes through it.
    QString redacted(const QString& text) const;
    void logAuth(const QString& line) const;
    // A note on one message of the game: kept out of the default log.
    void logInGame(const QString& line) const;
    void interceptInGame(const QString& raw, const QString& snippet);
    void clearMessagesFor(const LoginPromptState& state, bool noticeShown);
    void act(const LoginPromptState& state, const QString& raw);
    void handlePasswordOff(const LoginPromptState& state, const QString& raw);
    void handleAgeGateDOB();
    void handleAgeGateDenied();
    void handleNamePrompt();
    void handleIllegalName();
    void handleConfirmName(const QString& echoedName);
    void handleExistingPassword(const QString& name);
    void handleNewPassword(const QString& name);
    void handleWrongPassword();
    void handleWizlocked();
    void handleGameEntered();
    void handleUnrecognizedText(const QString& raw);

    // Published.
    Published<AuthPhaseState> m_phase {this, AuthPhaseState::of(AuthPhase::checking)};
    Published<std::optional<QString>> m_errorMessage {this, std::nullopt};
    Published<std::optional<QString>> m_noticeMessage {this, std::nullopt};
    Published<QString> m_serverHTML {this, QString()};
    Published<QString> m_currentUsername {this, QString()};
    Published<std::optional<QString>> m_helpText {this, std::nullopt};
    Published<std::optional<QString>> m_ageGateError {this, std::nullopt};
    Published<NameCheckState> m_nameCheck {this, NameCheckState::idle()};
    Published<std::optional<SignInPrompt>> m_signInPrompt {this, std::nullopt};
    Published<bool> m_isSubmitting {this, false};

    Scheduler& m_scheduler;
    TaskHandle m_submitWatchdog;
    CredentialManager m_credentialManager;
    LoginPromptDetector m_detector;
    QPointer<AuthTransport> m_connection;
    QPointer<ConnectionState> m_connectionState;
    // Where the game was last entered; Sign Out forgets its credentials too, even after
    // the endpoint was edited.
    std::optional<ServerEndpoint> m_signedInEndpoint;
    Intent m_intent = Intent::undecided;
    bool m_isAutoLogin = false;
    QString m_pendingPassword;
    QString m_desiredName;
    bool m_awaitingHelp = false;
    bool m_sentUsername = false;
    std::optional<QString> m_pendingReplayName;
    // Set while the rest after a password call is intercepted.
    bool m_interceptingPasswordRest = false;
    // Owns the status subscription and its pending deliveries; replaced to cancel them.
    std::unique_ptr<QObject> m_statusSubscription;
};

QString authIntentName(AuthenticationCoordinator::Intent intent);

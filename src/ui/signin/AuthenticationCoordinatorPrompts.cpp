// The coordinator's answers to the server's login dialogue: every received message
// is classified here and moves the phase, the messages and the name check.
#include "ui/signin/AuthenticationCoordinator.h"

#include "connection/ConnectionState.h"
#include "core/Logging.h"
#include "core/Text.h"
#include "ui/signin/SignInText.h"

#include <cstdio>

namespace {

QString oneLine(QString text)
{
    text.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    return text;
}

QString lengthOf(const QString& text)
{
    return QString::number(text::graphemeCount(text));
}

} // namespace

QString AuthenticationCoordinator::redacted(const QString& text) const
{
    if (m_pendingPassword.isEmpty())
        return text;
    const QString mark = QStringLiteral("<redacted>");
    QString out = text;
    out.replace(m_pendingPassword, mark);
    // A server that escapes what it echoes writes "&lt;" for "<" and so on.
    const QString escaped = m_pendingPassword.toHtmlEscaped();
    if (escaped != m_pendingPassword)
        out.replace(escaped, mark);
    return out;
}

void AuthenticationCoordinator::logAuth(const QString& line) const
{
    // A server may echo the password in any text it sends during sign-in.
    qCInfo(lcAuth).noquote() << redacted(line);
}

void AuthenticationCoordinator::logInGame(const QString& line) const
{
    qCDebug(lcAuthGame).noquote() << redacted(line);
}

void AuthenticationCoordinator::intercept(const QString& raw)
{
    // Redacted before it is cut, so that no piece of the password survives the cut.
    const QString snippet = signin::logSnippet(redacted(raw));
    if (m_phase->is(AuthPhase::inGame)) {
        interceptInGame(raw, snippet);
        return;
    }

    const QList<LoginPromptNotice> notices = m_detector.passwordNotices(raw);
    const bool noticeShown = !notices.isEmpty();
    if (noticeShown) {
        logAuth(QStringLiteral("[Auth] phase=") + m_phase->description() + QStringLiteral(" | inlineError=")
                + notices.first().text);
        m_errorMessage = notices.first().text;
        m_isSubmitting = false;
    }

    const std::optional<LoginPromptState> state = m_detector.classify(raw);
    if (!state) {
        logAuth(QStringLiteral("[Auth] phase=") + m_phase->description() + QStringLiteral(" | unrecognized | html=")
                + snippet);
        if (noticeShown || text::trimmed(raw).isEmpty())
            return;
        handleUnrecognizedText(raw);
        return;
    }

    logAuth(QStringLiteral("[Auth] phase=") + m_phase->description() + QStringLiteral(" | detected=")
            + state->description() + QStringLiteral(" | html=") + snippet);
    clearMessagesFor(*state, noticeShown);
    act(*state, raw);
}

// In the game only the game prompt and the server's own login greeting count: any
// other dialogue phrase is most likely someone's chat and must not drive the sign-in.
// Game text stays out of the log unless it is acted on, and the notes on each game
// message go to the in-game category, which is off by default.
void AuthenticationCoordinator::interceptInGame(const QString& raw, const QString& snippet)
{
    using Kind = LoginPromptState::Kind;
    const std::optional<LoginPromptState> state = m_detector.classify(raw);
    if (!state) {
        logInGame(QStringLiteral("[Auth] phase=inGame | unrecognized"));
        return;
    }
    const bool acts = state->kind == Kind::gameEntered
        || (state->kind == Kind::namePrompt && raw.contains(QLatin1String("<mud-init")));
    if (!acts) {
        logInGame(QStringLiteral("[Auth] phase=inGame | detected=") + loginPromptKindName(state->kind)
                  + QStringLiteral(" | ignored in game"));
        return;
    }
    // Every game prompt is recognised again; only the server's greeting is news.
    const QString line = QStringLiteral("[Auth] phase=inGame | detected=") + state->description()
        + QStringLiteral(" | html=") + snippet;
    if (state->kind == Kind::gameEntered)
        logInGame(line);
    else
        logAuth(line);
    act(*state, raw);
}

void AuthenticationCoordinator::clearMessagesFor(const LoginPromptState& state, bool noticeShown)
{
    using Kind = LoginPromptState::Kind;
    switch (state.kind) {
    case Kind::confirmName:
    case Kind::newPassword:
    case Kind::creationMenu:
    case Kind::ageGateDOB:
    case Kind::ageGateTOS:
    case Kind::confirmPassword:
        m_noticeMessage = std::nullopt;
        // A password-rule complaint in the same message stays visible.
        if (!noticeShown)
            m_errorMessage = std::nullopt;
        break;
    case Kind::existingPassword:
        m_noticeMessage = std::nullopt;
        break;
    default:
        break;
    }
}

void AuthenticationCoordinator::act(const LoginPromptState& state, const QString& raw)
{
    using Kind = LoginPromptState::Kind;
    switch (state.kind) {
    case Kind::gameEntered:
        handleGameEntered();
        break;
    case Kind::passwordOff:
        handlePasswordOff(state, raw);
        break;
    case Kind::welcomeText:
        break;
    case Kind::creationMenu:
        m_awaitingHelp = false;
        m_helpText = std::nullopt;
        m_isSubmitting = false;
        m_phase = AuthPhaseState::creationMenu(*state.menu);
        break;
    case Kind::ageGateDOB:
        handleAgeGateDOB();
        break;
    case Kind::ageGateTOS:
        m_isSubmitting = false;
        m_ageGateError = std::nullopt;
        m_phase = AuthPhaseState::ageGate(AgeGateStep::tos);
        break;
    case Kind::ageGateDenied:
        handleAgeGateDenied();
        break;
    case Kind::namePrompt:
        handleNamePrompt();
        break;
    case Kind::illegalName:
        handleIllegalName();
        break;
    case Kind::confirmName:
        handleConfirmName(state.name);
        break;
    case Kind::existingPassword:
        // An empty cut keeps the name we already know.
        if (!state.name.isEmpty())
            m_currentUsername = state.name;
        handleExistingPassword(m_currentUsername);
        break;
    case Kind::newPassword:
        handleNewPassword(state.name);
        break;
    case Kind::confirmPassword:
        autoRespondSecret(m_pendingPassword, QStringLiteral("password retype"));
        break;
    case Kind::wrongPassword:
        handleWrongPassword();
        break;
    case Kind::passwordMismatch:
        m_isSubmitting = false;
        m_errorMessage = tr("Passwords don't match. Please try again.");
        m_phase = AuthPhaseState::password(m_currentUsername);
        break;
    case Kind::alreadyPlaying:
        m_isSubmitting = false;
        m_signInPrompt = SignInPrompt::confirmTakeover(m_currentUsername);
        m_phase = AuthPhaseState::of(AuthPhase::signIn);
        break;
    case Kind::crackWarning:
        autoRespond(QString(), QStringLiteral("crack-warning acknowledgement"));
        m_noticeMessage = tr("Verifying… this can take a minute.");
        break;
    case Kind::wizlocked:
        handleWizlocked();
        break;
    }
}

void AuthenticationCoordinator::handlePasswordOff(const LoginPromptState& state, const QString& raw)
{
    if (!state.playerName.isEmpty()) {
        m_currentUsername = state.playerName;
        if (m_phase->is(AuthPhase::password)) {
            m_serverHTML = QString();
            m_isSubmitting = false;
            m_phase = AuthPhaseState::of(AuthPhase::entering);
        }
    }
    // What came with the call is handled like a message of its own. A call outside
    // its script element cannot be cut, and the same text again would only find the
    // same call.
    // A cut can also join the pieces around it into a new call; only the message's own
    // rest is intercepted, so nested calls cannot make it recurse once per level.
    if (m_interceptingPasswordRest)
        return;
    const QString rest = signin::withoutPasswordCall(raw);
    if (rest != raw && !text::trimmed(rest).isEmpty()) {
        m_interceptingPasswordRest = true;
        intercept(rest);
        m_interceptingPasswordRest = false;
    }
}

void AuthenticationCoordinator::handleAgeGateDOB()
{
    const bool askedAgain = m_phase.get() == AuthPhaseState::ageGate(AgeGateStep::dob);
    m_isSubmitting = false;
    if (askedAgain)
        m_ageGateError = tr("That date doesn't look right. Please enter it as year, month, day.");
    else
        m_ageGateError = std::nullopt;
    m_phase = AuthPhaseState::ageGate(AgeGateStep::dob);
}

void AuthenticationCoordinator::handleAgeGateDenied()
{
    m_errorMessage = tr("You must be 18 or older to play Larkspire.");
    m_ageGateError = std::nullopt;
    deleteStoredCredentials();
    m_isAutoLogin = false;
    m_pendingPassword.clear();
    m_sentUsername = false;
    m_isSubmitting = false;
    m_intent = Intent::undecided;
    m_phase = AuthPhaseState::of(AuthPhase::fork);
}

void AuthenticationCoordinator::handleNamePrompt()
{
    if (m_phase->is(AuthPhase::inGame)) {
        logAuth(QStringLiteral("[Auth] namePrompt received while inGame — server dropped session"));
        m_sentUsername = false;
        handleReconnect();
    }
    if (m_pendingReplayName) {
        const QString name = *m_pendingReplayName;
        m_pendingReplayName.reset();
        m_sentUsername = true;
        send(name);
        return;
    }
    if (m_phase->is(AuthPhase::autoLogin) && !m_currentUsername->isEmpty() && !m_sentUsername) {
        m_sentUsername = true;
        send(m_currentUsername);
        return;
    }
    m_isSubmitting = false;
    switch (m_phase->kind) {
    case AuthPhase::autoLogin:
    case AuthPhase::serverMenu:
    case AuthPhase::checking:
    case AuthPhase::inGame:
        m_phase = AuthPhaseState::of(AuthPhase::fork);
        break;
    default:
        break;
    }
}

void AuthenticationCoordinator::handleIllegalName()
{
    m_nameCheck = NameCheckState::idle();
    m_isSubmitting = false;
    m_errorMessage = tr("That name can't be used. Try another.");
    m_sentUsername = false;
    m_phase = AuthPhaseState::of(m_intent == Intent::create ? AuthPhase::name : AuthPhase::signIn);
}

void AuthenticationCoordinator::handleConfirmName(const QString& echoedName)
{
    m_isSubmitting = false;
    if (m_intent == Intent::signIn) {
        // The player decides on the sign-in form.
        m_signInPrompt = SignInPrompt::offerCreate(echoedName.isEmpty() ? m_currentUsername.get() : echoedName);
        m_phase = AuthPhaseState::of(AuthPhase::signIn);
        return;
    }
    const QString echo = text::trimmedSpacesAndTabs(echoedName);
    if (!echo.isEmpty() && echo.compare(m_desiredName, Qt::CaseInsensitive) == 0) {
        m_currentUsername = echo;
        m_nameCheck = NameCheckState::idle();
        autoRespond(QStringLiteral("Y"), QStringLiteral("name confirmed (echo matches)"));
        return;
    }
    if (!echo.isEmpty()) {
        // The player accepts or rejects the server's form on the name screen.
        m_nameCheck = NameCheckState::confirmServerName(echo);
        m_phase = AuthPhaseState::of(AuthPhase::name);
        return;
    }
    m_nameCheck = NameCheckState::idle();
    m_errorMessage = tr("Something went wrong naming your character. Try again.");
    m_sentUsername = false;
    m_pendingReplayName.reset();
    autoRespond(QStringLiteral("N"), QStringLiteral("unreadable name echo — decline and retry"));
    m_phase = AuthPhaseState::of(AuthPhase::name);
}

void AuthenticationCoordinator::handleExistingPassword(const QString& name)
{
    if (m_intent == Intent::create) {
        // The chosen name belongs to someone else: back out to the server's name question.
        m_isSubmitting = false;
        m_nameCheck = NameCheckState::taken();
        m_sentUsername = false;
        m_pendingReplayName.reset();
        autoRespond(QString(), QStringLiteral("taken name — back out to the name prompt"));
        m_phase = AuthPhaseState::of(AuthPhase::name);
        return;
    }
    if (!m_pendingPassword.isEmpty()) {
        send(m_pendingPassword);
        return;
    }
    autoRespond(QString(), QStringLiteral("back out of existing-password prompt"));
    m_isSubmitting = false;
    m_pendingReplayName.reset();
    if (!m_errorMessage.get())
        m_errorMessage = tr("Enter the password for %1 to sign in.").arg(name);
    m_sentUsername = false;
    m_phase = AuthPhaseState::of(AuthPhase::signIn);
}

void AuthenticationCoordinator::handleNewPassword(const QString& name)
{
    m_isSubmitting = false;
    m_nameCheck = NameCheckState::idle();
    m_currentUsername = name;
    m_desiredName = name;
    m_phase = AuthPhaseState::password(name);
}

void AuthenticationCoordinator::handleWrongPassword()
{
    m_isSubmitting = false;
    if (m_isAutoLogin) {
        deleteStoredCredentials();
        m_isAutoLogin = false;
        m_pendingPassword.clear();
        m_errorMessage = tr("Stored password was incorrect. Please sign in again.");
    } else {
        m_errorMessage = tr("Wrong password.");
        m_pendingPassword.clear();
    }
    m_sentUsername = false;
    m_pendingReplayName.reset();
    m_intent = Intent::signIn;
    m_phase = AuthPhaseState::of(AuthPhase::signIn);
    // The server asks for the name again on a new socket.
    connectTransport();
}

void AuthenticationCoordinator::handleWizlocked()
{
    m_isSubmitting = false;
    m_errorMessage = tr("Larkspire is closed for maintenance — try again soon.");
    m_phase = AuthPhaseState::of(m_intent == Intent::create ? AuthPhase::name : AuthPhase::signIn);
}

void AuthenticationCoordinator::handleGameEntered()
{
    const QString line = QStringLiteral("[Auth] handleGameEntered — user=") + m_currentUsername.get()
        + QStringLiteral(" hasPassword=") + (m_pendingPassword.isEmpty() ? QStringLiteral("false") : QStringLiteral("true"));
    // Each game prompt comes here again; only the entry itself goes to the default log.
    if (m_phase->is(AuthPhase::inGame))
        logInGame(line);
    else
        logAuth(line);
    if (m_connectionState)
        m_signedInEndpoint = ServerEndpoint {m_connectionState->host(), m_connectionState->port()};
    if (m_connectionState && !m_currentUsername->isEmpty() && !m_pendingPassword.isEmpty()) {
        if (!m_credentialManager.save(m_currentUsername, m_pendingPassword, m_connectionState->host(),
                                      m_connectionState->port())) {
            std::fputs("Warning: Failed to save credentials to Keychain\n", stdout);
            std::fflush(stdout);
        }
    }
    m_pendingPassword.clear();
    clearMessages();
    m_serverHTML = QString();
    m_helpText = std::nullopt;
    m_awaitingHelp = false;
    m_isSubmitting = false;
    m_nameCheck = NameCheckState::idle();
    m_signInPrompt = std::nullopt;
    m_phase = AuthPhaseState::of(AuthPhase::inGame);
}

void AuthenticationCoordinator::handleUnrecognizedText(const QString& raw)
{
    const QString plain = signin::visibleText(raw);
    // What is logged or shown of the text, cut only after the password is taken out.
    const QString shown = redacted(plain);
    if (plain.isEmpty()) {
        logAuth(QStringLiteral("[Auth] handleUnrecognizedText IGNORED invisible html in phase=")
                + m_phase->description());
        return;
    }

    if (m_phase->is(AuthPhase::creationMenu) && m_awaitingHelp) {
        // Every message until the next menu is part of the answer to "help".
        const QString help = signin::helpText(raw);
        if (!help.isEmpty())
            m_helpText = signin::appendedHelpText(m_helpText->value_or(QString()), help);
        logAuth(QStringLiteral("[Auth] handleUnrecognizedText → helpText (len=")
                + lengthOf(m_helpText->value_or(QString())) + QLatin1Char(')'));
        return;
    }

    if (m_detector.isLoginDialogueText(plain)) {
        logAuth(QStringLiteral("[Auth] handleUnrecognizedText BENIGN in phase=") + m_phase->description()
                + QStringLiteral(": ") + oneLine(signin::leftCharacters(shown, 80)));
        return;
    }

    constexpr int kNoticeLength = 200;
    constexpr int kLoggedLength = 120;
    switch (m_phase->kind) {
    case AuthPhase::creationMenu:
        m_serverHTML = signin::newestLines(raw, signin::kMaxGatheredBytes);
        m_phase = AuthPhaseState::serverMenu(m_serverHTML);
        logAuth(QStringLiteral("[Auth] handleUnrecognizedText → serverMenu from creationMenu (len=")
                + lengthOf(m_serverHTML) + QLatin1Char(')'));
        return;
    case AuthPhase::serverMenu:
        // A message of its own starts a line of its own.
        m_serverHTML = signin::appendedServerText(m_serverHTML.get(), raw);
        m_phase = AuthPhaseState::serverMenu(m_serverHTML);
        logAuth(QStringLiteral("[Auth] handleUnrecognizedText APPEND → serverMenu (len=") + lengthOf(m_serverHTML)
                + QLatin1Char(')'));
        return;
    case AuthPhase::entering:
        if (signin::looksLikeServerMenu(raw)) {
            m_serverHTML = signin::newestLines(raw, signin::kMaxGatheredBytes);
            m_phase = AuthPhaseState::serverMenu(m_serverHTML);
            logAuth(QStringLiteral("[Auth] handleUnrecognizedText → serverMenu from entering (old-server menu)"));
            return;
        }
        break;
    case AuthPhase::ageGate:
    case AuthPhase::autoLogin:
        // These screens have no answer for a menu: without the server's menu screen the
        // player would wait there for ever.
        if (signin::looksLikeServerMenu(raw)) {
            const QString from = authPhaseName(m_phase->kind);
            m_serverHTML = signin::newestLines(raw, signin::kMaxGatheredBytes);
            m_phase = AuthPhaseState::serverMenu(m_serverHTML);
            logAuth(QStringLiteral("[Auth] handleUnrecognizedText → serverMenu from ") + from
                    + QStringLiteral(" (unknown menu)"));
            return;
        }
        break;
    case AuthPhase::password:
    case AuthPhase::fork:
    case AuthPhase::name:
    case AuthPhase::signIn:
        m_noticeMessage = signin::leftCharacters(shown, kNoticeLength);
        logAuth(QStringLiteral("[Auth] handleUnrecognizedText → neutral notice in phase=") + m_phase->description()
                + QStringLiteral(": ") + oneLine(signin::leftCharacters(shown, kLoggedLength)));
        return;
    default:
        break;
    }
    logAuth(QStringLiteral("[Auth] handleUnrecognizedText transitional-drop in phase=") + m_phase->description()
            + QStringLiteral(": ") + oneLine(signin::leftCharacters(shown, kLoggedLength)));
}

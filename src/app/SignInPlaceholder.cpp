/*
 * Builds a sign-in form (name field, password field and button) on an AuthScreen and keeps it in
 * step with the authentication coordinator. The constructor subscribes to the coordinator's stored
 * phase, error, notice and submitting values, so the subtitle, message lines and button follow
 * them. Pressing the button, or Return in the password field, hands the name and password to the
 * coordinator. Return in the name field only moves focus on.
 */
#include "app/SignInPlaceholder.h"

#include "ui/kit/AuthScreen.h"
#include "ui/kit/AuthTextField.h"
#include "ui/kit/SignInButton.h"
#include "ui/signin/AuthenticationCoordinator.h"

#include <QVBoxLayout>

SignInPlaceholder::SignInPlaceholder(AuthenticationCoordinator& coordinator, QWidget* parent)
    : QWidget(parent)
    , m_coordinator(&coordinator)
{
    setObjectName(QStringLiteral("signin_placeholder"));
    m_screen = new AuthScreen(tr("Larkspire"), AuthScreen::TitleFace::brand, this);
    m_name = new AuthTextField(tr("Character name"), QStringLiteral("signin_placeholder_name"), false, m_screen);
    m_name->setContentType(AuthTextField::ContentType::username);
    m_password = new AuthTextField(tr("Password"), QStringLiteral("signin_placeholder_password"), true, m_screen);
    m_password->setContentType(AuthTextField::ContentType::password);
    m_submit = new SpireButton(tr("Sign In"), m_screen);
    m_submit->setObjectName(QStringLiteral("signin_placeholder_submit"));
    m_submit->setAccessibleName(tr("Sign In"));
    m_screen->addContent(m_name);
    m_screen->addContent(m_password);
    m_screen->addContent(m_submit);

    auto* fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(m_screen);

    // All three routes to a sign-in meet in submit(), so its checks apply to the button and to
    // Return alike.
    connect(m_submit, &QAbstractButton::clicked, this, &SignInPlaceholder::submit);
    connect(m_name, &AuthTextField::submitted, m_password, &AuthTextField::focusField);
    connect(m_password, &AuthTextField::submitted, this, &SignInPlaceholder::submit);
    coordinator.observePhaseStored(this, [this](const AuthPhaseState&) { showPhase(); });
    coordinator.observeErrorMessageStored(
        this, [this](const std::optional<QString>& message) { m_screen->setErrorMessage(message); });
    coordinator.observeNoticeMessageStored(
        this, [this](const std::optional<QString>& message) { m_screen->setNoticeMessage(message); });
    // The button stays disabled while the coordinator reports a sign-in in flight.
    coordinator.observeIsSubmittingStored(this, [this](const bool& submitting) { m_submit->setEnabled(!submitting); });
    // The current phase and error message are also applied directly here, not only through the
    // observers above.
    showPhase();
    m_screen->setErrorMessage(coordinator.errorMessage());
}

void SignInPlaceholder::submit()
{
    const QString name = m_name->text().trimmed();
    // Nothing is sent when the coordinator is gone, when the trimmed name or the password is
    // empty, or when a submission is already running. For example, a name of "  " trims to empty
    // and is ignored. The password itself is never trimmed.
    if (!m_coordinator || name.isEmpty() || m_password->text().isEmpty() || m_coordinator->isSubmitting())
        return;
    // The coordinator is first switched to the sign-in path, then given the trimmed name and the
    // password exactly as typed.
    m_coordinator->chooseSignIn();
    m_coordinator->signIn(name, m_password->text());
}

void SignInPlaceholder::showPhase()
{
    if (!m_coordinator)
        return;
    // Only autoLogin puts a value (the phase's name) into the subtitle; every other phase shows
    // the fixed line.
    const AuthPhaseState& phase = m_coordinator->phase();
    // Only the phase's case: a payload may carry the server's text.
    const QString subtitle = phase.is(AuthPhase::autoLogin) ? tr("Signing in as %1...").arg(phase.name)
                                                             : tr("Sign in to an existing character");
    m_screen->setSubtitle(subtitle);
}

/*
 * Shows the sign-in frame for a phase that has no real screen yet. It has a fixed "not ready"
 * subtitle, Back for the phases hasBack lists, and a Start over button. Both Back and Start over
 * call the coordinator directly. The frame's error line follows the coordinator's error message
 * from construction on.
 */
#include "ui/signin/PlaceholderScreen.h"

#include "ui/kit/AuthScreen.h"
#include "ui/kit/SignInButton.h"
#include "ui/signin/AuthenticationCoordinator.h"
#include "ui/signin/SignInScreenIds.h"

#include <QVBoxLayout>

namespace {

// The phases whose Back leads to an earlier screen.
bool hasBack(AuthPhase phase)
{
    // Back is offered for name, password, creationMenu and ageGate; every other phase shows no
    // Back.
    return phase == AuthPhase::name || phase == AuthPhase::password || phase == AuthPhase::creationMenu
        || phase == AuthPhase::ageGate;
}

} // namespace

PlaceholderScreen::PlaceholderScreen(AuthPhase phase, const QString& title, const SignInScreenContext& context,
                                     QWidget* parent)
    : SignInPage(parent)
    , m_phase(phase)
{
    const QString identifier = signInScreenIdentifier(phase);
    setObjectName(identifier);
    AuthScreen::Options options;
    options.scheduler = &context.scheduler;
    options.sceneClock = &context.sceneClock;
    m_frame = new AuthScreen(title, AuthScreen::TitleFace::brand, options, this);
    m_frame->setSubtitle(tr("This step of the sign-in is not ready in this build."));
    m_frame->setShowsBack(hasBack(phase));
    AuthenticationCoordinator& auth = context.coordinator;
    // The lambda holds the coordinator by reference, so the coordinator has to outlive this
    // screen.
    connect(m_frame, &AuthScreen::backRequested, this, [&auth] { auth.goBack(); });

    auto* startOver = new QuietButton(tr("Start over"), m_frame, context.scheduler);
    startOver->setObjectName(identifier + QStringLiteral("_start_over"));
    startOver->setAccessibleName(startOver->text());
    connect(startOver, &QuietButton::clicked, this, [&auth] { auth.startOver(); });
    m_frame->addContent(startOver);

    // The observer is tied to this screen, and the next line shows the current error, so a message
    // set before construction is not missed.
    auth.observeErrorMessageStored(this,
                                   [this](const std::optional<QString>& error) { m_frame->setErrorMessage(error); });
    m_frame->setErrorMessage(auth.errorMessage());

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->addWidget(m_frame);
}

void PlaceholderScreen::showPhase(const AuthPhaseState& phase)
{
    // Only a payload carrying a menu changes the title; other payloads are ignored.
    if (phase.menu)
        m_frame->setTitle(phase.menu->title);
}

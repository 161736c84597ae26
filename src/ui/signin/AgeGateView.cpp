/*
 * Stacks a date page and a terms page in one AuthScreen frame and flips between them by step, so
 * the picked date survives a step change. The buttons forward to the coordinator: the date as
 * text, "ACCEPT", or a decline. The coordinator's age-gate error is mirrored into the frame
 * whenever it is stored. The date's upper limit is renewed from the scheduler's clock on build, on
 * show and on submit.
 */
#include "ui/signin/AgeGateView.h"

#include "ui/kit/AuthScreen.h"
#include "ui/kit/SignInButton.h"
#include "ui/kit/Theme.h"
#include "ui/signin/AgeGate.h"
#include "ui/signin/AuthenticationCoordinator.h"
#include "ui/signin/DateField.h"
#include "ui/signin/ScreenParts.h"
#include "ui/signin/SignInScreenIds.h"

#include <QLabel>
#include <QShowEvent>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Each button takes its text as its accessible name and an identifier as its object name, so it
// can be found by either.
template <typename Button>
Button* button(const QString& text, const QString& identifier, QWidget* parent, Scheduler& scheduler)
{
    auto* made = new Button(text, parent, scheduler);
    made->setObjectName(identifier);
    made->setAccessibleName(text);
    return made;
}

} // namespace

AgeGateView::AgeGateView(const SignInScreenContext& context, AgeGateStep step, QWidget* parent)
    : SignInPage(parent)
    , m_coordinator(context.coordinator)
    , m_scheduler(context.scheduler)
    , m_step(step)
{
    setObjectName(signInScreenIdentifier(AuthPhase::ageGate));
    m_frame = new AuthScreen(AgeGate::title(step), AuthScreen::TitleFace::brand, screenparts::frameOptions(context, false), this);
    m_frame->setShowsBack(true);
    connect(m_frame, &AuthScreen::backRequested, this, [this] { m_coordinator.goBack(); });

    m_pages = new QStackedWidget;
    m_pages->addWidget(buildDatePage());
    m_pages->addWidget(buildTermsPage());
    m_frame->addContent(m_pages);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_frame);

    // setStep runs only after both pages exist, since it switches m_pages and sets the frame's
    // title and subtitle.
    setStep(step);
    // Only the age check's own error shows here, never the general messages.
    m_frame->setErrorMessage(m_coordinator.ageGateError());
    m_coordinator.observeAgeGateErrorStored(this, [this](const std::optional<QString>& error) {
        m_frame->setErrorMessage(error);
    });
}

void AgeGateView::showPhase(const AuthPhaseState& phase)
{
    // Only an ageGate phase that carries a step turns the page; any other payload leaves the view
    // as it is.
    if (phase.is(AuthPhase::ageGate) && phase.step)
        setStep(*phase.step);
}

QWidget* AgeGateView::buildDatePage()
{
    auto* page = new QWidget;
    QVBoxLayout* column = screenparts::column(page, kContentSpacingPx);
    m_date = new DateField(QStringLiteral("agegate_dob"), tr("Date of birth"), page);
    m_date->setDate(AgeGate::startDate(m_scheduler.clock().now()));
    // Caps the picker at today's local date right after the 25-years-back start is set.
    limitToToday();
    column->addWidget(m_date);
    auto* submit = button<SpireButton>(tr("Continue"), QStringLiteral("agegate_dob_submit"), page,
                                       m_scheduler);
    connect(submit, &QAbstractButton::clicked, this, &AgeGateView::submitDate);
    column->addWidget(submit);
    column->addStretch(1);
    return page;
}

QWidget* AgeGateView::buildTermsPage()
{
    auto* page = new QWidget;
    QVBoxLayout* column = screenparts::column(page, kContentSpacingPx);
    auto* terms = new QLabel(
        tr("By continuing you confirm you're 18 or older and agree to the Terms of Service."), page);
    terms->setObjectName(QStringLiteral("agegate_terms"));
    terms->setWordWrap(true);
    terms->setAlignment(Qt::AlignHCenter);
    terms->setFont(Theme::calloutFont());
    QPalette muted = terms->palette();
    muted.setColor(QPalette::WindowText, Theme::signInMuted());
    terms->setPalette(muted);
    column->addWidget(terms);
    auto* accept = button<SpireButton>(tr("I'm 18 or older — enter"), QStringLiteral("agegate_accept"), page,
                                       m_scheduler);
    connect(accept, &QAbstractButton::clicked, this, &AgeGateView::accept);
    column->addWidget(accept);
    auto* decline = button<QuietButton>(tr("Not now"), QStringLiteral("agegate_decline"), page, m_scheduler);
    connect(decline, &QAbstractButton::clicked, this, &AgeGateView::decline);
    column->addWidget(decline);
    column->addStretch(1);
    return page;
}

void AgeGateView::setStep(AgeGateStep step)
{
    m_step = step;
    // Runs while the outgoing page is still current, before the index change hides it.
    screenparts::restFocusIfInside(this, m_pages->currentWidget());
    m_frame->setTitle(AgeGate::title(step));
    m_frame->setSubtitle(AgeGate::subtitle(step));
    // Index 0 is the date page and index 1 the terms page, in the order the constructor added
    // them.
    m_pages->setCurrentIndex(step == AgeGateStep::dob ? 0 : 1);
}

void AgeGateView::limitToToday()
{
    m_date->setMaximumDate(m_scheduler.clock().now().toLocalTime().date());
}

void AgeGateView::submitDate()
{
    // The limit is renewed before the date is read, so a midnight passed since the page was shown
    // still counts.
    limitToToday();
    const QString answer = AgeGate::answer(m_date->date());
    // The old age-gate error is cleared first, so the frame, through its observer, shows only what
    // follows this answer.
    m_coordinator.setAgeGateError(std::nullopt);
    m_coordinator.sendRawAnswer(answer);
}

void AgeGateView::accept()
{
    m_coordinator.sendRawAnswer(QStringLiteral("ACCEPT"));
}

void AgeGateView::decline()
{
    m_coordinator.declineAgeGate();
}

void AgeGateView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    limitToToday();
    // Shows coming from the window system keep whatever focus there was; only shows the
    // application triggers move focus.
    if (event->spontaneous())
        return;
    if (m_step == AgeGateStep::dob)
        m_date->setFocus(Qt::OtherFocusReason);
    else
        screenparts::restFocus(this);
}

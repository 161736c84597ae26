#include "ui/signin/AgeGateView.h"

#include "ui/kit/AuthScreen.h"
#include "ui/kit/SignInButton.h"
#include "ui/kit/Theme.h"
#include "ui/signin/AgeGate.h"
#include "ui/signin/AuthenticationCoordinator.h"
#include "ui/signin/DateField.h"
#include "ui/signin/ScreenParts.h"

#include <QLabel>
#include <QShowEvent>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

template <typename Button>
Button* button(const QString& text, const QString& identifier, QWidget* parent, Scheduler& scheduler)
{
    auto* made = new Button(text, parent, scheduler);
    made->setObjectName(identifier);
    made->setAccessibleName(text);
    return made;
}

} // namespace

AgeGateView::AgeGateView(AuthenticationCoordinator& coordinator, AgeGateStep step,
                         const SignInEnvironment& environment, QWidget* parent)
    : QWidget(parent)
    , m_coordinator(coordinator)
    , m_scheduler(environment.timers())
    , m_step(step)
{
    setObjectName(QStringLiteral("agegate_screen"));
    m_frame = new AuthScreen(AgeGate::title(step), AuthScreen::TitleFace::brand, environment.frame(false), this);
    m_frame->setShowsBack(true);
    connect(m_frame, &AuthScreen::backRequested, this, [this] { m_coordinator.goBack(); });

    m_pages = new QStackedWidget;
    m_pages->addWidget(buildDatePage(environment));
    m_pages->addWidget(buildTermsPage(environment));
    m_frame->addContent(m_pages);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_frame);

    setStep(step);
    // Only the age check's own error shows here, never the general messages.
    m_frame->setErrorMessage(coordinator.ageGateError());
    m_coordinator.observeAgeGateErrorStored(this, [this](const std::optional<QString>& error) {
        m_frame->setErrorMessage(error);
    });
    m_coordinator.observePhaseStored(this, [this](const AuthPhaseState& phase) {
        if (phase.is(AuthPhase::ageGate) && phase.step)
            setStep(*phase.step);
    });
}

QWidget* AgeGateView::buildDatePage(const SignInEnvironment& environment)
{
    auto* page = new QWidget;
    QVBoxLayout* column = screenparts::column(page, kContentSpacingPx);
    m_date = new DateField(QStringLiteral("agegate_dob"), tr("Date of birth"), page);
    m_date->setDate(AgeGate::startDate(m_scheduler.clock().now()));
    limitToToday();
    column->addWidget(m_date);
    auto* submit = button<SpireButton>(tr("Continue"), QStringLiteral("agegate_dob_submit"), page,
                                       environment.timers());
    connect(submit, &QAbstractButton::clicked, this, &AgeGateView::submitDate);
    column->addWidget(submit);
    column->addStretch(1);
    return page;
}

QWidget* AgeGateView::buildTermsPage(const SignInEnvironment& environment)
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
                                       environment.timers());
    connect(accept, &QAbstractButton::clicked, this, &AgeGateView::accept);
    column->addWidget(accept);
    auto* decline = button<QuietButton>(tr("Not now"), QStringLiteral("agegate_decline"), page, environment.timers());
    connect(decline, &QAbstractButton::clicked, this, &AgeGateView::decline);
    column->addWidget(decline);
    column->addStretch(1);
    return page;
}

void AgeGateView::setStep(AgeGateStep step)
{
    m_step = step;
    screenparts::restFocusIfInside(this, m_pages->currentWidget());
    m_frame->setTitle(AgeGate::title(step));
    m_frame->setSubtitle(AgeGate::subtitle(step));
    m_pages->setCurrentIndex(step == AgeGateStep::dob ? 0 : 1);
}

void AgeGateView::limitToToday()
{
    m_date->setMaximumDate(m_scheduler.clock().now().toLocalTime().date());
}

void AgeGateView::submitDate()
{
    limitToToday();
    const QString answer = AgeGate::answer(m_date->date());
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
    if (event->spontaneous())
        return;
    if (m_step == AgeGateStep::dob)
        m_date->setFocus(Qt::OtherFocusReason);
    else
        screenparts::restFocus(this);
}

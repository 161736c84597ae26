/*
 * Builds the screen shown during automatic sign-in: a fitted title, a white spinner over a grey
 * line naming the user, a red error line, and a link that asks the coordinator to switch to
 * another account. The constructor lays these out in one column whose two equal stretches keep the
 * centre group in the middle and the link at the bottom. The coordinator drives what changes
 * afterwards: showPhase swaps in a new user name, and the stored-error observer plus one initial
 * showError call keep the error line in step with the coordinator's message. paintEvent fills the
 * whole widget black.
 */
#include "ui/signin/AutoLoginView.h"

#include "ui/kit/PlainLabel.h"
#include "ui/kit/ProgressSpinner.h"
#include "ui/kit/StandardColor.h"
#include "ui/kit/Theme.h"
#include "ui/signin/AuthenticationCoordinator.h"
#include "ui/signin/FittedTitle.h"
#include "ui/signin/LinkButton.h"
#include "ui/signin/SignInScreenIds.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// The theme's display font at kTitlePx (48 px), made bold.
QFont titleFont()
{
    QFont font = Theme::displayFont(AutoLoginView::kTitlePx);
    font.setWeight(QFont::Bold);
    return font;
}

} // namespace

AutoLoginView::AutoLoginView(const QString& username, const SignInScreenContext& context, QWidget* parent)
    : SignInPage(parent)
    , m_context(context)
{
    setObjectName(signInScreenIdentifier(AuthPhase::autoLogin));
    m_title = new FittedTitle(tr("Larkspire"), titleFont(), kTitleMinScale, this);
    m_title->setObjectName(QStringLiteral("autologin_title"));
    m_title->setColor(StandardColor::white());

    m_spinner = new ProgressSpinner(StandardColor::white(), kSpinnerDiameterPx, this, context.scheduler);
    m_progress = makePlainLabel(QString(), Theme::bodyFont(), StandardColor::gray(), this);
    m_progress->setObjectName(QStringLiteral("autologin_progress"));
    m_error = makePlainLabel(QString(), Theme::calloutFont(), StandardColor::red(), this);
    m_error->setObjectName(QStringLiteral("autologin_error"));

    m_switch = new LinkButton(tr("Use Different Account"), QString(), Theme::bodyFont(), StandardColor::blue(), this);
    m_switch->setObjectName(QStringLiteral("autologin_switch"));
    // The connection uses this view as its context, so it is dropped when the view is destroyed
    // and the lambda's captured pointer is never used afterwards.
    connect(m_switch, &LinkButton::clicked, this, [this] { m_context.coordinator.useDifferentAccount(); });

    auto* progress = new QVBoxLayout;
    progress->setSpacing(kProgressSpacingPx);
    progress->addWidget(m_spinner, 0, Qt::AlignHCenter);
    progress->addWidget(m_progress);

    // Both stretches have factor 1, so spare height is split evenly above the title and below the
    // error line, and the link stays at the bottom, kBottomGapPx (40 px) above the edge.
    auto* column = new QVBoxLayout(this);
    // The standard margin keeps every line off the window's edges.
    column->setContentsMargins(kSideMarginPx, 0, kSideMarginPx, kBottomGapPx);
    column->setSpacing(kSpacingPx);
    column->addStretch(1);
    column->addWidget(m_title);
    column->addLayout(progress);
    column->addWidget(m_error);
    column->addStretch(1);
    column->addWidget(m_switch, 0, Qt::AlignHCenter);

    // The accessible name copies the visible text so a screen reader reads the same line;
    // showPhase has to redo both steps together whenever the name changes.
    m_username = username;
    m_progress->setText(progressText(username));
    m_progress->setAccessibleName(m_progress->text());
    // The observer covers later changes; the direct call after it shows an error the coordinator
    // already held before this screen was built.
    context.coordinator.observeErrorMessageStored(this,
                                                  [this](const std::optional<QString>& error) { showError(error); });
    showError(context.coordinator.errorMessage());
}

QString AutoLoginView::progressText(const QString& username)
{
    return tr("Signing in as %1...").arg(username);
}

// The phase's kind is not checked here; its name is taken as given, even when empty.
void AutoLoginView::showPhase(const AuthPhaseState& phase)
{
    m_username = phase.name;
    m_progress->setText(progressText(m_username));
    m_progress->setAccessibleName(m_progress->text());
}

void AutoLoginView::showError(const std::optional<QString>& error)
{
    // Shown verbatim; without one the line takes no room at all.
    m_error->setText(error.value_or(QString()));
    m_error->setAccessibleName(error.value_or(QString()));
    // Only the optional's presence decides visibility, so an empty but present error still shows
    // the line, with no text.
    m_error->setVisible(error.has_value());
}

// The event is not used: each paint covers the entire rectangle in black, under the child widgets.
void AutoLoginView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), StandardColor::black());
}

/*
 * Lays out a spinner above a message, centred vertically between two equal stretches, on a
 * background filled in paintEvent.
 */
#include "ui/signin/LoadingScreen.h"

#include "ui/kit/PlainLabel.h"
#include "ui/kit/ProgressSpinner.h"
#include "ui/kit/Theme.h"
#include "ui/signin/SignInScreenIds.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

LoadingScreen::LoadingScreen(const QString& message, QWidget* parent, Scheduler& scheduler)
    : SignInPage(parent)
{
    // The object name is the checking phase's identifier, whatever message is shown.
    setObjectName(signInScreenIdentifier(AuthPhase::checking));
    m_spinner = new ProgressSpinner(Theme::signInAccent(), kSpinnerDiameterPx, this, scheduler);
    m_spinner->setObjectName(QStringLiteral("loading_spinner"));

    m_message = makePlainLabel(QString(), Theme::calloutFont(), Theme::signInMuted(), this);
    m_message->setObjectName(QStringLiteral("loading_message"));
    setMessage(message);

    auto* column = new QVBoxLayout(this);
    column->setSpacing(kSpacingPx);
    column->addStretch(1);
    column->addWidget(m_spinner, 0, Qt::AlignHCenter);
    column->addWidget(m_message, 0, Qt::AlignHCenter);
    column->addStretch(1);
}

QString LoadingScreen::message() const
{
    return m_message->text();
}

void LoadingScreen::setMessage(const QString& message)
{
    m_message->setText(message);
    m_message->setAccessibleName(message);
    // The page's own accessible name follows the message too, so the screen as a whole is
    // announced by what it says.
    setAccessibleName(message);
}

void LoadingScreen::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Theme::signInBackground());
}

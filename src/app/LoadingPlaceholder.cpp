/*
 * Builds a vertically centred column on the sign-in background: an indeterminate busy bar above
 * the message label. Equal stretches above and below keep the pair in the middle of the window.
 */
#include "app/LoadingPlaceholder.h"

#include "ui/kit/Theme.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

LoadingPlaceholder::LoadingPlaceholder(const QString& message, QWidget* parent)
    : QWidget(parent)
    , m_message(message)
{
    setObjectName(QStringLiteral("loading_placeholder"));
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Theme::signInBackground());
    colours.setColor(QPalette::WindowText, Theme::signInMuted());
    colours.setColor(QPalette::Highlight, Theme::signInAccent());
    // Base is the sign-in text colour at 8% opacity.
    colours.setColor(QPalette::Base, Theme::withOpacity(Theme::signInText(), 0.08));
    setPalette(colours);
    setAutoFillBackground(true);

    auto* busy = new QProgressBar(this);
    // A range of 0 to 0 makes QProgressBar show a busy indicator instead of a percentage.
    busy->setRange(0, 0);
    busy->setTextVisible(false);
    busy->setFixedSize(kBarWidthPx, kBarHeightPx);
    // The bar shows no text, so the message is also its accessible name.
    busy->setAccessibleName(message);

    auto* text = new QLabel(message, this);
    text->setFont(Theme::calloutFont());
    text->setAlignment(Qt::AlignCenter);

    auto* column = new QVBoxLayout(this);
    column->setSpacing(kSpacingPx);
    column->addStretch(1);
    column->addWidget(busy, 0, Qt::AlignHCenter);
    column->addWidget(text, 0, Qt::AlignHCenter);
    column->addStretch(1);
}

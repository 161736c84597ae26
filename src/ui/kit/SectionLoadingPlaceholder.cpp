/*
 * Stacks a gold spinner above a caption in a centred column. The caption text doubles as the
 * widget's accessible name, which both the constructor and setCaption keep in step.
 */
#include "ui/kit/SectionLoadingPlaceholder.h"

#include "ui/kit/PanelStyle.h"
#include "ui/kit/PlainLabel.h"
#include "ui/kit/ProgressSpinner.h"
#include "ui/kit/Theme.h"

#include <QLabel>
#include <QVBoxLayout>

SectionLoadingPlaceholder::SectionLoadingPlaceholder(const QString& caption, QWidget* parent, Scheduler& scheduler)
    : QWidget(parent)
    , m_spinner(new ProgressSpinner(Theme::gold(), kSpinnerPx, this, scheduler))
    , m_caption(makePlainLabel(caption, Theme::calloutFont(), Theme::textSecondary(), this))
{
    panelstyle::fillBackground(this, Theme::background());
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setAccessibleName(caption);

    auto* column = new QVBoxLayout(this);
    column->setSpacing(kSpacingPx);
    column->addStretch(1);
    // Centring keeps the fixed-size spinner from sitting at the left edge.
    column->addWidget(m_spinner, 0, Qt::AlignHCenter);
    column->addWidget(m_caption);
    column->addStretch(1);
}

QString SectionLoadingPlaceholder::caption() const
{
    return m_caption->text();
}

void SectionLoadingPlaceholder::setCaption(const QString& caption)
{
    m_caption->setText(caption);
    setAccessibleName(caption);
}

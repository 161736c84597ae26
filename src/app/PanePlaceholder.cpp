/*
 * Builds a panel with the surface colour that shows a single word-wrapped, plain-text title at the
 * top, held there by a stretch below it.
 */
#include "app/PanePlaceholder.h"

#include "ui/kit/Theme.h"
#include "ui/kit/ThemePalette.h"

#include <QLabel>
#include <QVBoxLayout>

PanePlaceholder::PanePlaceholder(const QString& title, const QString& identifier, QWidget* parent)
    : QWidget(parent)
{
    // The caller's identifier becomes the object name, so the panel can be found by it.
    setObjectName(identifier);
    QPalette colours = ThemePalette::game();
    colours.setColor(QPalette::Window, Theme::surface());
    setPalette(colours);
    setAutoFillBackground(true);

    m_title = new QLabel(this);
    m_title->setTextFormat(Qt::PlainText);
    m_title->setFont(Theme::subheadlineFont());
    m_title->setWordWrap(true);
    QPalette titleColours = m_title->palette();
    titleColours.setColor(QPalette::WindowText, Theme::textPrimary());
    m_title->setPalette(titleColours);
    // Goes through setTitle so the accessible name is set along with the text from the start.
    setTitle(title);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kPaddingPx, kPaddingPx, kPaddingPx, kPaddingPx);
    column->addWidget(m_title);
    column->addStretch(1);
}

QString PanePlaceholder::title() const
{
    return m_title->text();
}

void PanePlaceholder::setTitle(const QString& title)
{
    m_title->setText(title);
    // The accessible name is kept equal to the visible title.
    setAccessibleName(title);
}

/*
 * Builds a centred column with a symbol label above a message label, with equal stretches above
 * and below. Both the constructor and later updates go through setContent. It sets the text,
 * mirrors it as the widget's accessible name and redraws the symbol.
 */
#include "ui/kit/SectionEmptyState.h"

#include "ui/kit/PanelStyle.h"
#include "ui/kit/PlainLabel.h"
#include "ui/kit/SymbolIcon.h"
#include "ui/kit/Theme.h"

#include <QLabel>
#include <QVBoxLayout>

SectionEmptyState::SectionEmptyState(const QString& message, const QString& symbolName, QWidget* parent)
    : QWidget(parent)
    , m_symbol(new QLabel(this))
    , m_message(makePlainLabel(QString(), Theme::bodyFont(), Theme::textSecondary(), this))
{
    panelstyle::fillBackground(this, Theme::background());
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_symbol->setAlignment(Qt::AlignCenter);

    auto* column = new QVBoxLayout(this);
    column->setSpacing(kSpacingPx);
    column->setContentsMargins(kSideMarginPx, 0, kSideMarginPx, 0);
    column->addStretch(1);
    column->addWidget(m_symbol);
    column->addWidget(m_message);
    column->addStretch(1);
    setContent(message, symbolName);
}

QString SectionEmptyState::message() const
{
    return m_message->text();
}

void SectionEmptyState::setContent(const QString& message, const QString& symbolName)
{
    m_message->setText(message);
    setAccessibleName(message);
    m_symbolName = symbolName;
    drawSymbol();
}

void SectionEmptyState::drawSymbol()
{
    // Rendered at the widget's pixel ratio at the moment of the call.
    m_symbol->setPixmap(SymbolIcon::pixmap(m_symbolName, QSize(kSymbolPx, kSymbolPx), Theme::textTertiary(),
                                           devicePixelRatioF()));
}

/*
 * Lays out a notice as one margin-free vertical column: a symbol, a title, an optional body and
 * any controls added later. Each item is centred horizontally.
 */
#include "ui/help/HelpNotice.h"

#include "ui/help/HelpLook.h"
#include "ui/kit/Theme.h"

#include <QLabel>
#include <QVBoxLayout>

HelpNotice::HelpNotice(const QString& symbolName, const QString& title, const QString& body, QWidget* parent)
    : QWidget(parent)
    , m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(kSpacingPx);

    QLabel* symbol = helplook::symbolLabel(symbolName, kSymbolPx, Theme::textTertiary(), this);
    symbol->setAlignment(Qt::AlignHCenter);
    m_layout->addWidget(symbol);

    m_title = helplook::label(title, Theme::subheadlineFont(), Theme::textPrimary(), this);
    m_title->setAlignment(Qt::AlignHCenter);
    m_layout->addWidget(m_title);
    // An empty body adds no label, so bodyLabel() stays null and no extra spacing is inserted.
    if (!body.isEmpty()) {
        m_body = helplook::label(body, Theme::calloutFont(), Theme::textSecondary(), this);
        m_body->setAlignment(Qt::AlignHCenter);
        m_layout->addWidget(m_body);
    }
}

void HelpNotice::addAction(QWidget* action)
{
    // Actions go below the text in the order they are added.
    m_layout->addWidget(action, 0, Qt::AlignHCenter);
}

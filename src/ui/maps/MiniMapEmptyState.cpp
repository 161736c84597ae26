/*
 * Builds a column of a map symbol, a title and a detail line, with equal stretches above and below
 * so the group sits in the vertical middle. The widget lets mouse events through and exposes both
 * lines through one accessible name.
 */
#include "ui/maps/MiniMapEmptyState.h"

#include "ui/kit/SymbolIcon.h"
#include "ui/kit/Theme.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr int kSideMarginPx = 12;

// Makes one centred, word-wrapped label whose text colour is set through the palette's WindowText
// role.
QLabel* line(const QString& text, const QFont& font, const QColor& colour, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setFont(font);
    label->setAlignment(Qt::AlignHCenter);
    label->setWordWrap(true);
    QPalette colours = label->palette();
    colours.setColor(QPalette::WindowText, colour);
    label->setPalette(colours);
    return label;
}

} // namespace

MiniMapEmptyState::MiniMapEmptyState(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("minimap_empty"));
    const QString title = tr("Walk around to draw your map");
    const QString detail = tr("Every room you visit is added here.");
    // Joined as "title. detail" so a screen reader reads both sentences from this single element.
    setAccessibleName(title + QStringLiteral(". ") + detail);
    setAttribute(Qt::WA_TransparentForMouseEvents);

    auto* symbol = new QLabel(this);
    symbol->setAlignment(Qt::AlignHCenter);
    // The pixmap is rendered at the device pixel ratio the widget reports while it is being
    // constructed.
    symbol->setPixmap(SymbolIcon::pixmap(QStringLiteral("map"), QSize(kSymbolPx, kSymbolPx), Theme::textTertiary(),
                                         devicePixelRatioF()));

    auto* column = new QVBoxLayout(this);
    // Side margins keep wrapped lines off the edges; there is no vertical margin, so the stretches
    // alone decide the vertical placement.
    column->setContentsMargins(kSideMarginPx, 0, kSideMarginPx, 0);
    column->setSpacing(kSpacingPx);
    column->addStretch(1);
    column->addWidget(symbol);
    column->addWidget(line(title, Theme::calloutFont(), Theme::textSecondary(), this));
    column->addWidget(line(detail, Theme::captionFont(), Theme::textTertiary(), this));
    column->addStretch(1);
}

/*
 * Builds the shared parts of sheet rows. fillRow lays a symbol, a name and a gap into a horizontal
 * layout that the caller goes on to extend, and SheetRowButton paints a whole row as one
 * clickable, focusable button with a base fill, a hover or press wash and a focus ring. The fonts
 * and row fill are given by functions, so every sheet builds its rows from the same values.
 */
#include "ui/sheets/SheetRows.h"

#include "ui/kit/Theme.h"
#include "ui/sheets/SheetWidgets.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>

namespace {

constexpr int kMinimumRowHeightPx = 44;
constexpr int kRowSpacingPx = 12;
constexpr int kSymbolPx = 22;
constexpr int kSymbolColumnPx = 40;
constexpr int kMinimumGapPx = 8;
constexpr int kRowPaddingPx = 6;
constexpr int kTitleFontPx = 20;
constexpr qreal kRowFillOpacity = 0.045;
constexpr qreal kHoverOpacity = 0.06;
constexpr qreal kPressedOpacity = 0.12;

} // namespace

namespace sheetrows {

QHBoxLayout* fillRow(QWidget* row, const Lead& lead)
{
    row->setMinimumHeight(kMinimumRowHeightPx);
    auto* layout = new QHBoxLayout(row);
    // No left margin: the 40 px symbol column already pads the 22 px symbol.
    layout->setContentsMargins(0, kRowPaddingPx, kRowPaddingPx, kRowPaddingPx);
    layout->setSpacing(kRowSpacingPx);
    QLabel* symbol = sheetwidgets::symbolLabel(lead.symbolName, kSymbolPx, lead.symbolColour, row, kSymbolColumnPx);
    symbol->setObjectName(QStringLiteral("row_symbol"));
    // Only draws: in a row that is a button, taps land on the row.
    symbol->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(symbol, 0, Qt::AlignVCenter);
    // The name takes all spare width with stretch 1, which pushes whatever the caller adds to the
    // row's right end.
    QLabel* name = sheetwidgets::plainLabel(lead.name, itemFont(), lead.nameColour, row);
    name->setObjectName(QStringLiteral("row_name"));
    name->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(name, 1, Qt::AlignVCenter);
    // Keeps at least 8 px between the name and the caller's trailing widget.
    layout->addSpacing(kMinimumGapPx);
    return layout;
}

QFont itemFont()
{
    return Theme::monoFont();
}

QColor rowFill()
{
    return Theme::withOpacity(Theme::textPrimary(), kRowFillOpacity);
}

QFont titleFont()
{
    QFont font = Theme::monoStrongFont();
    font.setPixelSize(kTitleFontPx);
    font.setWeight(QFont::Bold);
    return font;
}

} // namespace sheetrows

SheetRowButton::SheetRowButton(QWidget* parent)
    : QAbstractButton(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void SheetRowButton::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset keeps the antialiased edge of the rounded box inside the widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    using sheetrows::kRowRadiusPx;
    painter.setPen(Qt::NoPen);
    painter.setBrush(sheetrows::rowFill());
    painter.drawRoundedRect(box, kRowRadiusPx, kRowRadiusPx);
    // The wash goes over the base fill: 0.12 of the text colour when pressed, 0.06 when hovered.
    if (isDown() || underMouse()) {
        painter.setBrush(Theme::withOpacity(Theme::textPrimary(), isDown() ? kPressedOpacity : kHoverOpacity));
        painter.drawRoundedRect(box, kRowRadiusPx, kRowRadiusPx);
    }
    if (hasFocus()) {
        painter.setPen(QPen(Theme::gold(), 1.5));
        painter.setBrush(Qt::NoBrush);
        // The ring is set in half a pixel more so its 1.5 px stroke stays inside the box.
        painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), kRowRadiusPx, kRowRadiusPx);
    }
}

void SheetRowButton::keyPressEvent(QKeyEvent* event)
{
    // Only bare Return and Enter click here; with modifiers, and for Space, QAbstractButton
    // decides.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        click();
        event->accept();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

/*
 * Paints one give-sheet row by hand as a clickable button. The constructor fixes the title, the
 * count text and the object name once from the GiveRules helpers, sizeHint measures the row from
 * the unelided title, and paintEvent draws the card, the hover wash, the focus ring, the box
 * symbol, the right-aligned count and the elided title, in that order. The count is laid out
 * before the title so that the title gets only the width the count leaves over.
 */
#include "ui/social/GiveItemRow.h"

#include "ui/kit/SymbolIcon.h"
#include "ui/kit/Theme.h"
#include "ui/social/GiveRules.h"

#include <QPainter>

namespace {

// The title is drawn at 92% of the primary text colour and the count at 60%, so the count reads as
// secondary.
constexpr qreal kTitleOpacity = 0.92;
constexpr qreal kCountOpacity = 0.6;

} // namespace

GiveItemRow::GiveItemRow(const InventoryItem& item, QWidget* parent)
    : QAbstractButton(parent)
    , m_item(item)
    , m_count(giverules::countText(item.count))
{
    setText(item.title);
    // The keyword is used when present, else the title, giving names such as "pc_give_item_rope".
    setObjectName(giverules::itemIdentifier(item));
    // Title and count are joined by a space, as in "Rope ×3". Below two the count text is empty,
    // and then the name is just the title with no trailing space.
    setAccessibleName(m_count.isEmpty() ? item.title : item.title + QLatin1Char(' ') + m_count);
    setFont(Theme::bodyFont());
    setCursor(Qt::PointingHandCursor);
    // Repaint on entering and leaving for the hover wash.
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize GiveItemRow::sizeHint() const
{
    const QFontMetrics metrics(font());
    // Width is the padding on both sides plus the symbol, the spacing and the full title. Height
    // is the font height plus 16, but never under 44: a 17 px font gives 33, so the row is 44.
    return {kHorizontalPaddingPx * 2 + kSymbolPx + kSpacingPx + metrics.horizontalAdvance(text()),
            std::max(kMinimumHeightPx, metrics.height() + 16)};
}

void GiveItemRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset keeps the antialiased card edge inside the widget's rectangle.
    const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::surfaceRaised());
    painter.drawRoundedRect(card, kCornerRadiusPx, kCornerRadiusPx);
    // The wash is laid over the base fill while the row is hovered or pressed. WA_Hover, set in
    // the constructor, is what repaints the row as the mouse enters and leaves.
    if (underMouse() || isDown()) {
        painter.setBrush(Theme::goldWash());
        painter.drawRoundedRect(card, kCornerRadiusPx, kCornerRadiusPx);
    }
    if (hasFocus()) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(Theme::gold(), 2));
        // The ring is inset one more pixel and its radius is cut by one, so the 2 px pen stays
        // inside the card and follows its curve.
        painter.drawRoundedRect(card.adjusted(1, 1, -1, -1), kCornerRadiusPx - 1, kCornerRadiusPx - 1);
    }

    int x = kHorizontalPaddingPx;
    const int centreY = height() / 2;
    painter.drawPixmap(x, centreY - kSymbolPx / 2,
                       SymbolIcon::pixmap(QStringLiteral("shippingbox"), QSize(kSymbolPx, kSymbolPx), Theme::gold(),
                                          devicePixelRatioF()));
    x += kSymbolPx + kSpacingPx;

    // right is the title's right limit. It starts at the inner edge and moves left by the count's
    // width plus spacing when a count is drawn.
    int right = width() - kHorizontalPaddingPx;
    if (!m_count.isEmpty()) {
        painter.setFont(Theme::labelFont());
        const int countWidth = QFontMetrics(Theme::labelFont()).horizontalAdvance(m_count);
        painter.setPen(Theme::withOpacity(Theme::textPrimary(), kCountOpacity));
        painter.drawText(QRect(right - countWidth, 0, countWidth, height()), Qt::AlignVCenter | Qt::AlignRight,
                         m_count);
        right -= countWidth + kSpacingPx;
    }
    painter.setFont(font());
    painter.setPen(Theme::withOpacity(Theme::textPrimary(), kTitleOpacity));
    // The width is clamped at zero, so a narrow row with a wide count gets an empty title box
    // rather than a negative width.
    const QRect titleRect(x, 0, std::max(0, right - x), height());
    painter.drawText(titleRect, Qt::AlignVCenter | Qt::AlignLeft,
                     QFontMetrics(font()).elidedText(text(), Qt::ElideRight, titleRect.width()));
}

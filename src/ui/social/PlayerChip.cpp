/*
 * Paints a capsule button: an online-green wash that deepens on hover or press, a thin green
 * outline, a gold focus ring, then a symbol, the title elided to fit and an optional faint
 * ellipsis. sizeHint leaves room for the whole title, so eliding happens only when the chip gets
 * less than its hint.
 */
#include "ui/social/PlayerChip.h"

#include "ui/kit/SymbolIcon.h"
#include "ui/kit/Theme.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// Opacities of the online green: the resting fill, the hover or press fill, the outline, and the
// ellipsis tint applied to the text colour.
constexpr qreal kFillOpacity = 0.16;
constexpr qreal kHoverFillOpacity = 0.26;
constexpr qreal kStrokeOpacity = 0.5;
constexpr qreal kMoreOpacity = 0.6;
// Eliding measures a little wider than the advance; keep whole names whole.
constexpr int kTextSlackPx = 2;

} // namespace

PlayerChip::PlayerChip(const QString& title, const QString& symbolName, bool showsMore, QWidget* parent)
    : QAbstractButton(parent)
    , m_symbol(symbolName)
    , m_showsMore(showsMore)
{
    setText(title);
    setAccessibleName(title);
    setFont(Theme::bodyFont());
    setCursor(Qt::PointingHandCursor);
    // Repaint on entering and leaving for the hover wash.
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize PlayerChip::sizeHint() const
{
    const QFontMetrics metrics(font());
    // A 60 px title gives 24 + 12 + 4 + 60 + 2 = 102 px; the ellipsis adds 4 + 12 for 118.
    int width = kHorizontalPaddingPx * 2 + kSymbolPx + kSpacingPx + metrics.horizontalAdvance(text()) + kTextSlackPx;
    if (m_showsMore)
        width += kSpacingPx + kSymbolPx;
    // Taller than 44 px only when the font line plus 16 px of padding needs more.
    const int height = std::max(kMinimumHeightPx, metrics.height() + kVerticalPaddingPx * 2);
    return {width, height};
}

void PlayerChip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A half-pixel inset centres the 1 px outline on whole pixels inside the widget.
    const QRectF capsule = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // A radius of half the height makes the ends fully round.
    const qreal radius = capsule.height() / 2;
    const qreal fill = (underMouse() || isDown()) ? kHoverFillOpacity : kFillOpacity;
    painter.setBrush(Theme::withOpacity(Theme::online(), fill));
    painter.setPen(QPen(Theme::withOpacity(Theme::online(), kStrokeOpacity), 1));
    painter.drawRoundedRect(capsule, radius, radius);
    if (hasFocus()) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(Theme::gold(), 2));
        // Inset 1 px with a matching smaller radius so the ring sits inside the outline.
        painter.drawRoundedRect(capsule.adjusted(1, 1, -1, -1), radius - 1, radius - 1);
    }

    const QFontMetrics metrics(font());
    const int centreY = height() / 2;
    int x = kHorizontalPaddingPx;
    const QSize symbolSize(kSymbolPx, kSymbolPx);
    painter.drawPixmap(x, centreY - kSymbolPx / 2,
                       SymbolIcon::pixmap(m_symbol, symbolSize, Theme::textPrimary(), devicePixelRatioF()));
    x += kSymbolPx + kSpacingPx;
    const int moreWidth = m_showsMore ? kSpacingPx + kSymbolPx : 0;
    // The text box stops before the right padding and any ellipsis.
    const QRect textRect(x, 0, width() - x - kHorizontalPaddingPx - moreWidth, height());
    painter.setPen(Theme::textPrimary());
    painter.setFont(font());
    painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft,
                     metrics.elidedText(text(), Qt::ElideRight, textRect.width()));
    if (m_showsMore) {
        // textRect.right() + 1 is the first pixel past the text box, since QRect::right is left +
        // width − 1.
        painter.drawPixmap(textRect.right() + 1 + kSpacingPx, centreY - kSymbolPx / 2,
                           SymbolIcon::pixmap(QStringLiteral("ellipsis"), symbolSize,
                                              Theme::withOpacity(Theme::textPrimary(), kMoreOpacity),
                                              devicePixelRatioF()));
    }
}

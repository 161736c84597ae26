/*
 * A hand-painted button. setContent stores the chip and repaints; paintEvent draws the wash, the
 * symbol, the elided text and the chevron from the widget's current height. The TighteningRow side
 * lets the panel's fitting take up to 12 px of vertical padding, 2 × (8 − 2). setGivenPx lowers
 * the size hint by that amount, and the fixed vertical policy makes the layout honour it.
 */
#include "ui/game/ObjectiveChipButton.h"

#include "ui/kit/PlainToolTip.h"
#include "ui/kit/SymbolIcon.h"
#include "ui/kit/Theme.h"

#include <QPainter>

#include <algorithm>

ObjectiveChipButton::ObjectiveChipButton(QWidget* parent)
    : QAbstractButton(parent)
{
    setObjectName(QStringLiteral("objective_chip"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // Fixed vertically: the height comes only from sizeHint, so padding given up really shrinks
    // the chip.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    PlainToolTip::set(this, tr("Open the quest log"));
}

void ObjectiveChipButton::setContent(const gamescreen::ObjectiveChip& content)
{
    m_content = content;
    // The accessible name follows the shown text, so assistive tools read the objective rather
    // than the tooltip.
    setAccessibleName(content.text);
    update();
}

QSize ObjectiveChipButton::sizeHint() const
{
    // Example: with a 16 px font height, the hint is 16 + 16 = 32 at ease and 20 fully tightened.
    return {240, QFontMetrics(Theme::calloutFont()).height() + 2 * kPaddingY - m_givenPx};
}

void ObjectiveChipButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The wash brightens from 0.14 to 0.22 while the mouse is over the chip or it has the focus.
    painter.fillRect(rect(), Theme::withOpacity(Theme::gold(), underMouse() || hasFocus() ? 0.22 : 0.14));
    const qreal mid = height() / 2.0;
    painter.drawPixmap(QPointF(kPaddingX, mid - kSymbolPx / 2.0),
                       SymbolIcon::pixmap(m_content.symbol, QSize(kSymbolPx, kSymbolPx), Theme::gold(),
                                          devicePixelRatioF()));
    const int chevron = 10;
    painter.drawPixmap(QPointF(width() - kPaddingX - chevron, mid - chevron / 2.0),
                       SymbolIcon::pixmap(QStringLiteral("chevron.right"), QSize(chevron, chevron),
                                          Theme::withOpacity(Qt::white, 0.6), devicePixelRatioF()));
    const QFont face = Theme::calloutFont();
    const int left = kPaddingX + kSymbolPx + 8;
    // The text sits between the symbol and the chevron with 8 px gaps; at very small widths the
    // box is 0 wide rather than negative.
    const QRect box(left, 0, std::max(0, width() - left - kPaddingX - chevron - 8), height());
    painter.setFont(face);
    painter.setPen(Theme::withOpacity(Qt::white, 0.92));
    // Long names end in an ellipsis instead of running under the chevron.
    painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetrics(face).elidedText(m_content.text, Qt::ElideRight, box.width()));
}

void ObjectiveChipButton::setGivenPx(int px)
{
    // Requests outside 0 to 12 are capped to that range.
    px = std::clamp(px, 0, tighteningPx());
    // An unchanged value skips updateGeometry, which would otherwise ask for another layout pass.
    if (px == m_givenPx)
        return;
    m_givenPx = px;
    // The text and symbols stay centred in what is left.
    updateGeometry();
}

/*
 * Paints a text button as a translucent white pill and sizes it from its font. The size hint adds
 * padding around the text plus half the height for the rounded ends. Painting raises the fill
 * opacity while the button is down and draws a gold ring only while it has focus.
 */
#include "ui/maps/MapCapsuleButton.h"

#include "ui/kit/StandardColor.h"
#include "ui/kit/Theme.h"
#include "ui/maps/MapColors.h"

#include <QFontMetrics>
#include <QPainter>

namespace {

constexpr qreal kFillOpacity = 0.15;
constexpr qreal kPressedOpacity = 0.25;
constexpr qreal kFocusWidth = 2.0;

} // namespace

MapCapsuleButton::MapCapsuleButton(const QString& text, const QString& identifier, QWidget* parent)
    : QAbstractButton(parent)
{
    setText(text);
    setObjectName(identifier);
    setAccessibleName(text);
    setFont(Theme::bodyFont());
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
}

QSize MapCapsuleButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    // The height is the font's line height plus padding on both sides, but never below
    // kMinHeightPx. With a 20-pixel font, 20 + 16 = 36 rises to 44.
    const int height = std::max(kMinHeightPx, metrics.height() + 2 * kPaddingPx);
    // Never narrower than tall, so a short word still sits in a round-ended pill.
    return {std::max(height, metrics.horizontalAdvance(text()) + 2 * kPaddingPx + height / 2), height};
}

void MapCapsuleButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor fill = withOpacity(StandardColor::white(), isDown() ? kPressedOpacity : kFillOpacity);
    // The shape is inset by one pixel so the outer half of the 2-wide focus pen, which is centred
    // on the outline, stays inside the widget.
    const QRectF capsule = QRectF(rect()).adjusted(1, 1, -1, -1);
    painter.setPen(hasFocus() ? QPen(Theme::gold(), kFocusWidth) : Qt::NoPen);
    painter.setBrush(fill);
    // A corner radius of half the height turns both ends into full semicircles.
    painter.drawRoundedRect(capsule, capsule.height() / 2, capsule.height() / 2);
    painter.setPen(StandardColor::white());
    painter.setFont(font());
    // The text is centred on the whole widget rectangle, which shares its centre with the inset
    // capsule.
    painter.drawText(rect(), Qt::AlignCenter, text());
}

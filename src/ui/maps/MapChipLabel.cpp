/*
 * A plain-text label drawn over a translucent, fully rounded backdrop in the theme's surface
 * colour. The padding is set as content margins, so QLabel's own size hint already includes it and
 * the text stays off the rounded ends.
 */
#include "ui/maps/MapChipLabel.h"

#include "ui/kit/Theme.h"
#include "ui/maps/MapColors.h"

#include <QPainter>

namespace {

constexpr int kPadX = 8;
constexpr int kPadY = 4;
constexpr qreal kBackdropOpacity = 0.85;

} // namespace

MapChipLabel::MapChipLabel(QWidget* parent)
    : QLabel(parent)
{
    // Mouse events go to whatever widget lies beneath the label.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setTextFormat(Qt::PlainText);
    setFont(Theme::captionStrongFont());
    setContentsMargins(kPadX, kPadY, kPadX, kPadY);
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, Theme::textPrimary());
    setPalette(colours);
}

void MapChipLabel::paintEvent(QPaintEvent* event)
{
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(withOpacity(Theme::surface(), kBackdropOpacity));
        const QRectF capsule(rect());
        painter.drawRoundedRect(capsule, capsule.height() / 2, capsule.height() / 2);
    }
    QLabel::paintEvent(event);
}

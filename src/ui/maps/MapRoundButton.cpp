/*
 * A fixed-size circular icon button. The constructor sets its size, tooltip and accessible name.
 * hitButton limits clicks to the circle inside the square. paintEvent chooses the fill, ring and
 * symbol tint from the pressed, hover and focus states.
 */
#include "ui/maps/MapRoundButton.h"

#include "ui/kit/PlainToolTip.h"
#include "ui/kit/SymbolIcon.h"
#include "ui/kit/Theme.h"
#include "ui/maps/MapColors.h"

#include <QPainter>

namespace {

constexpr qreal kPressedDim = 0.7;
constexpr int kHoverLighterPercent = 125;
constexpr qreal kFocusWidth = 2.0;

} // namespace

MapRoundButton::MapRoundButton(const QString& symbol, const QString& identifier, const QString& label,
                               QWidget* parent)
    : QAbstractButton(parent)
    , m_symbol(symbol)
{
    setObjectName(identifier);
    setAccessibleName(label);
    PlainToolTip::set(this, label);
    setFixedSize(kSidePx, kSidePx);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    // WA_Hover makes the widget repaint when the pointer enters or leaves, so the lighter
    // underMouse() fill appears and disappears.
    setAttribute(Qt::WA_Hover);
}

bool MapRoundButton::hitButton(const QPoint& pos) const
{
    const QPointF offset = QPointF(pos) - QRectF(rect()).center();
    // Compares the squared distance from the centre with the squared radius, so the corners of the
    // square miss. With side 32, the point (1, 1) lies about 21 from the centre (16, 16), which is
    // outside radius 16.
    return offset.x() * offset.x() + offset.y() * offset.y() <= (kSidePx / 2.0) * (kSidePx / 2.0);
}

void MapRoundButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The circle is inset by half a pixel so the 1-wide ring falls on pixel centres and is not
    // clipped at the widget's edges.
    const QRectF circle = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(hasFocus() ? Theme::gold() : Theme::hairline(), hasFocus() ? kFocusWidth : 1.0));
    if (isDown())
        painter.setBrush(Theme::goldWash());
    else
        painter.setBrush(underMouse() ? Theme::surfaceRaised().lighter(kHoverLighterPercent) : Theme::surfaceRaised());
    painter.drawEllipse(circle);
    // While pressed, the symbol is gold at 0.7 of its alpha on the gold-wash fill.
    const QColor tint = isDown() ? withOpacity(Theme::gold(), kPressedDim) : Theme::gold();
    const QSize symbol(kSymbolPx, kSymbolPx);
    const QPixmap pixmap = SymbolIcon::pixmap(m_symbol, symbol, tint, devicePixelRatioF());
    // The symbol is drawn in a kSymbolPx square centred on the widget's centre.
    painter.drawPixmap(QRect(rect().center() - QPoint(kSymbolPx / 2, kSymbolPx / 2), symbol), pixmap);
}

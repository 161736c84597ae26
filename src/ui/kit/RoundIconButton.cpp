/*
 * Paints a round button by hand. The circle uses the raised surface colour, darkened while pressed
 * and lightened under the mouse. A gold ring shows while the button has focus. The symbol is drawn
 * in the middle in the secondary text colour, or the tertiary one when disabled. The constructor
 * fixes the widget at its size hint so the circle stays round.
 */
#include "ui/kit/RoundIconButton.h"

#include "ui/kit/PlainToolTip.h"
#include "ui/kit/SymbolIcon.h"
#include "ui/kit/Theme.h"

#include <QPainter>

namespace {

constexpr qreal kFocusRingWidthPx = 1.5;
constexpr int kHoverLighterPercent = 125;
constexpr int kPressedDarkerPercent = 115;

} // namespace

RoundIconButton::RoundIconButton(const QString& symbolName, const QString& accessibleName, QWidget* parent)
    : QAbstractButton(parent)
    , m_symbol(symbolName)
{
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    setLabel(accessibleName);
    setFixedSize(sizeHint());
}

void RoundIconButton::setSymbolName(const QString& symbolName)
{
    // An unchanged name returns early, so no repaint is queued.
    if (symbolName == m_symbol)
        return;
    m_symbol = symbolName;
    update();
}

void RoundIconButton::setLabel(const QString& label)
{
    setAccessibleName(label);
    PlainToolTip::set(this, label);
}

QSize RoundIconButton::sizeHint() const
{
    return QSize(kDiameterPx, kDiameterPx);
}

void RoundIconButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = Theme::surfaceRaised();
    if (isDown())
        fill = fill.darker(kPressedDarkerPercent);
    else if (underMouse())
        fill = fill.lighter(kHoverLighterPercent);
    // A half-pixel inset keeps the anti-aliased edge inside the widget; the focus ring sits one
    // more pixel in.
    const QRectF circle = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawEllipse(circle);
    if (hasFocus()) {
        painter.setPen(QPen(Theme::gold(), kFocusRingWidthPx));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(circle.adjusted(1, 1, -1, -1));
    }
    const QColor tint = isEnabled() ? Theme::textSecondary() : Theme::textTertiary();
    const QPixmap glyph = SymbolIcon::pixmap(m_symbol, QSize(kGlyphPx, kGlyphPx), tint, devicePixelRatioF());
    // Centres the glyph: a 28 px button with a 14 px glyph puts its corner at (7, 7).
    const QPointF corner((width() - kGlyphPx) / 2.0, (height() - kGlyphPx) / 2.0);
    painter.drawPixmap(corner, glyph);
}

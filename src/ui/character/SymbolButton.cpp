/*
 * Paints a fixed-size, icon-only button. When focused it draws a gold rounded ring inset 2px. The
 * symbol is drawn centred at glyphPx in the tint, or in the tertiary text colour while disabled,
 * and at 60% opacity while held down. The label given at construction is both the accessible name
 * and the tooltip.
 */
#include "ui/character/SymbolButton.h"

#include "ui/kit/PlainToolTip.h"
#include "ui/kit/SymbolIcon.h"
#include "ui/kit/Theme.h"

#include <QPainter>

namespace {

constexpr qreal kFocusRingWidthPx = 1.5;
constexpr qreal kFocusRingRadiusPx = 5;
constexpr qreal kPressedOpacity = 0.6;

} // namespace

SymbolButton::SymbolButton(const QString& symbolName, const QString& label, QSize target, int glyphPx, QWidget* parent)
    : QAbstractButton(parent)
    , m_symbol(symbolName)
    , m_target(target)
    , m_glyphPx(glyphPx)
    , m_tint(Theme::textPrimary())
{
    setAccessibleName(label);
    PlainToolTip::set(this, label);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    // Fixing the size to target keeps the laid-out size equal to what sizeHint reports.
    setFixedSize(target);
}

void SymbolButton::setTint(const QColor& tint)
{
    m_tint = tint;
    update();
}

QColor SymbolButton::glyphColour() const
{
    return isEnabled() ? m_tint : Theme::textTertiary();
}

void SymbolButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (hasFocus()) {
        painter.setPen(QPen(Theme::gold(), kFocusRingWidthPx));
        painter.drawRoundedRect(QRectF(rect()).adjusted(2, 2, -2, -2), kFocusRingRadiusPx, kFocusRingRadiusPx);
    }
    if (isDown())
        painter.setOpacity(kPressedOpacity);
    const QPixmap glyph =
        SymbolIcon::pixmap(m_symbol, QSize(m_glyphPx, m_glyphPx), glyphColour(), devicePixelRatioF());
    // The glyph is centred on both axes: a 44px button with a 20px glyph draws it at (12, 12).
    painter.drawPixmap(QPointF((width() - m_glyphPx) / 2.0, (height() - m_glyphPx) / 2.0), glyph);
}

/*
 * Draws one tinted symbol centred in a fixed square button and paints its states in layers: a
 * faint wash under the pointer, then a focus ring, then the glyph, dimmed while pressed or
 * disabled. focusInEvent records how the focus arrived, and showsFocusRing combines that flag with
 * hasFocus when painting, so the ring appears only for keyboard focus.
 */
#include "ui/kit/AuthIconButton.h"

#include "ui/kit/PlainToolTip.h"
#include "ui/kit/SymbolIcon.h"
#include "ui/kit/Theme.h"

#include <QFocusEvent>
#include <QPainter>

namespace {

constexpr qreal kPressedOpacity = 0.55;
constexpr qreal kHoverWashOpacity = 0.06;
// The ring is inset by half this width in paintEvent, so the whole stroke lies inside the widget's
// rect and is not clipped at its edges.
constexpr qreal kRingWidthPx = 2;

} // namespace

AuthIconButton::AuthIconButton(const QString& symbol, int symbolPx, const QColor& tint, const QString& identifier,
                               const QString& accessibleName, QWidget* parent)
    : QAbstractButton(parent)
    , m_symbol(symbol)
    , m_symbolPx(symbolPx)
    , m_tint(tint)
{
    setObjectName(identifier);
    setLabel(accessibleName);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    setFixedSize(kTargetPx, kTargetPx);
}

void AuthIconButton::focusInEvent(QFocusEvent* event)
{
    const Qt::FocusReason reason = event->reason();
    // The flag is rewritten on every focus-in. A click or programmatic focus clears it, so a ring
    // left over from earlier Tab focus does not come back.
    m_keyboardFocus = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason
        || reason == Qt::ShortcutFocusReason;
    QAbstractButton::focusInEvent(event);
}

void AuthIconButton::setSymbol(const QString& symbol)
{
    if (symbol == m_symbol)
        return;
    m_symbol = symbol;
    update();
}

void AuthIconButton::setLabel(const QString& accessibleName)
{
    setAccessibleName(accessibleName);
    PlainToolTip::set(this, accessibleName);
}

QSize AuthIconButton::sizeHint() const
{
    return {kTargetPx, kTargetPx};
}

void AuthIconButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (underMouse() && isEnabled() && !isDown()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Theme::withOpacity(Theme::signInText(), kHoverWashOpacity));
        painter.drawRoundedRect(QRectF(rect()), kCornerRadius, kCornerRadius);
    }
    if (showsFocusRing()) {
        const qreal inset = kRingWidthPx / 2;
        painter.setPen(QPen(Theme::signInAccent(), kRingWidthPx));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), kCornerRadius, kCornerRadius);
    }
    if (isDown() || !isEnabled())
        painter.setOpacity(kPressedOpacity);
    const QSize size(m_symbolPx, m_symbolPx);
    const QPixmap glyph = SymbolIcon::pixmap(m_symbol, size, m_tint, devicePixelRatioF());
    // Integer centring: a 44 px target with an 18 px symbol puts the glyph's top-left at (13, 13).
    // An odd remainder rounds down, which leaves the extra pixel on the right and bottom.
    const QPoint at((width() - m_symbolPx) / 2, (height() - m_symbolPx) / 2);
    painter.drawPixmap(at, glyph);
}

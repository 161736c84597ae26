/*
 * A custom-painted button whose appearance comes from a tint and a Look value. sizeHint and
 * paintEvent share padding(), so the measured and drawn layouts agree. Painting stacks a filled
 * card, a hover or press wash, a keyboard focus ring, and then the symbol and text. Return and
 * Enter click the button. focusInEvent records whether focus came from the keyboard, which decides
 * whether the ring is drawn.
 */
#include "ui/social/FriendInfoButton.h"

#include "ui/kit/SymbolIcon.h"
#include "ui/kit/Theme.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>

namespace {

constexpr int kFilledPaddingH = 12;
constexpr int kFilledPaddingV = 8;
constexpr int kBarePaddingH = 4;
constexpr qreal kWashOpacity = 0.14;
constexpr qreal kPressedWashOpacity = 0.26;
constexpr qreal kDisabledOpacity = 0.4;

} // namespace

FriendInfoButton::FriendInfoButton(const QString& text, const QString& symbolName, const QColor& tint, Look look,
                                   QWidget* parent)
    : QAbstractButton(parent)
    , m_symbol(symbolName)
    , m_tint(tint)
    , m_look(look)
{
    setText(text);
    setAccessibleName(text);
    setFont(Theme::bodyFont());
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize FriendInfoButton::padding() const
{
    return m_look == Look::filled ? QSize(kFilledPaddingH, kFilledPaddingV) : QSize(kBarePaddingH, 0);
}

QSize FriendInfoButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    // The width is the text plus padding on both sides plus 2 px, plus the symbol and gap when
    // there is a symbol. For a filled button with a symbol, 60 px of text gives 60 + 24 + 2 + 26 =
    // 112.
    int width = metrics.horizontalAdvance(text()) + 2 * padding().width() + 2;
    if (!m_symbol.isEmpty())
        width += kSymbolPx + kSpacingPx;
    // The height covers the taller of the text and the symbol, plus vertical padding, and is then
    // raised to at least 44 px.
    const int height = std::max(metrics.height(), kSymbolPx) + 2 * padding().height();
    return {width, std::max(height, kMinimumHeightPx)};
}

void FriendInfoButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // One opacity set on the painter dims every layer of a disabled button alike.
    if (!isEnabled())
        painter.setOpacity(kDisabledOpacity);
    const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (m_look == Look::filled) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Theme::surfaceRaised());
        painter.drawRoundedRect(card, kCornerRadiusPx, kCornerRadiusPx);
    }
    // A pressed button gets the stronger 0.26 wash, and hover alone gets 0.14.
    if (isDown() || underMouse()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Theme::withOpacity(m_tint, isDown() ? kPressedWashOpacity : kWashOpacity));
        painter.drawRoundedRect(card, kCornerRadiusPx, kCornerRadiusPx);
    }
    if (hasFocus() && m_keyboardFocus) {
        painter.setPen(QPen(m_tint, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(card, kCornerRadiusPx, kCornerRadiusPx);
    }
    int x = padding().width();
    if (!m_symbol.isEmpty()) {
        const QPixmap symbol =
            SymbolIcon::pixmap(m_symbol, {kSymbolPx, kSymbolPx}, m_tint, devicePixelRatioF());
        painter.drawPixmap(QPointF(x, (height() - kSymbolPx) / 2.0), symbol);
        x += kSymbolPx + kSpacingPx;
    }
    painter.setPen(m_tint);
    painter.setFont(font());
    // The text is clipped to the width left after the symbol and the right padding, and is drawn
    // in the tint.
    painter.drawText(QRect(x, 0, width() - x - padding().width(), height()), Qt::AlignLeft | Qt::AlignVCenter,
                     text());
}

void FriendInfoButton::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void FriendInfoButton::focusInEvent(QFocusEvent* event)
{
    const Qt::FocusReason reason = event->reason();
    // Only tab, backtab and shortcut focus set the flag. Any other reason, such as a mouse click,
    // clears it.
    m_keyboardFocus = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason
        || reason == Qt::ShortcutFocusReason;
    QAbstractButton::focusInEvent(event);
}

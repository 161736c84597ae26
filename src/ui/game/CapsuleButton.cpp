/*
 * A button drawn as a rounded capsule, with an optional symbol, its text and an optional down
 * chevron. sizeHint and paintEvent use the same padding, icon size and gaps, so the drawn content
 * fits the size it asks for. A Look sets the fill, border, content colour and the opacity of the
 * whole button.
 */
#include "ui/game/CapsuleButton.h"

#include "ui/kit/SymbolIcon.h"
#include "ui/kit/Theme.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

// Size of the down chevron drawn after the text.
constexpr int kIndicatorPx = 10;

} // namespace

CapsuleButton::CapsuleButton(const QString& symbol, const QString& title, QWidget* parent)
    : QAbstractButton(parent)
    , m_symbol(symbol)
    , m_look {Theme::surfaceRaised(), Theme::withOpacity(Qt::white, 0.10), Theme::withOpacity(Qt::white, 0.92)}
{
    setText(title);
    setFont(Theme::bodyFont());
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void CapsuleButton::setSymbol(const QString& symbol)
{
    m_symbol = symbol;
    // A symbol added or removed changes the width.
    updateGeometry();
    update();
}

void CapsuleButton::setLook(const Look& look)
{
    m_look = look;
    update();
}

void CapsuleButton::setShowsMenuIndicator(bool shows)
{
    m_menuIndicator = shows;
    updateGeometry();
    update();
}

// Width is padding on both sides plus the text, plus the icon and its gap when there is a symbol,
// plus a gap and the chevron when it shows. Height is never below kMinHeightPx.
QSize CapsuleButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    int width = 2 * kHorizontalPaddingPx + metrics.horizontalAdvance(text());
    if (!m_symbol.isEmpty())
        width += kIconPx + kIconGapPx;
    if (m_menuIndicator)
        width += kIconGapPx + kIndicatorPx;
    const int height = std::max(kMinHeightPx, metrics.height() + 2 * kVerticalPaddingPx);
    return {width, height};
}

void CapsuleButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(m_look.opacity);
    // A half-pixel inset puts the 1 px border on whole pixels.
    const QRectF body = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = body.height() / 2;
    painter.setPen(QPen(m_look.border, 1));
    painter.setBrush(m_look.fill);
    painter.drawRoundedRect(body, radius, radius);
    // The focus ring is drawn one pixel inside the border, in gold.
    if (hasFocus()) {
        painter.setPen(QPen(Theme::withOpacity(Theme::gold(), 0.8), 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(body.adjusted(1, 1, -1, -1), radius - 1, radius - 1);
    }

    int x = kHorizontalPaddingPx;
    if (!m_symbol.isEmpty()) {
        const QSize size(kIconPx, kIconPx);
        painter.drawPixmap(x, (height() - kIconPx) / 2,
                           SymbolIcon::pixmap(m_symbol, size, m_look.content, devicePixelRatioF()));
        x += kIconPx + kIconGapPx;
    }
    painter.setPen(m_look.content);
    painter.setFont(font());
    const int textWidth = QFontMetrics(font()).horizontalAdvance(text());
    painter.drawText(QRect(x, 0, textWidth + 1, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
    // The chevron follows the text at the same gap that sizeHint counted.
    if (m_menuIndicator) {
        x += textWidth + kIconGapPx;
        painter.drawPixmap(x, (height() - kIndicatorPx) / 2,
                           SymbolIcon::pixmap(QStringLiteral("chevron.down"), QSize(kIndicatorPx, kIndicatorPx),
                                              m_look.content, devicePixelRatioF()));
    }
}

// Return and Enter click the button with a visible press; other keys, Space among them, keep the
// default handling.
void CapsuleButton::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        animateClick();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

/*
 * Draws a button as a rounded path tinted in the style's accent, then an optional leading symbol,
 * the text elided to the space left, and an optional trailing symbol at reduced opacity. sizeHint
 * adds up the padding, the text advance, a slack and each present symbol with its gap.
 * minimumSizeHint returns the same value, so a chip's layout never squeezes it below its full
 * text. Capsules get a fixed horizontal size policy and a focus ring of half their minimum height;
 * cards expand horizontally and use a 12 px radius.
 */
#include "ui/social/SocialChip.h"

#include "ui/kit/FocusRing.h"
#include "ui/kit/SymbolIcon.h"
#include "ui/kit/Theme.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int kPaddingPx = 12;
constexpr int kGapPx = 8;
constexpr int kCardRadiusPx = 12;
// Eliding measures a little wider than the advance; keep whole texts whole.
constexpr int kTextSlackPx = 2;
} // namespace

SocialChip::SocialChip(const QString& text, Style style, QWidget* parent)
    : QAbstractButton(parent)
    , m_style(std::move(style))
{
    setText(text);
    setFont(m_style.font);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(text);
    if (m_style.hoverOpacity > 0)
        setAttribute(Qt::WA_Hover); // repaint on entering and leaving for the wash
    setFocusPolicy(Qt::StrongFocus);
    // For a 44 px capsule the ring's radius is 22 px, which matches the paint radius when the chip
    // is drawn at that height.
    FocusRing::attach(this, m_style.shape == Shape::card ? kCardRadiusPx : m_style.minimumHeight / 2.0);
    setSizePolicy(m_style.shape == Shape::card ? QSizePolicy::Expanding : QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize SocialChip::sizeHint() const
{
    const QFontMetrics metrics(font());
    // A 60 px text with both 12 px symbols gives 24 + 60 + 2 + (12 + 8) + (12 + 8) = 126 px.
    int width = 2 * kPaddingPx + metrics.horizontalAdvance(text()) + kTextSlackPx;
    if (!m_style.leadingSymbol.isEmpty())
        width += m_style.leadingSize + kGapPx;
    if (!m_style.trailingSymbol.isEmpty())
        width += m_style.trailingSize + kGapPx;
    // The height is the larger of minimumHeight and the text height plus 16 px, so a 44 px chip
    // stays 44 px unless the font is taller than 28 px.
    return {width, std::max(m_style.minimumHeight, metrics.height() + 2 * kGapPx)};
}

QSize SocialChip::minimumSizeHint() const
{
    return sizeHint();
}

void SocialChip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Inset by half a pixel so the 1 px outline falls on pixel centres and is not clipped at the
    // widget's edges.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = m_style.shape == Shape::card ? kCardRadiusPx : box.height() / 2;
    QPainterPath path;
    path.addRoundedRect(box, radius, radius);
    const qreal pressed = isDown() ? 0.12 : 0;
    const qreal hovered = underMouse() ? m_style.hoverOpacity : 0;
    const QColor content = m_style.contentColor.value_or(m_style.accent);
    switch (m_style.shape) {
    case Shape::outlinedCapsule:
        // Press and hover are not added together; the larger one counts. With a fill of 0.16,
        // pressing under the pointer gives 0.28, and hovering alone at 0.10 gives 0.26.
        painter.fillPath(path, Theme::withOpacity(m_style.accent, m_style.fillOpacity + std::max(pressed, hovered)));
        painter.setPen(QPen(Theme::withOpacity(m_style.accent, 0.5), 1));
        painter.drawPath(path);
        break;
    case Shape::filledCapsule:
        painter.fillPath(path, Theme::withOpacity(m_style.accent, 0.15 + pressed));
        break;
    case Shape::card: painter.fillPath(path, Theme::withOpacity(m_style.accent, 0.12 + pressed)); break;
    }

    int x = kPaddingPx;
    const int midY = height() / 2;
    if (!m_style.leadingSymbol.isEmpty()) {
        const int s = m_style.leadingSize;
        painter.drawPixmap(x, midY - s / 2,
                           SymbolIcon::pixmap(m_style.leadingSymbol, QSize(s, s), content, devicePixelRatioF()));
        x += s + kGapPx;
    }
    // The trailing symbol is placed from the right edge, so the text gets whatever width remains
    // between the two symbols.
    int right = width() - kPaddingPx;
    if (!m_style.trailingSymbol.isEmpty()) {
        const int s = m_style.trailingSize;
        right -= s;
        painter.setOpacity(m_style.trailingOpacity);
        painter.drawPixmap(right, midY - s / 2,
                           SymbolIcon::pixmap(m_style.trailingSymbol, QSize(s, s), content, devicePixelRatioF()));
        painter.setOpacity(1);
        right -= kGapPx;
    }
    painter.setPen(content);
    painter.setFont(font());
    const QRect textRect(x, 0, right - x, height());
    // Elides to the text rectangle; the kTextSlackPx added in sizeHint keeps a chip drawn at its
    // hint width from eliding its own text.
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetrics(font()).elidedText(text(), Qt::ElideRight, textRect.width()));
}

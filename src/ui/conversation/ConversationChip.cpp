/*
 * Draws a capsule-shaped button whose colours, symbols and label weight come from a Look chosen at
 * construction. sizeHint and paintEvent walk the same left-to-right order, so the painted content
 * fits the hinted width: padding, leading symbol, gap, text, gap, trailing symbol. Both use
 * labelFont, whose weight follows Look::strong.
 */
#include "ui/conversation/ConversationChip.h"

#include "ui/kit/StandardColor.h"
#include "ui/kit/SymbolIcon.h"
#include "ui/kit/Theme.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr qreal kPromptFillOpacity = 0.35;
constexpr qreal kPromptStrokeOpacity = 0.6;
constexpr qreal kHintFillOpacity = 0.55;
constexpr qreal kPressedDim = 0.75;

} // namespace

ConversationChip::ConversationChip(const QString& text, Look look, QWidget* parent)
    : QAbstractButton(parent)
    , m_look(std::move(look))
{
    setText(text);
    setAccessibleName(text);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

ConversationChip::Look ConversationChip::promptLook()
{
    // Prompt look: purple fill and outline at different opacities, no symbols, medium weight.
    return {Theme::withOpacity(StandardColor::purple(), kPromptFillOpacity),
        Theme::withOpacity(StandardColor::purple(), kPromptStrokeOpacity), {}, {}, false};
}

ConversationChip::Look ConversationChip::hintLook(const QString& symbol)
{
    // Hint look: the given leading symbol, a trailing arrow, a solid teal outline and a demibold
    // label.
    return {Theme::withOpacity(StandardColor::teal(), kHintFillOpacity), StandardColor::teal(), symbol,
        QStringLiteral("arrow.right"), true};
}

QFont ConversationChip::labelFont() const
{
    QFont font = Theme::captionStrongFont();
    font.setWeight(m_look.strong ? QFont::DemiBold : QFont::Medium);
    return font;
}

QSize ConversationChip::sizeHint() const
{
    const QFontMetrics metrics(labelFont());
    int width = 2 * kPaddingPx + metrics.horizontalAdvance(text());
    // Each present symbol adds its size plus one gap; an 80px label with both symbols gives 24 +
    // 80 + 20 + 20 = 144px.
    if (!m_look.leadingSymbol.isEmpty())
        width += kSymbolPx + kGapPx;
    if (!m_look.trailingSymbol.isEmpty())
        width += kSymbolPx + kGapPx;
    // The height never drops below 44px; a 20px-tall font gives 32, so the minimum wins.
    return {width, std::max(kMinHeightPx, metrics.height() + kPaddingPx)};
}

void ConversationChip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the 1px outline on whole pixels, and a radius of half the height
    // makes the ends fully round.
    const QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = area.height() / 2;
    QColor fill = m_look.fill;
    // Pressing keeps the fill colour but scales its alpha to three quarters.
    if (isDown())
        fill.setAlphaF(fill.alphaF() * kPressedDim);
    painter.setPen(QPen(m_look.stroke, 1));
    painter.setBrush(fill);
    painter.drawRoundedRect(area, radius, radius);
    if (hasFocus()) {
        painter.setPen(QPen(Theme::gold(), 2));
        painter.setBrush(Qt::NoBrush);
        // The focus ring sits 1px inside the outline, with the radius shrunk by the same amount.
        painter.drawRoundedRect(area.adjusted(1, 1, -1, -1), radius - 1, radius - 1);
    }
    const QColor ink = StandardColor::white();
    int x = kPaddingPx;
    const int symbolTop = (height() - kSymbolPx) / 2;
    if (!m_look.leadingSymbol.isEmpty()) {
        painter.drawPixmap(x, symbolTop, SymbolIcon::pixmap(m_look.leadingSymbol, {kSymbolPx, kSymbolPx}, ink));
        x += kSymbolPx + kGapPx;
    }
    const QFont font = labelFont();
    const int textWidth = QFontMetrics(font).horizontalAdvance(text());
    painter.setFont(font);
    painter.setPen(ink);
    // The text rect is exactly the label's advance, so the trailing symbol starts one gap past the
    // last glyph.
    painter.drawText(QRect(x, 0, textWidth, height()), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, text());
    x += textWidth + kGapPx;
    if (!m_look.trailingSymbol.isEmpty())
        painter.drawPixmap(x, symbolTop, SymbolIcon::pixmap(m_look.trailingSymbol, {kSymbolPx, kSymbolPx}, ink));
}

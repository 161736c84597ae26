/*
 * Draws a borderless button in the tint colour: its optional symbol and its words sit centred as
 * one run. It adds a faint rounded wash on hover and lowers opacity while pressed or disabled.
 * sizeHint and paintEvent both use symbolSize, so the measured and drawn widths agree.
 */
#include "ui/signin/LinkButton.h"

#include "ui/kit/FocusRing.h"
#include "ui/kit/SymbolIcon.h"
#include "ui/kit/Theme.h"

#include <QPainter>

namespace {

constexpr qreal kPressedOpacity = 0.55;
constexpr qreal kDisabledOpacity = 0.4;
constexpr qreal kHoverWashOpacity = 0.06;

} // namespace

LinkButton::LinkButton(const QString& text, const QString& symbol, const QFont& font, const QColor& tint,
                       QWidget* parent)
    : QAbstractButton(parent)
    , m_symbol(symbol)
    , m_tint(tint)
{
    setText(text);
    setAccessibleName(text);
    setFont(font);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // The hover attribute makes Qt repaint on mouse enter and leave, which the hover wash in
    // paintEvent depends on.
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    FocusRing::attach(this, kCornerRadius);
}

int LinkButton::symbolSize() const
{
    // The symbol is a square two pixels shorter than the font's line height, or zero without a
    // symbol.
    return m_symbol.isEmpty() ? 0 : QFontMetrics(font()).height() - 2;
}

QSize LinkButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    // For example, 80 pixels of text with an 18-pixel font gives a 16-pixel symbol: 80 + 24 + 16 +
    // 6 = 126 wide, and max(44, 30) = 44 high.
    int width = metrics.horizontalAdvance(text()) + 2 * kPaddingPx;
    if (!m_symbol.isEmpty())
        width += symbolSize() + kSymbolGapPx;
    return {width, std::max(kMinHeightPx, metrics.height() + kPaddingPx)};
}

QSize LinkButton::minimumSizeHint() const
{
    // Reporting the full hint as the minimum keeps layouts from squeezing the words.
    return sizeHint();
}

void LinkButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (isEnabled() && underMouse() && !isDown()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Theme::withOpacity(m_tint, kHoverWashOpacity));
        painter.drawRoundedRect(QRectF(rect()), kCornerRadius, kCornerRadius);
    }
    if (!isEnabled())
        painter.setOpacity(kDisabledOpacity);
    else if (isDown())
        painter.setOpacity(kPressedOpacity);

    const QFontMetrics metrics(font());
    // The text is clamped to the width inside the padding and elided to fit, so a button narrower
    // than its hint still draws within its bounds.
    const int textWidth = std::min(metrics.horizontalAdvance(text()), width() - 2 * kPaddingPx);
    const int symbol = symbolSize();
    const int content = textWidth + (symbol > 0 ? symbol + kSymbolGapPx : 0);
    int x = (width() - content) / 2;
    if (symbol > 0) {
        const QSize size(symbol, symbol);
        const QPixmap glyph = SymbolIcon::pixmap(m_symbol, size, m_tint, devicePixelRatioF());
        painter.drawPixmap(QPoint(x, (height() - symbol) / 2), glyph);
        x += symbol + kSymbolGapPx;
    }
    painter.setFont(font());
    painter.setPen(m_tint);
    const QString shown = metrics.elidedText(text(), Qt::ElideRight, textWidth);
    painter.drawText(QRect(x, 0, textWidth, height()), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, shown);
}

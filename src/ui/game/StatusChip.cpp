#include "ui/game/StatusChip.h"

#include "ui/kit/SymbolIcon.h"
#include "ui/kit/Theme.h"

#include <QAccessible>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

StatusChip::StatusChip(Style style, const QString& symbol, QWidget* parent)
    : QWidget(parent)
    , m_style(style)
    , m_symbol(symbol)
    , m_colour(Theme::textSecondary())
    , m_font(Theme::monoFont())
{
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void StatusChip::setText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    setAccessibleName(text);
    updateGeometry();
    update();
}

void StatusChip::setColour(const QColor& colour)
{
    m_colour = colour;
    update();
}

void StatusChip::setTextFont(const QFont& font)
{
    m_font = font;
    updateGeometry();
    update();
}

void StatusChip::setFraction(qreal fraction)
{
    m_fraction = std::clamp(fraction, 0.0, 1.0);
    update();
}

void StatusChip::setPulse(bool on)
{
    m_pulse = on;
    update();
}

void StatusChip::setFlash(bool on)
{
    m_flash = on;
    update();
}

QSize StatusChip::sizeHint() const
{
    const QFontMetrics metrics(m_font);
    int width = metrics.horizontalAdvance(m_text);
    if (!m_symbol.isEmpty())
        width += kSymbolPx + kSymbolGapPx;
    if (m_style == Style::level)
        width += kSymbolGapPx + kLevelBarWidthPx;
    const int inset = m_style == Style::text ? 0 : kPipInsetX;
    // The level pill keeps room around it for its pulse and flash.
    const int halo = m_style == Style::level ? 4 : 0;
    return {width + 2 * (inset + halo), metrics.height() + 2 * (kPipInsetY + halo)};
}

void StatusChip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QRectF area = rect();
    if (m_style == Style::level) {
        area.adjust(4, 4, -4, -4);
        if (m_pulse) {
            painter.translate(rect().center());
            painter.scale(kPulseScale, kPulseScale);
            painter.translate(-rect().center());
        }
    }
    if (m_style == Style::pip) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Theme::withOpacity(m_colour, 0.14));
        painter.drawRoundedRect(area, area.height() / 2, area.height() / 2);
    }
    const int inset = m_style == Style::text ? 0 : kPipInsetX;
    qreal x = area.left() + inset;
    if (!m_symbol.isEmpty()) {
        const QPixmap symbol = SymbolIcon::pixmap(m_symbol, QSize(kSymbolPx, kSymbolPx), m_colour, devicePixelRatioF());
        painter.drawPixmap(QPointF(x, area.center().y() - kSymbolPx / 2.0), symbol);
        x += kSymbolPx + kSymbolGapPx;
    }
    painter.setFont(m_font);
    painter.setPen(m_colour);
    const qreal textWidth = QFontMetricsF(m_font).horizontalAdvance(m_text);
    painter.drawText(QRectF(x, area.top(), textWidth + 1, area.height()), Qt::AlignLeft | Qt::AlignVCenter, m_text);
    if (m_style != Style::level)
        return;
    const QRectF track(x + textWidth + kSymbolGapPx, area.center().y() - kLevelBarHeightPx / 2.0, kLevelBarWidthPx,
                       kLevelBarHeightPx);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::withOpacity(m_colour, 0.22));
    painter.drawRoundedRect(track, 2, 2);
    painter.setBrush(m_colour);
    painter.drawRoundedRect(QRectF(track.topLeft(), QSizeF(track.width() * m_fraction, track.height())), 2, 2);
    if (m_flash) {
        painter.setBrush(Theme::withOpacity(Theme::gold(), 0.3));
        const QRectF glow = rect().adjusted(1, 1, -1, -1);
        painter.drawRoundedRect(glow, glow.height() / 2, glow.height() / 2);
    }
}

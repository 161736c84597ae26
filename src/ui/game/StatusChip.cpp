/*
 * Draws one status chip in one of three styles and sizes itself from its text, font and symbol.
 * The text, colour, font and fraction setters store their value and request a repaint, and text
 * and font changes also request a new size. Pulse and flash each drive a Tween between 0 and 1,
 * and every change of its value repaints the chip. The level style reserves a 4 px halo on each
 * side, where paintEvent scales the pill for the pulse and draws the flash glow.
 */
#include "ui/game/StatusChip.h"

#include "ui/kit/MotionCurve.h"
#include "ui/kit/SymbolIcon.h"
#include "ui/kit/Theme.h"
#include "ui/kit/Tween.h"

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
    setAnimationScheduler(TimerScheduler::instance());
}

// Replaces both tweens and jumps each straight to the current on/off state, so any ease in
// progress is dropped. The constructor calls this with the timer scheduler; later calls switch to
// another clock.
void StatusChip::setAnimationScheduler(Scheduler& scheduler)
{
    delete m_pulseLevel;
    delete m_flashLevel;
    m_pulseLevel = new Tween(scheduler, this);
    m_flashLevel = new Tween(scheduler, this);
    m_pulseLevel->jumpTo(m_pulse ? 1 : 0);
    m_flashLevel->jumpTo(m_flash ? 1 : 0);
    connect(m_pulseLevel, &Tween::valueChanged, this, qOverload<>(&QWidget::update));
    connect(m_flashLevel, &Tween::valueChanged, this, qOverload<>(&QWidget::update));
}

namespace {

constexpr std::chrono::milliseconds kLevelIn {150};
constexpr std::chrono::milliseconds kLevelOut {300};

MotionCurve levelCurve(bool on)
{
    return on ? MotionCurve::easeOut(kLevelIn) : MotionCurve::easeInOut(kLevelOut);
}

} // namespace

qreal StatusChip::pulseLevel() const
{
    return m_pulseLevel->value();
}

qreal StatusChip::flashLevel() const
{
    return m_flashLevel->value();
}

void StatusChip::setText(const QString& text)
{
    // Equal text returns early, so a refresh with unchanged text neither relayouts nor repaints.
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
    // Clamped, so a fraction above 1 draws a full bar and a negative one an empty bar.
    m_fraction = std::clamp(fraction, 0.0, 1.0);
    update();
}

void StatusChip::setPulse(bool on)
{
    if (m_pulse == on)
        return;
    m_pulse = on;
    // The new ease starts from the tween's current value toward the new target, using the faster
    // curve when turning on.
    m_pulseLevel->startFromCurrent(on ? 1 : 0, levelCurve(on));
    update();
}

void StatusChip::setFlash(bool on)
{
    if (m_flash == on)
        return;
    m_flash = on;
    m_flashLevel->startFromCurrent(on ? 1 : 0, levelCurve(on));
    update();
}

// Example: a level chip whose text measures 20 px, with no symbol, is 20 + 4 + 36 = 60 px of
// content, plus 2 × (4 inset + 4 halo), so 76 px wide. It is the font height plus 2 × (1 + 4) = 10
// px tall.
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
        // Scales about the widget's centre by 1 + 0.18 × level, e.g. 1.09 at half pulse.
        if (const qreal pulse = pulseLevel(); pulse > 0) {
            const qreal scale = 1 + (kPulseScale - 1) * pulse;
            painter.translate(rect().center());
            painter.scale(scale, scale);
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
        // Rendered at the device pixel ratio so the symbol matches the screen's pixel density.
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
    // The track sits one gap after the text, centred vertically. The filled part is the track
    // width times the fraction, e.g. 36 × 0.5 = 18 px.
    const QRectF track(x + textWidth + kSymbolGapPx, area.center().y() - kLevelBarHeightPx / 2.0, kLevelBarWidthPx,
                       kLevelBarHeightPx);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::withOpacity(m_colour, 0.22));
    painter.drawRoundedRect(track, 2, 2);
    painter.setBrush(m_colour);
    painter.drawRoundedRect(QRectF(track.topLeft(), QSizeF(track.width() * m_fraction, track.height())), 2, 2);
    // The glow covers the whole widget, halo included, less one pixel on each side, at up to 30%
    // gold opacity.
    if (const qreal flash = flashLevel(); flash > 0) {
        painter.setBrush(Theme::withOpacity(Theme::gold(), 0.3 * flash));
        const QRectF glow = rect().adjusted(1, 1, -1, -1);
        painter.drawRoundedRect(glow, glow.height() / 2, glow.height() / 2);
    }
}

/*
 * Draws the spinner from a cache of prebuilt frames. paintEvent maps the scheduler clock's angle
 * to one of the turn's places, and turnFrame draws that place's picture once and then reuses it. A
 * new tint, diameter, size or pixel ratio empties the cache, so every place is drawn again with
 * the new look. isTurning reports on the FrameTimer the constructor creates on the injected
 * scheduler.
 */
#include "ui/kit/ProgressSpinner.h"

#include "ui/kit/FrameTimer.h"
#include "ui/kit/Theme.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr qreal kStrokeFraction = 0.11;
constexpr qreal kTrackOpacity = 0.18;
// The arc's length in sixteenths of a degree, as QPainter counts.
constexpr int kArcSpan16 = 100 * 16;
constexpr int kFullTurnDegrees = 360;

} // namespace

ProgressSpinner::ProgressSpinner(const QColor& tint, int diameterPx, QWidget* parent, Scheduler& scheduler)
    : QWidget(parent)
    , m_scheduler(scheduler)
    , m_tint(tint)
    , m_diameter(std::max(diameterPx, 1))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(tr("In progress"));
    m_frames = new FrameTimer(this, scheduler, kFrameInterval);
}

bool ProgressSpinner::isTurning() const
{
    return m_frames->isRunning();
}

void ProgressSpinner::setTint(const QColor& tint)
{
    m_tint = tint;
    m_turnFrames = {};
    update();
}

void ProgressSpinner::setDiameter(int diameterPx)
{
    m_diameter = std::max(diameterPx, 1);
    m_turnFrames = {};
    updateGeometry();
    update();
}

qreal ProgressSpinner::angle() const
{
    const qint64 period = kPeriod.count();
    // The double modulo keeps the phase in 0…period-1 even for a negative clock value: -100 ms
    // with a 900 ms period gives 800.
    const qint64 phase = ((m_scheduler.clock().monotonicMs() % period) + period) % period;
    return kFullTurnDegrees * static_cast<qreal>(phase) / static_cast<qreal>(period);
}

QSize ProgressSpinner::sizeHint() const
{
    return {m_diameter, m_diameter};
}

QSize ProgressSpinner::minimumSizeHint() const
{
    return sizeHint();
}

void ProgressSpinner::paintEvent(QPaintEvent*)
{
    // Rounds to the nearest place and wraps. With 18 places (900/50), 355 degrees gives
    // round(17.75) = 18, which % 18 turns back to 0.
    const auto place = static_cast<int>(std::lround(angle() * kFramesPerTurn / kFullTurnDegrees)) % kFramesPerTurn;
    QPainter painter(this);
    painter.drawPixmap(0, 0, turnFrame(place));
}

const QPixmap& ProgressSpinner::turnFrame(int place)
{
    const qreal ratio = devicePixelRatioF();
    // A resize, or a move to a screen with another pixel ratio, drops every cached place, because
    // each pixmap is sized in device pixels.
    if (size() != m_framesSize || !qFuzzyCompare(ratio, m_framesRatio)) {
        m_turnFrames = {};
        m_framesSize = size();
        m_framesRatio = ratio;
    }
    QPixmap& frame = m_turnFrames.at(static_cast<size_t>(place));
    if (frame.isNull()) {
        // Sized in device pixels: 20x20 at ratio 2 gives 40x40, tagged with the ratio so it paints
        // as 20x20 logical pixels.
        frame = QPixmap((QSizeF(size()) * ratio).toSize());
        frame.setDevicePixelRatio(ratio);
        frame.fill(Qt::transparent);
        QPainter painter(&frame);
        drawFrame(painter, static_cast<qreal>(kFullTurnDegrees) * place / kFramesPerTurn);
    }
    return frame;
}

void ProgressSpinner::drawFrame(QPainter& painter, qreal degrees) const
{
    // Fits the ring to the smallest of width, height and diameter, centred, and insets it by half
    // the stroke so the pen stays inside that square.
    const qreal side = std::min({width(), height(), m_diameter});
    const qreal stroke = std::max<qreal>(1.5, side * kStrokeFraction);
    const QRectF circle((width() - side) / 2 + stroke / 2, (height() - side) / 2 + stroke / 2, side - stroke,
                        side - stroke);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Theme::withOpacity(m_tint, kTrackOpacity * m_tint.alphaF()), stroke));
    painter.drawEllipse(circle);
    painter.setPen(QPen(m_tint, stroke, Qt::SolidLine, Qt::RoundCap));
    // Clockwise: QPainter's angles run counter-clockwise, so the start goes down.
    const int start16 = static_cast<int>(-degrees * 16);
    painter.drawArc(circle, start16, kArcSpan16);
}

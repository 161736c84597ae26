/*
 * Draws a faint full ring with a rounded arc over it, taking the arc's start from the scheduler's
 * monotonic clock, so each repaint shows where the turn stands. Show, hide and reduced-motion
 * changes all go through updateFrames. It starts a repeating repaint task while the widget is
 * shown and motion is allowed, and cancels the task otherwise. A valid m_frames is what isTurning
 * reports.
 */
#include "ui/kit/BusyIndicator.h"

#include "ui/kit/MotionPreference.h"
#include "ui/kit/Theme.h"

#include <QPainter>

namespace {

constexpr qreal kArcDegrees = 110;
constexpr qreal kStillAngle = 90;
constexpr qreal kTrackOpacity = 0.18;
constexpr qreal kStrokeFraction = 0.12;
constexpr int kFullCircle = 360;
// QPainter measures arcs in sixteenths of a degree.
constexpr int kArcUnit = 16;

} // namespace

// The side is clamped to at least 1 px, so the fixed square size is never empty.
BusyIndicator::BusyIndicator(const QColor& tint, int sidePx, QWidget* parent, Scheduler& scheduler)
    : QWidget(parent)
    , m_scheduler(scheduler)
    , m_tint(tint)
    , m_sidePx(std::max(sidePx, 1))
{
    setObjectName(QStringLiteral("busy_indicator"));
    setAccessibleName(tr("In progress"));
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(m_sidePx, m_sidePx);
    connect(&MotionPreference::instance(), &MotionPreference::reducesMotionChanged, this,
            [this] { updateFrames(); });
}

void BusyIndicator::setTint(const QColor& tint)
{
    m_tint = tint;
    update();
}

qreal BusyIndicator::angle() const
{
    if (MotionPreference::reduced())
        return kStillAngle;
    const qint64 turnMs = kTurn.count();
    // Example: with kTurn at 1000 ms and the clock at 12250 ms, into is 250 and the angle is 360 -
    // 250 * 360 / 1000 = 270.
    const qint64 into = m_scheduler.clock().monotonicMs() % turnMs;
    // Clockwise on screen: QPainter's angles run counter-clockwise.
    return kFullCircle - static_cast<qreal>(into) * kFullCircle / static_cast<qreal>(turnMs);
}

QSize BusyIndicator::sizeHint() const
{
    return {m_sidePx, m_sidePx};
}

void BusyIndicator::updateFrames()
{
    const bool turning = isVisible() && !MotionPreference::reduced();
    // A task is scheduled only when none is valid, so repeated show events or preference signals
    // never stack a second repaint task.
    if (turning && !m_frames.isValid()) {
        m_frames = m_scheduler.scheduleRepeating(kFrameInterval, this, [this] { update(); });
    } else if (!turning) {
        cancelTask(m_scheduler, m_frames);
    }
    // This repaints even when stopping, so the arc is redrawn at its still angle at once.
    update();
}

void BusyIndicator::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    updateFrames();
}

void BusyIndicator::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    updateFrames();
}

void BusyIndicator::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The stroke is 12 % of the side, but never thinner than 1.5 px; for the default 20 px side it
    // is 2.4 px.
    const qreal stroke = std::max<qreal>(1.5, m_sidePx * kStrokeFraction);
    // The ring is inset by the stroke, so the half of the pen lying outside the path stays inside
    // the widget.
    const QRectF ring = QRectF(rect()).adjusted(stroke, stroke, -stroke, -stroke);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Theme::withOpacity(m_tint, kTrackOpacity), stroke));
    painter.drawEllipse(ring);
    QPen arc(m_tint, stroke);
    arc.setCapStyle(Qt::RoundCap);
    painter.setPen(arc);
    // The span is negative, so the arc runs clockwise from angle().
    painter.drawArc(ring, qRound(angle() * kArcUnit), qRound(-kArcDegrees * kArcUnit));
}

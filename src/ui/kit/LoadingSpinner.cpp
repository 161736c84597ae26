/*
 * Draws a waiting spinner: a faint full ring with a gold arc whose start angle comes from the
 * scheduler's monotonic clock, so the position depends only on elapsed time and not on how many
 * frames were painted. A repeating task only asks for repaints. It runs while the widget is shown
 * and motion is not reduced, and a change of the motion preference restarts or stops it.
 */
#include "ui/kit/LoadingSpinner.h"

#include "ui/kit/MotionPreference.h"
#include "ui/kit/Theme.h"
#include "ui/kit/Tween.h"

#include <QPainter>

namespace {

// Qt counts arcs in sixteenths of a degree, anticlockwise from three o'clock.
constexpr int kSixteenths = 16;
constexpr int kTwelveOClock = 90;

} // namespace

LoadingSpinner::LoadingSpinner(QWidget* parent, Scheduler& scheduler)
    : QWidget(parent)
    , m_scheduler(scheduler)
{
    setFixedSize(kSidePx, kSidePx);
    connect(&MotionPreference::instance(), &MotionPreference::reducesMotionChanged, this, [this] {
        if (isVisible())
            startTurning();
        update();
    });
}

qreal LoadingSpinner::angle() const
{
    if (MotionPreference::reduced())
        return 0;
    const qint64 ms = m_scheduler.clock().monotonicMs() % kTurnMs;
    // Worked: at 1350 ms the remainder is 450, half of kTurnMs, which gives 180 degrees. A
    // negative remainder is shifted back into 0..899.
    return 360.0 * static_cast<qreal>(ms < 0 ? ms + kTurnMs : ms) / kTurnMs;
}

void LoadingSpinner::startTurning()
{
    // Cancelling first means a second start never leaves two repeating tasks.
    stopTurning();
    if (MotionPreference::reduced())
        return;
    m_frames = m_scheduler.scheduleRepeating(Tween::kFrameInterval, this, [this] { update(); });
}

void LoadingSpinner::stopTurning()
{
    cancelTask(m_scheduler, m_frames);
}

void LoadingSpinner::showEvent(QShowEvent*)
{
    startTurning();
}

void LoadingSpinner::hideEvent(QHideEvent*)
{
    stopTurning();
}

void LoadingSpinner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal inset = kStrokePx / 2 + 1;
    const QRectF ring = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    painter.setPen(QPen(Theme::hairline(), kStrokePx));
    painter.drawEllipse(ring);
    QPen arc(Theme::gold(), kStrokePx);
    arc.setCapStyle(Qt::RoundCap);
    painter.setPen(arc);
    // Subtracting the clockwise angle from 90 converts it to Qt's count. The negative span draws
    // the arc clockwise from that point.
    const qreal start = kTwelveOClock - angle();
    painter.drawArc(ring, static_cast<int>(start * kSixteenths), -kArcDegrees * kSixteenths);
}

/*
 * Draws a turning arc over a faint full ring. Showing the widget starts a repeating task on the
 * scheduler, and hiding it stops the task. A change to the reduced-motion preference restarts it.
 * Each tick advances m_angle and repaints. restart always stops first, so only one task runs at a
 * time.
 */
#include "ui/sheets/ProgressSpinner.h"

#include "ui/kit/MotionPreference.h"
#include "ui/kit/Theme.h"

#include <QPainter>

#include <cmath>

namespace {

constexpr qreal kStrokeShare = 0.14;
constexpr qreal kTrackOpacity = 0.22;
constexpr int kArcSpanDegrees = 100;
constexpr qreal kFullTurnDegrees = 360.0;
// QPainter measures arcs in sixteenths of a degree.
constexpr int kArcUnits = 16;

} // namespace

// The diameter is raised to at least 4 pixels.
ProgressSpinner::ProgressSpinner(const QColor& tint, QWidget* parent, Scheduler& scheduler, int diameterPx)
    : QWidget(parent)
    , m_tint(tint)
    , m_scheduler(scheduler)
    , m_diameter(std::max(diameterPx, 4))
{
    setObjectName(QStringLiteral("progress_spinner"));
    setFixedSize(m_diameter, m_diameter);
    // Mouse events pass through to whatever lies underneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(&MotionPreference::instance(), &MotionPreference::reducesMotionChanged, this, &ProgressSpinner::restart);
}

QSize ProgressSpinner::sizeHint() const
{
    return QSize(m_diameter, m_diameter);
}

void ProgressSpinner::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    restart();
}

void ProgressSpinner::hideEvent(QHideEvent* event)
{
    stop();
    QWidget::hideEvent(event);
}

void ProgressSpinner::restart()
{
    stop();
    if (!isVisible() || MotionPreference::reduced())
        return;
    // Degrees per frame: 360 × 33 / 900 = 13.2, so a turn takes about 900 ms.
    const qreal step = kFullTurnDegrees * static_cast<qreal>(kFrameInterval.count()) / static_cast<qreal>(kTurn.count());
    m_timer = m_scheduler.scheduleRepeating(kFrameInterval, this, [this, step] {
        m_angle = std::fmod(m_angle + step, kFullTurnDegrees);
        update();
    });
}

void ProgressSpinner::stop()
{
    cancelTask(m_scheduler, m_timer);
    // Resetting to 0 leaves a stopped spinner showing its arc at the starting place.
    m_angle = 0;
    update();
}

void ProgressSpinner::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The stroke is 14% of the diameter, but never under 1.5 px; at 18 px it is 2.52. The ring is
    // inset by half a stroke so the pen stays inside the widget.
    const qreal stroke = std::max(1.5, m_diameter * kStrokeShare);
    const QRectF ring = QRectF(rect()).adjusted(stroke / 2, stroke / 2, -stroke / 2, -stroke / 2);
    painter.setPen(QPen(Theme::withOpacity(m_tint, m_tint.alphaF() * kTrackOpacity), stroke));
    painter.drawEllipse(ring);
    QPen arc(m_tint, stroke);
    arc.setCapStyle(Qt::RoundCap);
    painter.setPen(arc);
    // Clockwise from the top; QPainter's angles run counter-clockwise from three o'clock.
    const int start = static_cast<int>((90.0 - m_angle) * kArcUnits);
    // A negative span draws clockwise. At angle 0 the start is 90 × 16 = 1440, so the 100° arc
    // runs from twelve o'clock to just past three.
    painter.drawArc(ring, start, -kArcSpanDegrees * kArcUnits);
}

#include "ui/kit/GhostHealthBar.h"

#include "ui/kit/StandardColor.h"
#include "ui/kit/Theme.h"

#include <QPainter>

namespace {

constexpr qint64 kFull = 100;
constexpr qint64 kGreenFrom = 51;
constexpr qint64 kYellowFrom = 21;
constexpr qreal kTrackOpacity = 0.6;
constexpr qreal kGhostOpacity = 0.55;

} // namespace

QColor GhostHealthBar::fillColor(std::optional<qint64> percent)
{
    if (!percent)
        return StandardColor::red();
    if (*percent >= kGreenFrom)
        return StandardColor::green();
    if (*percent >= kYellowFrom)
        return StandardColor::yellow();
    return StandardColor::red();
}

qint64 GhostHealthBar::shownPercent(std::optional<qint64> percent)
{
    return percent ? std::clamp(*percent, qint64(0), kFull) : 0;
}

qreal GhostHealthBar::Tween::valueAt(qint64 nowMs) const
{
    if (durationMs <= 0 || isDoneAt(nowMs))
        return to;
    const qreal progress = static_cast<qreal>(std::max<qint64>(nowMs - startMs, 0)) / static_cast<qreal>(durationMs);
    return from + (to - from) * QEasingCurve(curve).valueForProgress(progress);
}

GhostHealthBar::GhostHealthBar(std::optional<qint64> percent, int width, int height, QWidget* parent,
                               Scheduler* scheduler)
    : QWidget(parent)
    , m_scheduler(scheduler ? *scheduler : TimerScheduler::instance())
    , m_percent(percent)
{
    const qreal p = static_cast<qreal>(shownPercent(percent));
    m_drain.ghost = shownPercent(percent);
    m_fill.from = m_fill.to = p;
    m_ghost.from = m_ghost.to = p;
    setFixedSize(std::max(width, 0), std::max(height, 0));
    describe();
}

void GhostHealthBar::setPercent(std::optional<qint64> percent)
{
    const qint64 before = shownPercent(m_percent);
    m_percent = percent;
    const qint64 value = shownPercent(percent);
    describe();
    update();
    if (value == before)
        return;
    animate(m_fill, static_cast<qreal>(value), kFillDuration, QEasingCurve::OutCubic);
    if (value < m_drain.ghost) {
        // The ghost slides down behind the fill that already shrank.
        m_drain.ghost = value;
        animate(m_ghost, static_cast<qreal>(value), kDrainDuration, QEasingCurve::InOutCubic);
    } else if (value > m_drain.ghost) {
        // A rise: the ghost is at the new value at once, ahead of the growing fill.
        m_drain.ghost = value;
        animate(m_ghost, static_cast<qreal>(value), std::chrono::milliseconds(0), QEasingCurve::Linear);
    }
}

void GhostHealthBar::animate(Tween& tween, qreal to, std::chrono::milliseconds duration, QEasingCurve::Type curve)
{
    const qint64 now = m_scheduler.clock().monotonicMs();
    tween.from = tween.valueAt(now);
    tween.to = to;
    tween.startMs = now;
    tween.durationMs = duration.count();
    tween.curve = curve;
    if (!m_tick.isValid() && duration.count() > 0)
        m_tick = m_scheduler.scheduleRepeating(kFrameInterval, this, [this] { tick(); });
}

void GhostHealthBar::tick()
{
    const qint64 now = m_scheduler.clock().monotonicMs();
    if (m_fill.isDoneAt(now) && m_ghost.isDoneAt(now))
        cancelTask(m_scheduler, m_tick);
    update();
}

qreal GhostHealthBar::shownFill() const
{
    return m_fill.valueAt(m_scheduler.clock().monotonicMs());
}

qreal GhostHealthBar::shownGhost() const
{
    return m_ghost.valueAt(m_scheduler.clock().monotonicMs());
}

void GhostHealthBar::describe()
{
    setAccessibleName(tr("Health"));
    setAccessibleDescription(m_percent ? tr("%1 percent").arg(shownPercent(m_percent)) : tr("Unknown"));
}

QSize GhostHealthBar::sizeHint() const
{
    return size();
}

void GhostHealthBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRectF bar = QRectF(rect());
    painter.fillRect(bar, Theme::withOpacity(Qt::black, kTrackOpacity));
    const qreal unit = bar.width() / static_cast<qreal>(kFull);
    painter.fillRect(QRectF(0, 0, unit * shownGhost(), bar.height()), Theme::withOpacity(Qt::white, kGhostOpacity));
    painter.fillRect(QRectF(0, 0, unit * shownFill(), bar.height()), fillColor(m_percent));
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(bar.adjusted(0.5, 0.5, -0.5, -0.5));
}

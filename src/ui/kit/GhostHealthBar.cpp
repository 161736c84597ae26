/*
 * Draws a health bar in three layers: a dark track, a pale ghost and a coloured fill. The widths
 * of the ghost and the fill come from two Tweens on the same scheduler. setPercent eases the fill
 * to the new value, then either eases the ghost down slowly or snaps it up, and each tween step
 * repaints the bar. The ghost's target is kept in m_drain for callers, and the accessible
 * description follows the value.
 */
#include "ui/kit/GhostHealthBar.h"

#include "ui/kit/MotionCurve.h"
#include "ui/kit/StandardColor.h"
#include "ui/kit/Theme.h"
#include "ui/kit/Tween.h"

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

GhostHealthBar::GhostHealthBar(std::optional<qint64> percent, int width, int height, QWidget* parent,
                               Scheduler& scheduler)
    : QWidget(parent)
    , m_percent(percent)
    , m_fill(new Tween(scheduler, this))
    , m_ghost(new Tween(scheduler, this))
{
    m_drain.ghost = shownPercent(percent);
    m_fill->jumpTo(static_cast<qreal>(m_drain.ghost));
    m_ghost->jumpTo(static_cast<qreal>(m_drain.ghost));
    // Every tween step calls update(), so the animation repaints without a timer of its own.
    connect(m_fill, &Tween::valueChanged, this, qOverload<>(&QWidget::update));
    connect(m_ghost, &Tween::valueChanged, this, qOverload<>(&QWidget::update));
    // Negative sizes become 0.
    setFixedSize(std::max(width, 0), std::max(height, 0));
    describe();
}

void GhostHealthBar::setPercent(std::optional<qint64> percent)
{
    const qint64 before = shownPercent(m_percent);
    m_percent = percent;
    const qint64 value = shownPercent(percent);
    // This runs before the early return because the colour and description can change while the
    // clamped value stays the same, as when going from no value to 0.
    describe();
    update();
    if (value == before)
        return;
    // Example: going from 80 to 30, the fill eases to 30 in 100 ms while the ghost eases from 80
    // to 30 over 600 ms, leaving a pale strip between them. Going from 30 to 80, the ghost jumps
    // to 80 and the fill grows up into it. A ghost already at the new value is left alone.
    m_fill->startFromCurrent(static_cast<qreal>(value), MotionCurve::easeOut(kFillDuration));
    if (value < m_drain.ghost) {
        // The ghost slides down behind the fill that already shrank.
        m_drain.ghost = value;
        m_ghost->startFromCurrent(static_cast<qreal>(value), MotionCurve::easeInOut(kDrainDuration));
    } else if (value > m_drain.ghost) {
        // A rise: the ghost is at the new value at once, ahead of the growing fill.
        m_drain.ghost = value;
        m_ghost->jumpTo(static_cast<qreal>(value));
    }
}

qreal GhostHealthBar::shownFill() const
{
    return m_fill->value();
}

qreal GhostHealthBar::shownGhost() const
{
    return m_ghost->value();
}

bool GhostHealthBar::isAnimating() const
{
    return m_fill->isRunning() || m_ghost->isRunning();
}

void GhostHealthBar::describe()
{
    // Each name or description set reaches a screen reader as a change, even the same one.
    const QString name = tr("Health");
    const QString description = m_percent ? tr("%1 percent").arg(shownPercent(m_percent)) : tr("Unknown");
    if (accessibleName() != name)
        setAccessibleName(name);
    if (accessibleDescription() != description)
        setAccessibleDescription(description);
}

QSize GhostHealthBar::sizeHint() const
{
    // Returns the size fixed in the constructor, so layouts get the caller's size.
    return size();
}

void GhostHealthBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRectF bar = QRectF(rect());
    painter.fillRect(bar, Theme::withOpacity(Qt::black, kTrackOpacity));
    // This is one percent of the width: a 50-pixel bar gives 0.5, so a fill of 30 is 15 pixels
    // wide. The fill is painted after the ghost, so it covers it.
    const qreal unit = bar.width() / static_cast<qreal>(kFull);
    painter.fillRect(QRectF(0, 0, unit * shownGhost(), bar.height()), Theme::withOpacity(Qt::white, kGhostOpacity));
    painter.fillRect(QRectF(0, 0, unit * shownFill(), bar.height()), fillColor(m_percent));
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::NoBrush);
    // The rectangle is inset by half a pixel so that the 1-pixel outline lands on the widget's
    // edge pixels instead of half outside it.
    painter.drawRect(bar.adjusted(0.5, 0.5, -0.5, -0.5));
}

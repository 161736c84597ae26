/*
 * Paints a band along the bottom of the widget in the sign-in accent colour. The band's middle and
 * bottom-edge opacities swing slowly with the scene clock. levels() is a pure function of scene
 * time and state. currentLevels() feeds it the scene time from the scheduler's clock.
 * updateTimeline() keeps a repeating repaint task only while the thread is active, visible and
 * motion is not reduced. Each paint fills the centre of the band with a vertical gradient and
 * fades both sides with slices of rising opacity.
 */
#include "ui/kit/SpireThread.h"

#include "ui/kit/MotionPreference.h"
#include "ui/kit/Theme.h"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr qreal kStillMiddle = 0.5;
constexpr qreal kEdgeBase = 0.16;
constexpr qreal kEdgeSwing = 0.09;
constexpr double kMiddleRate = 0.6;
constexpr double kEdgeRate = 0.37;
constexpr double kEdgeShift = 1.1;
// The soft sides stand in for the blur: a few slices, each a little more opaque.
constexpr int kSideSlices = 13;

} // namespace

SpireThread::Levels SpireThread::levels(double sceneSeconds, bool active, bool reduceMotion)
{
    if (!active || reduceMotion || !std::isfinite(sceneSeconds))
        return {kStillMiddle, kEdgeBase + kEdgeSwing * kStillMiddle};
    // Swings between 0 and 1 about every 2π / 0.6 ≈ 10.5 s.
    const qreal middle = 0.5 + 0.5 * std::sin(kMiddleRate * sceneSeconds);
    // Swings between 0.16 and 0.25 about every 17 s, out of phase with the middle.
    const qreal edge = kEdgeBase + kEdgeSwing * (0.5 + 0.5 * std::sin(kEdgeRate * sceneSeconds + kEdgeShift));
    return {middle, edge};
}

SpireThread::SpireThread(QWidget* parent, Scheduler& scheduler, SceneClock& sceneClock)
    : QWidget(parent)
    , m_scheduler(scheduler)
    , m_sceneClock(sceneClock)
{
    // Only decoration: it takes no clicks and no focus.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    connect(&MotionPreference::instance(), &MotionPreference::reducesMotionChanged, this, [this] {
        updateTimeline();
        update();
    });
}

void SpireThread::setActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    updateTimeline();
    update();
}

SpireThread::Levels SpireThread::currentLevels() const
{
    if (!m_active || MotionPreference::reduced())
        return levels(0, false, true);
    // The scene time comes from the scheduler's clock, so each frame's levels depend only on the
    // time, not on how many ticks ran.
    return levels(m_sceneClock.now(m_scheduler.clock().now()), true, false);
}

void SpireThread::updateTimeline()
{
    // Visibility counts too, so showEvent and hideEvent call this to start or stop the ticks.
    const bool run = m_active && !MotionPreference::reduced() && isVisible();
    // Returns early when nothing changes, so no second repeating task is scheduled.
    if (run == isRunning())
        return;
    if (!run) {
        cancelTask(m_scheduler, m_tick);
        return;
    }
    // Each tick only repaints; paintEvent reads the levels anew from the clock.
    m_tick = m_scheduler.scheduleRepeating(kFrameInterval, this, [this] { update(); });
}

void SpireThread::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    updateTimeline();
}

void SpireThread::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    updateTimeline();
}

void SpireThread::paintEvent(QPaintEvent*)
{
    const Levels now = currentLevels();
    const qreal bandHeight = kBandFraction * height();
    const QRectF band(0, height() - bandHeight, width(), bandHeight);
    // With zero width or height there is nothing to draw.
    if (band.isEmpty())
        return;
    QLinearGradient gradient(band.topLeft(), band.bottomLeft());
    gradient.setColorAt(0, Theme::withOpacity(Theme::signInAccent(), 0));
    gradient.setColorAt(0.5, Theme::withOpacity(Theme::signInAccent(), kMiddleBase + kMiddleSwing * now.middle));
    gradient.setColorAt(1, Theme::withOpacity(Theme::signInAccent(), now.edge));

    QPainter painter(this);
    // Each side is twice the blur radius, but at most half the band, so the left and right sides
    // never overlap.
    const qreal side = std::min(2 * kBlurRadius, band.width() / 2);
    painter.fillRect(band.adjusted(side, 0, -side, 0), gradient);
    const qreal slice = side / kSideSlices;
    for (int i = 0; i < kSideSlices; ++i) {
        // Opacity rises from about 0.04 on the outermost slice to about 0.96 on the innermost.
        painter.setOpacity((i + 0.5) / kSideSlices);
        const qreal offset = i * slice;
        painter.fillRect(QRectF(band.left() + offset, band.top(), slice, band.height()), gradient);
        // The same slice, mirrored in from the right edge.
        painter.fillRect(QRectF(band.right() - offset - slice, band.top(), slice, band.height()), gradient);
    }
}

/*
 * Draws the rune and drives its breathing. A FrameTimer ticks every kFrameInterval while
 * isBreathing holds. Each paint asks currentGlow, which turns scheduler time into scene seconds
 * and then into glow and halo strength through glowAt. Changes to the application's active state
 * or to the reduced-motion preference refresh the timer and repaint, so the rune settles at its
 * still glow as soon as either stops the breathing. Each paint strokes one path three ways: halo
 * layers, the accent stroke, then a thin bright core.
 */
#include "ui/signin/SpireRune.h"

#include "ui/kit/FrameTimer.h"
#include "ui/kit/MotionPreference.h"
#include "ui/kit/Theme.h"
#include "world/SceneClock.h"

#include <QGuiApplication>
#include <QPainter>

#include <cmath>

namespace {

constexpr qreal kStillGlow = 0.9;
constexpr qreal kStillShadow = 0.4;
constexpr qreal kGlowBase = 0.82;
constexpr qreal kGlowSwing = 0.18;
constexpr double kGlowRate = 1.7;
constexpr qreal kShadowShare = 0.55;
constexpr qreal kAccentWidthRatio = 0.055;
constexpr qreal kCoreWidthRatio = 0.02;
constexpr qreal kCoreOpacity = 0.9;
constexpr qreal kMiterLimit = 10;
// The halo is a few widening strokes whose opacities add up to s at the line.
constexpr int kHaloLayers = 8;

} // namespace

SpireRune::Glow SpireRune::glowAt(double sceneSeconds, bool breathing)
{
    // NaN or infinite scene time gives the still values instead of being passed to sin.
    if (!breathing || !std::isfinite(sceneSeconds))
        return {kStillGlow, kStillShadow};
    // At t = 0 this gives g = 0.82 and s = 0.451. At the peak of the sine g = 1.0 and s = 0.55; at
    // the trough g = 0.64 and s = 0.352.
    const qreal glow = kGlowBase + kGlowSwing * std::sin(kGlowRate * sceneSeconds);
    return {glow, kShadowShare * glow};
}

QPainterPath SpireRune::outline(const QRectF& rect)
{
    const auto at = [&rect](qreal x, qreal y) {
        return QPointF(rect.left() + x * rect.width(), rect.top() + y * rect.height());
    };
    QPainterPath path;
    // For a rect at (0,0) of 40 by 50, the kite runs through (20,0), (12,19), (20,50) and (28,19).
    path.moveTo(at(0.5, 0));
    path.lineTo(at(0.3, 0.38));
    path.lineTo(at(0.5, 1));
    path.lineTo(at(0.7, 0.38));
    path.closeSubpath();
    // The stem is a separate open subpath from (20,6) to (20,44) in that example, so it is stroked
    // as a line and never filled or closed.
    path.moveTo(at(0.5, 0.12));
    path.lineTo(at(0.5, 0.88));
    return path;
}

SpireRune::SpireRune(int size, QWidget* parent, Scheduler* scheduler, SceneClock* sceneClock)
    : QWidget(parent)
    , m_scheduler(scheduler ? *scheduler : TimerScheduler::instance())
    , m_sceneClock(sceneClock ? *sceneClock : SceneClock::shared())
    , m_size(std::max(size, 1))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The active state is read once here; later changes arrive through applicationStateChanged.
    m_active = QGuiApplication::applicationState() == Qt::ApplicationActive;
    // The timer asks isBreathing to decide whether it should keep running.
    m_timeline = new FrameTimer(this, m_scheduler, kFrameInterval, [this] { return isBreathing(); });
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) { setActive(state == Qt::ApplicationActive); });
    connect(&MotionPreference::instance(), &MotionPreference::reducesMotionChanged, this, [this] {
        m_timeline->refresh();
        update();
    });
}

bool SpireRune::isRunning() const
{
    return m_timeline->isRunning();
}

void SpireRune::setActive(bool active)
{
    // An unchanged state causes no timer refresh and no repaint.
    if (active == m_active)
        return;
    m_active = active;
    m_timeline->refresh();
    update();
}

bool SpireRune::isBreathing() const
{
    return m_active && !MotionPreference::reduced();
}

SpireRune::Glow SpireRune::currentGlow() const
{
    if (!isBreathing())
        return glowAt(0, false);
    // The scene clock converts the scheduler's clock reading into scene seconds.
    return glowAt(m_sceneClock.now(m_scheduler.clock().now()), true);
}

int SpireRune::margin() const
{
    // The halo radius is rounded up: size 40 gives 8.8, so the margin is 9.
    return static_cast<int>(std::ceil(kShadowRadiusRatio * m_size));
}

QRectF SpireRune::runeRect() const
{
    const qreal height = kHeightRatio * m_size;
    // The rune is centred in the widget at width m_size and 1.25 times that height. For size 40
    // the size hint is 58 by 68.
    return {(width() - m_size) / 2.0, (this->height() - height) / 2.0, qreal(m_size), height};
}

QSize SpireRune::sizeHint() const
{
    return {m_size + 2 * margin(), static_cast<int>(std::ceil(kHeightRatio * m_size)) + 2 * margin()};
}

QSize SpireRune::minimumSizeHint() const
{
    return sizeHint();
}

void SpireRune::paintEvent(QPaintEvent*)
{
    const Glow now = currentGlow();
    const QPainterPath path = outline(runeRect());
    const QColor& accent = Theme::signInAccent();
    const qreal accentWidth = kAccentWidthRatio * m_size;
    const qreal radius = kShadowRadiusRatio * m_size;

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    // Each layer's opacity is chosen so that all of them together reach s on the line.
    const qreal layerOpacity = 1 - std::pow(1 - std::clamp<qreal>(now.shadow, 0, 1), 1.0 / kHaloLayers);
    // Widest layer first, narrowest last. For size 40 the accent width is 2.2 and the radius 8.8,
    // so the widths run from 19.8 down to 4.4.
    for (int layer = kHaloLayers; layer >= 1; --layer) {
        const qreal width = accentWidth + 2 * radius * layer / kHaloLayers;
        painter.setPen(
            QPen(Theme::withOpacity(accent, layerOpacity), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(path);
    }
    // Miter joins keep the kite's corners sharp; with a limit of 10 pen widths, only very acute
    // joins are bevelled.
    QPen stroke(Theme::withOpacity(accent, now.glow), accentWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    stroke.setMiterLimit(kMiterLimit);
    painter.setPen(stroke);
    painter.drawPath(path);
    // The core is drawn last in the glow colour at 0.9 times g and 0.02 of the size wide, so it
    // lies on top of the accent stroke.
    painter.setPen(QPen(Theme::withOpacity(Theme::signInGlow(), kCoreOpacity * now.glow), kCoreWidthRatio * m_size,
                        Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    painter.drawPath(path);
}

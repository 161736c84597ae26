/*
 * Paints a one-shot shimmer over its parent from the first time it is shown. A repeating 16 ms
 * scheduler task repaints it, and each paint turns the time elapsed on the scheduler's monotonic
 * clock into progress through an ease-out curve. The frame task is cancelled once progress reaches
 * 1. The choice between the moving band and the fading tint is fixed at that first show from the
 * motion preference.
 */
#include "ui/game/GoldSweepOverlay.h"

#include "ui/kit/MotionCurve.h"
#include "ui/kit/MotionPreference.h"
#include "ui/kit/Theme.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr double kGoldStop = 0.12;
constexpr double kWhiteStop = 0.45;

// In this file `whole` is one of the positive constants; `part` can be negative before the delay
// has passed.
double share(std::chrono::milliseconds part, std::chrono::milliseconds whole)
{
    return static_cast<double>(part.count()) / static_cast<double>(whole.count());
}

} // namespace

GoldSweepOverlay::GoldSweepOverlay(Scheduler& scheduler, QWidget* parent)
    : QWidget(parent)
    , m_scheduler(scheduler)
{
    setObjectName(QStringLiteral("gold_sweep"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
}

double GoldSweepOverlay::progress(std::chrono::milliseconds sinceShown, bool reduceMotion)
{
    // The tint fades at once; the band waits a moment before it crosses.
    if (reduceMotion)
        return MotionCurve::easeOut(kTintFade).valueAt(share(sinceShown, kTintFade));
    // The band's clock starts kDelay after the show. Example: at 500 ms the share is (500 − 150) /
    // 700 = 0.5 before easing.
    return MotionCurve::easeOut(kSweep).valueAt(share(sinceShown - kDelay, kSweep));
}

double GoldSweepOverlay::bandLeft(double width, double progress)
{
    // The edge moves from −0.6 to 1.25 widths. For a 200 px toast it goes from −120 px to 250 px,
    // and with a band 90 px wide it starts and ends wholly outside.
    return (kStartShift + (kEndShift - kStartShift) * progress) * width;
}

double GoldSweepOverlay::progressNow() const
{
    if (!hasStarted())
        return 0;
    const auto since = std::chrono::milliseconds(m_scheduler.clock().monotonicMs() - m_shownMs);
    return progress(since, m_tint);
}

void GoldSweepOverlay::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (hasStarted())
        return; // once per overlay: it stays swept
    // The start time is taken before the frames are scheduled, so the first frame measures from
    // this show.
    m_shownMs = m_scheduler.clock().monotonicMs();
    m_tint = MotionPreference::reduced();
    m_frames = m_scheduler.scheduleRepeating(kFrameInterval, this, [this] { onFrame(); });
    update();
}

void GoldSweepOverlay::onFrame()
{
    // Cancelled on the frame that reaches 1, which still repaints once at the final position.
    if (progressNow() >= 1.0)
        cancelTask(m_scheduler, m_frames);
    update();
}

void GoldSweepOverlay::paintEvent(QPaintEvent*)
{
    if (!hasStarted())
        return;
    const double p = progressNow();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), kCornerRadius, kCornerRadius);
    painter.setClipPath(shape);
    painter.setPen(Qt::NoPen);
    if (m_tint) {
        // The gold's opacity falls from 0.28 to 0 as progress goes from 0 to 1.
        painter.setBrush(Theme::withOpacity(Theme::gold(), tintOpacity(p)));
        painter.drawPath(shape);
        return;
    }
    const double w = width();
    const QRectF band(bandLeft(w, p), 0, kBandShare * w, height());
    QLinearGradient gradient(band.topLeft(), band.topRight());
    gradient.setColorAt(0.0, Qt::transparent);
    gradient.setColorAt(0.25, Theme::withOpacity(Theme::gold(), kGoldStop));
    gradient.setColorAt(0.5, Theme::withOpacity(Qt::white, kWhiteStop));
    gradient.setColorAt(0.75, Theme::withOpacity(Theme::gold(), kGoldStop));
    gradient.setColorAt(1.0, Qt::transparent);
    // Turning about the band's centre tilts it in place. The clip was set before this transform,
    // so the rounded shape stays upright.
    painter.translate(band.center());
    painter.rotate(kTiltDegrees);
    painter.translate(-band.center());
    painter.setBrush(gradient);
    painter.drawRect(band);
}

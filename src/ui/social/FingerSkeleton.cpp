/*
 * Placeholder bars whose fill opacity follows a Tween. The first show starts a fade from full to
 * dimmed, and each finished tween calls breathe to reverse the direction, so the pulse repeats.
 * Every value change repaints the widget. Reduced motion is checked both when the pulse starts and
 * at each turn.
 */
#include "ui/social/FingerSkeleton.h"

#include "ui/kit/MotionPreference.h"
#include "ui/kit/Theme.h"
#include "ui/kit/Tween.h"

#include <QPainter>

#include <array>

namespace {

constexpr std::array<int, 3> kBarWidthsPx {150, 190, 120};

} // namespace

FingerSkeleton::FingerSkeleton(Scheduler& scheduler, QWidget* parent)
    : QWidget(parent)
    , m_opacity(new Tween(scheduler, this))
{
    // Starting at full opacity means bars painted before any show, or under reduced motion, are
    // fully visible.
    m_opacity->jumpTo(1.0);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    connect(m_opacity, &Tween::valueChanged, this, qOverload<>(&QWidget::update));
    connect(m_opacity, &Tween::finished, this, &FingerSkeleton::breathe);
}

qreal FingerSkeleton::barOpacity() const
{
    return m_opacity->value();
}

QSize FingerSkeleton::sizeHint() const
{
    const int bars = static_cast<int>(kBarWidthsPx.size());
    // The width is the middle, widest bar (190 px). The height is 3 × 14 + 2 × 8 = 58 px.
    return {kBarWidthsPx[1], bars * kBarHeightPx + (bars - 1) * kSpacingPx};
}

void FingerSkeleton::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_pulsing || MotionPreference::reduced())
        return;
    m_pulsing = true;
    m_opacity->start(1.0, kDimmedOpacity, MotionCurve::easeInOut(kBreath));
}

void FingerSkeleton::breathe()
{
    // Reduced motion asked for on the way: rest at full opacity rather than jump back
    // and forth without end.
    if (MotionPreference::reduced()) {
        m_opacity->jumpTo(1.0);
        update();
        return;
    }
    // The direction comes from the last target: after a fade to 0.45 the next one goes to 1.0, and
    // the other way round. Starting from the current value avoids a jump.
    const qreal to = m_opacity->target() < 1.0 ? 1.0 : kDimmedOpacity;
    m_opacity->start(m_opacity->value(), to, MotionCurve::easeInOut(kBreath));
}

void FingerSkeleton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::withOpacity(Theme::surfaceRaised(), barOpacity()));
    int y = 0;
    for (const int width : kBarWidthsPx) {
        painter.drawRoundedRect(QRectF(0, y, width, kBarHeightPx), kCornerRadiusPx, kCornerRadiusPx);
        y += kBarHeightPx + kSpacingPx;
    }
}

/*
 * Draws a capsule-shaped progress bar: a track across the full width and a tinted fill over the
 * stored fraction, which is sanitised once in the constructor.
 */
#include "ui/character/StatBar.h"

#include "ui/kit/Theme.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

StatBar::StatBar(double fraction, const QColor& tint, QWidget* parent)
    : QWidget(parent)
    , m_fraction(std::isfinite(fraction) ? std::clamp(fraction, 0.0, 1.0) : 0.0)
    , m_tint(tint)
{
    setFixedHeight(kHeightPx);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize StatBar::sizeHint() const
{
    // 120 px is only the preferred width; the expanding policy lets the bar grow with its row.
    return {120, kHeightPx};
}

void StatBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QRectF track = rect();
    // A radius of half the height gives the track and fill round ends.
    const qreal radius = track.height() / 2;
    painter.setBrush(Theme::roomBackground());
    painter.drawRoundedRect(track, radius, radius);
    // At 0 only the track is drawn.
    if (m_fraction <= 0)
        return;
    QRectF fill = track;
    // The fill is never narrower than the bar's height, so a tiny fraction still shows a full
    // round cap: 200 px at 0.01 would be 2 px, raised to 6.
    fill.setWidth(std::max(track.height(), track.width() * m_fraction));
    painter.setBrush(m_tint);
    painter.drawRoundedRect(fill, radius, radius);
}

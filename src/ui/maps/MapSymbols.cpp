/*
 * Draws named symbols from a cache of pixmaps keyed by name, tint and pixel side. The side comes
 * from the square's size after the painter's transform and the device's pixel ratio, so a symbol
 * shown larger is rendered larger instead of being stretched.
 */
#include "ui/maps/MapSymbols.h"

#include "ui/kit/SymbolIcon.h"

#include <QPainter>
#include <QPaintDevice>

#include <cmath>

namespace {

constexpr int kMinSidePx = 1;

} // namespace

void MapSymbols::draw(QPainter& painter, const QString& name, const QRectF& square, const QColor& tint)
{
    const QRectF onDevice = painter.combinedTransform().mapRect(square);
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // Uses the longer side in device pixels. A 10-unit square under a 2x zoom on a device with
    // ratio 2.0 wants 40 pixels.
    const qreal wanted = std::max(onDevice.width(), onDevice.height()) * ratio;
    // Drawing is skipped when the transform produces an infinite or NaN size, which could not be
    // rounded to a pixel count.
    if (!std::isfinite(wanted))
        return;
    const int side = std::clamp(int(std::lround(wanted)), kMinSidePx, SymbolIcon::kMaxSidePx);
    const QString key = name + QLatin1Char('|') + QString::number(tint.rgba()) + QLatin1Char('|') + QString::number(side);
    auto cached = m_cache.constFind(key);
    if (cached == m_cache.constEnd()) {
        // At kMaxEntries the whole cache is emptied rather than trimmed, so it never grows past
        // that size.
        if (m_cache.size() >= kMaxEntries)
            m_cache.clear();
        cached = m_cache.insert(key, QPixmap::fromImage(SymbolIcon::image(name, QSize(side, side), tint)));
    }
    // The cached pixmap, rendered at device size, is scaled back into the square in the painter's
    // coordinates.
    painter.drawPixmap(square, *cached, QRectF(cached->rect()));
}

/*
 * Turns a symbol name into a tinted image. svgFor maps the name through IconMap, loads the bytes
 * through a per-name cache and falls back to a fallback glyph. renderTinted draws the SVG and
 * recolours it by compositing. There are three paths: icon wraps the bytes in an engine that
 * renders on demand, pixmap goes through QPixmapCache keyed by name, size, tint and scale, and
 * image renders without any cache.
 */
#include "ui/kit/SymbolIcon.h"

#include "core/Logging.h"
#include "core/Resources.h"
#include "ui/kit/IconMap.h"

#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPixmapCache>
#include <QSvgRenderer>

#include <algorithm>
#include <cmath>

namespace {

// Caps the scale so that a bogus device ratio cannot multiply the pixel size without limit.
constexpr qreal kMaxDevicePixelRatio = 8.0;

// SVG bytes by resource name; bounded by the icon map, read once per name.
QByteArray loadSvg(const QString& resourceName)
{
    static QHash<QString, QByteArray> s_cache;
    const auto cached = s_cache.constFind(resourceName);
    if (cached != s_cache.constEnd())
        return *cached;
    const std::optional<QByteArray> bytes = resources::read(resourceName, QStringLiteral("svg"));
    if (!bytes)
        qCWarning(lcUi) << "SymbolIcon: vendored icon missing:" << resourceName;
    const QByteArray svg = bytes.value_or(QByteArray());
    // An empty result is cached too, so a missing file is warned about and looked up only once per
    // name.
    s_cache.insert(resourceName, svg);
    return svg;
}

QByteArray svgFor(const QString& symbolName)
{
    QByteArray svg = loadSvg(IconMap::resourceNameForSymbol(symbolName));
    // If the fallback file is also missing, the result stays empty and every renderer below
    // returns a null image.
    if (svg.isEmpty())
        svg = loadSvg(IconMap::resourceName(IconMap::fallbackTablerName()));
    return svg;
}

qreal saneScale(qreal scale)
{
    // A NaN, infinite, zero or negative scale becomes 1.
    if (!std::isfinite(scale) || scale <= 0.0)
        return 1.0;
    return std::min(scale, kMaxDevicePixelRatio);
}

QImage renderTinted(const QByteArray& svg, const QSize& pixelSize, const QColor& tint)
{
    // Each side is bounded on its own: 4096×100 becomes 2048×100, and the renderer then fits the
    // glyph inside, keeping its shape.
    const QSize bounded = pixelSize.boundedTo(QSize(SymbolIcon::kMaxSidePx, SymbolIcon::kMaxSidePx));
    if (svg.isEmpty() || bounded.isEmpty())
        return {};
    QSvgRenderer renderer(svg);
    if (!renderer.isValid())
        return {};
    renderer.setAspectRatioMode(Qt::KeepAspectRatio);
    QImage image(bounded, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(bounded)));
    // Keep the glyph's coverage, take the colour from the tint.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(image.rect(), tint);
    painter.end();
    return image;
}

qreal saneSide(qreal side)
{
    // NaN becomes 0, which gives an empty size and therefore a null pixmap.
    if (!std::isfinite(side))
        return 0.0;
    return std::clamp(side, 0.0, qreal(SymbolIcon::kMaxSidePx));
}

// A pixmap of pixelSize device pixels that paints at pixelSize / scale on screen.
QPixmap renderPixmap(const QByteArray& svg, const QSizeF& pixelSize, const QColor& tint, qreal scale)
{
    // Worked case: a 16×16 rect at scale 2 asks for 32×32 device pixels, and a device ratio of 2
    // makes that pixmap paint 16×16.
    const QSize pixels(static_cast<int>(std::lround(saneSide(pixelSize.width()))),
                       static_cast<int>(std::lround(saneSide(pixelSize.height()))));
    QPixmap pixmap = QPixmap::fromImage(renderTinted(svg, pixels, tint));
    if (!pixmap.isNull())
        pixmap.setDevicePixelRatio(scale);
    return pixmap;
}

// Renders on demand at whatever size and scale a view asks for, keeping the last result.
class TintedSvgEngine final : public QIconEngine {
public:
    TintedSvgEngine(QByteArray svg, QColor tint)
        : m_svg(std::move(svg))
        , m_tint(tint)
    {
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        // A painter with no device is treated as scale 1.
        const qreal scale = saneScale(painter->device() ? painter->device()->devicePixelRatioF() : 1.0);
        painter->drawPixmap(rect, scaledPixmap(rect.size() * scale, mode, state, scale));
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1.0);
    }

    // QIcon hands over the size in device pixels here, with the scale it is meant for.
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode, QIcon::State, qreal scale) override
    {
        scale = saneScale(scale);
        // Only the last size and scale are kept, so a view alternating between two sizes renders
        // on every request.
        if (m_cached.isNull() || size != m_cachedSize || !qFuzzyCompare(scale, m_cachedScale)) {
            m_cached = renderPixmap(m_svg, QSizeF(size), m_tint, scale);
            m_cachedSize = size;
            m_cachedScale = scale;
        }
        return m_cached;
    }

    // The clone starts with no cached pixmap.
    QIconEngine* clone() const override { return new TintedSvgEngine(m_svg, m_tint); }
    QString key() const override { return QStringLiteral("TintedSvgEngine"); }
    // The icon counts as null only when no SVG bytes were found at all.
    bool isNull() override { return m_svg.isEmpty(); }

private:
    QByteArray m_svg;
    QColor m_tint;
    QPixmap m_cached;
    QSize m_cachedSize;
    qreal m_cachedScale = 0.0;
};

} // namespace

QIcon SymbolIcon::icon(const QString& symbolName, const QColor& tint)
{
    return QIcon(new TintedSvgEngine(svgFor(symbolName), tint));
}

QPixmap SymbolIcon::pixmap(const QString& symbolName, const QSize& size, const QColor& tint, qreal devicePixelRatio)
{
    // The scale is sanitised before it enters the key, so ratios of 0 and 1 share one cache entry.
    const qreal scale = saneScale(devicePixelRatio);
    // The rows of a long list ask for the same few symbols: each is drawn once, not
    // parsed and drawn again per row.
    const QString key = QStringLiteral("symbolicon/%1/%2x%3/%4/%5")
                            .arg(symbolName)
                            .arg(size.width())
                            .arg(size.height())
                            .arg(tint.name(QColor::HexArgb))
                            .arg(scale);
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap))
        return pixmap;
    pixmap = renderPixmap(svgFor(symbolName), QSizeF(size) * scale, tint, scale);
    // A null render is not cached, so the next request tries again.
    if (!pixmap.isNull())
        QPixmapCache::insert(key, pixmap);
    return pixmap;
}

QImage SymbolIcon::image(const QString& symbolName, const QSize& pixelSize, const QColor& tint)
{
    // Unlike pixmap, this path neither caches nor applies a device scale: the size is taken as
    // final pixels.
    return renderTinted(svgFor(symbolName), pixelSize, tint);
}

QByteArray SymbolIcon::svgData(const QString& symbolName)
{
    return svgFor(symbolName);
}

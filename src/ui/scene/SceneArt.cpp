/*
 * Draws and caches the scene's pixmaps: room backdrops, a gradient fallback, symbols, sprite
 * frames, text with a blurred shadow, and pictures drawn by a callback. Each one goes through
 * cached(), a QCache keyed by a string that joins the kind with every input that changes the
 * output, such as file, size, scale, light and look. The cache is costed in bytes at four per
 * pixel. Every pixmap made here carries the scale as its device pixel ratio, so callers draw it in
 * logical units. The helpers in the anonymous namespace work on premultiplied ARGB images in
 * place.
 */
#include "ui/scene/SceneArt.h"

#include "ui/kit/SpriteView.h"
#include "ui/kit/SymbolIcon.h"
#include "ui/scene/SceneStyle.h"

#include <QFontMetricsF>
#include <QHash>
#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// The backdrop's shade, top to bottom: black at these opacities.
constexpr double kShade[] = {0.3, 0.08, 0.1, 0.26};
constexpr int kBlurPasses = 3;

// Two decimals let scales that differ only past the second decimal share a cache entry.
QString scaleKey(qreal scale)
{
    return QString::number(scale, 'f', 2);
}

// Three passes of a box blur over the alpha of a premultiplied image; close to a Gaussian.
void blurAlpha(QImage& image, int radius)
{
    // A radius below 1 would leave the image unchanged, so it returns early.
    if (radius < 1 || image.isNull())
        return;
    const int width = image.width();
    const int height = image.height();
    // The multiplication is done in size_t so that width times height cannot overflow int.
    std::vector<int> alpha(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < width; ++x)
            alpha[static_cast<size_t>(y) * width + x] = qAlpha(line[x]);
    }
    std::vector<int> scratch(alpha.size());
    const auto pass = [&](bool horizontal) {
        const int outer = horizontal ? height : width;
        const int inner = horizontal ? width : height;
        for (int o = 0; o < outer; ++o) {
            const auto index = [&](int i) {
                return horizontal ? static_cast<size_t>(o) * width + i : static_cast<size_t>(i) * width + o;
            };
            int sum = 0;
            // The first window covers [-radius, radius], with indices clamped so that edge pixels
            // repeat past the border.
            for (int i = -radius; i <= radius; ++i)
                sum += alpha[index(std::clamp(i, 0, inner - 1))];
            for (int i = 0; i < inner; ++i) {
                // Each output is the mean of 2 * radius + 1 values; with radius 1 that is the
                // average of 3 neighbours.
                scratch[index(i)] = sum / (2 * radius + 1);
                // The window slides by one: it adds the value entering on the right and removes
                // the one leaving on the left, keeping each pass linear in the line length.
                sum += alpha[index(std::min(i + radius + 1, inner - 1))] - alpha[index(std::max(i - radius, 0))];
            }
        }
        // Swapping makes the next pass read this pass's output.
        alpha.swap(scratch);
    };
    for (int i = 0; i < kBlurPasses; ++i) {
        pass(true);
        pass(false);
    }
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = qRgba(0, 0, 0, alpha[static_cast<size_t>(y) * width + x]);
    }
}

// Multiplies the colour of every pixel by the light; transparency stays as it is.
void lightPixels(QImage& image, const QColor& light)
{
    if (light == QColor(Qt::white))
        return;
    // A channel of 1.0 becomes 256, so the later shift by 8 leaves it unchanged. For example, red
    // 0.5 gives 128, and a red value of 200 becomes 200 * 128 >> 8 = 100.
    const auto factor = [](float channel) { return static_cast<int>(std::lround(channel * 256)); };
    const int red = factor(light.redF());
    const int green = factor(light.greenF());
    const int blue = factor(light.blueF());
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = line[x];
            line[x] = qRgba(qRed(p) * red >> 8, qGreen(p) * green >> 8, qBlue(p) * blue >> 8, qAlpha(p));
        }
    }
}

// Takes the colour out of every pixel (premultiplied, so grey stays within its alpha).
void greyPixels(QImage& image)
{
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = line[x];
            // The three weights sum to 256, so after the shift the grey value never exceeds the
            // largest channel. That keeps it within the pixel's premultiplied alpha.
            const int grey = (qRed(p) * 77 + qGreen(p) * 150 + qBlue(p) * 29) >> 8;
            line[x] = qRgba(grey, grey, grey, qAlpha(p));
        }
    }
}

void multiply(QPainter& painter, const QRect& rect, const QColor& light)
{
    if (light == QColor(Qt::white))
        return;
    painter.setCompositionMode(QPainter::CompositionMode_Multiply);
    painter.fillRect(rect, light);
    // Restoring SourceOver makes later drawing on the same painter blend normally again.
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

} // namespace

// The cache's capacity is its byte budget, and each entry's cost is given in bytes.
SceneArt::SceneArt(SpriteManager& sprites)
    : m_sprites(sprites)
    , m_cache(static_cast<qsizetype>(kCacheBytes))
{
}

template <typename Make>
QPixmap SceneArt::cached(const QString& key, Make&& make)
{
    if (const QPixmap* found = m_cache.object(key))
        return *found;
    QPixmap made = make();
    // An empty pixmap still costs 1. Such results, like a sprite that fails to load, stay cached
    // under their key, so a miss is not retried while the entry lasts.
    const qint64 cost = std::max<qint64>(1, static_cast<qint64>(made.width()) * made.height() * 4);
    // A pixmap larger than the whole budget is returned without being stored; QCache owns any copy
    // that is inserted.
    if (cost <= kCacheBytes)
        m_cache.insert(key, new QPixmap(made), static_cast<qsizetype>(cost));
    return made;
}

QPixmap SceneArt::backdrop(const SpriteManager::SpriteInfo& sprite, const QSize& size, qreal scale,
                           const QColor& light)
{
    const QString key = QStringLiteral("backdrop|%1|%2x%3|%4|%5")
                            .arg(sprite.file)
                            .arg(size.width())
                            .arg(size.height())
                            .arg(scaleKey(scale), light.name(QColor::HexArgb));
    return cached(key, [&]() -> QPixmap {
        const std::optional<QImage> image = m_sprites.image(sprite);
        if (!image || image->isNull() || size.isEmpty())
            return {};
        // Fill the scene, then zoom so the slide never reaches an edge.
        const double fill = std::max(double(size.width()) / image->width(), double(size.height()) / image->height());
        const QSize pixels(static_cast<int>(std::ceil(image->width() * fill * kBackdropZoom * scale)),
                           static_cast<int>(std::ceil(image->height() * fill * kBackdropZoom * scale)));
        QImage art = image->convertToFormat(QImage::Format_ARGB32_Premultiplied)
                         .scaled(pixels, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        QPainter painter(&art);
        QLinearGradient shade(0, 0, 0, art.height());
        // The stops fall at 0, 1/3, 2/3 and 1, each black at the matching kShade opacity.
        for (int i = 0; i < 4; ++i)
            shade.setColorAt(i / 3.0, QColor(0, 0, 0, static_cast<int>(std::lround(kShade[i] * 255))));
        painter.fillRect(art.rect(), shade);
        multiply(painter, art.rect(), light);
        painter.end();
        QPixmap pixmap = QPixmap::fromImage(art);
        pixmap.setDevicePixelRatio(scale);
        return pixmap;
    });
}

QPixmap SceneArt::fallback(const QSize& size, qreal scale, const QColor& light)
{
    const QString key = QStringLiteral("fallback|%1x%2|%3|%4")
                            .arg(size.width())
                            .arg(size.height())
                            .arg(scaleKey(scale), light.name(QColor::HexArgb));
    return cached(key, [&]() -> QPixmap {
        // The pixmap holds size times scale device pixels, but its ratio lets the gradient and
        // fill be given in logical size.
        QPixmap pixmap(size * scale);
        pixmap.setDevicePixelRatio(scale);
        QPainter painter(&pixmap);
        QLinearGradient gradient(0, 0, 0, size.height());
        gradient.setColorAt(0, SceneStyle::fallbackTop());
        gradient.setColorAt(1, SceneStyle::fallbackBottom());
        painter.fillRect(QRect(QPoint(), size), gradient);
        multiply(painter, QRect(QPoint(), size), light);
        return pixmap;
    });
}

QPixmap SceneArt::symbol(const QString& name, double side, const QColor& tint, qreal scale)
{
    const QString key =
        QStringLiteral("symbol|%1|%2|%3|%4").arg(name).arg(side).arg(tint.name(QColor::HexArgb)).arg(scaleKey(scale));
    return cached(key, [&] {
        // The side is rounded up to whole points, so a side of 15.2 asks for a 16-point icon.
        const int points = static_cast<int>(std::ceil(side));
        return SymbolIcon::pixmap(name, QSize(points, points), tint, scale);
    });
}

QPixmap SceneArt::spriteFrame(const SpriteManager::SpriteInfo& sprite, qint64 frame, double side, qreal scale,
                              const QColor& light, Look look)
{
    const QString key = QStringLiteral("sprite|%1|%2|%3|%4|%5|%6")
                            .arg(sprite.file)
                            .arg(frame)
                            .arg(side)
                            .arg(scaleKey(scale), light.name(QColor::HexArgb))
                            .arg(static_cast<int>(look));
    return cached(key, [&]() -> QPixmap {
        const std::optional<QImage> image = m_sprites.frameImage(sprite, frame);
        if (!image || image->isNull())
            return {};
        // The square spans side times scale device pixels, rounded, and is never smaller than one
        // pixel.
        const int pixels = std::max(1, static_cast<int>(std::lround(side * scale)));
        // Keep the art's proportions inside the square; pixel art stays sharp.
        QImage scaled = image->convertToFormat(QImage::Format_ARGB32_Premultiplied)
                            .scaled(pixels, pixels, Qt::KeepAspectRatio, Qt::FastTransformation);
        // The silhouette or grey look is applied before the light, so the light tints the result.
        if (look == Look::white)
            scaled = SpriteView::silhouette(scaled).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        else if (look == Look::grey)
            greyPixels(scaled);
        lightPixels(scaled, light);
        QPixmap pixmap = QPixmap::fromImage(scaled);
        pixmap.setDevicePixelRatio(scale);
        return pixmap;
    });
}

QString SceneArt::fontKey(const QFont& font)
{
    // The scene draws in a handful of fonts; the bound only guards against a leak.
    static QHash<QFont, QString> s_keys;
    // font.key() is built again on each call, so the strings are kept, one per font seen.
    if (const auto it = s_keys.constFind(font); it != s_keys.constEnd())
        return *it;
    // Past 256 fonts the whole table is dropped and refilled as fonts come back.
    if (s_keys.size() > 256)
        s_keys.clear();
    return *s_keys.insert(font, font.key());
}

SceneArt::TextPicture SceneArt::shadowedText(const QStringList& lines, const QFont& font, const QColor& color,
                                             double shadowRadius, double shadowOffsetY, double shadowAlpha,
                                             qreal scale)
{
    // The margin leaves room for the blur to spread and for the shadow's offset. For example,
    // radius 4 and offset 2 give ceil(8 + 2) = 10.
    const double margin = std::ceil(shadowRadius * 2 + std::abs(shadowOffsetY));
    const QString key = QStringLiteral("text|%1|%2|%3|%4|%5|%6|%7")
                            .arg(lines.join(QLatin1Char('\n')), fontKey(font), color.name(QColor::HexArgb))
                            .arg(shadowRadius)
                            .arg(shadowOffsetY)
                            .arg(shadowAlpha)
                            .arg(scaleKey(scale));
    const QPixmap pixmap = cached(key, [&]() -> QPixmap {
        const QFontMetricsF metrics(font);
        // The width starts at 1, so empty lines still give an image with a size.
        double width = 1;
        for (const QString& line : lines)
            width = std::max(width, metrics.horizontalAdvance(line));
        const QSizeF size(width + 2 * margin, metrics.lineSpacing() * std::max<qsizetype>(1, lines.size()) + 2 * margin);
        QImage text((size * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
        text.setDevicePixelRatio(scale);
        text.fill(Qt::transparent);
        const auto draw = [&](QPainter& painter, const QColor& ink, double dy) {
            painter.setFont(font);
            painter.setPen(ink);
            for (qsizetype i = 0; i < lines.size(); ++i)
                painter.drawText(QPointF(margin, margin + dy + metrics.ascent() + i * metrics.lineSpacing()),
                                 lines.at(i));
        };
        // The shadow starts as a copy of the empty, transparent canvas, with the same size and
        // ratio.
        QImage shadow = text;
        {
            QPainter painter(&shadow);
            draw(painter, Qt::black, shadowOffsetY);
        }
        // The box radius is in device pixels: half the shadow radius times scale. Radius 4 at
        // scale 2 gives 4.
        blurAlpha(shadow, static_cast<int>(std::lround(shadowRadius * scale / 2)));
        QPainter painter(&text);
        // The blurred shadow goes down at shadowAlpha, then the text is drawn over it at full
        // opacity.
        painter.setOpacity(shadowAlpha);
        painter.drawImage(QPointF(0, 0), shadow);
        painter.setOpacity(1);
        draw(painter, color, 0);
        painter.end();
        return QPixmap::fromImage(text);
    });
    // The caller gets the margin as well, so it can offset the picture by it to put the text where
    // it belongs.
    return {pixmap, margin};
}

QPixmap SceneArt::picture(const QString& key, double side, qreal scale, const std::function<void(QPainter&)>& draw)
{
    // The draw callback is not part of the key. A later call with the same key, side and scale
    // gets the first drawing back.
    return cached(QStringLiteral("picture|%1|%2|%3").arg(key).arg(side).arg(scaleKey(scale)), [&] {
        // The side in device pixels is kept between 1 and SymbolIcon::kMaxSidePx.
        const int pixels = std::clamp(static_cast<int>(std::ceil(side * scale)), 1, SymbolIcon::kMaxSidePx);
        QPixmap pixmap(pixels, pixels);
        pixmap.setDevicePixelRatio(scale);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        // The origin moves to the centre in logical units, so the callback draws around (0, 0).
        painter.translate(side / 2, side / 2);
        draw(painter);
        return pixmap;
    });
}

#pragma once

#include "data/SpriteManager.h"

#include <QCache>
#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>

class QPainter;

// The scene's prepared pictures, kept between frames so that painting a frame is mostly
// copying: the backdrop scaled to the scene with its shade, symbols, sprite frames and
// shadowed text. Bounded by size; everything can be made again from its key.
class SceneArt final {
public:
    static constexpr qint64 kCacheBytes = 48LL * 1024 * 1024;
    // How much larger than the scene the backdrop is drawn, so its slide never shows an edge.
    static constexpr double kBackdropZoom = 1.15;
    // A font's description for cache keys, worked out once per font.
    static QString fontKey(const QFont& font);

    explicit SceneArt(SpriteManager& sprites);

    // The backdrop art covering (zoomed) a scene of `size`, shaded and multiplied by
    // `light` (the sky's tint and the rain's dimming); null when it does not load.
    QPixmap backdrop(const SpriteManager::SpriteInfo& sprite, const QSize& size, qreal scale, const QColor& light);
    // The night-blue gradient shown when a room has no art, multiplied by `light`.
    QPixmap fallback(const QSize& size, qreal scale, const QColor& light);
    QPixmap symbol(const QString& name, double side, const QColor& tint, qreal scale);
    // One frame of a sprite framed in a square of `side` points, drawn without smoothing
    // and multiplied by `light`.
    // A white silhouette for a hit's flash; grey (alpha kept) for a corpse.
    enum class Look { plain, white, grey };
    QPixmap spriteFrame(const SpriteManager::SpriteInfo& sprite, qint64 frame, double side, qreal scale,
                        const QColor& light, Look look = Look::plain);
    // Lines of text over a soft shadow; the shadow's margin surrounds the text.
    struct TextPicture {
        QPixmap pixmap;
        double margin = 0; // points between the pixmap's edge and the text
    };
    TextPicture shadowedText(const QStringList& lines, const QFont& font, const QColor& color, double shadowRadius,
                             double shadowOffsetY, double shadowAlpha, qreal scale);

    // Any picture drawn once into a transparent square of `side` points, its origin at the
    // centre, and kept under `key` (which must name everything the drawing depends on).
    QPixmap picture(const QString& key, double side, qreal scale, const std::function<void(QPainter&)>& draw);

private:
    template <typename Make>
    QPixmap cached(const QString& key, Make&& make);

    SpriteManager& m_sprites;
    QCache<QString, QPixmap> m_cache;
};

#pragma once

#include "ui/kit/Theme.h"

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QSize>
#include <QString>

// Draws a symbol name as its vendored SVG, filled with one tint colour. Any name the
// icon map does not hold, however it is spelled, draws the fallback glyph.
class SymbolIcon final {
public:
    SymbolIcon() = delete;

    // An icon that renders sharply at any size and scale.
    static QIcon icon(const QString& symbolName, const QColor& tint = Theme::textPrimary());
    // The symbol at a size in device-independent pixels, rendered for the given scale.
    static QPixmap pixmap(const QString& symbolName, const QSize& size, const QColor& tint,
                          qreal devicePixelRatio = 1.0);
    // The symbol rendered into an image of exactly pixelSize (bounded by kMaxSidePx).
    static QImage image(const QString& symbolName, const QSize& pixelSize, const QColor& tint);

    // The vendored SVG drawn for a symbol name (the fallback's when unmapped); empty only
    // when the vendored files themselves are missing.
    static QByteArray svgData(const QString& symbolName);

    // No icon is rendered larger than this on either side, whatever a caller asks.
    static constexpr int kMaxSidePx = 2048;
};

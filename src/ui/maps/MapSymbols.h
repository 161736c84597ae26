#pragma once

#include <QColor>
#include <QHash>
#include <QPixmap>
#include <QRectF>
#include <QString>

class QPainter;

// Symbols drawn by the maps, rendered once per name, tint and pixel size and reused on
// every frame, so a zoomed map stays sharp without rendering an SVG per paint.
class MapSymbols final {
public:
    // Draws the symbol into a square of the painter's coordinates, rendered for the
    // painter's current scale.
    void draw(QPainter& painter, const QString& name, const QRectF& square, const QColor& tint);

    static constexpr qsizetype kMaxEntries = 96;

private:
    QHash<QString, QPixmap> m_cache;
};

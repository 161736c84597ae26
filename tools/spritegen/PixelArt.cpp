/*
 * Supplies a seeded random source and pixel-exact drawing helpers. Rng folds the seed's UTF-8
 * bytes into a 64-bit state, and each next() replaces that state with its mixed value, so one seed
 * always yields one sequence. Pixels holds a QPainter on the image for its own lifetime, with
 * antialiasing off. The free functions create transparent images, adjust colours and join frames.
 */
#include "PixelArt.h"

#include <algorithm>
#include <cmath>

namespace {
// splitmix64: tiny, well mixed and identical everywhere.
quint64 mix(quint64 x)
{
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}
} // namespace

Rng::Rng(const QString& seed)
    : m_state(14695981039346656037ULL)
{
    // Each byte is xored in and then multiplied, so every character of the seed changes the state.
    for (const char byte : seed.toUtf8()) {
        m_state ^= static_cast<quint8>(byte);
        m_state *= 1099511628211ULL;
    }
}

quint64 Rng::next()
{
    m_state = mix(m_state);
    return m_state;
}

int Rng::range(int low, int high)
{
    if (high <= low)
        return low;
    // The span is inclusive: range(0, 99) gives a span of 100, and next() % 100 lands in 0..99.
    const quint64 span = static_cast<quint64>(high - low) + 1;
    return low + static_cast<int>(next() % span);
}

Pixels::Pixels(QImage& image)
    : m_painter(&image)
{
    m_painter.setRenderHint(QPainter::Antialiasing, false);
    m_painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
}

void Pixels::rect(int x, int y, int w, int h, const QColor& color)
{
    if (w > 0 && h > 0)
        m_painter.fillRect(x, y, w, h, color);
}

void Pixels::line(int x1, int y1, int x2, int y2, const QColor& color)
{
    // This pen stays on the painter, so later drawing through painter() inherits it unless a pen
    // is set.
    m_painter.setPen(QPen(color, 1));
    m_painter.drawLine(x1, y1, x2, y2);
}

void Pixels::blob(int x, int y, int w, int h, const QColor& color)
{
    // Row by row, so the outline stays crisp at every size.
    const double rx = w / 2.0;
    const double ry = h / 2.0;
    for (int row = 0; row < h; ++row) {
        const double dy = (row + 0.5 - ry) / ry;
        // Half-width at the row's centre. For w=4, h=2, row 0 has dy=-0.5 and half≈1.73, so
        // left=0, right=4.
        const double half = rx * std::sqrt(std::max(0.0, 1.0 - dy * dy));
        const int left = static_cast<int>(std::lround(rx - half));
        const int right = static_cast<int>(std::lround(rx + half));
        rect(x + left, y + row, right - left, 1, color);
    }
}

QImage blankImage(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    return image;
}

QColor shade(const QColor& color, int percent)
{
    // Below 100 the factor is inverted: 80 becomes darker(125), which divides brightness by 1.25.
    // The max avoids dividing by zero.
    return percent >= 100 ? color.lighter(percent) : color.darker(10000 / std::max(percent, 1));
}

QImage tinted(const QImage& image, const QColor& color, int percent)
{
    QImage out = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        for (int x = 0; x < out.width(); ++x) {
            const QColor c = out.pixelColor(x, y);
            // Transparent pixels are left untouched, so the sprite's outline keeps its shape.
            if (c.alpha() == 0)
                continue;
            // A percent of 0 keeps the pixel and 100 replaces its colour; alpha is kept either
            // way.
            auto blend = [&](int a, int b) { return (a * (100 - percent) + b * percent) / 100; };
            out.setPixelColor(x, y, QColor(blend(c.red(), color.red()), blend(c.green(), color.green()),
                                           blend(c.blue(), color.blue()), c.alpha()));
        }
    }
    return out;
}

QImage strip(const QList<QImage>& frames)
{
    if (frames.isEmpty())
        return {};
    // Each frame is placed at a multiple of the first frame's width.
    const QSize size = frames.first().size();
    QImage out = blankImage(size.width() * static_cast<int>(frames.size()), size.height());
    QPainter painter(&out);
    for (qsizetype i = 0; i < frames.size(); ++i)
        painter.drawImage(static_cast<int>(i) * size.width(), 0, frames[i]);
    return out;
}

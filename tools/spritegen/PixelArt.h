#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QString>

// Random numbers from a fixed seed, so that one name always draws the same picture on
// every machine (no platform generator is involved).
class Rng final {
public:
    explicit Rng(const QString& seed);
    quint64 next();
    // A whole number in [low, high].
    int range(int low, int high);
    bool chance(int percent) { return range(0, 99) < percent; }

private:
    quint64 m_state;
};

// Square pixels on a transparent image: a painter without antialiasing and a few
// shorthands for the shapes the art is made of.
class Pixels final {
public:
    explicit Pixels(QImage& image);
    Pixels(const Pixels&) = delete;
    Pixels& operator=(const Pixels&) = delete;

    void rect(int x, int y, int w, int h, const QColor& color);
    void dot(int x, int y, const QColor& color) { rect(x, y, 1, 1, color); }
    void line(int x1, int y1, int x2, int y2, const QColor& color);
    // A filled ellipse inside the box.
    void blob(int x, int y, int w, int h, const QColor& color);
    QPainter& painter() { return m_painter; }

private:
    QPainter m_painter;
};

QImage blankImage(int width, int height);
// Lighter above 100 percent, darker below.
QColor shade(const QColor& color, int percent);
// Mixes every opaque pixel towards a colour by the given percent (a hit flash).
QImage tinted(const QImage& image, const QColor& color, int percent);
// Frames of equal size side by side.
QImage strip(const QList<QImage>& frames);

/*
 * Returns fixed named colours, each held in a function-local static that C++ builds on the first
 * call. Because the statics live for the rest of the process, callers may keep the returned
 * references.
 */
#include "ui/kit/StandardColor.h"

const QColor& StandardColor::red()
{
    static const QColor s_color(255, 69, 58);
    return s_color;
}

const QColor& StandardColor::orange()
{
    static const QColor s_color(255, 159, 10);
    return s_color;
}

const QColor& StandardColor::yellow()
{
    static const QColor s_color(255, 214, 10);
    return s_color;
}

// Theme::online takes its own copy of this shade.
const QColor& StandardColor::green()
{
    static const QColor s_color(48, 209, 88);
    return s_color;
}

const QColor& StandardColor::mint()
{
    static const QColor s_color(99, 230, 226);
    return s_color;
}

const QColor& StandardColor::teal()
{
    static const QColor s_color(64, 200, 224);
    return s_color;
}

const QColor& StandardColor::cyan()
{
    static const QColor s_color(100, 210, 255);
    return s_color;
}

const QColor& StandardColor::blue()
{
    static const QColor s_color(10, 132, 255);
    return s_color;
}

const QColor& StandardColor::indigo()
{
    static const QColor s_color(94, 92, 230);
    return s_color;
}

const QColor& StandardColor::purple()
{
    static const QColor s_color(191, 90, 242);
    return s_color;
}

const QColor& StandardColor::pink()
{
    static const QColor s_color(255, 55, 95);
    return s_color;
}

const QColor& StandardColor::brown()
{
    static const QColor s_color(172, 142, 104);
    return s_color;
}

const QColor& StandardColor::gray()
{
    // SpriteView fills a missing frame with this gray at reduced opacity.
    static const QColor s_color(142, 142, 147);
    return s_color;
}

const QColor& StandardColor::black()
{
    static const QColor s_color(0, 0, 0);
    return s_color;
}

const QColor& StandardColor::white()
{
    static const QColor s_color(255, 255, 255);
    return s_color;
}

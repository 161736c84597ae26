#pragma once

#include <QColor>

// A colour at a further opacity, as the maps layer their translucent fills: white at
// 0.4 with a further 0.6 is white at 0.24.
inline QColor withOpacity(QColor colour, qreal opacity)
{
    colour.setAlphaF(static_cast<float>(colour.alphaF() * opacity));
    return colour;
}

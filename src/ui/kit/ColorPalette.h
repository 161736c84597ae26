#pragma once

#include <QColor>
#include <QStringView>

// The server's colour classes ("cr", "cpg", ...) as display colours, and the two
// backgrounds of dark sheets. Class names match exactly, letter case included; any
// other name is the light grey of "cw". The renderers own what to do with text that
// has no class at all.
class ColorPalette final {
public:
    ColorPalette() = delete;

    // Never fails: an unknown or empty name gives the same constant as "cw".
    static const QColor& forClass(QStringView className);

    static const QColor& sheetBackground();
    static const QColor& chatBackground();
};

// The lookup the renderers call once per coloured stretch.
inline const QColor& mudColor(QStringView className)
{
    return ColorPalette::forClass(className);
}

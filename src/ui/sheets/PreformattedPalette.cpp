/*
 * Defines the two fixed colour sets and the block faces for preformatted documents. Each palette
 * lives in a function-local static that is built on its first call and then returned by reference.
 * Font sizes are set in pixels, not points.
 */
#include "ui/sheets/PreformattedPalette.h"

#include "ui/kit/Theme.h"

namespace {

QColor rgb(float red, float green, float blue, float opacity = 1.0f)
{
    return QColor::fromRgbF(red, green, blue, opacity);
}

QFont sized(const QFont& base, int pixelSize, QFont::Weight weight)
{
    QFont font = base;
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

} // namespace

const PreformattedPalette& PreformattedPalette::game()
{
    // The initialisers follow the field order text, secondary, heading, accent, rowBackground,
    // border; a white fill at 5% opacity lightens rows on the dark sheet.
    static const PreformattedPalette s_palette {
        Theme::textPrimary(), Theme::textSecondary(), Theme::textPrimary(),
        Theme::gold(),        rgb(1.0f, 1.0f, 1.0f, 0.05f), Theme::hairline(),
    };
    return s_palette;
}

const PreformattedPalette& PreformattedPalette::parchment()
{
    // On parchment, rows are darkened instead, by black at 5% opacity, and the sign card's border
    // is black at 15%.
    static const PreformattedPalette s_palette {
        rgb(0.141f, 0.114f, 0.071f), rgb(0.353f, 0.302f, 0.22f),   rgb(0.141f, 0.114f, 0.071f),
        rgb(0.55f, 0.34f, 0.05f),    rgb(0.0f, 0.0f, 0.0f, 0.05f), rgb(0.0f, 0.0f, 0.0f, 0.15f),
    };
    return s_palette;
}

namespace preformattedfonts {

QFont heading()
{
    return sized(Theme::displayFont(17), 17, QFont::Bold);
}

QFont signLine()
{
    return sized(Theme::displayFont(15), 15, QFont::Medium);
}

QFont paragraph()
{
    return sized(Theme::bodyFont(), 15, QFont::Normal);
}

QFont command()
{
    return sized(Theme::monoFont(), 14, QFont::DemiBold);
}

QFont detail()
{
    return sized(Theme::bodyFont(), 14, QFont::Normal);
}

QFont value()
{
    return sized(Theme::bodyFont(), 14, QFont::DemiBold);
}

QFont listNumber()
{
    // List numbers share the command face, so numbers and commands line up in the same monospaced
    // weight.
    return command();
}

QFont monospace()
{
    return sized(Theme::monoFont(), 12, QFont::Normal);
}

} // namespace preformattedfonts

/*
 * Supplies the reading sheet's colours and fonts. Its three inks come from the parchment
 * preformatted palette, while the parchment and title colours are fixed RGB values built once in
 * function-local statics.
 */
#include "ui/sheets/ReadingPalette.h"

#include "ui/kit/Theme.h"
#include "ui/sheets/PreformattedPalette.h"

namespace readingpalette {

namespace {

constexpr int kPageFontPx = 14;
constexpr int kOverlineFontPx = 10;
constexpr qreal kOverlineSpacingPx = 1.4;

QColor rgb(float red, float green, float blue)
{
    return QColor::fromRgbF(red, green, blue);
}

} // namespace

const QColor& parchmentTop()
{
    // The static is built on the first call and returned by reference, so callers may keep the
    // reference.
    static const QColor s_colour = rgb(0.965f, 0.925f, 0.847f);
    return s_colour;
}

const QColor& parchmentBottom()
{
    static const QColor s_colour = rgb(0.906f, 0.855f, 0.749f);
    return s_colour;
}

const QColor& ink()
{
    return PreformattedPalette::parchment().text;
}

const QColor& inkSoft()
{
    return PreformattedPalette::parchment().secondary;
}

const QColor& commandInk()
{
    return PreformattedPalette::parchment().accent;
}

const QColor& cream()
{
    static const QColor s_colour = rgb(0.953f, 0.918f, 0.839f);
    return s_colour;
}

QFont serif(int pixelSize, QFont::Weight weight)
{
    QFont font(QStringLiteral("serif"));
    font.setStyleHint(QFont::Serif);
    // Sizes below 1 are raised to 1 pixel, because Qt requires a positive pixel size.
    font.setPixelSize(std::max(pixelSize, 1));
    font.setWeight(weight);
    return font;
}

QFont pageFont()
{
    QFont font = Theme::monoFont();
    font.setPixelSize(kPageFontPx);
    return font;
}

QFont overlineFont()
{
    QFont font = Theme::captionStrongFont();
    font.setPixelSize(kOverlineFontPx);
    // Absolute spacing adds 1.4 px between letters, whatever the font size.
    font.setLetterSpacing(QFont::AbsoluteSpacing, kOverlineSpacingPx);
    return font;
}

} // namespace readingpalette

/*
 * Derives the two toast fonts by copying Theme text styles and overriding their size, weight and
 * letter spacing.
 */
#include "ui/kit/ToastFonts.h"

#include "ui/kit/Theme.h"

namespace toastfonts {

QFont caption()
{
    QFont font = Theme::captionStrongFont();
    font.setPixelSize(10);
    font.setWeight(QFont::Black);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1);
    return font;
}

QFont line()
{
    QFont font = Theme::calloutFont();
    font.setWeight(QFont::DemiBold);
    return font;
}

} // namespace toastfonts

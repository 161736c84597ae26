/*
 * Maps colour-class names to colours by scanning a 17-entry table built on first use. The table is
 * a function-local static, so each returned reference stays valid for the whole process. Unknown
 * names fall back to the "cw" entry by its index, so kLightGreyIndex must move with that entry.
 * The two backgrounds are separate function-local statics.
 */
#include "ui/kit/ColorPalette.h"

#include "ui/kit/StandardColor.h"

#include <array>

namespace {

struct ClassColor {
    QStringView name;
    QColor color;
};

// Index of "cw" in the table: every unknown name gets that very constant.
constexpr std::size_t kLightGreyIndex = 12;

// Built once; each class keeps a constant of its own even where two share a colour.
const std::array<ClassColor, 17>& classTable()
{
    // The static is initialised once, on first call, and that initialisation is thread-safe.
    static const std::array<ClassColor, 17> s_table{{
        {u"cr", QColor(139, 0, 0)},
        {u"cpr", StandardColor::red()},
        {u"cg", QColor(0, 100, 0)},
        {u"cpg", StandardColor::green()},
        {u"cy", QColor(184, 134, 11)},
        {u"cpy", StandardColor::yellow()},
        {u"cb", QColor(0, 0, 139)},
        {u"cpb", StandardColor::blue()},
        {u"cm", QColor(139, 0, 139)},
        {u"cpm", QColor(255, 0, 255)},
        {u"cc", QColor(0, 139, 139)},
        {u"cpc", StandardColor::cyan()},
        {u"cw", QColor::fromRgbF(0.75f, 0.75f, 0.75f)},
        {u"cpw", StandardColor::white()},
        {u"cn", StandardColor::black()},
        {u"cpn", StandardColor::gray()},
        {u"ca", StandardColor::gray()},
    }};
    return s_table;
}

} // namespace

const QColor& ColorPalette::forClass(QStringView className)
{
    // Equality is exact and case-sensitive, and the first match wins, so a repeated name later in
    // the table would never be reached.
    for (const ClassColor& entry : classTable()) {
        if (entry.name == className)
            return entry.color;
    }
    // Example: u"CR" matches no entry because the case differs, so it gets entry 12, the same
    // constant as "cw".
    return classTable()[kLightGreyIndex].color;
}

const QColor& ColorPalette::sheetBackground()
{
    static const QColor s_color = QColor::fromRgbF(0.1f, 0.1f, 0.1f);
    return s_color;
}

const QColor& ColorPalette::chatBackground()
{
    static const QColor s_color = QColor::fromRgbF(0.12f, 0.12f, 0.18f);
    return s_color;
}

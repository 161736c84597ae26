/*
 * Supplies the scene's fonts and colours. Each named font is built once, as a function-local
 * static, from a theme font with the size and weight overridden. Colours are either references to
 * theme colours or fixed RGB values built on each call. figureFont caches its fonts in a static
 * map keyed by size, weight and italic, and hands out references into that map.
 */
#include "ui/scene/SceneStyle.h"

#include "ui/kit/Theme.h"

#include <cmath>
#include <map>
#include <tuple>

namespace {

constexpr int kTitlePx = 17;
constexpr int kBadgePx = 12;
constexpr int kExitLabelPx = 9;
constexpr int kBannerPx = 14;
constexpr int kFloatPx = 17;
constexpr int kDamagePx = 16;
constexpr int kPitchBlackPx = 20;
constexpr int kNamePx = 10;

// Copies the base so family and other settings come from the theme; only the pixel size and weight
// are replaced.
QFont derived(const QFont& base, int pixelSize, QFont::Weight weight)
{
    QFont font = base;
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

// Components are fractions from 0 to 1, narrowed to float for fromRgbF.
QColor rgb(double red, double green, double blue)
{
    return QColor::fromRgbF(static_cast<float>(red), static_cast<float>(green), static_cast<float>(blue));
}

} // namespace

const QFont& SceneStyle::titleFont()
{
    static const QFont s_font = derived(Theme::monoStrongFont(), kTitlePx, QFont::Bold);
    return s_font;
}

const QFont& SceneStyle::shrunkTitleFont()
{
    // Example: 17 × 0.8 = 13.6, which rounds to 14 px.
    static const QFont s_font = derived(Theme::monoStrongFont(), static_cast<int>(std::lround(kTitlePx * kTitleShrink)),
                                        QFont::Bold);
    return s_font;
}

const QFont& SceneStyle::badgeFont()
{
    static const QFont s_font = derived(Theme::labelFont(), kBadgePx, QFont::Medium);
    return s_font;
}

const QFont& SceneStyle::exitLabelFont()
{
    static const QFont s_font = derived(Theme::labelFont(), kExitLabelPx, QFont::Bold);
    return s_font;
}

const QFont& SceneStyle::bannerFont()
{
    static const QFont s_font = derived(Theme::captionStrongFont(), kBannerPx, QFont::Bold);
    return s_font;
}

const QFont& SceneStyle::floatFont()
{
    static const QFont s_font = derived(Theme::subheadlineFont(), kFloatPx, QFont::Black);
    return s_font;
}

const QFont& SceneStyle::damageFont()
{
    // Copies the cached (16, Black, upright) entry once, so damageFont equals figureFont(16,
    // QFont::Black).
    static const QFont s_font = figureFont(kDamagePx, QFont::Black);
    return s_font;
}

const QFont& SceneStyle::pitchBlackFont()
{
    static const QFont s_font = derived(Theme::monoFont(), kPitchBlackPx, QFont::Normal);
    return s_font;
}

const QFont& SceneStyle::nameFont()
{
    static const QFont s_font = derived(Theme::labelFont(), kNamePx, QFont::DemiBold);
    return s_font;
}

// Returns the theme's own colour by reference.
const QColor& SceneStyle::exitColor()
{
    return Theme::positive();
}

const QColor& SceneStyle::bannerColor()
{
    return Theme::danger();
}

const QColor& SceneStyle::floatColor()
{
    return Theme::gold();
}

const QColor& SceneStyle::damageColor()
{
    return Theme::danger();
}

QColor SceneStyle::fallbackTop()
{
    return rgb(0.08, 0.08, 0.15);
}

QColor SceneStyle::fallbackBottom()
{
    return rgb(0.05, 0.05, 0.10);
}

QColor SceneStyle::torchCore()
{
    return rgb(1.0, 0.85, 0.55);
}

QColor SceneStyle::torchEdge()
{
    return rgb(1.0, 0.55, 0.2);
}

QColor SceneStyle::projectileCore()
{
    return Qt::white;
}

QColor SceneStyle::projectileEdge()
{
    return Qt::cyan;
}

QColor SceneStyle::dangerSpark()
{
    return rgb(1.0, 0.5, 0.4);
}

const QFont& SceneStyle::figureFont(int pixelSize, QFont::Weight weight, bool italic)
{
    // Asked for every frame, in a handful of sizes; the map keeps each in one place.
    static std::map<std::tuple<int, int, bool>, QFont> s_fonts;
    // The weight enum is stored as an int in the key, and italic is part of the key.
    const std::tuple<int, int, bool> key {pixelSize, static_cast<int>(weight), italic};
    auto it = s_fonts.find(key);
    if (it == s_fonts.end()) {
        QFont font = derived(Theme::monoFont(), pixelSize, weight);
        font.setItalic(italic);
        // Stores the new font and points it at it, so the return below covers both paths.
        it = s_fonts.emplace(key, font).first;
    }
    return it->second;
}

QColor SceneStyle::npcLabel()
{
    return rgb(0.35, 0.9, 1.0);
}

QColor SceneStyle::objectLabel()
{
    return rgb(1.0, 0.86, 0.3);
}

QColor SceneStyle::questInk()
{
    return rgb(0.26, 0.14, 0.01);
}

QColor SceneStyle::corpseAccent()
{
    return rgb(1.0, 0.58, 0.0);
}

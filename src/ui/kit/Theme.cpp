/*
 * Holds the client's palette and fonts as function-local statics, each built on first call and
 * returned by reference for the rest of the process. Colours come from float RGB components or
 * copy another constant. Fonts start from the system font database with pixel sizes. The display
 * face is looked for once: first in the bundled resources, then among installed families.
 * displayFont falls back to a generic serif when that face is absent. withOpacity derives
 * translucent variants from any colour.
 */
#include "ui/kit/Theme.h"

#include "core/Resources.h"
#include "ui/kit/StandardColor.h"

#include <QFontDatabase>
#include <QStringList>

#include <algorithm>

namespace {

QColor white(qreal opacity)
{
    // fromRgbF takes float components, hence the narrowing casts.
    return QColor::fromRgbF(1.0f, 1.0f, 1.0f, static_cast<float>(opacity));
}

QColor rgb(qreal red, qreal green, qreal blue, qreal opacity = 1.0)
{
    return QColor::fromRgbF(static_cast<float>(red), static_cast<float>(green), static_cast<float>(blue),
                            static_cast<float>(opacity));
}

QFont systemFont(int pixelSize, QFont::Weight weight)
{
    // Pixel sizes, not point sizes, are set so text has the same pixel height whatever the
    // screen's DPI setting.
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

QFont monospacedFont(int pixelSize, QFont::Weight weight)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // The style hint and fixed pitch steer font matching toward a monospaced face if the fixed
    // font resolves to something else.
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

// The family to draw titles with, or empty when the face is not available.
QString findDisplayFamily()
{
    // The first format that both loads and names a family wins; otherwise the other extension is
    // tried.
    for (const QString& extension : {QStringLiteral("ttf"), QStringLiteral("otf")}) {
        const std::optional<QByteArray> bytes = resources::read(Theme::kDisplayFaceName, extension);
        if (!bytes)
            continue;
        const int id = QFontDatabase::addApplicationFontFromData(*bytes);
        // A negative id means Qt rejected the font data.
        if (id < 0)
            continue;
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        if (!families.isEmpty())
            return families.first();
    }
    // Without bundled data, an installed face of the same name is used.
    if (QFontDatabase::families().contains(Theme::kDisplayFaceName))
        return Theme::kDisplayFaceName;
    return {};
}

const QString& displayFamily()
{
    // Static, so the font data is registered with the database at most once per process.
    static const QString s_family = findDisplayFamily();
    return s_family;
}

} // namespace

const QColor& Theme::background()
{
    static const QColor s_color = rgb(0.1, 0.1, 0.1);
    return s_color;
}

const QColor& Theme::surface()
{
    static const QColor s_color = rgb(0.15, 0.15, 0.15);
    return s_color;
}

const QColor& Theme::surfaceRaised()
{
    static const QColor s_color = rgb(0.19, 0.19, 0.21);
    return s_color;
}

const QColor& Theme::roomBackground()
{
    static const QColor s_color = rgb(0.12, 0.12, 0.18);
    return s_color;
}

const QColor& Theme::hairline()
{
    // A translucent white lightens whatever it lies over rather than painting a fixed gray.
    static const QColor s_color = white(0.1);
    return s_color;
}

const QColor& Theme::gold()
{
    static const QColor s_color = rgb(0.95, 0.72, 0.27);
    return s_color;
}

const QColor& Theme::goldWash()
{
    static const QColor s_color = rgb(0.95, 0.72, 0.27, 0.14);
    return s_color;
}

const QColor& Theme::textPrimary()
{
    static const QColor s_color = white(0.92);
    return s_color;
}

const QColor& Theme::textSecondary()
{
    static const QColor s_color = white(0.6);
    return s_color;
}

const QColor& Theme::textTertiary()
{
    static const QColor s_color = white(0.4);
    return s_color;
}

const QColor& Theme::positive()
{
    static const QColor s_color = rgb(0.4, 0.8, 0.45);
    return s_color;
}

const QColor& Theme::danger()
{
    static const QColor s_color = rgb(0.9, 0.35, 0.35);
    return s_color;
}

const QColor& Theme::warning()
{
    // A constant of its own that starts as the accent.
    static const QColor s_color = gold();
    return s_color;
}

const QColor& Theme::online()
{
    static const QColor s_color = StandardColor::green();
    return s_color;
}

const QColor& Theme::health()
{
    static const QColor s_color = rgb(0.85, 0.35, 0.35);
    return s_color;
}

const QColor& Theme::mana()
{
    static const QColor s_color = rgb(0.45, 0.6, 0.95);
    return s_color;
}

const QColor& Theme::signInBackground()
{
    static const QColor s_color = rgb(0.08, 0.07, 0.06);
    return s_color;
}

const QColor& Theme::signInText()
{
    static const QColor s_color = rgb(0.95, 0.92, 0.87);
    return s_color;
}

const QColor& Theme::signInMuted()
{
    static const QColor s_color = rgb(0.66, 0.61, 0.55);
    return s_color;
}

const QColor& Theme::signInAccent()
{
    static const QColor s_color = rgb(1.0, 0.42, 0.17);
    return s_color;
}

const QColor& Theme::signInGlow()
{
    static const QColor s_color = rgb(1.0, 0.82, 0.54);
    return s_color;
}

const QFont& Theme::titleFont()
{
    static const QFont s_font = systemFont(30, QFont::Bold);
    return s_font;
}

const QFont& Theme::headlineFont()
{
    static const QFont s_font = systemFont(22, QFont::DemiBold);
    return s_font;
}

const QFont& Theme::subheadlineFont()
{
    static const QFont s_font = systemFont(18, QFont::DemiBold);
    return s_font;
}

const QFont& Theme::bodyFont()
{
    static const QFont s_font = systemFont(16, QFont::Normal);
    return s_font;
}

const QFont& Theme::calloutFont()
{
    static const QFont s_font = systemFont(15, QFont::Normal);
    return s_font;
}

const QFont& Theme::captionFont()
{
    static const QFont s_font = systemFont(13, QFont::Normal);
    return s_font;
}

const QFont& Theme::captionStrongFont()
{
    static const QFont s_font = systemFont(13, QFont::DemiBold);
    return s_font;
}

const QFont& Theme::monoFont()
{
    static const QFont s_font = monospacedFont(15, QFont::Normal);
    return s_font;
}

const QFont& Theme::monoStrongFont()
{
    static const QFont s_font = monospacedFont(15, QFont::DemiBold);
    return s_font;
}

const QFont& Theme::labelFont()
{
    static const QFont s_font = monospacedFont(12, QFont::Medium);
    return s_font;
}

const QFont& Theme::monoDisplayFont()
{
    static const QFont s_font = monospacedFont(32, QFont::Bold);
    return s_font;
}

QColor Theme::withOpacity(const QColor& colour, qreal opacity)
{
    // The alpha is replaced, not multiplied: withOpacity(goldWash(), 0.5) gives 0.5, not 0.07, and
    // 1.5 clamps to 1.
    QColor out = colour;
    out.setAlphaF(static_cast<float>(std::clamp(opacity, 0.0, 1.0)));
    return out;
}

bool Theme::hasDisplayFont()
{
    static const bool s_has = !displayFamily().isEmpty();
    return s_has;
}

QFont Theme::displayFont(int pixelSize)
{
    // Zero or negative sizes become 1 px, since a pixel size must be positive.
    const int size = std::max(pixelSize, 1);
    if (hasDisplayFont()) {
        // The bundled face keeps its own weight; only the serif fallback below is made demi-bold.
        QFont font(displayFamily());
        font.setPixelSize(size);
        return font;
    }
    // The generic serif family plus the Serif hint lets Qt pick whatever serif face the system
    // has.
    QFont font(QStringLiteral("serif"));
    font.setStyleHint(QFont::Serif);
    font.setPixelSize(size);
    font.setWeight(QFont::DemiBold);
    return font;
}

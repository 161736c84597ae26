/*
 * Paints one scene display list back to front with QPainter, multiplying colours and cached
 * pictures by a light colour so that nothing below the rain needs a second darkening pass.
 * ScenePainter::paint splits a many-rectangle exposed region into single rectangles and recurses.
 * It then computes the light and builds a FramePainter, which holds the painter, the art cache,
 * the light and the device pixel ratio for one frame. Each item is skipped when its bounds miss
 * the exposed region, and layers are drawn in a fixed order: backdrop, glows, title, figures,
 * health headers, badges, exits, effects, bubbles, banner, and last the unlit rain. Faces that
 * only change with a pulse or flicker are rounded to steps and cached under keys that include the
 * light, so repeated frames copy them rather than redraw them.
 */
#include "ui/scene/ScenePainter.h"

#include "ui/scene/HitSparkShape.h"
#include "ui/scene/SceneArt.h"
#include "ui/scene/SceneDamage.h"
#include "ui/scene/SceneStyle.h"
#include "ui/scene/SceneWeather.h"
#include "ui/kit/GhostHealthBar.h"
#include "ui/kit/Theme.h"

#include <QFontMetricsF>
#include <QHash>

#include <QPainter>
#include <QRadialGradient>
#include <QRegion>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

namespace {

// Names are cut to their cell on every frame; the cut is the same each time.
QString elided(const QFont& font, const QString& text, double width)
{
    // The cache is static, so it outlives every painter and is shared by every call; the key joins
    // font, width and text, so the same name cut at two widths is stored twice.
    static QHash<QString, QString> cuts;
    const QString key = SceneArt::fontKey(font) + QLatin1Char('|') + QString::number(width) + QLatin1Char('|') + text;
    if (const auto it = cuts.constFind(key); it != cuts.constEnd())
        return *it;
    // When it grows past 512 entries the whole cache is dropped rather than trimmed, so it never
    // holds more than 513 entries after the insert below.
    if (cuts.size() > 512)
        cuts.clear();
    // Text that already fits comes back unchanged; longer text loses its end and gains an
    // ellipsis.
    const QString cut = QFontMetricsF(font).elidedText(text, Qt::ElideRight, width);
    cuts.insert(key, cut);
    return cut;
}

// Diameter of the green exit disc in points, so its radius is 20.
constexpr double kExitDisc = 40;
constexpr double kExitGlyphSide = 18;
constexpr double kExitGlowRadius = 4;
constexpr double kExitGlowOpacity = 0.3;
constexpr double kGlowSpread = 1.5; // how far a glow of a given radius reaches
constexpr double kGlowSteps = 128;  // steps of a torch's strength, each drawn once
constexpr double kExitFillOpacity = 0.15;
constexpr double kDisabledOpacity = 0.15;
constexpr double kExitLabelGap = 1;
constexpr double kBadgeSymbol = 11;
constexpr double kBadgeGap = 4;
constexpr double kBadgeOpacity = 0.85;
constexpr double kTitleShadeOpacity = 0.7;
constexpr double kTitleShadeFade = 48; // points over which the shade's right edge fades
constexpr int kTitleShadeSlices = 8;
constexpr double kPlaceholderDisc = 60;
constexpr double kPlaceholderSymbolShare = 0.45;
constexpr double kNameGap = 2;
constexpr double kProjectileSide = 16;
constexpr double kProjectileGlow = 6;
constexpr double kBannerSymbol = 14;
constexpr double kBannerGap = 6;
constexpr double kBannerInsetX = 14;
constexpr double kGhostOpacity = 0.55;
constexpr double kPitchBlackOpacity = 0.3;
// Each light channel is rounded to a multiple of 1/64 before it is used.
constexpr double kLightSteps = 64;
constexpr double kHighlightSteps = 16;  // steps of the coach's pulse drawn as faces
constexpr double kCoachGlowMax = 9;
// The widest exit face is the disc radius 20 plus the larger glow, kCoachGlowMax 9 × kGlowSpread
// 1.5 = 13.5, giving 67 points across, which fits inside 72.
constexpr double kExitFaceSide = 72; // the disc and its widest glow
constexpr double kBadgeFaceSide = 60; // a talk or quest badge and its widest glow

QColor alpha(const QColor& color, double opacity)
{
    return Theme::withOpacity(color, opacity);
}

// Uses the device-independent size, so a pixmap 36 pixels wide at a pixel ratio of 2 is 18 points
// wide and its left edge lands 9 points left of the centre.
void drawCentred(QPainter& painter, const QPixmap& pixmap, const QPointF& centre)
{
    const QSizeF size = pixmap.deviceIndependentSize();
    painter.drawPixmap(QPointF(centre.x() - size.width() / 2, centre.y() - size.height() / 2), pixmap);
}

// A soft ring of light around a disc of radius `inner`, fading out over `spread`; the
// disc itself stays clear.
void halo(QPainter& painter, const QPointF& centre, double inner, double spread, const QColor& color)
{
    // A ring with no reach or no opacity would paint nothing, so the gradient is not built.
    if (spread <= 0 || color.alphaF() <= 0)
        return;
    const double outer = inner + spread;
    // For example inner 20 and spread 6 give outer 26 and edge 0.769: clear up to 0.619, full
    // colour at the disc's rim, then fading to nothing at 26.
    const double edge = inner / outer;
    QRadialGradient gradient(centre, outer);
    gradient.setColorAt(0, Qt::transparent);
    // Clamped at 0 so that a very small disc does not produce a negative gradient stop.
    gradient.setColorAt(std::max(0.0, edge - 0.15), Qt::transparent);
    gradient.setColorAt(edge, color);
    gradient.setColorAt(1, Qt::transparent);
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawEllipse(centre, outer, outer);
}

// Draws the layers below the rain of one frame, every colour and picture lit.
class FramePainter final {
public:
    // The device pixel ratio is read once here; every symbol, text and picture request passes it
    // so the cache returns pixmaps made for this device.
    FramePainter(QPainter& painter, SceneArt& art, const QColor& light)
        : m_painter(painter)
        , m_art(art)
        , m_light(light)
        , m_scale(painter.device()->devicePixelRatioF())
    {
    }

    void pitchBlack(const SceneDisplayList& list);
    void backdrop(const SceneDisplayList& list);
    void glows(const QList<GlowItem>& glows, const std::function<bool(const GlowItem&)>& shows);
    void title(const TitleBlockItem& title);
    void exit(const ExitItem& exit);
    void drawExitFace(QPainter& painter, const ExitItem& exit, double highlightOpacity, double highlightRadius);
    void figure(const FigureItem& figure);
    void healthHeader(const HealthHeaderItem& header);
    void badge(const BadgeItem& badge);
    void bubble(const BubbleItem& bubble);
    void effects(const SceneDisplayList& list);
    void spark(const SparkItem& spark);
    void banner(const BannerItem& banner);

private:
    // A colour as the light leaves it; opacity is kept.
    QColor lit(const QColor& color) const
    {
        // Channel-wise product with the light: white under a light of (0.5, 0.5, 0.75) becomes
        // (0.5, 0.5, 0.75), and a half-transparent colour stays half transparent.
        return QColor::fromRgbF(color.redF() * m_light.redF(), color.greenF() * m_light.greenF(),
                                color.blueF() * m_light.blueF(), color.alphaF());
    }
    // The tint is lit before the lookup, so each light level gets its own cached symbol.
    QPixmap symbol(const QString& name, double side, const QColor& tint)
    {
        return m_art.symbol(name, side, lit(tint), m_scale);
    }
    SceneArt::TextPicture text(const QStringList& lines, const QFont& font, const QColor& color, double radius,
                               double offsetY, double shadowAlpha)
    {
        return m_art.shadowedText(lines, font, lit(color), radius, offsetY, shadowAlpha, m_scale);
    }

    void placeholder(const FigureItem& figure);
    void skull(const QPointF& centre);
    void figureLabel(const FigureItem& figure);

    // Held by reference: a FramePainter must not outlive the painter or the art cache it was built
    // with.
    QPainter& m_painter;
    SceneArt& m_art;
    QColor m_light;
    qreal m_scale;
};

void FramePainter::pitchBlack(const SceneDisplayList& list)
{
    // Drawn under a white light by paint, so no colour here is multiplied.
    m_painter.fillRect(QRectF(QPointF(), list.size), Qt::black);
    m_painter.setFont(SceneStyle::pitchBlackFont());
    m_painter.setPen(alpha(Qt::white, kPitchBlackOpacity));
    m_painter.drawText(QRectF(QPointF(), list.size), Qt::AlignCenter, list.pitchBlackText);
}

void FramePainter::backdrop(const SceneDisplayList& list)
{
    const QSize size = list.size.toSize();
    if (list.backdrop.sprite) {
        // The cache returns the backdrop already multiplied by the light and scaled for the pixel
        // ratio; a null result falls through to the fallback.
        const QPixmap pixmap = m_art.backdrop(*list.backdrop.sprite, size, m_scale, m_light);
        if (!pixmap.isNull()) {
            // The slide offset moves the backdrop's centre away from the scene's centre.
            const QPointF centre = QPointF(list.size.width() / 2, list.size.height() / 2) + list.backdrop.slideOffset;
            drawCentred(m_painter, pixmap, centre);
            return;
        }
    }
    // Used when there is no sprite or its picture could not be made.
    m_painter.drawPixmap(QPointF(), m_art.fallback(size, m_scale, m_light));
}

void FramePainter::glows(const QList<GlowItem>& glows, const std::function<bool(const GlowItem&)>& shows)
{
    if (glows.isEmpty())
        return;
    // Screen blending only brightens, so overlapping glows add light and never darken the
    // backdrop; save and restore put the normal mode back.
    m_painter.save();
    m_painter.setCompositionMode(QPainter::CompositionMode_Screen);
    m_painter.setPen(Qt::NoPen);
    for (const GlowItem& glow : glows) {
        if (!shows(glow))
            continue;
        // A torch flickers every frame: its light is drawn once per quarter point of
        // radius and step of strength, then copied.
        const double radius = std::round(glow.radius * 4) / 4;
        // Strength is rounded to 1/128: an alpha of 0.503 becomes round(64.38) = 64, i.e. 0.5,
        // while a radius of 10.13 becomes 10.25.
        const double strength = std::round(glow.alpha * kGlowSteps) / kGlowSteps;
        // The light's name is part of the key, so a change of light draws the glow anew instead of
        // reusing a picture lit for the old light.
        const QString key = QStringLiteral("glow|%1|%2|%3").arg(radius).arg(strength).arg(m_light.name());
        // The picture is 2r + 2 points wide, one point wider than the glow on each side, and the
        // callback draws the glow about the origin.
        const QPixmap light = m_art.picture(key, 2 * radius + 2, m_scale, [&](QPainter& painter) {
            QRadialGradient gradient(QPointF(), radius);
            gradient.setColorAt(0, alpha(lit(SceneStyle::torchCore()), strength));
            gradient.setColorAt(0.5, alpha(lit(SceneStyle::torchEdge()), 0.55 * strength));
            gradient.setColorAt(1, Qt::transparent);
            painter.setPen(Qt::NoPen);
            painter.setBrush(gradient);
            painter.drawEllipse(QPointF(), radius, radius);
        });
        drawCentred(m_painter, light, glow.centre);
    }
    m_painter.restore();
}

void FramePainter::title(const TitleBlockItem& title)
{
    // The dark wash behind the title, fading down and, past the block, to the right.
    QLinearGradient down(0, 0, 0, title.shadeHeight);
    // The wash starts at 70% black at the top and reaches transparency at shadeHeight.
    down.setColorAt(0, alpha(Qt::black, kTitleShadeOpacity));
    down.setColorAt(1, Qt::transparent);
    m_painter.fillRect(QRectF(0, 0, title.rect.width(), title.shadeHeight), down);
    // Slice opacities multiply the painter's current opacity, which is put back after the loop.
    const double base = m_painter.opacity();
    const double slice = kTitleShadeFade / kTitleShadeSlices;
    for (int i = 0; i < kTitleShadeSlices; ++i) {
        // Eight slices, each 48 / 8 = 6 points wide; slice i gets (1 − (i + 1) / 9) of the base
        // opacity, from 0.889 for the first down to 0.111 for the last.
        m_painter.setOpacity(base * (1.0 - (i + 1.0) / (kTitleShadeSlices + 1.0)));
        m_painter.fillRect(QRectF(title.rect.width() + i * slice, 0, slice, title.shadeHeight), down);
    }
    m_painter.setOpacity(base);

    const QFont& face = title.shrunk ? SceneStyle::shrunkTitleFont() : SceneStyle::titleFont();
    const SceneArt::TextPicture lines = text(title.lines, face, Qt::white, 4, 2, 1);
    // Text pictures carry a margin for their shadow, so they are moved back by it to put the
    // glyphs themselves at textRect's corner.
    m_painter.drawPixmap(title.textRect.topLeft() - QPointF(lines.margin, lines.margin), lines.pixmap);
    if (const std::optional<TimeBadgeItem>& badge = title.badge) {
        const QColor ink = alpha(Qt::white, kBadgeOpacity);
        const QRectF& rect = badge->rect;
        // The symbol is centred in the badge's first 11 points, and the clock text starts 11 + 4 =
        // 15 points in from the left.
        drawCentred(m_painter, symbol(badge->symbol, kBadgeSymbol, ink),
                    QPointF(rect.left() + kBadgeSymbol / 2, rect.center().y()));
        const SceneArt::TextPicture clock = text({badge->clockText}, SceneStyle::badgeFont(), ink, 3, 1, 1);
        m_painter.drawPixmap(QPointF(rect.left() + kBadgeSymbol + kBadgeGap - clock.margin, rect.top() - clock.margin),
                             clock.pixmap);
    }
}

void FramePainter::exit(const ExitItem& exit)
{
    // The face is drawn once per look (and per step of the coach's pulse) and then copied.
    const double opacity = std::round(exit.highlightOpacity * kHighlightSteps) / kHighlightSteps;
    // The radius is rounded to sixteenths of 9: 4.0 gives 4 / 9 × 16 = 7.11, rounded to 7, and 7 /
    // 16 × 9 = 3.9375.
    const double radius = std::round(exit.highlightRadius / kCoachGlowMax * kHighlightSteps) / kHighlightSteps
        * kCoachGlowMax;
    // Exits with the same direction, enabled state, rounded pulse and light share one cached face.
    const QString key = QStringLiteral("exit|%1|%2|%3|%4|%5")
                            .arg(exit.direction.rawValue())
                            .arg(exit.enabled)
                            .arg(opacity)
                            .arg(radius)
                            .arg(m_light.name());
    const QPixmap face = m_art.picture(key, kExitFaceSide, m_scale, [&](QPainter& painter) {
        drawExitFace(painter, exit, opacity, radius);
    });
    m_painter.save();
    m_painter.translate(exit.centre);
    // Smoothing is turned on only when the face is scaled; at scale 1 the pixmap is copied
    // straight.
    if (exit.scale != 1.0) {
        m_painter.setRenderHint(QPainter::SmoothPixmapTransform);
        m_painter.scale(exit.scale, exit.scale);
    }
    drawCentred(m_painter, face, {});
    m_painter.restore();
}

void FramePainter::drawExitFace(QPainter& painter, const ExitItem& exit, double highlightOpacity,
                                double highlightRadius)
{
    const QColor green = SceneStyle::exitColor();
    // A disabled exit draws neither glow nor disc, only a faint white glyph and label.
    const QColor ink = exit.enabled ? green : alpha(Qt::white, kDisabledOpacity);
    if (exit.enabled) {
        // The steady glow reaches 4 × 1.5 = 6 points past the rim; the pulse glow on the next line
        // is skipped by halo when its radius or opacity is zero.
        halo(painter, {}, kExitDisc / 2, kExitGlowRadius * kGlowSpread, lit(alpha(green, kExitGlowOpacity)));
        halo(painter, {}, kExitDisc / 2, highlightRadius * kGlowSpread, lit(alpha(green, highlightOpacity)));
        painter.setPen(Qt::NoPen);
        painter.setBrush(lit(alpha(green, kExitFillOpacity)));
        painter.drawEllipse(QPointF(), kExitDisc / 2, kExitDisc / 2);
    }
    const QFontMetricsF metrics(SceneStyle::exitLabelFont());
    // Glyph, gap and label are stacked and centred on the disc. With a 12-point line, stack is 31,
    // the glyph's centre sits at −15.5 + 9 = −6.5, and the label runs from 3.5 to 15.5.
    const double stack = kExitGlyphSide + kExitLabelGap + metrics.height();
    painter.save();
    painter.translate(0, -stack / 2 + kExitGlyphSide / 2);
    // Rotation comes after the move, so the glyph turns about its own centre.
    painter.rotate(exit.rotationDegrees);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    drawCentred(painter, symbol(exit.symbol, kExitGlyphSide, ink), {});
    painter.restore();
    painter.setFont(SceneStyle::exitLabelFont());
    painter.setPen(lit(ink));
    painter.drawText(QRectF(-kExitDisc / 2, stack / 2 - metrics.height(), kExitDisc, metrics.height()),
                     Qt::AlignCenter, exit.label);
}

void FramePainter::figure(const FigureItem& figure)
{
    m_painter.save();
    // The figure's opacity multiplies whatever opacity the painter already has.
    m_painter.setOpacity(m_painter.opacity() * figure.opacity);
    const SceneArt::Look look = figure.desaturated ? SceneArt::Look::grey : SceneArt::Look::plain;
    // Without a sprite the frame is null, and the placeholder is drawn instead.
    const QPixmap frame = figure.sprite
        ? m_art.spriteFrame(*figure.sprite, figure.frame, figure.side, m_scale, m_light, look)
        : QPixmap();
    // The hit flash lays the white silhouette over the figure as it eases in and out.
    const QPixmap white = figure.sprite && figure.flashWhite && figure.flashLevel > 0
        ? m_art.spriteFrame(*figure.sprite, figure.frame, figure.side, m_scale, m_light, SceneArt::Look::white)
        : QPixmap();
    const double half = figure.side / 2;
    // The ring's centre sits 2 points above the figure's bottom edge (half + 6 − 8), 56 × 16
    // points across.
    if (figure.partyRing) {
        m_painter.setPen(QPen(lit(alpha(Theme::positive(), 0.55)), 2));
        m_painter.setBrush(Qt::NoBrush);
        m_painter.drawEllipse(QPointF(figure.centre.x(), figure.centre.y() + half + 6 - 8), 28, 8);
    }
    // An inner save, so bob, sway and facing are undone before the overlay, skull and label, which
    // stay unmoved.
    m_painter.save();
    // Bob and breath scale about the bottom edge; a sign sways about its top centre.
    m_painter.translate(figure.centre.x(), figure.centre.y() + half + figure.bobOffset);
    m_painter.scale(figure.bobScale, figure.bobScale);
    m_painter.translate(0, -figure.side);
    m_painter.rotate(figure.swayDegrees);
    m_painter.translate(0, half);
    if (!frame.isNull()) {
        // Mirroring comes after the sway, so a figure facing left still sways the same way.
        m_painter.scale(figure.facingSign, 1);
        drawCentred(m_painter, frame, {});
        if (!white.isNull()) {
            // Flash level is clamped to 0–1 and multiplies the figure's opacity for the white
            // layer only.
            m_painter.setOpacity(m_painter.opacity() * std::clamp(figure.flashLevel, 0.0, 1.0));
            drawCentred(m_painter, white, {});
        }
    } else if (!figure.placeholderSymbol.isEmpty()) {
        placeholder(figure);
    }
    m_painter.restore();
    // The overlay covers the figure's unscaled square, ignoring bob and sway, with 8-point
    // corners.
    if (figure.overlay.isValid()) {
        m_painter.setPen(Qt::NoPen);
        m_painter.setBrush(lit(figure.overlay));
        m_painter.drawRoundedRect(QRectF(figure.centre.x() - half, figure.centre.y() - half, figure.side, figure.side),
                                  8, 8);
    }
    // The skull is shown only over a sprite frame, at the bottom-right corner inset by 6 and 8
    // points.
    if (figure.skullBadge && !frame.isNull())
        skull(figure.centre + QPointF(half - 6, half - 8));
    if (!figure.label.isEmpty())
        figureLabel(figure);
    m_painter.restore();
}

void FramePainter::placeholder(const FigureItem& figure)
{
    QColor disc = alpha(Qt::white, 0.12);
    QColor ink = alpha(Qt::white, 0.8);
    // By default the disc is min(60, side) and the glyph 45% of it: side 48 gives a 48-point disc
    // and a 21.6-point glyph.
    double discSide = std::min(kPlaceholderDisc, figure.side);
    double glyph = discSide * kPlaceholderSymbolShare;
    // Kind is checked before the tint strings, so self and player figures ignore placeholderTint.
    if (figure.kind == FigureItem::Kind::self) {
        disc = alpha(Theme::mana(), 0.2);
    } else if (figure.kind == FigureItem::Kind::player) {
        disc = alpha(Theme::positive(), 0.25);
        ink = alpha(Qt::white, 0.85);
    } else if (figure.placeholderTint == QLatin1String("npc")) {
        disc = alpha(SceneStyle::npcLabel(), 0.15);
        ink = alpha(SceneStyle::npcLabel(), 0.85);
        // An npc's disc follows the figure's side rather than the 60 cap: side 48 gives a
        // 29.76-point disc and a 19.2-point glyph.
        discSide = 0.62 * figure.side;
        glyph = 0.4 * figure.side;
    } else if (figure.placeholderTint == QLatin1String("corpse")) {
        disc = alpha(SceneStyle::corpseAccent().darker(260), 0.3);
        ink = SceneStyle::corpseAccent();
        discSide = 40;
        glyph = 28;
    }
    m_painter.setPen(Qt::NoPen);
    m_painter.setBrush(lit(disc));
    m_painter.drawEllipse(QPointF(), discSide / 2, discSide / 2);
    // Drawn at the origin, which the caller's transform has put at the figure's centre.
    drawCentred(m_painter, symbol(figure.placeholderSymbol, glyph, ink), {});
}

void FramePainter::skull(const QPointF& centre)
{
    // A dark disc 19 points across, outlined in the corpse accent, behind an 11-point white skull.
    constexpr double radius = 9.5;
    m_painter.setPen(QPen(lit(alpha(SceneStyle::corpseAccent(), 0.9)), 1.5));
    m_painter.setBrush(lit(alpha(Qt::black, 0.65)));
    m_painter.drawEllipse(centre, radius, radius);
    drawCentred(m_painter, symbol(QStringLiteral("skull"), 11, Qt::white), centre);
}

void FramePainter::figureLabel(const FigureItem& figure)
{
    // Objects and corpses get an 8-point font; players a demi-bold 10, others a medium 10.
    const bool small = figure.kind == FigureItem::Kind::object || figure.kind == FigureItem::Kind::corpse;
    const QFont font = figure.kind == FigureItem::Kind::player
        ? SceneStyle::figureFont(10, QFont::DemiBold)
        : SceneStyle::figureFont(small ? 8 : 10, QFont::Medium);
    QColor ink = figure.labelColor;
    // An invalid label colour falls back to green for players and primary text for the rest.
    if (!ink.isValid())
        ink = figure.kind == FigureItem::Kind::player ? Theme::positive() : Theme::textPrimary();
    // A label width of zero or less means no cut.
    const QString label = figure.labelWidth > 0 ? elided(font, figure.label, figure.labelWidth) : figure.label;
    const SceneArt::TextPicture name = text({label}, font, ink, figure.kind == FigureItem::Kind::corpse ? 3 : 2, 0, 1);
    const QSizeF size = name.pixmap.deviceIndependentSize();
    const QPointF anchor = figure.centre + figure.labelOffset;
    // The name is centred under the figure, starting 2 points below its bottom edge; subtracting
    // the margin places the text, not the shadow's border, there.
    const QPointF topLeft(anchor.x() - size.width() / 2, anchor.y() + figure.side / 2 + kNameGap - name.margin);
    // Twice: the soft shadow alone is too faint for a name over a bright sky or field.
    m_painter.drawPixmap(topLeft, name.pixmap);
    m_painter.drawPixmap(topLeft, name.pixmap);
}

void FramePainter::healthHeader(const HealthHeaderItem& header)
{
    // A header with no opacity is not drawn at all.
    if (header.opacity <= 0)
        return;
    m_painter.save();
    m_painter.setOpacity(m_painter.opacity() * header.opacity);
    const qint64 shown = GhostHealthBar::shownPercent(header.percent);
    // The bar is 44 × 4 points, centred on the header's centre; its backing is 1 point larger all
    // round.
    const QRectF bar(header.centre.x() - 22, header.centre.y() - 2, 44, 4);
    m_painter.setPen(Qt::NoPen);
    m_painter.setBrush(lit(alpha(Qt::black, 0.55)));
    m_painter.drawRoundedRect(bar.adjusted(-1, -1, 1, 1), 2.5, 2.5);
    // The pale ghost shows what was lost while it drains down to the fill.
    const double ghost = std::clamp(header.ghost.value_or(double(shown)), 0.0, 100.0);
    const double fill = std::clamp(header.fill.value_or(double(shown)), 0.0, 100.0);
    if (ghost > fill) {
        m_painter.setBrush(lit(alpha(Qt::white, kGhostOpacity)));
        m_painter.drawRoundedRect(QRectF(bar.topLeft(), QSizeF(bar.width() * ghost / 100, 4)), 2, 2);
    }
    // The fill's colour follows the header's percent, not the fill value.
    m_painter.setBrush(lit(GhostHealthBar::fillColor(header.percent)));
    m_painter.drawRoundedRect(QRectF(bar.topLeft(), QSizeF(bar.width() * fill / 100, 4)), 2, 2);
    if (header.numeric) {
        const SceneArt::TextPicture number = text({QStringLiteral("%1%").arg(shown)},
                                                  SceneStyle::figureFont(8, QFont::Bold), Qt::white, 1, 0, 1);
        const QSizeF size = number.pixmap.deviceIndependentSize();
        // Adding the margin back puts the bottom of the number text 1 point above the bar.
        m_painter.drawPixmap(QPointF(header.centre.x() - size.width() / 2, bar.top() - 1 - size.height() + number.margin),
                             number.pixmap);
    }
    m_painter.restore();
}

void FramePainter::badge(const BadgeItem& badge)
{
    m_painter.save();
    m_painter.translate(badge.centre);
    m_painter.scale(badge.scale, badge.scale);
    // Count and overflow badges are drawn directly each time and return early, restoring the save
    // made above.
    if (badge.kind == BadgeItem::Kind::count) {
        const QFont font = SceneStyle::figureFont(11, QFont::Bold);
        const QFontMetricsF metrics(font);
        // The capsule is the text plus 5 points on each side and 2 above and below; a corner
        // radius of half its height makes its ends round.
        const QRectF capsule(-metrics.horizontalAdvance(badge.text) / 2 - 5, -metrics.height() / 2 - 2,
                             metrics.horizontalAdvance(badge.text) + 10, metrics.height() + 4);
        m_painter.setPen(Qt::NoPen);
        m_painter.setBrush(lit(alpha(Qt::black, 0.65)));
        m_painter.drawRoundedRect(capsule, capsule.height() / 2, capsule.height() / 2);
        m_painter.setFont(font);
        m_painter.setPen(lit(Qt::white));
        m_painter.drawText(capsule, Qt::AlignCenter, badge.text);
        m_painter.restore();
        return;
    }
    if (badge.kind == BadgeItem::Kind::overflow) {
        const QFont font = SceneStyle::figureFont(14, QFont::Bold);
        // The circle's radius is half the text's width plus 9.
        const double radius = QFontMetricsF(font).horizontalAdvance(badge.text) / 2 + 9;
        m_painter.setPen(QPen(lit(alpha(Theme::gold(), 0.5)), 1));
        m_painter.setBrush(lit(alpha(Qt::black, 0.6)));
        m_painter.drawEllipse(QPointF(), radius, radius);
        m_painter.setFont(font);
        m_painter.setPen(lit(alpha(Qt::white, 0.9)));
        m_painter.drawText(QRectF(-radius, -radius, 2 * radius, 2 * radius), Qt::AlignCenter, badge.text);
        m_painter.restore();
        return;
    }
    // Drawn once per look (and per step of the coach's pulse), then copied.
    const bool talk = badge.kind == BadgeItem::Kind::talk;
    // Glow opacity is rounded to 1/128 and glow radius to quarter points, so the pulse reuses a
    // bounded set of faces.
    const double glowOpacity = std::round(badge.glowOpacity * kGlowSteps) / kGlowSteps;
    const double glowRadius = std::round(badge.glowRadius * 4) / 4;
    const QString key = QStringLiteral("badge|%1|%2|%3|%4|%5")
                            .arg(talk)
                            .arg(badge.coached)
                            .arg(glowOpacity)
                            .arg(glowRadius)
                            .arg(m_light.name());
    const QPixmap face = m_art.picture(key, kBadgeFaceSide, m_scale, [&](QPainter& painter) {
        // A talk badge is a 12.5-radius blue-mana disc with a speech symbol; a quest badge is a
        // 13-radius yellow disc with an exclamation mark.
        const double radius = talk ? 12.5 : 13;
        // The glow is blue when the badge is coached and black otherwise.
        const QColor glow = badge.coached ? QColor(Qt::blue) : QColor(Qt::black);
        halo(painter, {}, radius, glowRadius * 1.5, lit(alpha(glow, glowOpacity)));
        painter.setPen(QPen(lit(alpha(Qt::white, 0.7)), 1.5));
        painter.setBrush(lit(talk ? Theme::mana() : QColor(Qt::yellow)));
        painter.drawEllipse(QPointF(), radius, radius);
        drawCentred(painter,
                    talk ? symbol(QStringLiteral("bubble.left.fill"), 13, Qt::white)
                         : symbol(QStringLiteral("exclamationmark"), 14, SceneStyle::questInk()),
                    {});
    });
    if (badge.scale != 1.0)
        m_painter.setRenderHint(QPainter::SmoothPixmapTransform);
    drawCentred(m_painter, face, {});
    m_painter.restore();
}

void FramePainter::bubble(const BubbleItem& bubble)
{
    if (bubble.opacity <= 0)
        return;
    m_painter.save();
    m_painter.setOpacity(m_painter.opacity() * bubble.opacity);
    m_painter.setPen(Qt::NoPen);
    // Private bubbles are more see-through, 0.78 against 0.92.
    m_painter.setBrush(lit(alpha(Qt::white, bubble.isPrivate ? 0.78 : 0.92)));
    m_painter.drawRoundedRect(bubble.rect, 6, 6);
    QPolygonF tail;
    const double x = bubble.rect.center().x();
    // The tail is 10 points wide at the bubble's bottom edge and points 6 points down from its
    // centre.
    tail << QPointF(x - 5, bubble.rect.bottom()) << QPointF(x + 5, bubble.rect.bottom())
         << QPointF(x, bubble.rect.bottom() + 6);
    m_painter.drawPolygon(tail);
    m_painter.setFont(SceneStyle::figureFont(12, QFont::Medium, bubble.isPrivate));
    m_painter.setPen(lit(Qt::black));
    // Text wraps inside insets of 8 points sideways and 5 points top and bottom.
    m_painter.drawText(bubble.rect.adjusted(8, 5, -8, -5), Qt::TextWordWrap | Qt::AlignHCenter | Qt::AlignTop,
                       bubble.text);
    m_painter.restore();
}

void FramePainter::spark(const SparkItem& spark)
{
    // The shape comes from the spark's side and age; zero opacity means the spark has faded.
    const HitSparkShape shape = HitSparkShape::at(spark.side, spark.ageSeconds);
    if (shape.opacity <= 0)
        return;
    m_painter.save();
    m_painter.setOpacity(m_painter.opacity() * shape.opacity);
    m_painter.translate(spark.centre);
    m_painter.scale(shape.scale, shape.scale);
    m_painter.setPen(Qt::NoPen);
    const QColor colour = lit(spark.color);
    for (const HitSparkShape::Ray& ray : shape.rays) {
        m_painter.save();
        // Radians are turned into degrees for rotate: π / 2 becomes 90.
        m_painter.rotate(ray.angleRadians * 180.0 / std::numbers::pi);
        m_painter.setBrush(colour);
        // Each ray is a capsule centred centreDistance above the origin, so rotating it points it
        // outward along its angle.
        const QRectF capsule(-ray.width / 2, -ray.centreDistance - ray.length / 2, ray.width, ray.length);
        m_painter.drawRoundedRect(capsule, ray.width / 2, ray.width / 2);
        m_painter.restore();
    }
    // The core reuses the lit spark colour at the shape's own core opacity.
    m_painter.setBrush(alpha(colour, shape.coreOpacity));
    m_painter.drawEllipse(QPointF(), shape.coreDiameter / 2, shape.coreDiameter / 2);
    m_painter.restore();
}

void FramePainter::effects(const SceneDisplayList& list)
{
    // The projectile's halo runs from its 8-point radius out to 14 points, around a core shading
    // from projectileCore to a faint blue rim.
    if (list.projectile) {
        const QPointF centre = list.projectile->centre;
        halo(m_painter, centre, kProjectileSide / 2, kProjectileGlow, lit(alpha(Qt::cyan, 0.6)));
        QRadialGradient core(centre, kProjectileSide / 2);
        core.setColorAt(0, lit(SceneStyle::projectileCore()));
        core.setColorAt(0.5, lit(SceneStyle::projectileEdge()));
        core.setColorAt(1, lit(alpha(Qt::blue, 0.3)));
        m_painter.setPen(Qt::NoPen);
        m_painter.setBrush(core);
        m_painter.drawEllipse(centre, kProjectileSide / 2, kProjectileSide / 2);
    }
    for (const SparkItem& spark : list.sparks)
        this->spark(spark);
    // Each damage number is scaled about its own centre with its own opacity.
    for (const FloatingTextItem& number : list.damageNumbers) {
        const SceneArt::TextPicture label =
            text({number.text}, SceneStyle::damageFont(), SceneStyle::damageColor(), 1, 0, 1);
        m_painter.save();
        m_painter.setOpacity(m_painter.opacity() * number.opacity);
        m_painter.translate(number.centre);
        m_painter.scale(number.scale, number.scale);
        drawCentred(m_painter, label.pixmap, {});
        m_painter.restore();
    }
    if (const std::optional<FloatingTextItem>& xp = list.xpFloat) {
        // The experience gain uses a softer shadow, 0.8, than the damage numbers.
        const SceneArt::TextPicture gain = text({xp->text}, SceneStyle::floatFont(), SceneStyle::floatColor(), 2, 0, 0.8);
        m_painter.save();
        m_painter.setOpacity(m_painter.opacity() * xp->opacity);
        m_painter.translate(xp->centre);
        m_painter.scale(xp->scale, xp->scale);
        drawCentred(m_painter, gain.pixmap, {});
        m_painter.restore();
    }
}

void FramePainter::banner(const BannerItem& banner)
{
    m_painter.save();
    // Presence fades the whole banner in and out.
    m_painter.setOpacity(m_painter.opacity() * banner.presence);
    if (banner.slides)
        m_painter.translate(0, -(1.0 - banner.presence) * banner.rect.bottom());
    const double radius = banner.rect.height() / 2;
    m_painter.setPen(Qt::NoPen);
    // The drop shadow is 1 point lower and 1 point larger all round, and is not lit.
    m_painter.setBrush(alpha(Qt::black, 0.25));
    m_painter.drawRoundedRect(banner.rect.translated(0, 1).adjusted(-1, -1, 1, 1), radius + 1, radius + 1);
    m_painter.setBrush(lit(alpha(SceneStyle::bannerColor(), 0.9)));
    m_painter.drawRoundedRect(banner.rect, radius, radius);
    const double left = banner.rect.left() + kBannerInsetX;
    m_painter.save();
    m_painter.setOpacity(m_painter.opacity() * banner.symbolOpacity);
    drawCentred(m_painter, symbol(banner.symbol, kBannerSymbol, Qt::white),
                QPointF(left + kBannerSymbol / 2, banner.rect.center().y()));
    m_painter.restore();
    // No shadow radius and no shadow opacity: the banner text is drawn plain.
    const SceneArt::TextPicture words = text({banner.text}, SceneStyle::bannerFont(), Qt::white, 0, 0, 0);
    const QSizeF size = words.pixmap.deviceIndependentSize();
    // The text starts 14 + 14 + 6 = 34 points from the banner's left edge and is centred
    // vertically.
    m_painter.drawPixmap(QPointF(left + kBannerSymbol + kBannerGap - words.margin, banner.rect.center().y() - size.height() / 2),
                         words.pixmap);
    m_painter.restore();
}

// Where the title's shade, lines, badge and their shadows may draw.
QRectF titleBounds(const TitleBlockItem& title)
{
    constexpr double kShadowReach = 8;
    // Covers the shade with its 48-point fade, the block, the text and the badge, then widens
    // everything by 8 for shadows.
    QRectF bounds = QRectF(0, 0, title.rect.width() + kTitleShadeFade, title.shadeHeight)
                        .united(title.rect)
                        .united(title.textRect);
    if (title.badge)
        bounds = bounds.united(title.badge->rect);
    return bounds.adjusted(-kShadowReach, -kShadowReach, kShadowReach, kShadowReach);
}

QRectF exitBounds(const ExitItem& exit)
{
    // Scales below 1 keep the full 72-point side; a scale of 1.5 gives 108.
    const double side = kExitFaceSide * std::max(1.0, exit.scale);
    return {exit.centre.x() - side / 2, exit.centre.y() - side / 2, side, side};
}

void paintRain(QPainter& painter, const RainItem& rain)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Lines and opacities are paired by index, stopping at the shorter list.
    for (qsizetype i = 0; i < rain.lines.size() && i < rain.opacities.size(); ++i) {
        // Each streak's alpha is its own opacity times the rain's fade; rain is drawn after
        // everything else and is not lit.
        painter.setPen(QPen(alpha(SceneWeather::streakColor(), rain.opacities.at(i) * rain.fade),
                            SceneWeather::kStreakWidth, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(rain.lines.at(i));
    }
    painter.restore();
}

} // namespace

QColor ScenePainter::light(const SceneDisplayList& list)
{
    // Each channel is multiplied by (1 − rainDim), clamped, and rounded to 1/64: 0.8 with rainDim
    // 0.25 gives 0.6 × 64 = 38.4, rounded to 38, i.e. 0.59375.
    const auto step = [&list](float channel) {
        const double lit = std::clamp(static_cast<double>(channel) * (1.0 - list.rainDim), 0.0, 1.0);
        return static_cast<float>(std::round(lit * kLightSteps) / kLightSteps);
    };
    // No alpha is passed, so the light is opaque.
    return QColor::fromRgbF(step(list.skyTint.redF()), step(list.skyTint.greenF()), step(list.skyTint.blueF()));
}

void ScenePainter::paint(QPainter& painter, const SceneDisplayList& list, SceneArt& art, const QRegion* exposed)
{
    // One exposed rectangle at a time: under a clip of several rectangles every picture
    // would be blended row by row (the large ones handed to worker threads) and edges met
    // half-way would fall differently than in a whole frame; under one rectangle pictures
    // are copied straight and every pixel comes out as in the whole frame.
    if (exposed && exposed->rectCount() > 1) {
        // Each rectangle becomes a region of one rectangle, so the recursive call goes straight to
        // drawing instead of splitting again.
        for (const QRect& rect : *exposed) {
            const QRegion part(rect);
            painter.save();
            painter.setClipRect(rect, Qt::IntersectClip);
            paint(painter, list, art, &part);
            painter.restore();
        }
        return;
    }
    // In the painter's coordinates, which the shake moves sideways.
    const auto shows = [exposed, dx = std::floor(list.shakeX)](const QRectF& bounds) {
        return !exposed || exposed->intersects(SceneDamage::outward(bounds).adjusted(-1, 0, 1, 0).translated(int(dx), 0));
    };
    const QRectF bounds(QPointF(), list.size);
    painter.save();
    // The backdrop covers the scene; black shows only where it shakes aside or dims.
    if (list.shakeX != 0 || list.opacity < 1 || list.pitchBlack)
        painter.fillRect(bounds, Qt::black);
    painter.setClipRect(bounds, Qt::IntersectClip);
    // Everything drawn after this line moves with the shake and is faded by the list's opacity.
    painter.translate(list.shakeX, 0);
    painter.setOpacity(list.opacity);
    // In pitch black only the text and the exits are drawn, under a white light, and the painter
    // is restored before returning.
    if (list.pitchBlack) {
        FramePainter frame(painter, art, Qt::white);
        frame.pitchBlack(list);
        for (const ExitItem& exit : list.exits)
            frame.exit(exit);
        painter.restore();
        return;
    }
    FramePainter frame(painter, art, light(list));
    frame.backdrop(list);
    // Glows are culled inside glows() through this callback, one at a time.
    frame.glows(list.glows, [&shows](const GlowItem& glow) { return shows(SceneDamage::glowBounds(glow)); });
    if (list.title && shows(titleBounds(*list.title)))
        frame.title(*list.title);
    for (const FigureItem& figure : list.figures) {
        if (shows(SceneDamage::figureBounds(figure)))
            frame.figure(figure);
    }
    for (const HealthHeaderItem& header : list.healthHeaders) {
        if (shows(SceneDamage::headerBounds(header)))
            frame.healthHeader(header);
    }
    for (const BadgeItem& badge : list.badges) {
        if (shows(SceneDamage::badgeBounds(badge)))
            frame.badge(badge);
    }
    // The way out stays in sight: an altar or a notice board may stand where an arrow is.
    for (const ExitItem& exit : list.exits) {
        if (shows(exitBounds(exit)))
            frame.exit(exit);
    }
    // Effects, banner and rain are drawn without testing them against the exposed region.
    frame.effects(list);
    for (const BubbleItem& bubble : list.bubbles) {
        if (shows(SceneDamage::bubbleBounds(bubble)))
            frame.bubble(bubble);
    }
    if (list.banner)
        frame.banner(*list.banner);
    // Rain uses the painter directly and comes last, so it lies on top of every other layer.
    if (list.rain)
        paintRain(painter, *list.rain);
    painter.restore();
}

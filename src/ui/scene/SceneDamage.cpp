/*
 * Computes the part of the screen to repaint between two successive display lists, or none when
 * the whole scene must be redrawn. between() first rejects any frame pair where something
 * scene-wide differs or is present. It then walks each per-item list by index through compare(),
 * which adds the padded bounds of both the old and the new item wherever they differ. The bounds
 * helpers build generous rectangles from item geometry. Label and badge text is measured through
 * two function-static caches keyed by pixel size and weight, so repeated frames skip font-metrics
 * work.
 */
#include "ui/scene/SceneDamage.h"

#include "ui/scene/ScenePainter.h"
#include "ui/scene/SceneStyle.h"

#include <QFontMetricsF>
#include <QHash>

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace {

// Room for anti-aliasing, shadows and rounding.
constexpr double kMargin = 6;
// A name's shadow, its gap under the sprite and the picture's margin, together.
constexpr double kNameSlack = 8;
// The party ring's half-width and its drop below the figure.
constexpr double kRingHalfWidth = 30;
constexpr double kRingDrop = 8;

// Label and badge widths in the figures' font, measured once per text: they are asked
// for every frame.
double figureTextWidth(int pixelSize, QFont::Weight weight, const QString& text)
{
    // One table per pixel size and weight. A table is cleared whole once it holds more than 512
    // texts, which keeps it from growing without bound; texts measured after that point are simply
    // measured again.
    static std::map<std::pair<int, int>, QHash<QString, double>> widths;
    QHash<QString, double>& known = widths[{pixelSize, static_cast<int>(weight)}];
    if (const auto it = known.constFind(text); it != known.constEnd())
        return *it;
    if (known.size() > 512)
        known.clear();
    const double width = QFontMetricsF(SceneStyle::figureFont(pixelSize, weight)).horizontalAdvance(text);
    known.insert(text, width);
    return width;
}

struct LineMetrics {
    double averageCharWidth = 0;
    double height = 0;
};

const LineMetrics& figureLineMetrics(int pixelSize, QFont::Weight weight)
{
    // Never cleared, since it holds one entry per size and weight pair. The returned reference
    // stays valid because std::map nodes do not move when others are inserted.
    static std::map<std::pair<int, int>, LineMetrics> known;
    const std::pair<int, int> key {pixelSize, static_cast<int>(weight)};
    auto it = known.find(key);
    if (it == known.end()) {
        const QFontMetricsF metrics(SceneStyle::figureFont(pixelSize, weight));
        it = known.emplace(key, LineMetrics {metrics.averageCharWidth(), metrics.height()}).first;
    }
    return it->second;
}

// Items of one kind matched by their place in the lists: where one differs, both its
// old and its new place are damaged.
template <typename Item, typename Bounds>
void compare(const QList<Item>& before, const QList<Item>& after, Bounds bounds, QRegion& region)
{
    // Matching is by index, so inserting an item at the front shifts and damages every later one.
    // Past the shorter list only one place is damaged. For example, with 3 figures before and 2
    // after, index 2 adds just its old bounds.
    const qsizetype count = std::max(before.size(), after.size());
    for (qsizetype i = 0; i < count; ++i) {
        const bool inBefore = i < before.size();
        const bool inAfter = i < after.size();
        if (inBefore && inAfter && before.at(i) == after.at(i))
            continue;
        if (inBefore)
            region += SceneDamage::outward(bounds(before.at(i)));
        if (inAfter)
            region += SceneDamage::outward(bounds(after.at(i)));
    }
}

// True when the frame holds anything between() does not track item by item. A frame where either
// list has one is redrawn whole.
bool spreadsOver(const SceneDisplayList& list)
{
    return list.pitchBlack || list.rain || list.banner || list.projectile || !list.sparks.isEmpty()
        || !list.damageNumbers.isEmpty() || list.xpFloat || list.shakeX != 0 || list.opacity < 1;
}

} // namespace

QRect SceneDamage::outward(const QRectF& rect)
{
    // Pads every side by kMargin, then rounds outward to whole pixels. For example, (10.5, 10.5,
    // 4×4) spans 4.5 to 20.5 and becomes QRect(4, 4, 17, 17).
    return rect.adjusted(-kMargin, -kMargin, kMargin, kMargin).toAlignedRect();
}

QRectF SceneDamage::glowBounds(const GlowItem& glow)
{
    return {glow.centre.x() - glow.radius, glow.centre.y() - glow.radius, 2 * glow.radius, 2 * glow.radius};
}

QRectF SceneDamage::headerBounds(const HealthHeaderItem& header)
{
    // The bar, and its percentage over it.
    return {header.centre.x() - 26, header.centre.y() - 22, 52, 28};
}

QRectF SceneDamage::badgeBounds(const BadgeItem& badge)
{
    // Half the side is half the bold 14 px text width plus 12, at least 16, plus twice the glow
    // radius. The result is scaled only when scale exceeds 1. Example: text 20, glow 2, scale 1.2
    // gives (max(22, 16) + 4) × 1.2 = 31.2.
    const double half = (std::max(figureTextWidth(14, QFont::Bold, badge.text) / 2 + 12, 16.0)
                         + badge.glowRadius * 2)
        * std::max(badge.scale, 1.0);
    return {badge.centre.x() - half, badge.centre.y() - half, 2 * half, 2 * half};
}

QRectF SceneDamage::bubbleBounds(const BubbleItem& bubble)
{
    return bubble.rect.adjusted(0, 0, 0, 8); // the tail under it
}

QRectF SceneDamage::figureBounds(const FigureItem& figure)
{
    const double half = figure.side / 2;
    // bobScale counts only above 1, so shrinking never narrows the box. The square is 1.5 grown
    // wide and reaches 1.25 grown above the bobbed bottom. It is then united with the plain sprite
    // square, so a large bob still covers the unmoved sprite.
    const double grown = figure.side * std::max(figure.bobScale, 1.0);
    // The sprite stands on its bottom edge, bobs, breathes and sways; a generous square.
    const double bottom = figure.centre.y() + half + figure.bobOffset;
    QRectF bounds(figure.centre.x() - grown * 0.75, bottom - grown * 1.25, grown * 1.5, grown * 1.5);
    bounds |= QRectF(figure.centre.x() - half, figure.centre.y() - half, figure.side, figure.side);
    if (figure.partyRing)
        bounds |= QRectF(figure.centre.x() - kRingHalfWidth, figure.centre.y(), 2 * kRingHalfWidth, half + kRingDrop);
    if (!figure.label.isEmpty()) {
        // Objects and corpses are labelled at 8 px and everything else at 10 px. A positive
        // labelWidth caps the measured width at labelWidth plus two average characters. The label
        // box hangs from half the side below the anchor, padded by kNameSlack on every side.
        const bool small = figure.kind == FigureItem::Kind::object || figure.kind == FigureItem::Kind::corpse;
        const int pixelSize = small ? 8 : 10;
        const LineMetrics& metrics = figureLineMetrics(pixelSize, QFont::Bold);
        double width = figureTextWidth(pixelSize, QFont::Bold, figure.label);
        if (figure.labelWidth > 0)
            width = std::min(width, figure.labelWidth + metrics.averageCharWidth * 2);
        const QPointF anchor = figure.centre + figure.labelOffset;
        bounds |= QRectF(anchor.x() - width / 2 - kNameSlack, anchor.y() + half - kNameSlack, width + 2 * kNameSlack,
                         metrics.height + 2 * kNameSlack);
    }
    return bounds;
}

std::optional<QRegion> SceneDamage::between(const SceneDisplayList& before, const SceneDisplayList& after)
{
    // A difference here, or a scene-wide item in either frame, returns nullopt so the caller
    // repaints everything. Only the five per-item lists below are diffed.
    if (before.size != after.size || spreadsOver(before) || spreadsOver(after)
        || ScenePainter::light(before) != ScenePainter::light(after) || !(before.backdrop == after.backdrop)
        || before.title != after.title || before.exits != after.exits || before.skyTint != after.skyTint
        || before.rainDim != after.rainDim)
        return std::nullopt;
    QRegion region;
    compare(before.glows, after.glows, glowBounds, region);
    compare(before.figures, after.figures, SceneDamage::figureBounds, region);
    compare(before.healthHeaders, after.healthHeaders, headerBounds, region);
    compare(before.badges, after.badges, badgeBounds, region);
    compare(before.bubbles, after.bubbles, bubbleBounds, region);
    return region;
}

/*
 * Builds the small pieces a scene figure is drawn from: where its health header sits and whether
 * it shows, its speech bubble, the frame of a looping or play-once sprite strip, whether a
 * sprite's image loads, its mirroring sign and its idle bob. Each function works only from its
 * arguments. addBubble reads the director's current bubbles through the figure context and appends
 * both the bubble and a hotspot with the same rect to the list it is given.
 */
#include "ui/scene/SceneFigureContext.h"

#include "ui/scene/SceneDirector.h"
#include "ui/scene/SceneFigureRules.h"
#include "ui/scene/SceneStyle.h"

#include <QFontMetricsF>

#include <cmath>

namespace {

constexpr int kBubblePx = 12;
// At a full wave of 1 the figure rises 1.5 points and grows by 1 percent.
constexpr double kBobPoints = 1.5;
constexpr double kBobScale = 0.01;
// Sprites are drawn pixel for pixel, unsmoothed, so a breath finer than a quarter of its
// swing (under half a pixel) shows nothing; in steps the figure is drawn again only when
// the change can show, not on every frame.
constexpr double kBobSteps = 4;

} // namespace

// The header's centre sits 2 points plus half a bar height above the sprite's top. A hidden header
// keeps its place but gets opacity 0, and the number shows only when the header is both visible
// and numeric.
HealthHeaderItem SceneFigureParts::healthHeader(const QPointF& centre, double spriteTop,
                                                std::optional<qint64> percent, bool visible, bool numeric)
{
    return {{centre.x(), spriteTop - 2 - kBarHeight / 2}, percent, visible && numeric, visible ? 1.0 : 0.0};
}

// Only the newest bubble aimed at this id is drawn. The text is measured wrapped to the width
// limit less the insets, then rounded up; the box is capped at that limit and at kBubbleLines
// lines. For a 200-point scene the limit is 192.
void SceneFigureParts::addBubble(SceneDisplayList& list, const SceneFigureContext& context, const QString& id,
                                 double figureX, double figureTop)
{
    const std::optional<ChatBubbleEvent> bubble =
        SceneFigureRules::bubbleFor(context.director.state().chatBubbles, id);
    if (!bubble)
        return;
    const double limit = SceneFigureRules::bubbleWidthLimit(context.size.width());
    const QString text = SceneFigureRules::bubbleText(*bubble);
    const QFontMetricsF metrics(SceneStyle::figureFont(kBubblePx, QFont::Medium, bubble->isPrivate));
    // Keeps the wrap width positive when the limit is narrower than both insets together.
    const double textWidth = std::max(1.0, limit - 2 * kBubbleInsetX);
    const QRectF bounds = metrics.boundingRect(QRectF(0, 0, textWidth, metrics.lineSpacing() * kBubbleLines),
                                               Qt::TextWordWrap | Qt::AlignHCenter, text);
    const double width = std::min(limit, std::ceil(bounds.width()) + 2 * kBubbleInsetX);
    const double height = std::min(bounds.height(), metrics.lineSpacing() * kBubbleLines) + 2 * kBubbleInsetY;
    const double centreX = SceneFigureRules::bubbleCentreX(figureX, limit, context.size.width());
    // The bubble's bottom edge stays kBubbleGap above the figure's top, so the bubble grows
    // upward.
    const double bottom = figureTop - kBubbleGap;
    list.bubbles.append({bubble->sequenceId, QRectF(centreX - width / 2, bottom - height, width, height), text,
                         bubble->isPrivate});
    // The hotspot reuses the rect just appended, so the clickable area always matches the drawn
    // box; its id comes from the bubble's sequence id.
    list.hotspots.append({QStringLiteral("scene_bubble_%1").arg(bubble->sequenceId),
                          list.bubbles.last().rect,
                          SceneFigureRules::bubbleAccessibleText(*bubble),
                          {}, true, false, {}, {}, {}, {}});
}

qint64 SceneFigureParts::loopFrame(const std::optional<SpriteManager::SpriteInfo>& sprite, double sceneTime,
                                   const QString& phaseId, double secondsPerFrame, bool still)
{
    if (!sprite || still)
        return 0;
    return SpriteView::loopIndex(sceneTime, phaseId, sprite->frames, secondsPerFrame);
}

// Plays a strip once and then holds the last frame. At 0.1 s per frame, 250 ms in gives step 2;
// with 3 frames, 900 ms in gives step 9, held at frame 2. A now earlier than start counts as 0
// elapsed.
qint64 SceneFigureParts::onceFrame(const std::optional<SpriteManager::SpriteInfo>& sprite, qint64 nowMs,
                                   qint64 startMs, double secondsPerFrame)
{
    if (!sprite || sprite->frames < 2 || secondsPerFrame <= 0)
        return 0;
    const double elapsed = static_cast<double>(std::max<qint64>(0, nowMs - startMs)) / 1000.0;
    const double step = std::floor(elapsed / secondsPerFrame);
    // The 1e9 cap keeps the double-to-qint64 conversion in range when secondsPerFrame is tiny.
    return std::min(sprite->frames - 1, static_cast<qint64>(std::min(step, 1e9)));
}

// An entry whose image does not load is treated the same as having no sprite.
std::optional<SpriteManager::SpriteInfo> SceneFigureParts::loaded(
    const std::optional<SpriteManager::SpriteInfo>& sprite, SpriteManager& sprites)
{
    return sprite && sprites.image(*sprite) ? sprite : std::nullopt;
}

double SceneFigureParts::facingSign(Facing facing, const std::optional<SpriteManager::SpriteInfo>& sprite)
{
    return SpriteView::isMirrored(sprite ? sprite->artFacing : std::nullopt, facing) ? -1.0 : 1.0;
}

// The wave is rounded to quarter steps: a wave of 0.6 gives round(2.4) / 4 = 0.5, so an offset of
// −0.75 points and a scale of 1.005.
std::pair<double, double> SceneFigureParts::bob(double wave)
{
    const double stepped = std::round(wave * kBobSteps) / kBobSteps;
    return {-kBobPoints * stepped, 1 + kBobScale * stepped};
}

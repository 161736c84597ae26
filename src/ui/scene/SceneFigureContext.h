#pragma once

#include "ui/scene/SceneDisplayList.h"

#include <QSizeF>

class SceneDirector;
class SpriteManager;

// What every figure layer of one frame reads: the scene, the sprites, the frame's size and
// moment, and whether interface automation asks for the figures' facing values.
struct SceneFigureContext {
    SceneDirector& director;
    SpriteManager& sprites;
    QSizeF size;
    double sceneTime = 0;
    qint64 nowMs = 0;
    bool automation = false;
    // When the latest one-shot animations began (the player's strike, hit or fall, and a
    // character's fall), in monotonic milliseconds.
    qint64 playerOneShotStartMs = 0;
    qint64 npcDeathStartMs = 0;

    QPointF at(const SceneSlot& slot) const { return {slot.x * size.width(), slot.y * size.height()}; }
};

// The parts figures share: health headers, speech bubbles and sprite frames.
class SceneFigureParts final {
public:
    static constexpr double kHeaderHeight = 14; // the percentage over the 4-point bar
    static constexpr double kBarWidth = 44;
    static constexpr double kBarHeight = 4;
    static constexpr double kBubbleGap = 20;
    static constexpr int kBubbleLines = 3;
    static constexpr double kBubbleInsetX = 8;
    static constexpr double kBubbleInsetY = 5;

    SceneFigureParts() = delete;

    // The header's bar sits just above a figure's sprite whose top is `spriteTop`.
    static HealthHeaderItem healthHeader(const QPointF& centre, double spriteTop, std::optional<qint64> percent,
                                         bool visible, bool numeric);
    // The speaker's newest bubble, its bottom 20 points over `figureTop`, kept in the scene.
    static void addBubble(SceneDisplayList& list, const SceneFigureContext& context, const QString& id,
                          double figureX, double figureTop);
    // The frame of a strip at a scene time, each figure at its own phase; the first frame
    // under reduced motion.
    static qint64 loopFrame(const std::optional<SpriteManager::SpriteInfo>& sprite, double sceneTime,
                            const QString& phaseId, double secondsPerFrame, bool still);
    // The frame of a strip played once from `startMs`, then held on its last frame.
    static qint64 onceFrame(const std::optional<SpriteManager::SpriteInfo>& sprite, qint64 nowMs, qint64 startMs,
                            double secondsPerFrame);
    // A sprite only when its image loads.
    static std::optional<SpriteManager::SpriteInfo> loaded(const std::optional<SpriteManager::SpriteInfo>& sprite,
                                                           SpriteManager& sprites);
    // +1 draws the art as it is, −1 mirrored.
    static double facingSign(Facing facing, const std::optional<SpriteManager::SpriteInfo>& sprite);
    // The square of `side` points centred on a point: a sprite's frame or a tap target.
    static QRectF square(const QPointF& centre, double side)
    {
        return {centre.x() - side / 2, centre.y() - side / 2, side, side};
    }
    // Breathing and bobbing: the offset (points) and the scale of a sin wave's value.
    static std::pair<double, double> bob(double wave);
};

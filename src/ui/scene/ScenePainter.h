#pragma once

#include "ui/scene/SceneDisplayList.h"

class QPainter;
class QRegion;
class SceneArt;

// Draws one display list with QPainter, back to front. It reads the list and the prepared
// pictures only: every decision was made by the composer.
//
// The sky's tint and the rain's dimming darken everything below the rain. Both are one
// multiplication by a colour (the light), and multiplying every pixel of the scene again
// each frame is the dearest thing a frame could do. So everything is drawn already lit:
// the backdrop and every picture come from the art cache multiplied by the light, and
// every colour is multiplied before it is used; only the rain on top is drawn as it is.
class ScenePainter final {
public:
    ScenePainter() = delete;

    // With `exposed`, figures, glows, health bars, badges and bubbles wholly outside it are
    // skipped: a frame that redraws two breathing figures need not draw the others.
    static void paint(QPainter& painter, const SceneDisplayList& list, SceneArt& art,
                      const QRegion* exposed = nullptr);
    // The colour the scene below the rain is multiplied by, in steps of 1/64 so that the
    // art cache is not rebuilt for every frame of a 2 s change.
    static QColor light(const SceneDisplayList& list);
};

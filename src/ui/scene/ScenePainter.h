#pragma once

#include "ui/scene/SceneDisplayList.h"

class QPainter;
class SceneArt;

// Draws one display list with QPainter, back to front. It reads the list and the prepared
// pictures only: every decision was made by the composer.
class ScenePainter final {
public:
    ScenePainter() = delete;

    static void paint(QPainter& painter, const SceneDisplayList& list, SceneArt& art);

private:
    static void paintPitchBlack(QPainter& painter, const SceneDisplayList& list);
    static void paintBackdrop(QPainter& painter, const SceneDisplayList& list, SceneArt& art);
    static void paintGlows(QPainter& painter, const QList<GlowItem>& glows);
    static void paintTitle(QPainter& painter, const TitleBlockItem& title, SceneArt& art);
    static void paintExit(QPainter& painter, const ExitItem& exit, SceneArt& art);
    static void paintFigure(QPainter& painter, const FigureItem& figure, SceneArt& art);
    static void paintEffects(QPainter& painter, const SceneDisplayList& list, SceneArt& art);
    static void paintBanner(QPainter& painter, const BannerItem& banner, SceneArt& art);
    static void paintWeather(QPainter& painter, const SceneDisplayList& list);
};

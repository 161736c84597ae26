#pragma once

#include "core/Clock.h"
#include "ui/game/SceneAreaRules.h"

#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <functional>

class QGraphicsOpacityEffect;
class Tween;
class WorldState;

// The upper part of the game screen: one scene per room. When the world model's room
// key changes, the old scene is dropped and a fresh one made by the factory comes in
// along the direction of travel (a fade under reduced motion) over 0.32 s, while a still
// picture of the old one leaves the opposite way. Which scene widget it holds and what
// the scene's taps do is the factory's business.
class SceneArea final : public QWidget {
    Q_OBJECT
public:
    using SceneFactory = std::function<QWidget*(QWidget* parent)>;
    static constexpr std::chrono::milliseconds kTransition {320};
    // The scale a rising (falling) scene starts from.
    static constexpr qreal kScaleUpFrom = 0.9;
    static constexpr qreal kScaleDownFrom = 1.1;

    SceneArea(WorldState& world, SceneFactory factory, Scheduler& scheduler = TimerScheduler::instance(),
              QWidget* parent = nullptr);

    QWidget* scene() const { return m_scene; }
    const QString& roomKey() const { return m_roomKey; }
    scenearea::SceneTransition lastTransition() const { return m_transition; }
    bool isTransitioning() const;
    // Where the new scene stands now, in the area's coordinates.
    QRect sceneGeometry() const;
    // Checks the room key and replaces the scene when it changed (normally done on every
    // change of the room).
    void followRoom();

Q_SIGNALS:
    // A new scene stands in the area (not emitted for the first one).
    void sceneReplaced(QWidget* scene);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void replaceScene();
    void placeScenes();
    QRect restingRect() const { return rect(); }

    WorldState& m_world;
    SceneFactory m_factory;
    Tween* m_progress = nullptr;
    QPointer<QWidget> m_scene;
    QPointer<QGraphicsOpacityEffect> m_fade;
    QPixmap m_leaving;
    QString m_roomKey;
    scenearea::SceneTransition m_transition = scenearea::SceneTransition::fade;
};

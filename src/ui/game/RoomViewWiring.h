#pragma once

#include "ui/game/RoomSheetRouter.h"
#include "ui/scene/SceneView.h"

#include <QObject>
#include <QPointer>

class FeedbackOverlays;
class InterfaceSettings;
class LevelUpPresenter;
class OverlayLayer;
class RoomView;
class SceneArea;
struct RoomViewContext;

// What the wiring needs beyond the room view's own context: how scenes are made and
// the panels of the social hub.
struct RoomViewWiringOptions {
    SceneServices sceneServices;
    std::function<QWidget*(WorldState& world, CommandProcessor& commands)> groupPanel;
    std::function<QWidget*(std::function<void(const QString& line)> onSend)> groupChat;
};

// Puts the room's interactive pieces into a room view: the scene area (one scene per
// room, its taps routed), the sheets of every panel opened from the game screen, and over
// the view its overlay layer with the level-up card, the feedback toasts and the death
// banner. The view keeps the state; this object binds it.
class RoomViewWiring final : public QObject {
    Q_OBJECT
public:
    static constexpr int kOverlayMaxWidthPx = 680;

    RoomViewWiring(RoomView& view, const RoomViewContext& context, RoomViewWiringOptions options = {});
    ~RoomViewWiring() override;

    RoomSheetRouter* sheets() const { return m_sheets; }
    SceneArea* sceneArea() const { return m_sceneArea; }
    OverlayLayer* overlays() const { return m_overlays; }
    FeedbackOverlays* feedback() const { return m_feedback; }
    LevelUpPresenter* levelUp() const { return m_levelUp; }
    // The scene on screen now, if any.
    SceneView* scene() const;

    // Where the celebrations draw; applied to every scene made from now on too.
    void setCelebrations(SceneCelebrations* celebrations, QWidget* space);

private:
    void buildSheets(const RoomViewContext& context);
    void buildScene(const RoomViewContext& context);
    void buildOverlays(const RoomViewContext& context);
    QWidget* makeScene(QWidget* parent);
    void followCoach();
    // A short notice on the overlay layer, gone after its time.
    void showNotice(const QString& text, Scheduler& scheduler);

    QPointer<RoomView> m_view;
    QPointer<InterfaceSettings> m_settings;
    RoomViewWiringOptions m_options;
    RoomSheetRouter* m_sheets = nullptr;
    SceneArea* m_sceneArea = nullptr;
    OverlayLayer* m_overlays = nullptr;
    FeedbackOverlays* m_feedback = nullptr;
    LevelUpPresenter* m_levelUp = nullptr;
    SceneCelebrations* m_celebrations = nullptr;
    QPointer<QWidget> m_celebrationSpace;
};

#pragma once

#include "ui/scene/DragGesture.h"
#include "ui/scene/LiveChoreography.h"
#include "ui/scene/SceneArt.h"
#include "ui/scene/SceneComposer.h"
#include "ui/scene/SceneDisplayList.h"
#include "ui/scene/SceneInputs.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <functional>

class Scheduler;
class SceneCelebrations;
class SceneChoreography;
class SceneClock;
class SceneDirector;
class SceneTimeline;
class SpriteManager;
class RoomRosterSheet;
class Sheet;
class SheetHost;
class WorldState;

// What a scene runs on: the process-wide scheduler, scene clock and sprite catalogue
// unless given (tests give fakes).
struct SceneServices {
    Scheduler* scheduler = nullptr;
    SceneClock* sceneClock = nullptr;
    SpriteManager* sprites = nullptr;
};

// The rendered room: one painted widget over the scene's director. Each frame of the
// timeline (and each change of the state) composes a display list, places the invisible
// controls over what can be tapped, and repaints; paintEvent only draws the last list.
// The game screen builds one per room key and replaces it when the key changes.
class SceneView final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPreferredWidth = 1000;
    static constexpr int kPreferredHeight = 600;
    static constexpr int kMinimumHeight = 120;

    SceneView(WorldState& world, SceneInputs inputs, QWidget* parent = nullptr, SceneServices services = {});
    ~SceneView() override;

    SceneDirector& director() const { return *m_director; }
    // The frame on screen, as composed last.
    const SceneDisplayList& frame() const { return m_frame; }
    const SceneTimeline& timeline() const { return *m_timeline; }

    // Whether the application is in front; follows the application's state by default.
    // While it is not, the scene's clock stands still and no frames are drawn.
    void setApplicationActive(bool active);
    void setCoachHighlight(OnboardingHighlight highlight);
    // The live choreography unless replaced; none plays nothing.
    void setChoreography(SceneChoreography* choreography);
    // The celebration overlay and the widget whose coordinates it draws in.
    void setCelebrations(SceneCelebrations* celebrations, QWidget* space);
    // The game layout's sheet host; without one the scene hosts its sheets itself.
    void setSheetHost(SheetHost* host);

    // The sentence a screen reader speaks for the whole scene.
    QString spokenSummary() const;
    // Composes a frame at the present moment, places the controls and repaints.
    void refresh();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyMotionPreference(bool reduce);
    void applyApplicationActive(bool active);
    void syncHotspots();
    void restackHotspots();
    void syncRoster();
    SheetHost& sheetHost();
    bool trackDrag(QEvent* event, const QPointF& scenePosition);
    QPointF celebrationPoint(double x, double y) const;

    WorldState& m_world;
    Scheduler& m_scheduler;
    SpriteManager& m_sprites;
    SceneDirector* m_director = nullptr;
    SceneTimeline* m_timeline = nullptr;
    LiveChoreography m_choreography;
    SceneArt m_art;
    SceneComposer m_composer;
    SceneDisplayList m_frame;
    QHash<QString, QWidget*> m_hotspots;
    DragGesture m_drag;
    QPointer<RoomRosterSheet> m_roster;
    QPointer<Sheet> m_rosterSheet;
    QPointer<SheetHost> m_sheetHost;
    QPointer<QWidget> m_celebrationSpace;
    QString m_summary;
    bool m_followsApplicationState = true;
    // Hidden by its owner (not by a minimised window): it composes nothing.
    bool m_offScreen = false;
};

#pragma once

#include "core/Clock.h"
#include "ui/maps/MapSymbols.h"
#include "ui/maps/MiniMapModel.h"
#include "ui/maps/MiniMapPainter.h"

#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <chrono>
#include <optional>

class AutowalkController;
class MapChipLabel;
class MapHitTarget;
class MapRoundButton;
class MotionCurve;
class QPainter;
class MiniMapLegend;
class QToolButton;
class Tween;
class WorldState;

// The mini-map under the game's right rail: the rooms around the player from the zone
// files, coloured by terrain, with lines, stubs, stairs and portals, a pulsing pin on
// the player's room, the zone's name and a key. The player pans it with a drag, zooms it
// with a pinch, the wheel or its buttons, recentres it, and taps a room for a card whose
// "Walk here" hands the room to the autowalk controller. Where rooms go is the layout's
// business and what to show the model's; this widget binds them to the world model,
// takes the gestures, animates and draws.
class MiniMapView final : public QWidget {
    Q_OBJECT
public:
    // The article the map's help button opens.
    static inline const QString kHelpArticle = QStringLiteral("the-world");
    static constexpr int kMinimumHeightPx = 180;
    static constexpr qreal kDragThresholdPx = 10.0;
    static constexpr std::chrono::milliseconds kQuickAnimation {150};
    static constexpr std::chrono::milliseconds kSlideAnimation {300};
    // One swell of the pin and halo; a full pulse is twice this.
    static constexpr std::chrono::milliseconds kPulseHalfPeriod {1000};
    static constexpr std::chrono::milliseconds kPulseFrame {50};
    static constexpr qreal kPulseScale = 1.25;

    // The rail builds it over the world model and the autowalk controller, both held
    // weakly; timed work runs on the application's scheduler.
    MiniMapView(WorldState* world, AutowalkController* autowalk, QWidget* parent = nullptr);
    // Timed work (animations, the pulse) on `scheduler`, which must outlive the view.
    MiniMapView(WorldState* world, AutowalkController* autowalk, Scheduler& scheduler, QWidget* parent = nullptr);
    ~MiniMapView() override;

    const MiniMapModel& model() const { return m_model; }

    // Scale of the halo and pin now: 1.0 to 1.25; it stands still when motion is reduced.
    qreal pulse() const;
    // The pan and zoom on screen now, which trail the model's while they animate.
    QPointF shownOffset() const { return m_shownOffset; }
    qreal shownZoom() const { return m_shownZoom; }
    qreal cardOpacity() const { return m_cardOpacity; }

    // The gestures' and buttons' actions, also for tests and the keyboard.
    void zoomIn();
    void zoomOut();
    void recenter();
    void walkHere();
    void toggleSelection(const MiniMapModel::PlacedRoom& room);
    // Closes the room card, if open; the keyboard goes back to the card's room.
    void closeCard();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    // The help button was pressed; the help sheet opens the article.
    void helpRequested(const QString& articleId);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool event(QEvent* event) override;

private:
    void buildChildren();
    void bindWorld();
    void rebuild();
    void roomChanged();
    // Brings the children in line with the model after a change.
    void refresh();
    void syncTargets();
    void describeTargets();
    void showWalkTarget(bool shown);
    void placeWalkTargetInTabOrder();
    void placeTargets();
    void placeOverlays();
    void setCard(const std::optional<MiniMapModel::PlacedRoom>& before);
    // The card's own layer follows the card on screen: over the card, or hidden.
    void placeCard();
    void paintCard(QPainter& painter);
    MiniMapPainter::Frame frame() const;
    void animateViewport(const MotionCurve& curve);
    void stepViewport(qreal progress);
    void showViewportNow();
    void tap(const QPointF& position);
    void startPulse();
    void stopPulse();
    void updatePulseArea();
    void drawStillLayers(const MiniMapPainter::Frame& frame);
    bool handlePinch(QEvent* event);
    QString focusedIdentifier() const;
    QSizeF area() const { return QSizeF(size()); }
    QTransform shownTransform() const { return m_model.mapTransform(area(), m_shownOffset, m_shownZoom); }
    qsizetype otherPlayerCount() const;

    QPointer<WorldState> m_world;
    QPointer<AutowalkController> m_autowalk;
    Scheduler& m_scheduler;
    MiniMapModel m_model;
    MapSymbols m_symbols;

    // What the change handlers compare against.
    QString m_roomKey;
    qsizetype m_zoneCount = 0;
    qsizetype m_visitedCount = 0;

    struct Viewport {
        QPointF offset;
        qreal zoom = 1.0;
    };
    QPointF m_shownOffset;
    qreal m_shownZoom = 1.0;
    Viewport m_viewportFrom;
    Viewport m_viewportTo;
    Tween* m_viewportTween = nullptr;
    // The card on screen, kept while it fades out.
    std::optional<MiniMapModel::PlacedRoom> m_shownCard;
    qreal m_cardOpacity = 0.0;
    Tween* m_cardTween = nullptr;
    // Over the zone chip, the legend and the buttons, so none of them covers the card.
    QWidget* m_cardLayer = nullptr;

    // Pictures of the layers that stand still while the pin pulses, and what they show.
    struct StillLayers {
        QPixmap lines; // with the map's background
        QPixmap rooms;
        QSize size;
        qreal ratio = 0;
        QTransform transform;
        QString focused;
        quint64 generation = 0;
    };
    StillLayers m_still;
    // Counts the model's new layouts (a rebuild, another room).
    quint64 m_layoutGeneration = 0;

    std::optional<qint64> m_pulseStartMs;
    TaskHandle m_pulseTask;

    std::optional<QPointF> m_pressAt;
    bool m_dragging = false;
    qreal m_pinchMagnification = 1.0;

    QWidget* m_empty = nullptr;
    MapChipLabel* m_zoneChip = nullptr;
    MiniMapLegend* m_legend = nullptr;
    MapRoundButton* m_zoomIn = nullptr;
    MapRoundButton* m_zoomOut = nullptr;
    MapRoundButton* m_recenter = nullptr;
    QToolButton* m_help = nullptr;
    QList<MapHitTarget*> m_cellTargets;
    MapHitTarget* m_walkTarget = nullptr;
    // The room whose card is or was open last: the keyboard goes back to it.
    QString m_cardRoomIdentifier;
};

#pragma once

#include "core/Clock.h"
#include "ui/maps/TilemapSandbox.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <chrono>

class MapCapsuleButton;
class QLabel;
class TilemapJoystick;
class Tween;
class WorldState;

// The tile-map sandbox: the server's grid with the player and the other players on it,
// an on-screen joystick that moves the player a tile per tick, and "Exit". Coming on
// screen starts the sandbox on the server and leaving stops it and clears the stored
// tile map. The rules (what is sent, the predicted position, the geometry) are the
// sandbox's; this widget ticks on its scheduler, binds the world model's tile map,
// takes the joystick and draws. "Exit" dismisses the sheet that holds it; shown any
// other way, its owner closes it on closeRequested().
class TilemapView final : public QWidget {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kTick {150};
    static constexpr std::chrono::milliseconds kPeerGlide {150};
    static constexpr std::chrono::milliseconds kSpriteFrame {300};
    // Other players drawn at most; a frame may list more.
    static constexpr qsizetype kMaxPeersDrawn = 256;
    static inline const QString kPeerSpriteKey = QStringLiteral("human");

    // The settings sheet's sandbox: lines go to the world model's command hook, held
    // weakly, and are dropped while no hook is installed.
    static TilemapSandbox::Send sendThrough(WorldState* world);

    // `send` hands a line on (usually sendThrough(world)); the start the view sends as it
    // comes on screen goes as the world model's own line. The world model is held
    // weakly. Timed work runs on the application's scheduler.
    TilemapView(WorldState* world, TilemapSandbox::Send send, QWidget* parent = nullptr);
    // Timed work on `scheduler`, which must outlive the view.
    TilemapView(WorldState* world, TilemapSandbox::Send send, Scheduler& scheduler, QWidget* parent = nullptr);
    ~TilemapView() override;

    const TilemapSandbox& sandbox() const { return m_sandbox; }

    // Where another player is drawn now, in tiles; none when not on the grid.
    std::optional<QPointF> shownPeerPosition(const QString& id) const;
    // The sprite entry drawn for a players table key, or none for the coloured circle.
    static std::optional<QString> figureFile(const QString& key);

    QSize sizeHint() const override { return {640, 480}; }

Q_SIGNALS:
    // "Exit" was pressed.
    void closeRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void buildControls();
    void exit();
    void enterSandbox();
    void leaveSandbox();
    void onTick();
    void syncFrame(const std::optional<TilemapState>& map);
    void refresh();
    void animateSprites();
    void updateFigures();
    std::optional<TilemapState> tilemap() const;
    void drawFigure(QPainter& painter, const QPointF& centre, qreal size, const QString& key,
                    const QColor& fallback) const;
    qint64 spriteFrame() const;

    QPointer<WorldState> m_world;
    Scheduler& m_scheduler;
    TilemapSandbox m_sandbox;
    bool m_entered = false;
    TaskHandle m_tickTask;
    TaskHandle m_frameTask;
    qint64 m_shownAtMs = 0;

    // Other players glide from where they were drawn to their new tiles.
    QHash<QString, QPointF> m_peerFrom;
    QHash<QString, QPointF> m_peerTo;
    qreal m_glide = 1.0;
    Tween* m_glideTween = nullptr;

    MapCapsuleButton* m_exit = nullptr;
    QLabel* m_position = nullptr;
    TilemapJoystick* m_joystick = nullptr;
};

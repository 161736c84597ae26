#pragma once

#include "core/Clock.h"

#include <QPainterPath>
#include <QWidget>

#include <chrono>

class FrameTimer;
class SceneClock;

// The brand rune of the start and entering screens: a kite with a stem, stroked in the
// sign-in accent with a soft glow that breathes on scene time. It stands still at its
// calm glow while the window is inactive or motion is reduced, redraws at most 20 times
// a second otherwise, and is hidden from assistive technology (it says nothing).
class SpireRune final : public QWidget {
    Q_OBJECT
public:
    // How bright the strokes are (g) and how strong their halo is (s).
    struct Glow {
        qreal glow = 0;
        qreal shadow = 0;
        friend bool operator==(const Glow&, const Glow&) = default;
    };

    static constexpr std::chrono::milliseconds kFrameInterval {50};
    static constexpr qreal kHeightRatio = 1.25;
    static constexpr qreal kShadowRadiusRatio = 0.22;

    // g = 0.82 + 0.18·sin(1.7·t) and s = 0.55·g while breathing; 0.9 and 0.4 when still.
    static Glow glowAt(double sceneSeconds, bool breathing);
    // The kite and its stem for a rectangle: straight lines only.
    static QPainterPath outline(const QRectF& rect);

    // `size` is the rune's width in pixels; without a scheduler or clock the
    // application's own are used.
    explicit SpireRune(int size, QWidget* parent = nullptr, Scheduler* scheduler = nullptr,
                       SceneClock* sceneClock = nullptr);

    int runeSize() const { return m_size; }
    // Whether the window is in front; follows the application's state by itself.
    bool isActive() const { return m_active; }
    void setActive(bool active);
    // Whether it breathes: active, and motion allowed (asked on every frame); it redraws
    // only while it breathes and is shown.
    bool isBreathing() const;
    bool isRunning() const;
    Glow currentGlow() const;
    // Where the rune itself is drawn, inside the margin its halo needs.
    QRectF runeRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int margin() const;

    Scheduler& m_scheduler;
    SceneClock& m_sceneClock;
    int m_size;
    bool m_active = true;
    FrameTimer* m_timeline = nullptr;
};

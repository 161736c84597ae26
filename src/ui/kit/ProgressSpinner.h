#pragma once

#include "core/Clock.h"

#include <QColor>
#include <QPixmap>
#include <QWidget>

#include <array>
#include <chrono>

// A circular, indeterminate progress indicator: a tinted arc turning over a faint track.
// It turns only while it is visible, on the injected scheduler, and takes no clicks or
// focus. Waiting is information rather than decoration, so it keeps turning under
// reduced motion, as the desktop's own indicators do.
class FrameTimer;

class ProgressSpinner final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDefaultDiameterPx = 20;
    // On the scene's beat, so that a spinner beside the game adds no repaint of its own.
    static constexpr std::chrono::milliseconds kFrameInterval {50};
    // One full turn.
    static constexpr std::chrono::milliseconds kPeriod {900};
    // The arc's places in one turn: one a frame.
    static constexpr int kFramesPerTurn = int(kPeriod / kFrameInterval);

    explicit ProgressSpinner(const QColor& tint, int diameterPx = kDefaultDiameterPx, QWidget* parent = nullptr,
                             Scheduler& scheduler = TimerScheduler::instance());

    const QColor& tint() const { return m_tint; }
    void setTint(const QColor& tint);
    int diameter() const { return m_diameter; }
    void setDiameter(int diameterPx);

    // Whether its frame timer runs (only while shown).
    bool isTurning() const;
    // The arc's leading angle in degrees, 0…360, at the scheduler's time.
    qreal angle() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The picture of the arc at its `place` of the turn, drawn once for the widget's size,
    // tint and pixel ratio: stroking the anti-aliased ring anew every frame was most of
    // what a waiting screen cost.
    const QPixmap& turnFrame(int place);
    void drawFrame(QPainter& painter, qreal degrees) const;

    Scheduler& m_scheduler;
    QColor m_tint;
    int m_diameter;
    FrameTimer* m_frames = nullptr;
    std::array<QPixmap, kFramesPerTurn> m_turnFrames;
    QSize m_framesSize;
    qreal m_framesRatio = 0;
};

#pragma once

#include "core/Clock.h"

#include <QColor>
#include <QWidget>

#include <chrono>

// The circular indeterminate progress indicator: an arc turning once a second in one
// tint. It turns only while shown; with reduced motion it stands still. It takes no
// click and no focus, and reads as "In progress" to assistive technology.
class BusyIndicator final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDefaultSidePx = 20;
    static constexpr std::chrono::milliseconds kFrameInterval {33};
    static constexpr std::chrono::milliseconds kTurn {1000};

    explicit BusyIndicator(const QColor& tint, int sidePx = kDefaultSidePx, QWidget* parent = nullptr,
                           Scheduler& scheduler = TimerScheduler::instance());

    const QColor& tint() const { return m_tint; }
    void setTint(const QColor& tint);
    bool isTurning() const { return m_frames.isValid(); }
    // The arc's start, in degrees, as drawn now.
    qreal angle() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void updateFrames();

    Scheduler& m_scheduler;
    QColor m_tint;
    int m_sidePx;
    TaskHandle m_frames;
};

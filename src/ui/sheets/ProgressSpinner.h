#pragma once

#include "core/Clock.h"

#include <QColor>
#include <QWidget>

// An indeterminate progress mark: a tinted arc that turns while it is shown. It stands
// still (a fixed arc) when the player asks for reduced motion, and its timer runs on the
// given scheduler so tests step it on fake time.
class ProgressSpinner final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDefaultDiameterPx = 18;
    static constexpr std::chrono::milliseconds kFrameInterval {33};
    static constexpr std::chrono::milliseconds kTurn {900};

    ProgressSpinner(const QColor& tint, QWidget* parent = nullptr, Scheduler& scheduler = TimerScheduler::instance(),
                    int diameterPx = kDefaultDiameterPx);

    // Degrees the arc has turned; 0 while standing still.
    qreal angle() const { return m_angle; }
    bool isTurning() const { return m_timer.isValid(); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void restart();
    void stop();

    QColor m_tint;
    Scheduler& m_scheduler;
    int m_diameter;
    TaskHandle m_timer;
    qreal m_angle = 0;
};

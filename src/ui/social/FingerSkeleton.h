#pragma once

#include "core/Clock.h"

#include <QWidget>

class Tween;

// Three rounded placeholder bars that stand for the reply while a lookup waits. From
// its first showing they breathe between full and dimmed opacity, unless the player
// asks for reduced motion; then they stay at full opacity.
class FingerSkeleton final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kBarHeightPx = 14;
    static constexpr int kSpacingPx = 8;
    static constexpr int kCornerRadiusPx = 6;
    static constexpr qreal kDimmedOpacity = 0.45;
    static constexpr std::chrono::milliseconds kBreath {800};

    explicit FingerSkeleton(Scheduler& scheduler, QWidget* parent = nullptr);

    // Whether the pulse has started (it never stops while the bars live).
    bool isPulsing() const { return m_pulsing; }
    qreal barOpacity() const;

    QSize sizeHint() const override;

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void breathe();

    Tween* m_opacity = nullptr;
    bool m_pulsing = false;
};

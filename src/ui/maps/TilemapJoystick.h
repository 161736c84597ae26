#pragma once

#include <QSizeF>
#include <QWidget>

#include <optional>

// The sandbox's on-screen joystick: a 120-point disc with a knob that follows the drag.
// It reports the drag's translation from where it started and its release; with the
// keyboard focus the arrow keys push it fully over and let go. The knob's position is
// handed back by the owner, which decides how far it may go.
class TilemapJoystick final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDiscPx = 120;
    static constexpr int kKnobPx = 50;

    explicit TilemapJoystick(QWidget* parent);

    void setKnob(const QSizeF& knob);
    QSizeF knob() const { return m_knob; }

    QSize sizeHint() const override { return {kDiscPx, kDiscPx}; }

Q_SIGNALS:
    void dragChanged(const QSizeF& translation);
    void dragEnded();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    std::optional<QPointF> m_pressAt;
    QSizeF m_keys {0, 0};
    QSizeF m_knob {0, 0};
};

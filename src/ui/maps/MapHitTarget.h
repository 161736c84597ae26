#pragma once

#include <QAbstractButton>

// An invisible button laid over something the map paints (a room, the card's "Walk
// here"): it gives that spot its identifier and label for accessibility and the
// keyboard. Mouse events pass through it to the map, which tells a tap from a drag and
// then clicks the target; the map also draws its focus ring.
class MapHitTarget final : public QAbstractButton {
    Q_OBJECT
public:
    explicit MapHitTarget(QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};

#pragma once

#include <QLabel>

// Text on a translucent capsule, over the map: the zone's name. Taps pass through it
// to the map below.
class MapChipLabel final : public QLabel {
    Q_OBJECT
public:
    explicit MapChipLabel(QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};

#pragma once

#include <QWidget>

// The key under the zone's name: "You", "Been" and "Unseen" beside small squares drawn
// as the map draws those rooms. Decoration only; taps pass through it.
class MiniMapLegend final : public QWidget {
    Q_OBJECT
public:
    explicit MiniMapLegend(QWidget* parent);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
};

#pragma once

#include <QColor>
#include <QWidget>

// A thin rounded progress bar for the character sections: a dark track with a fill in
// the row's tint covering the fraction (held within 0…1).
class StatBar final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeightPx = 6;

    StatBar(double fraction, const QColor& tint, QWidget* parent = nullptr);

    double fraction() const { return m_fraction; }
    const QColor& tint() const { return m_tint; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_fraction = 0;
    QColor m_tint;
};

#pragma once

#include <QAbstractButton>

// A text button on a translucent white capsule, at least 44 points high: the sandbox's
// "Exit". The whole capsule takes clicks.
class MapCapsuleButton final : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int kMinHeightPx = 44;
    static constexpr int kPaddingPx = 8;

    MapCapsuleButton(const QString& text, const QString& identifier, QWidget* parent);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

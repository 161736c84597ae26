#pragma once

#include <QLabel>

// A short text on a raised capsule: counts ("x3"), tallies and tags beside a row's title.
class CapsuleBadge final : public QLabel {
    Q_OBJECT
public:
    static constexpr int kHorizontalPaddingPx = 8;
    static constexpr int kVerticalPaddingPx = 2;

    explicit CapsuleBadge(const QString& text, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

#pragma once

#include <QWidget>

class QLabel;
class QScrollArea;

// Preformatted help text in a rounded box: lines never wrap, and a line wider than the
// page scrolls sideways inside the box (a scroll bar appears only then).
class HelpPreBlock final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPaddingPx = 12;
    static constexpr qreal kCornerRadiusPx = 6.0;

    explicit HelpPreBlock(const QString& text, QWidget* parent = nullptr);

    QScrollArea* scrollArea() const { return m_scroll; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QScrollArea* m_scroll = nullptr;
    QLabel* m_text = nullptr;
};

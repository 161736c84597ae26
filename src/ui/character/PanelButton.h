#pragma once

#include <QAbstractButton>
#include <QColor>

// The character panels' text button: a rounded fill in a colour of the kit (green to
// confirm at the bank, gold to trade at a shop) with dark text, or a plain surface with
// faint text while disabled. Return and Enter click it like Space does.
class PanelButton final : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int kMinHeightPx = 44;
    static constexpr int kCornerRadiusPx = 6;
    static constexpr int kHorizontalPaddingPx = 12;

    PanelButton(const QString& text, const QColor& fill, QWidget* parent = nullptr);

    const QColor& fill() const { return m_fill; }
    // The colours painting reads for a state.
    QColor currentFillColour() const;
    QColor currentTextColour() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QColor m_fill;
};

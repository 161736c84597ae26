#pragma once

#include <QSize>
#include <QString>
#include <QWidget>

class QLabel;
class SymbolButton;

// A minus button, a number and a plus button on one rounded surface: the bank's amount
// and a shop row's quantity. It only shows; its owner decides what each step does and
// which buttons are enabled.
class AmountStepper final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCornerRadiusPx = 6;

    struct Look {
        // The hit area of each button.
        QSize target;
        int glyphPx = 0;
        int minValueWidthPx = 0;
        bool bordered = false;
    };
    struct Names {
        QString minusId;
        QString valueId;
        QString plusId;
        QString minusLabel;
        QString plusLabel;
    };

    AmountStepper(const Look& look, const Names& names, QWidget* parent = nullptr);

    SymbolButton* minusButton() const { return m_minus; }
    SymbolButton* plusButton() const { return m_plus; }
    QLabel* valueLabel() const { return m_value; }
    QString valueText() const;
    void setValue(qint64 value);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Look m_look;
    SymbolButton* m_minus = nullptr;
    QLabel* m_value = nullptr;
    SymbolButton* m_plus = nullptr;
};

#pragma once

#include <QPointer>
#include <QWidget>

class AmountStepper;
class BankPanelModel;
class FittedText;
class MenuPickerButton;
class PanelButton;
class QLabel;
class QToolButton;

// The lower half of the bank panel: the amount stepper, the coin pickers, the fee or
// exchange preview and the confirm button, or one line when there is nothing to move.
// Every control hands its action to the model; refresh() redraws from it.
class BankActionArea final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSpacingPx = 8;
    static constexpr int kInsetPx = 12;
    static constexpr int kBottomInsetPx = 16;
    static constexpr int kStepTargetPx = 44;
    static constexpr int kStepGlyphPx = 13;
    static constexpr int kMinAmountWidthPx = 44;
    static constexpr int kLabelPaddingPx = 8;
    static constexpr qreal kPreviewMinScale = 0.75;

    explicit BankActionArea(BankPanelModel* model, QWidget* parent = nullptr);

    void refresh();

private:
    QWidget* buildAmountRow();
    QWidget* buildTargetRow();
    void refreshSource();
    void refreshPreview();

    QPointer<BankPanelModel> m_model;
    QLabel* m_emptyLine = nullptr;
    QWidget* m_controls = nullptr;
    AmountStepper* m_stepper = nullptr;
    QLabel* m_sourceLabel = nullptr;
    MenuPickerButton* m_sourcePicker = nullptr;
    QToolButton* m_all = nullptr;
    QWidget* m_targetRow = nullptr;
    MenuPickerButton* m_targetPicker = nullptr;
    FittedText* m_exchangePreview = nullptr;
    FittedText* m_feeLine = nullptr;
    PanelButton* m_confirm = nullptr;
};

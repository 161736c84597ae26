/*
 * Builds the bank's transaction controls once, keeps them as members and redraws them from
 * BankPanelModel in refresh. Every control forwards its input straight to a model slot (step,
 * choose source or target, deposit all, confirm) and never changes what it displays. Nothing here
 * listens to the model, so the view only changes when refresh is called. refresh shows either the
 * empty line or the control group, then hands the coin row to refreshSource and the preview and
 * target picker to refreshPreview.
 */
#include "ui/character/BankActionArea.h"

#include "ui/character/AmountStepper.h"
#include "ui/character/BankPanelModel.h"
#include "ui/character/FittedText.h"
#include "ui/character/MenuPickerButton.h"
#include "ui/character/PanelLook.h"
#include "ui/character/PanelButton.h"
#include "ui/character/SymbolButton.h"
#include "ui/kit/PanelText.h"
#include "ui/kit/PlainToolTip.h"
#include "ui/kit/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kNoChoice = QStringLiteral("—");
const QString kCoinSymbol = QStringLiteral("dollarsign.circle.fill");

} // namespace

BankActionArea::BankActionArea(BankPanelModel* model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("bank_action_area"));
    setAccessibleName(tr("Transaction"));
    auto* column = new QVBoxLayout(this);
    // Room below the last line, so a fitted card never ends on it.
    column->setContentsMargins(kInsetPx, 0, kInsetPx, kBottomInsetPx);
    column->setSpacing(kSpacingPx);

    m_emptyLine = panellook::lineLabel(QString(), Theme::labelFont(), Theme::textTertiary(), this);
    m_emptyLine->setObjectName(QStringLiteral("bank_empty_source"));
    column->addWidget(m_emptyLine);

    // m_controls groups everything that must vanish together when the source pool has no coins.
    m_controls = new QWidget(this);
    auto* controls = new QVBoxLayout(m_controls);
    controls->setContentsMargins(0, 0, 0, 0);
    controls->setSpacing(kSpacingPx);
    controls->addWidget(buildAmountRow());
    controls->addWidget(buildTargetRow());
    // Previews of absurd amounts shrink, then end in an ellipsis, rather than wrap.
    m_exchangePreview = new FittedText(Theme::labelFont(), kPreviewMinScale, m_controls);
    m_exchangePreview->setObjectName(QStringLiteral("bank_exchange_preview"));
    controls->addWidget(m_exchangePreview);
    m_feeLine = new FittedText(Theme::labelFont(), kPreviewMinScale, m_controls);
    m_feeLine->setObjectName(QStringLiteral("bank_fee_line"));
    controls->addWidget(m_feeLine);
    m_confirm = new PanelButton(QString(), Theme::positive(), m_controls);
    m_confirm->setObjectName(QStringLiteral("bank_confirm"));
    m_confirm->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Confirm sends nothing itself. The model decides what the click does.
    connect(m_confirm, &PanelButton::clicked, m_model, &BankPanelModel::confirm);
    controls->addWidget(m_confirm);
    column->addWidget(m_controls);
    // Drawn once from the model's current state, so the area is not blank before the first outside
    // refresh.
    refresh();
}

QWidget* BankActionArea::buildAmountRow()
{
    auto* rowWidget = new QWidget(m_controls);
    auto* row = new QHBoxLayout(rowWidget);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kSpacingPx);

    // 44 px square hit areas, 13 px glyphs, room for at least 44 px of digits, and no outline
    // inside this area.
    const AmountStepper::Look look {QSize(kStepTargetPx, kStepTargetPx), kStepGlyphPx, kMinAmountWidthPx, false};
    const AmountStepper::Names names {QStringLiteral("bank_step_minus"), QStringLiteral("bank_amount"),
                                      QStringLiteral("bank_step_plus"), tr("Fewer coins"), tr("More coins")};
    m_stepper = new AmountStepper(look, names, rowWidget);
    connect(m_stepper->minusButton(), &SymbolButton::clicked, m_model, &BankPanelModel::stepDown);
    connect(m_stepper->plusButton(), &SymbolButton::clicked, m_model, &BankPanelModel::stepUp);
    row->addWidget(m_stepper);

    m_sourceLabel = panellook::lineLabel(QString(), Theme::labelFont(), Theme::textPrimary(), rowWidget);
    m_sourceLabel->setObjectName(QStringLiteral("bank_denom_label"));
    m_sourceLabel->setContentsMargins(kLabelPaddingPx, 0, kLabelPaddingPx, 0);
    // The label is as tall as the step buttons so the row stays aligned whichever of label or
    // picker is shown.
    m_sourceLabel->setMinimumHeight(kStepTargetPx);
    row->addWidget(m_sourceLabel);

    m_sourcePicker = new MenuPickerButton(kCoinSymbol, rowWidget);
    m_sourcePicker->setObjectName(QStringLiteral("bank_denom_picker"));
    connect(m_sourcePicker, &MenuPickerButton::picked, m_model, &BankPanelModel::chooseSource);
    row->addWidget(m_sourcePicker);
    // The stretch pushes the All button to the right edge.
    row->addStretch(1);

    m_all = new QToolButton(rowWidget);
    m_all->setObjectName(QStringLiteral("bank_deposit_all"));
    m_all->setText(tr("All"));
    // The button shows a short "All", but its spoken name says the whole action.
    m_all->setAccessibleName(tr("Deposit all"));
    m_all->setFont(Theme::labelFont());
    m_all->setAutoRaise(true);
    m_all->setCursor(Qt::PointingHandCursor);
    m_all->setMinimumSize(kStepTargetPx, kStepTargetPx);
    QPalette gold = m_all->palette();
    gold.setColor(QPalette::ButtonText, Theme::gold());
    m_all->setPalette(gold);
    // Always wired. refresh shows the button only in deposit mode.
    connect(m_all, &QToolButton::clicked, m_model, &BankPanelModel::depositAll);
    row->addWidget(m_all);
    return rowWidget;
}

QWidget* BankActionArea::buildTargetRow()
{
    m_targetRow = new QWidget(m_controls);
    auto* row = new QHBoxLayout(m_targetRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kSpacingPx);
    QLabel* to = panellook::lineLabel(QString(), Theme::labelFont(), Theme::textSecondary(), m_targetRow);
    to->setText(tr("to"));
    row->addWidget(to);
    m_targetPicker = new MenuPickerButton(kCoinSymbol, m_targetRow);
    m_targetPicker->setObjectName(QStringLiteral("bank_to_picker"));
    connect(m_targetPicker, &MenuPickerButton::picked, m_model, &BankPanelModel::chooseTarget);
    row->addWidget(m_targetPicker);
    row->addStretch(1);
    return m_targetRow;
}

void BankActionArea::refresh()
{
    // m_model is a QPointer, so a destroyed model turns refresh into a no-op instead of a dangling
    // call.
    if (!m_model)
        return;
    const bool hasCoins = !m_model->sourceCoins().isEmpty();
    m_emptyLine->setVisible(!hasCoins);
    m_emptyLine->setText(m_model->emptySourceText());
    m_controls->setVisible(hasCoins);
    // With no source coins, the stepper, pickers and preview keep their old content, since they
    // are hidden.
    if (!hasCoins)
        return;
    // The stepper shows the amount bounded by the holding, not the raw requested amount.
    m_stepper->setValue(m_model->clampedAmount());
    m_all->setVisible(m_model->mode() == BankMode::deposit);
    refreshSource();
    refreshPreview();
    const QString label = m_model->confirmLabel();
    m_confirm->setText(label);
    m_confirm->setAccessibleName(label);
    // Repaints the button explicitly so the new label shows at once.
    m_confirm->update();
}

void BankActionArea::refreshSource()
{
    const QList<CoinAmount> coins = m_model->sourceCoins();
    const std::optional<CoinAmount> coin = m_model->selectedCoin();
    const QString face = coin ? coin->denom : kNoChoice;
    // One coin leaves nothing to choose, so a plain label stands in for the picker. Two or more
    // coins show the menu.
    const bool menu = coins.size() >= 2;
    m_sourceLabel->setVisible(!menu);
    // The label is empty, not the dash, when no coin is selected.
    m_sourceLabel->setText(coin ? coin->denom : QString());
    m_sourcePicker->setVisible(menu);
    QList<MenuPickerButton::Item> items;
    for (const CoinAmount& each : coins)
        items << MenuPickerButton::Item {paneltext::plainNumber(each.amount) + QLatin1Char(' ') + each.denom, each.denom};
    m_sourcePicker->setItems(items);
    // Falls back to the dash face when the model selects no coin.
    m_sourcePicker->setFace(face);
    m_sourcePicker->setAccessibleName(tr("Coin: %1").arg(face));
    // The steppers say which coin they count.
    const QString fewer = coin ? tr("Fewer %1 coins").arg(coin->denom) : tr("Fewer coins");
    const QString more = coin ? tr("More %1 coins").arg(coin->denom) : tr("More coins");
    m_stepper->minusButton()->setAccessibleName(fewer);
    PlainToolTip::set(m_stepper->minusButton(), fewer);
    m_stepper->plusButton()->setAccessibleName(more);
    PlainToolTip::set(m_stepper->plusButton(), more);
}

void BankActionArea::refreshPreview()
{
    const bool exchange = m_model->mode() == BankMode::exchange;
    // Exchange shows the target row and the exchange preview. Deposit and withdraw show the fee
    // line instead.
    m_targetRow->setVisible(exchange);
    m_exchangePreview->setVisible(exchange);
    m_feeLine->setVisible(!exchange);
    (exchange ? m_exchangePreview : m_feeLine)->setText(m_model->previewText(), Theme::textSecondary());
    // Outside exchange mode the target picker is hidden and left as it was.
    if (!exchange)
        return;
    QList<MenuPickerButton::Item> items;
    // Every denomination the bank knows is offered as a target, including the source coin. With no
    // bank state the menu is empty.
    if (const std::optional<BankState>& state = m_model->bankState()) {
        for (const Denomination& denomination : state->denominations)
            items << MenuPickerButton::Item {denomination.denom, denomination.denom};
    }
    m_targetPicker->setItems(items);
    // The target comes from the model's fallback rules, so a face shows even before the user picks
    // one.
    const std::optional<Denomination> target = m_model->targetDenomination();
    const QString face = target ? target->denom : kNoChoice;
    m_targetPicker->setFace(face);
    m_targetPicker->setAccessibleName(tr("Exchange to: %1").arg(face));
}

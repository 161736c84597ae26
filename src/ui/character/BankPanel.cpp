/*
 * Builds the bank sheet's widgets and keeps them in step with BankPanelModel. The constructor
 * builds a header and then a width-capped column that holds both the first-run notice and the main
 * area (two coin pools, the mode picker and the action area); refresh shows exactly one of the
 * two. Every `changed` signal from the model reruns refresh, which passes the bank data to both
 * pools, re-selects the mode segment, re-lays out the pools and refreshes the action area, while
 * `flashStarted` pulses one pool. Resizes of the column feed the model's width, and a show that
 * the program itself causes asks the model to request the bank data.
 */
#include "ui/character/BankPanel.h"

#include "ui/character/BankActionArea.h"
#include "ui/character/BankPanelModel.h"
#include "ui/character/CoinPool.h"
#include "ui/character/PanelLook.h"
#include "ui/kit/MUDSegmentedControl.h"
#include "ui/kit/PanelStyle.h"
#include "ui/kit/Sheet.h"
#include "ui/kit/SheetHost.h"
#include "ui/kit/Theme.h"

#include <QBoxLayout>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QShowEvent>
#include <QToolButton>

using panellook::hairline;
using panellook::lineLabel;

// The model is created in the initializer list, before any build step, because buildMain hands it
// to the action area and the mode picker's slot calls it; it is parented to the panel, so it lives
// and dies with the panel.
BankPanel::BankPanel(WorldState* world, std::function<void(const QString&)> onCommand, QWidget* parent,
                     Scheduler& scheduler)
    : CardPanel(parent)
    , m_model(new BankPanelModel(world, std::move(onCommand), this, scheduler))
{
    setObjectName(QStringLiteral("bank_panel"));
    setAccessibleName(tr("The Bank of Karnhold"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_header = buildHeader();
    layout->addWidget(m_header);
    layout->addWidget(hairline(this));

    // The content stays within a readable width, centred in whatever the card gives it.
    auto* centring = new QHBoxLayout;
    centring->setContentsMargins(0, 0, 0, 0);
    m_column = new QWidget(this);
    m_column->setMaximumWidth(kMaxContentWidthPx);
    m_column->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The panel filters the column's own events so that eventFilter can pass each new column width
    // to the model, which decides whether the pools stack.
    m_column->installEventFilter(this);
    centring->addStretch(0);
    centring->addWidget(m_column, 1);
    centring->addStretch(0);
    layout->addLayout(centring, 1);

    auto* column = new QVBoxLayout(m_column);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The notice and the main area both get stretch 1 in the same column; refresh hides one of
    // them, so only the visible one takes up the space.
    m_notice = buildFirstRunNotice(m_column);
    column->addWidget(m_notice, 1);
    m_main = buildMain(m_column, scheduler);
    column->addWidget(m_main, 1);

    // The closing refresh shows whatever bank data the model already holds before any signal
    // arrives.
    connect(m_model, &BankPanelModel::changed, this, &BankPanel::refresh);
    connect(m_model, &BankPanelModel::flashStarted, this, &BankPanel::flashPool);
    refresh();
}

QWidget* BankPanel::buildHeader()
{
    auto* header = new QWidget(this);
    auto* grid = new QGridLayout(header);
    grid->setContentsMargins(kHeaderPaddingX, kHeaderPaddingY, kHeaderPaddingX, kHeaderPaddingY);
    // Columns 0 and 2 stretch equally, so the title in column 1 stays centred across the header
    // even though only column 2 holds a widget, the Done button.
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(2, 1);
    QLabel* title = lineLabel(tr("The Bank of Karnhold"), Theme::subheadlineFont(), Theme::textPrimary(), header);
    title->setObjectName(QStringLiteral("bank_title"));
    grid->addWidget(title, 0, 1, Qt::AlignCenter);

    m_done = new QToolButton(header);
    m_done->setObjectName(QStringLiteral("bank_done"));
    m_done->setText(tr("Done"));
    m_done->setAccessibleName(tr("Done"));
    m_done->setFont(Theme::monoStrongFont());
    m_done->setAutoRaise(true);
    m_done->setCursor(Qt::PointingHandCursor);
    // The Done text takes its colour from the palette's ButtonText role, set here to the theme's
    // positive colour.
    QPalette colours = m_done->palette();
    colours.setColor(QPalette::ButtonText, Theme::positive());
    m_done->setPalette(colours);
    connect(m_done, &QToolButton::clicked, this, &BankPanel::dismiss);
    grid->addWidget(m_done, 0, 2, Qt::AlignRight | Qt::AlignVCenter);
    return header;
}

QWidget* BankPanel::buildFirstRunNotice(QWidget* parent)
{
    auto* notice = new QWidget(parent);
    notice->setObjectName(QStringLiteral("bank_firstrun"));
    notice->setAccessibleName(tr("No coins yet"));
    auto* column = new QVBoxLayout(notice);
    column->setContentsMargins(kNoticeInsetPx, kNoticeInsetPx, kNoticeInsetPx, kNoticeInsetPx);
    column->setSpacing(kNoticeSpacingPx);
    // The stretches above and below the content centre the notice vertically in whatever height it
    // is given.
    column->addStretch(1);
    column->addWidget(
        panelstyle::symbolLabel(QStringLiteral("building.columns"), kNoticeSymbolPx, Theme::gold(), 0, notice), 0,
        Qt::AlignHCenter);
    column->addWidget(lineLabel(tr("No coins yet"), Theme::subheadlineFont(), Theme::textPrimary(), notice), 0,
                      Qt::AlignHCenter);
    QLabel* body = lineLabel(tr("Come back when you've earned some. The bank keeps your money safe from death and "
                                 "theft (for a small fee)."),
                              Theme::labelFont(), Theme::textSecondary(), notice);
    body->setWordWrap(true);
    body->setAlignment(Qt::AlignHCenter);
    body->setContentsMargins(kNoticeInsetPx, 0, kNoticeInsetPx, 0);
    column->addWidget(body);
    column->addStretch(1);
    return notice;
}

QWidget* BankPanel::buildMain(QWidget* parent, Scheduler& scheduler)
{
    auto* main = new QWidget(parent);
    auto* column = new QVBoxLayout(main);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Each pool gets, in order, its heading, its object name, the text shown when it holds
    // nothing, and the phrase for where its coins are.
    m_bankPool = new CoinPool({tr("IN THE BANK"), QStringLiteral("bank_pool_balance"), tr("No account yet"),
                               tr("in the bank")},
                              main, scheduler);
    m_pursePool = new CoinPool({tr("IN YOUR PURSE"), QStringLiteral("bank_pool_purse"), tr("Purse is empty"),
                                tr("in your purse")},
                               main, scheduler);
    // A plain filled widget acts as the rule between the pools; arrangePools makes it 1 px wide or
    // 1 px tall.
    m_poolRule = new QWidget(main);
    panelstyle::fillBackground(m_poolRule, Theme::hairline());
    // The direction set here is only the starting one; arrangePools switches it on every refresh.
    m_pools = new QBoxLayout(QBoxLayout::LeftToRight);
    m_pools->setContentsMargins(kInsetPx, kInsetPx, kInsetPx, 0);
    m_pools->setSpacing(kPoolSpacingPx);
    m_pools->addWidget(m_bankPool, 1);
    m_pools->addWidget(m_poolRule);
    m_pools->addWidget(m_pursePool, 1);
    column->addLayout(m_pools);
    column->addSpacing(kInsetPx);
    column->addWidget(hairline(main));

    m_modePicker = new MUDSegmentedControl(main, scheduler);
    QList<SegmentOption> options;
    // Each segment's id is the BankMode value as an int, and the selectionChanged slot casts it
    // back, so the ids and the enum must stay matched.
    for (BankMode mode : BankArithmetic::modes())
        options << SegmentOption {static_cast<int>(mode), BankArithmetic::modeTitle(mode),
                                  BankArithmetic::modeKey(mode)};
    m_modePicker->setOptions(options);
    m_modePicker->setIdPrefix(QStringLiteral("bank_mode"));
    m_modePicker->setAccessibleName(tr("Transaction"));
    connect(m_modePicker, &MUDSegmentedControl::selectionChanged, this,
            [this](const QVariant& value) { m_model->setMode(static_cast<BankMode>(value.toInt())); });
    auto* pickerBox = new QVBoxLayout;
    pickerBox->setContentsMargins(kInsetPx, kInsetPx, kInsetPx, kInsetPx);
    pickerBox->addWidget(m_modePicker);
    column->addLayout(pickerBox);

    m_actions = new BankActionArea(m_model, main);
    column->addWidget(m_actions);
    column->addStretch(1);
    return main;
}

void BankPanel::refresh()
{
    // First-run bank data replaces the whole main area with the notice.
    const bool notice = m_model->showsFirstRunNotice();
    m_notice->setVisible(notice);
    m_main->setVisible(!notice);
    const std::optional<BankState>& state = m_model->bankState();
    // Without bank data each pool gets nullopt rather than an empty list, so "no data" stays
    // distinct from "no coins".
    m_bankPool->setCoins(state ? std::optional<QList<CoinAmount>>(state->balance) : std::nullopt);
    m_pursePool->setCoins(state ? std::optional<QList<CoinAmount>>(state->purse) : std::nullopt);
    // Keeps the picker on the model's mode; if this echoes selectionChanged, setMode returns early
    // for an unchanged mode, so the echo does nothing.
    m_modePicker->setSelection(QVariant::fromValue(static_cast<int>(m_model->mode())));
    arrangePools();
    m_actions->refresh();
}

void BankPanel::arrangePools()
{
    const bool stacked = m_model->poolsStacked();
    // For example, a column 379 px wide stacks the pools top to bottom, and one 380 px wide places
    // them left to right, following kSideBySideMinWidthPx.
    m_pools->setDirection(stacked ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    if (stacked) {
        // Stacked, the rule becomes a 1 px tall line across the full width; side by side, it
        // becomes a 1 px wide line down the full height.
        m_poolRule->setMinimumSize(0, 1);
        m_poolRule->setMaximumSize(QWIDGETSIZE_MAX, 1);
    } else {
        m_poolRule->setMinimumSize(1, 0);
        m_poolRule->setMaximumSize(1, QWIDGETSIZE_MAX);
    }
    // Side by side the pools line up at the top; stacked they are centred.
    const Qt::Alignment alignment = stacked ? Qt::Alignment() : Qt::AlignTop;
    m_pools->setAlignment(m_bankPool, alignment);
    m_pools->setAlignment(m_pursePool, alignment);
}

// The model picks the target: a deposit's answer lights the bank pool, and any other mode lights
// the purse.
void BankPanel::flashPool(BankFlashTarget target)
{
    (target == BankFlashTarget::bank ? m_bankPool : m_pursePool)->pulse();
}

QSize BankPanel::sizeHint() const
{
    // The width is fixed at kPreferredWidthPx (520), and the height is whatever the layout asks
    // for.
    return QSize(kPreferredWidthPx, QWidget::sizeHint().height());
}

SheetOptions BankPanel::cardOptions()
{
    // A fitted sheet without its own close button, since the header's Done button closes it.
    SheetOptions options;
    options.identifier = QStringLiteral("bank");
    options.heights = SheetHeights::Fitted;
    options.showsCloseButton = false;
    options.preferredWidthPx = kPreferredWidthPx;
    return options;
}

Sheet* BankPanel::presentIn(SheetHost& host, BankPanel* panel)
{
    return CardPanel::presentIn(host, panel, cardOptions());
}

void BankPanel::showEvent(QShowEvent* event)
{
    // The base handler runs first; the request only follows shows that are not spontaneous.
    QWidget::showEvent(event);
    // Coming into view again after being hidden asks afresh; a window restored from
    // the task bar is not a new look at the bank.
    if (!event->spontaneous())
        m_model->appear();
}

bool BankPanel::eventFilter(QObject* watched, QEvent* event)
{
    // Only resizes of the column count; the model emits changed only when the new width flips the
    // stacking.
    if (watched == m_column && event->type() == QEvent::Resize)
        m_model->setPanelWidth(m_column->width());
    return QWidget::eventFilter(watched, event);
}

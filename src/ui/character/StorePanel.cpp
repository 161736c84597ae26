/*
 * Builds the shop card and keeps it in step with a StorePanelModel. The constructor lays out, top
 * to bottom, a header (merchant sprite, fitted title and subtitle, balance pill, help and close),
 * the closed banner, the buy/sell picker, a scrolling item list ending in a truncation note, an
 * empty state sharing the list's space, and a status bar. From then on the model drives it: its
 * changed signal reruns refresh, which rewrites header, list and status from the model's current
 * values. The picker passes the chosen mode to the model, and both the close button and the
 * model's dismissRequested dismiss the card.
 */
#include "ui/character/StorePanel.h"

#include "ui/character/FittedText.h"
#include "ui/character/PanelLook.h"
#include "ui/character/StoreRow.h"
#include "ui/character/SymbolButton.h"
#include "ui/help/HelpLinkButton.h"
#include "ui/help/HelpSheet.h"
#include "ui/kit/MUDSegmentedControl.h"
#include "ui/kit/PanelStyle.h"
#include "ui/kit/ScrollBarStyle.h"
#include "ui/kit/SectionEmptyState.h"
#include "ui/kit/Sheet.h"
#include "ui/kit/SheetHost.h"
#include "ui/kit/SpriteView.h"
#include "ui/kit/SymbolIcon.h"
#include "ui/kit/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// Least scales passed to FittedText for the title and for the balance.
constexpr qreal kTitleMinScale = 0.6;
constexpr qreal kBalanceMinScale = 0.7;
// Seconds per frame for the merchant's idle animation.
constexpr double kSpriteSecondsPerFrame = 0.3;
constexpr int kTitleSpacingPx = 2;
constexpr int kPillSpacingPx = 5;
constexpr int kPillPaddingX = 12;
constexpr int kPillPaddingY = 6;
// Opacity of the gold border around the balance capsule.
constexpr qreal kPillBorderOpacity = 0.5;
constexpr int kBannerPaddingY = 8;
constexpr int kNotePaddingPx = 12;
// Side of the close button's square tap target.
constexpr int kCloseTargetPx = 32;

// The capsule around the player's money.
class BalancePill final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Inset by half a pixel so the 1 px border falls on whole pixels; the radius of half the
        // height makes the ends round.
        const QRectF body = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        const qreal radius = body.height() / 2;
        painter.setBrush(Theme::goldWash());
        painter.setPen(QPen(Theme::withOpacity(Theme::gold(), kPillBorderOpacity), 1));
        painter.drawRoundedRect(body, radius, radius);
    }
};

} // namespace

using panelstyle::fillBackground;

StorePanel::StorePanel(WorldState* world, const QString& npcKeyword, StorePanelModel::BuyAction onBuy,
                       StorePanelModel::SellAction onSell, qint64 maxQuantity, QWidget* parent,
                       SpriteManager& sprites, Scheduler& scheduler)
    : CardPanel(parent)
    , m_model(new StorePanelModel(world, npcKeyword, std::move(onBuy), std::move(onSell), maxQuantity, this,
                                  scheduler))
    , m_sprites(sprites)
    , m_scheduler(scheduler)
{
    setObjectName(QStringLiteral("store_panel"));
    setAccessibleName(tr("Shop"));
    auto* centring = new QHBoxLayout(this);
    centring->setContentsMargins(0, 0, 0, 0);
    auto* column = new QWidget(this);
    // The content column is capped at kMaxContentWidthPx however wide the card becomes.
    column->setMaximumWidth(kMaxContentWidthPx);
    centring->addWidget(column, 1);

    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildHeader(column));
    m_closedBanner = panellook::lineLabel(QString(), Theme::calloutFont(), Theme::gold(), column);
    m_closedBanner->setObjectName(QStringLiteral("store_closed_banner"));
    // The banner's text is fixed; refreshHeader shows it only while the model reports the shop
    // closed.
    m_closedBanner->setText(tr("Closed — come back by day."));
    m_closedBanner->setAlignment(Qt::AlignCenter);
    m_closedBanner->setContentsMargins(0, kBannerPaddingY, 0, kBannerPaddingY);
    fillBackground(m_closedBanner, Theme::goldWash());
    layout->addWidget(m_closedBanner);

    m_modePicker = new MUDSegmentedControl(column, scheduler);
    // Option values are StoreMode cast to int, and the selection handler casts them back.
    m_modePicker->setOptions({SegmentOption {static_cast<int>(StoreMode::buy), tr("Buy"), QStringLiteral("Buy")},
                              SegmentOption {static_cast<int>(StoreMode::sell), tr("Sell"), QStringLiteral("Sell")}});
    m_modePicker->setIdPrefix(QStringLiteral("store_segment"));
    m_modePicker->setAccessibleName(tr("Buy or sell"));
    connect(m_modePicker, &MUDSegmentedControl::selectionChanged, this,
            [this](const QVariant& value) { m_model->setMode(static_cast<StoreMode>(value.toInt())); });
    auto* pickerBox = new QVBoxLayout;
    pickerBox->setContentsMargins(kBarPaddingPx, kPickerPaddingY, kBarPaddingPx, kPickerPaddingY);
    pickerBox->addWidget(m_modePicker);
    layout->addLayout(pickerBox);

    // The list and the empty state both take stretch 1; refreshList shows exactly one of them.
    layout->addWidget(buildList(column), 1);
    layout->addWidget(buildEmptyState(column), 1);
    layout->addWidget(buildStatusBar(column));

    // The first refresh fills every part before the model has emitted anything.
    connect(m_model, &StorePanelModel::changed, this, &StorePanel::refresh);
    connect(m_model, &StorePanelModel::dismissRequested, this, &StorePanel::dismiss);
    refresh();
}

QWidget* StorePanel::buildHeader(QWidget* parent)
{
    auto* bar = new QWidget(parent);
    fillBackground(bar, Theme::roomBackground());
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(kBarPaddingPx, kBarPaddingPx, kBarPaddingPx, kBarPaddingPx);
    row->setSpacing(kSpacingPx);

    m_merchantSprite = new SpriteView(bar, m_sprites, m_scheduler);
    // A fixed square sprite, idle animation, facing west.
    m_merchantSprite->setFixedSize(kSpriteSidePx, kSpriteSidePx);
    m_merchantSprite->setAnimationType(QStringLiteral("idle"));
    m_merchantSprite->setAnimationSpeed(kSpriteSecondsPerFrame);
    m_merchantSprite->setFacing(Facing::west);
    row->addWidget(m_merchantSprite);

    auto* titles = new QVBoxLayout;
    titles->setSpacing(kTitleSpacingPx);
    m_title = new FittedText(Theme::subheadlineFont(), kTitleMinScale, bar);
    m_title->setObjectName(QStringLiteral("store_title"));
    titles->addWidget(m_title);
    m_subtitle = panellook::lineLabel(QString(), Theme::captionFont(), Theme::textSecondary(), bar);
    titles->addWidget(m_subtitle);
    row->addLayout(titles, 1);
    row->addSpacing(kSpacingPx);

    auto* pill = new BalancePill(bar);
    auto* pillRow = new QHBoxLayout(pill);
    pillRow->setContentsMargins(kPillPaddingX, kPillPaddingY, kPillPaddingX, kPillPaddingY);
    pillRow->setSpacing(kPillSpacingPx);
    pillRow->addWidget(
        panelstyle::symbolLabel(QStringLiteral("dollarsign.circle.fill"), kPillSymbolPx, Theme::gold(), 0, pill));
    m_balance = new FittedText(Theme::monoStrongFont(), kBalanceMinScale, pill);
    m_balance->setObjectName(QStringLiteral("store_balance"));
    pillRow->addWidget(m_balance, 1);
    row->addWidget(pill, 0, Qt::AlignVCenter);

    // The help link gets a handler that does nothing with the topic.
    auto* help = new HelpLinkButton(QStringLiteral("shops"), [](const QString&) {}, bar);
    row->addWidget(help, 0, Qt::AlignVCenter);
    auto* close = new SymbolButton(QStringLiteral("xmark.circle.fill"), tr("Close shop"),
                                   QSize(kCloseTargetPx, kCloseTargetPx), kCloseSymbolPx, bar);
    close->setObjectName(QStringLiteral("store_close"));
    close->setTint(Theme::textTertiary());
    // The close button calls the same dismiss slot as the model's dismissRequested.
    connect(close, &SymbolButton::clicked, this, &StorePanel::dismiss);
    row->addWidget(close, 0, Qt::AlignVCenter);
    return bar;
}

QWidget* StorePanel::buildList(QWidget* parent)
{
    m_scroll = new QScrollArea(parent);
    m_scroll->setObjectName(QStringLiteral("store_list"));
    m_scroll->verticalScrollBar()->setObjectName(QStringLiteral("store_list_scroll_bar"));
    m_scroll->verticalScrollBar()->setAccessibleName(tr("Scroll the list"));
    m_scroll->setAccessibleName(tr("Items"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    // A resizable content widget follows the viewport's width, so with the horizontal bar off rows
    // only scroll vertically.
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    scrollbarstyle::apply(m_scroll->verticalScrollBar());
    auto* content = new QWidget(m_scroll);
    m_rowsColumn = new QVBoxLayout(content);
    m_rowsColumn->setContentsMargins(0, 0, 0, 0);
    m_rowsColumn->setSpacing(0);
    m_truncationNote = panellook::lineLabel(QString(), Theme::labelFont(), Theme::textSecondary(), content);
    m_truncationNote->setObjectName(QStringLiteral("store_truncation_note"));
    m_truncationNote->setWordWrap(true);
    m_truncationNote->setContentsMargins(kNotePaddingPx, kNotePaddingPx, kNotePaddingPx, kNotePaddingPx);
    // Rows are inserted above the note later, so the column always reads row, divider, …, note,
    // stretch.
    m_rowsColumn->addWidget(m_truncationNote);
    m_rowsColumn->addStretch(1);
    m_scroll->setWidget(content);
    // setWidget fills the content with the light default; the panel shows through it.
    content->setAutoFillBackground(false);
    return m_scroll;
}

QWidget* StorePanel::buildEmptyState(QWidget* parent)
{
    m_empty = new SectionEmptyState(QString(), QString(), parent);
    m_empty->setObjectName(QStringLiteral("store_empty"));
    return m_empty;
}

QWidget* StorePanel::buildStatusBar(QWidget* parent)
{
    auto* bar = new QWidget(parent);
    fillBackground(bar, Theme::roomBackground());
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(kBarPaddingPx, kPickerPaddingY, kBarPaddingPx, kPickerPaddingY);
    row->setSpacing(kSpacingPx);
    m_statusSymbol = new QLabel(bar);
    row->addWidget(m_statusSymbol, 0, Qt::AlignTop);
    // Scale 1.0 means the status never shrinks; refreshStatus sets how many lines it may use
    // instead.
    m_status = new FittedText(Theme::labelFont(), 1.0, bar);
    m_status->setObjectName(QStringLiteral("store_status"));
    row->addWidget(m_status, 1);
    return bar;
}

void StorePanel::refresh()
{
    refreshHeader();
    refreshList();
    refreshStatus();
}

void StorePanel::refreshHeader()
{
    const std::optional<RoomNPC> merchant = m_model->merchant();
    // The sprite is looked up again on every refresh, and the view is hidden when no match exists.
    const std::optional<SpriteManager::SpriteMatch> sprite =
        m_sprites.npcSprite(m_model->npcKeyword(), m_model->zone());
    if (sprite)
        m_merchantSprite->setSpriteInfo(sprite->sprite);
    m_merchantSprite->setVisible(sprite.has_value());
    m_title->setText(StoreRules::title(merchant), Theme::textPrimary());
    m_subtitle->setText(StoreRules::subtitle(m_model->mode()));
    m_balance->setText(m_model->balanceText(), Theme::gold());
    m_closedBanner->setVisible(m_model->isClosed());
    // Setting the picker from the model keeps it right when the mode changes in the model rather
    // than from a tap.
    m_modePicker->setSelection(static_cast<int>(m_model->mode()));
}

void StorePanel::refreshList()
{
    const QList<ShopItem> items = m_model->items();
    // Rows stay by position: only a change in length adds or removes any.
    while (m_rows.size() > items.size()) {
        delete m_rows.takeLast();
        delete m_dividers.takeLast();
    }
    while (m_rows.size() < items.size()) {
        QWidget* content = m_scroll->widget();
        auto* row = new StoreRow(m_model, content, m_sprites, m_scheduler);
        QWidget* divider = panellook::hairline(content);
        const int at = static_cast<int>(m_rows.size()) * 2;
        m_rowsColumn->insertWidget(at, row);
        m_rowsColumn->insertWidget(at + 1, divider);
        // Widgets created under an already shown parent stay hidden until shown, so each new row
        // and divider is shown here.
        row->show();
        divider->show();
        m_rows << row;
        m_dividers << divider;
    }
    // Each kept row is refreshed with the item now at its position, whatever it showed before.
    for (qsizetype i = 0; i < items.size(); ++i)
        m_rows.at(i)->refresh(items.at(i));

    const bool empty = items.isEmpty();
    m_scroll->setVisible(!empty);
    m_empty->setVisible(empty);
    // The note shows only while the model has more items than it lists; its text follows the mode.
    m_truncationNote->setVisible(m_model->hasMoreItems());
    m_truncationNote->setText(StoreRules::truncationNote(m_model->mode()));
    m_empty->setContent(StoreRules::emptyText(m_model->mode()), StoreRules::emptySymbol(m_model->mode()));
}

void StorePanel::refreshStatus()
{
    const bool failure = m_model->statusIsFailure();
    QColor colour = Theme::textSecondary();
    // Colour: danger for a failure, primary when there is a last status, secondary otherwise.
    if (failure)
        colour = Theme::danger();
    else if (m_model->lastStatus())
        colour = Theme::textPrimary();
    // A failure message may take two lines; any other status keeps to one.
    m_status->setMaxLines(failure ? 2 : 1);
    m_status->setText(m_model->statusText(), colour);
    const QString symbol =
        failure ? QStringLiteral("exclamationmark.triangle.fill") : QStringLiteral("dollarsign.circle.fill");
    // The symbol is rendered at the screen's pixel ratio, a warning triangle for a failure and
    // otherwise the coin.
    m_statusSymbol->setPixmap(SymbolIcon::pixmap(symbol, QSize(kPillSymbolPx, kPillSymbolPx),
                                                 failure ? Theme::danger() : Theme::gold(), devicePixelRatioF()));
}

SheetOptions StorePanel::cardOptions()
{
    SheetOptions options;
    options.identifier = QStringLiteral("store");
    options.heights = SheetHeights::Large;
    // The sheet adds no close button of its own, since the header already has one.
    options.showsCloseButton = false;
    options.preferredWidthPx = kPreferredSize.width();
    return options;
}

Sheet* StorePanel::presentIn(SheetHost& host, StorePanel* panel)
{
    // Presents the panel in the host with the store's sheet options.
    return CardPanel::presentIn(host, panel, cardOptions());
}

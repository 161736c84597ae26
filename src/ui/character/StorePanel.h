#pragma once

#include "core/Clock.h"
#include "data/SpriteManager.h"
#include "ui/kit/CardPanel.h"
#include "ui/character/StorePanelModel.h"

#include <QList>

class FittedText;
class MUDSegmentedControl;
class QLabel;
class QScrollArea;
class QVBoxLayout;
class SectionEmptyState;
class SheetHost;
class SpriteView;
class StoreRow;
class WorldState;
struct SheetOptions;

// The shop window of one merchant in the room, the content of one sheet: its wares or
// what it buys, a quantity per ware, the player's money, and a status line reporting
// each trade. Decisions live in StorePanelModel; this widget lays them out. The game
// screen opens it from a shop chip (its intent names the merchant):
//     StorePanel::presentIn(host, new StorePanel(&world, target.npcKeyword,
//         [&](const ShopItem& item, qint64 n) { commands.send(StoreRules::buyCommand(item, n)); },
//         [&](const ShopItem& item) { commands.send(StoreRules::sellCommand(item)); }));
// It closes itself when the merchant leaves; a screen that shows it without a sheet
// decides what dismissRequested() does.
class StorePanel final : public CardPanel {
    Q_OBJECT
public:
    static constexpr int kMaxContentWidthPx = 620;
    static constexpr int kBarPaddingPx = 16;
    static constexpr int kSpacingPx = 8;
    static constexpr int kSpriteSidePx = 40;
    static constexpr int kPillSymbolPx = 13;
    static constexpr int kCloseSymbolPx = 26;
    static constexpr int kPickerPaddingY = 12;
    static constexpr QSize kPreferredSize {620, 640};

    StorePanel(WorldState* world, const QString& npcKeyword, StorePanelModel::BuyAction onBuy,
               StorePanelModel::SellAction onSell, qint64 maxQuantity = StorePanelModel::kDefaultMaxQuantity,
               QWidget* parent = nullptr, SpriteManager& sprites = SpriteManager::shared(),
               Scheduler& scheduler = TimerScheduler::instance());

    StorePanelModel* model() const { return m_model; }
    // The rows on show, in list order.
    const QList<StoreRow*>& rows() const { return m_rows; }

    QSize sizeHint() const override { return kPreferredSize; }

    // A large card; the panel's own header carries the close button.
    static SheetOptions cardOptions();
    static Sheet* presentIn(SheetHost& host, StorePanel* panel);

private:
    QWidget* buildHeader(QWidget* parent);
    QWidget* buildList(QWidget* parent);
    QWidget* buildEmptyState(QWidget* parent);
    QWidget* buildStatusBar(QWidget* parent);
    void refresh();
    void refreshHeader();
    void refreshList();
    void refreshStatus();

    StorePanelModel* m_model = nullptr;
    SpriteManager& m_sprites;
    Scheduler& m_scheduler;
    SpriteView* m_merchantSprite = nullptr;
    FittedText* m_title = nullptr;
    QLabel* m_subtitle = nullptr;
    FittedText* m_balance = nullptr;
    QLabel* m_closedBanner = nullptr;
    MUDSegmentedControl* m_modePicker = nullptr;
    QScrollArea* m_scroll = nullptr;
    QVBoxLayout* m_rowsColumn = nullptr;
    QList<StoreRow*> m_rows;
    QList<QWidget*> m_dividers;
    QLabel* m_truncationNote = nullptr;
    SectionEmptyState* m_empty = nullptr;
    QLabel* m_statusSymbol = nullptr;
    FittedText* m_status = nullptr;
};

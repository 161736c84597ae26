#pragma once

#include "connection/RoomActions.h"
#include "core/Clock.h"
#include "data/SpriteManager.h"
#include "ui/character/StorePanelModel.h"

#include <QColor>
#include <QPointer>
#include <QWidget>

#include <optional>

class AmountStepper;
class FittedText;
class PanelButton;
class QGraphicsOpacityEffect;
class QLabel;
class SpriteView;
class Tween;

// One ware or sellable of a shop: its picture, name and price, and the quantity
// stepper and "Buy" button (or "Sell"). The row at a position is kept and refreshed
// with whatever item now stands there. It flashes green after a trade went through and
// red after one was refused, and fades to 0.6 when the player cannot afford the item.
class StoreRow final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSpacingPx = 8;
    static constexpr int kPaddingX = 16;
    static constexpr int kPaddingY = 12;
    static constexpr int kIconPx = 32;
    static constexpr int kIconSymbolPx = 22;
    static constexpr int kStepWidthPx = 40;
    static constexpr int kStepHeightPx = 44;
    static constexpr int kStepGlyphPx = 14;
    static constexpr int kMinQuantityWidthPx = 28;
    static constexpr qreal kHighlightOpacity = 0.22;
    static constexpr qreal kUnaffordableOpacity = 0.6;

    StoreRow(StorePanelModel* model, QWidget* parent = nullptr, SpriteManager& sprites = SpriteManager::shared(),
             Scheduler& scheduler = TimerScheduler::instance());

    // Shows the item with the model's current state for it.
    void refresh(const ShopItem& item);
    const ShopItem& item() const { return m_item; }
    QColor backgroundColour() const;
    bool isFaded() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refreshIcon();
    void refreshHighlight(bool animated);
    static QColor colourFor(StorePanelModel::Highlight highlight);

    QPointer<StorePanelModel> m_model;
    SpriteManager& m_sprites;
    Scheduler& m_scheduler;
    ShopItem m_item;
    std::optional<QString> m_iconKey;
    bool m_iconShown = false;
    SpriteView* m_sprite = nullptr;
    QLabel* m_symbol = nullptr;
    FittedText* m_name = nullptr;
    FittedText* m_price = nullptr;
    AmountStepper* m_stepper = nullptr;
    PanelButton* m_trade = nullptr;
    QGraphicsOpacityEffect* m_fade = nullptr;
    StorePanelModel::Highlight m_highlight = StorePanelModel::Highlight::none;
    QColor m_from;
    QColor m_to;
    Tween* m_blend = nullptr;
};

/*
 * Draws one shop row and turns its clicks into model calls; beyond the item it shows, the row
 * holds no trade state. refresh reads mode, closure, affordability, quantity and highlight from
 * StorePanelModel, sets texts, object names, enablement and fade to match, then updates the icon
 * and background. The background is painted by hand in a colour blended between two endpoints by a
 * Tween, so highlights fade in and out. An opacity effect is switched on only for unaffordable
 * items.
 */
#include "ui/character/StoreRow.h"

#include "ui/character/AmountStepper.h"
#include "ui/character/FittedText.h"
#include "ui/character/PanelButton.h"
#include "ui/character/SymbolButton.h"
#include "ui/kit/MotionCurve.h"
#include "ui/kit/PanelStyle.h"
#include "ui/kit/SpriteView.h"
#include "ui/kit/Theme.h"
#include "ui/kit/Tween.h"
#include "world/CoinAbbreviation.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr qreal kNameMinScale = 0.8;
constexpr qreal kPriceMinScale = 0.7;
constexpr double kSpriteSecondsPerFrame = 0.3;
constexpr int kTextSpacingPx = 2;
constexpr int kMinGapPx = 4;

} // namespace

// Both blend endpoints start transparent, so paintEvent draws nothing until a highlight arrives.
StoreRow::StoreRow(StorePanelModel* model, QWidget* parent, SpriteManager& sprites, Scheduler& scheduler)
    : QWidget(parent)
    , m_model(model)
    , m_sprites(sprites)
    , m_scheduler(scheduler)
    , m_from(Qt::transparent)
    , m_to(Qt::transparent)
    , m_blend(new Tween(scheduler, this))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(kPaddingX, kPaddingY, kPaddingX, kPaddingY);
    row->setSpacing(kSpacingPx);

    // The sprite and the box symbol share the icon slot; refreshIcon shows exactly one of them.
    m_sprite = new SpriteView(this, sprites, scheduler);
    m_sprite->setFixedSize(kIconPx, kIconPx);
    m_sprite->setAnimationType(QStringLiteral("idle"));
    m_sprite->setAnimationSpeed(kSpriteSecondsPerFrame);
    m_sprite->setFacing(Facing::west);
    row->addWidget(m_sprite);
    m_symbol = panelstyle::symbolLabel(QStringLiteral("cube.box.fill"), kIconSymbolPx, Theme::textTertiary(),
                                       kIconPx, this);
    m_symbol->setFixedHeight(kIconPx);
    row->addWidget(m_symbol);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(kTextSpacingPx);
    m_name = new FittedText(Theme::monoFont(), kNameMinScale, this);
    m_price = new FittedText(Theme::labelFont(), kPriceMinScale, this);
    texts->addWidget(m_name);
    texts->addWidget(m_price);
    row->addLayout(texts, 1);
    row->addSpacing(kMinGapPx);

    const AmountStepper::Look look {QSize(kStepWidthPx, kStepHeightPx), kStepGlyphPx, kMinQuantityWidthPx, true};
    m_stepper = new AmountStepper(look, {{}, {}, {}, tr("Decrease quantity"), tr("Increase quantity")}, this);
    // Clicks only change the model; the stepper shows the new value once refresh is called again
    // with this row's item.
    connect(m_stepper->minusButton(), &SymbolButton::clicked, this, [this] {
        if (m_model)
            m_model->decreaseQuantity(m_item);
    });
    connect(m_stepper->plusButton(), &SymbolButton::clicked, this, [this] {
        if (m_model)
            m_model->increaseQuantity(m_item);
    });
    row->addWidget(m_stepper);
    m_trade = new PanelButton(QString(), Theme::gold(), this);
    // The mode is read at click time, so a row refreshed after a mode switch trades in the new
    // mode.
    connect(m_trade, &PanelButton::clicked, this, [this] {
        if (!m_model)
            return;
        if (m_model->mode() == StoreMode::buy)
            m_model->buyItem(m_item);
        else
            m_model->sellItem(m_item);
    });
    row->addWidget(m_trade);

    // The effect stays disabled while the item is affordable, so ordinary rows are painted without
    // it.
    m_fade = new QGraphicsOpacityEffect(this);
    m_fade->setOpacity(1.0);
    m_fade->setEnabled(false);
    setGraphicsEffect(m_fade);
    // Every step of the blend repaints the row, which is how the background colour animates.
    connect(m_blend, &Tween::valueChanged, this, qOverload<>(&QWidget::update));
}

void StoreRow::refresh(const ShopItem& item)
{
    // The model is held by QPointer; once it is gone the row keeps showing its last state.
    if (!m_model)
        return;
    // A row handed another item shows that item's highlight at once, without a fade.
    const bool sameItem = item.keyword == m_item.keyword;
    m_item = item;
    const bool buying = m_model->mode() == StoreMode::buy;
    const bool closed = m_model->isClosed();
    const bool unaffordable = m_model->isUnaffordable(item);
    const qint64 quantity = m_model->chosenQuantity(item);

    m_name->setText(item.name, unaffordable ? Theme::textTertiary() : Theme::textPrimary());
    QList<FittedText::Run> price {{abbreviateCoins(item.price), unaffordable ? Theme::textTertiary() : Theme::gold()}};
    if (unaffordable)
        price << FittedText::Run {tr("  ·  Can't afford"), Theme::danger()};
    m_price->setRuns(price);

    m_stepper->setVisible(buying);
    // The names carry the item keyword, so each row's controls have distinct object names.
    m_stepper->minusButton()->setObjectName(QStringLiteral("store_qty_minus_") + item.keyword);
    m_stepper->plusButton()->setObjectName(QStringLiteral("store_qty_plus_") + item.keyword);
    m_stepper->valueLabel()->setObjectName(QStringLiteral("store_qty_") + item.keyword);
    // Every row has these controls: their names say which item they are for.
    m_stepper->minusButton()->setAccessibleName(tr("Decrease quantity of %1").arg(item.name));
    m_stepper->plusButton()->setAccessibleName(tr("Increase quantity of %1").arg(item.name));
    m_stepper->setValue(quantity);
    m_stepper->minusButton()->setEnabled(m_model->canDecrease(item));
    m_stepper->plusButton()->setEnabled(m_model->canIncrease(item));

    m_trade->setText(buying ? tr("Buy") : tr("Sell"));
    m_trade->setObjectName((buying ? QStringLiteral("store_buy_") : QStringLiteral("store_sell_")) + item.keyword);
    // Selling ignores affordability; a closed shop disables both trades.
    m_trade->setEnabled(!closed && !(buying && unaffordable));
    m_trade->setAccessibleName(buying ? StoreRules::buySpokenLabel(item, quantity, closed, unaffordable)
                                      : StoreRules::sellSpokenLabel(item, closed));
    // The label can switch between Buy and Sell, so the button's size hint is refreshed.
    m_trade->updateGeometry();
    m_trade->update();

    m_fade->setEnabled(unaffordable);
    m_fade->setOpacity(unaffordable ? kUnaffordableOpacity : 1.0);
    refreshIcon();
    refreshHighlight(sameItem);
}

void StoreRow::refreshIcon()
{
    const std::optional<QString> zone = m_model->zone();
    // The sprite key joins keyword and zone: keyword sword in zone town gives sword@town. Without
    // a zone there is no key, and the box symbol shows.
    const std::optional<QString> key =
        zone ? std::optional<QString>(m_item.keyword + QLatin1Char('@') + *zone) : std::nullopt;
    // m_iconShown makes the first call apply visibility even when the key is still the initial
    // empty optional.
    if (key == m_iconKey && m_iconShown)
        return;
    m_iconKey = key;
    m_iconShown = true;
    const std::optional<SpriteManager::SpriteInfo> sprite = key ? m_sprites.objectSprite(*key) : std::nullopt;
    if (sprite)
        m_sprite->setSpriteInfo(*sprite);
    m_sprite->setVisible(sprite.has_value());
    m_symbol->setVisible(!sprite);
}

QColor StoreRow::colourFor(StorePanelModel::Highlight highlight)
{
    switch (highlight) {
    case StorePanelModel::Highlight::success:
        return Theme::withOpacity(Theme::positive(), kHighlightOpacity);
    case StorePanelModel::Highlight::failure:
        return Theme::withOpacity(Theme::danger(), kHighlightOpacity);
    case StorePanelModel::Highlight::none:
        break;
    }
    return Qt::transparent;
}

void StoreRow::refreshHighlight(bool animated)
{
    const StorePanelModel::Highlight now = m_model->highlight(m_item);
    if (now == m_highlight)
        return;
    m_highlight = now;
    // Starting from the colour on screen lets a highlight that changes mid-fade continue from
    // where it stands instead of jumping.
    m_from = backgroundColour();
    m_to = colourFor(now);
    if (animated) {
        m_blend->start(0, 1, MotionCurve::press());
    } else {
        // Ending the blend at 1 shows the target colour at once; update() requests the repaint
        // directly.
        m_blend->jumpTo(1);
        update();
    }
}

QColor StoreRow::backgroundColour() const
{
    return motion::lerp(m_from, m_to, m_blend->value());
}

bool StoreRow::isFaded() const
{
    return m_fade->isEnabled();
}

void StoreRow::paintEvent(QPaintEvent*)
{
    const QColor fill = backgroundColour();
    // A transparent fill, the resting state, skips painting entirely.
    if (fill.alpha() == 0)
        return;
    QPainter painter(this);
    painter.fillRect(rect(), fill);
}

/*
 * Draws ThemedMenu through a private proxy style over Fusion. The style paints the panel, frame,
 * separators and items, and sizes each item. The menu itself sets the game palette with Window on
 * the raised surface, the callout font and a minimum width. Whether an entry is destructive is a
 * dynamic property on its QAction: addEntry sets it and the style reads it back through
 * isDestructive.
 */
#include "ui/kit/ThemedMenu.h"

#include "ui/kit/SymbolIcon.h"
#include "ui/kit/Theme.h"
#include "ui/kit/ThemePalette.h"

#include <QPainter>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOptionMenuItem>

#include <algorithm>

namespace {

// One property name, written by addEntry and read by isDestructive, so the two must agree.
const char* const kDestructiveProperty = "larkspireDestructive";

constexpr int kItemPaddingPx = 10;
constexpr int kItemTrailingPx = 24;
// A separator row is 9 px tall, and its hairline is drawn at the row's centre.
constexpr int kSeparatorHeightPx = 9;
constexpr int kHighlightInsetPx = 3;
constexpr qreal kHighlightRadiusPx = 6;

// Draws the menu in the game palette: items are a symbol and a label on the raised
// card, the hovered one on a rounded gold wash, destructive ones red. Whatever the menu
// does not draw itself comes from the platform-neutral Fusion style.
class MenuStyle final : public QProxyStyle {
public:
    // QProxyStyle takes ownership of the Fusion base, and Fusion keeps anything not overridden the
    // same on every platform.
    MenuStyle()
        : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
    {
    }

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        if (element != CE_MenuItem || !item) {
            QProxyStyle::drawControl(element, option, painter, widget);
            return;
        }
        const auto* menu = qobject_cast<const QMenu*>(widget);
        // The item option carries no QAction, so the action is found at the item's centre. A
        // widget that is not a QMenu draws its items as not destructive.
        drawItem(*item, painter, menu && ThemedMenu::isDestructive(menu->actionAt(option->rect.center())));
    }

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override
    {
        if (element == PE_PanelMenu) {
            painter->fillRect(option->rect, Theme::surfaceRaised());
            return;
        }
        if (element == PE_FrameMenu) {
            painter->setPen(QPen(Theme::hairline(), 1));
            painter->setBrush(Qt::NoBrush);
            // The half-pixel inset puts the 1 px antialiased line on pixel centres and wholly
            // inside the rect.
            painter->drawRect(QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5));
            return;
        }
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }

    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override
    {
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        if (type != CT_MenuItem || !item)
            return QProxyStyle::sizeFromContents(type, option, size, widget);
        if (item->menuItemType == QStyleOptionMenuItem::Separator)
            return {size.width(), kSeparatorHeightPx};
        const QFontMetrics metrics(item->font);
        // With 80 px of text the width is 10 + 16 + 10 + 80 + 24 = 140.
        const int width = kItemPaddingPx + ThemedMenu::kSymbolPx + kItemPaddingPx
            + metrics.horizontalAdvance(item->text) + kItemTrailingPx;
        // A font 17 px tall gives max(17, 16) + 10 = 27 px rows; the symbol sets the floor for
        // small fonts.
        return {width, std::max(metrics.height(), ThemedMenu::kSymbolPx) + ThemedMenu::kItemExtraHeightPx};
    }

    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        switch (metric) {
        case PM_SmallIconSize: return ThemedMenu::kSymbolPx;
        // Matches the 1 px frame drawn for PE_FrameMenu.
        case PM_MenuPanelWidth: return 1;
        case PM_MenuHMargin:
        case PM_MenuVMargin: return ThemedMenu::kPanelMarginPx;
        default: return QProxyStyle::pixelMetric(metric, option, widget);
        }
    }

private:
    static void drawItem(const QStyleOptionMenuItem& item, QPainter* painter, bool destructive)
    {
        const QRect& area = item.rect;
        // The painter is shared across items, so pen, brush and font are restored on every exit,
        // the separator's early return included.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        if (item.menuItemType == QStyleOptionMenuItem::Separator) {
            const qreal y = area.center().y() + 0.5;
            painter->setPen(QPen(Theme::hairline(), 1));
            painter->drawLine(QPointF(area.left() + kItemPaddingPx, y), QPointF(area.right() - kItemPaddingPx, y));
            painter->restore();
            return;
        }
        const bool enabled = item.state & QStyle::State_Enabled;
        // A disabled entry never gets the wash, even when the keyboard selects it.
        const bool selected = enabled && (item.state & QStyle::State_Selected);
        if (selected) {
            painter->setPen(Qt::NoPen);
            painter->setBrush(destructive ? Theme::withOpacity(Theme::danger(), 0.16) : Theme::goldWash());
            painter->drawRoundedRect(QRectF(area).adjusted(kHighlightInsetPx, 1, -kHighlightInsetPx, -1),
                                     kHighlightRadiusPx, kHighlightRadiusPx);
        }
        const int side = ThemedMenu::kSymbolPx;
        // The symbol is centred vertically, nudged 1 px down, and starts 10 px from the item's
        // left edge.
        const QRect symbol(area.left() + kItemPaddingPx, area.center().y() - side / 2 + 1, side, side);
        item.icon.paint(painter, symbol, Qt::AlignCenter, enabled ? QIcon::Normal : QIcon::Disabled);
        // Checked in order: disabled, then destructive, then selected. A hovered destructive entry
        // therefore stays red on its red wash.
        const QColor& colour = !enabled ? Theme::textTertiary()
            : destructive             ? Theme::danger()
            : selected                ? Theme::gold()
                                      : Theme::textPrimary();
        painter->setPen(colour);
        painter->setFont(item.font);
        // The label starts 10 px past the symbol's right edge: 10 + 16 + 10 = 36 px from the
        // item's left.
        const QRect label = area.adjusted(symbol.right() + 1 + kItemPaddingPx - area.left(), 0, -kItemPaddingPx, 0);
        painter->drawText(label, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextShowMnemonic,
                          item.text.section(QLatin1Char('\t'), 0, 0));
        painter->restore();
    }
};

} // namespace

ThemedMenu::ThemedMenu(QWidget* parent)
    : QMenu(parent)
{
    // setStyle does not take ownership, so parenting the style to the menu deletes it along with
    // the menu.
    auto* style = new MenuStyle;
    style->setParent(this);
    setStyle(style);
    QPalette colours = ThemePalette::game();
    // Window is raised to match the PE_PanelMenu fill behind the items.
    colours.setColor(QPalette::Window, Theme::surfaceRaised());
    setPalette(colours);
    setFont(Theme::calloutFont());
    setMinimumWidth(kMinimumWidthPx);
}

QAction* ThemedMenu::addEntry(const QString& label, const QString& symbolName, bool destructive,
                              const QString& identifier)
{
    // The tint is baked into the icon here; the property set below only steers the label colour
    // and the wash.
    const QColor& tint = destructive ? Theme::danger() : Theme::textSecondary();
    QAction* action = addAction(SymbolIcon::icon(symbolName, tint), label);
    action->setProperty(kDestructiveProperty, destructive);
    action->setObjectName(identifier);
    return action;
}

bool ThemedMenu::isDestructive(const QAction* action)
{
    // A null action, for example where no action lies under the point, counts as not destructive.
    return action && action->property(kDestructiveProperty).toBool();
}

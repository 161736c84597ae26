/*
 * Helpers the social panels share for building and tearing down widgets. sheetHostAbove walks up
 * the parent chain to find where a sheet should open. preparePanel, listScrollArea and iconButton
 * apply the game theme and object names. fixedIcon and rosterConfirmation build values, and
 * clearLayoutLater empties a layout while putting off the widgets' deletion.
 */
#include "ui/social/SocialWidgets.h"

#include "ui/kit/PanelStyle.h"
#include "ui/kit/PlainToolTip.h"
#include "ui/kit/SheetHost.h"
#include "ui/kit/SymbolIcon.h"
#include "ui/kit/Theme.h"
#include "ui/kit/ThemePalette.h"

#include <QCoreApplication>
#include <QLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

namespace socialwidgets {

namespace {

// Icon buttons keep this 44 px square whatever their symbol size, so the tap area never shrinks
// with the icon.
constexpr int kTapSidePx = 44;
constexpr qreal kScrollHandleOpacity = 0.3;

} // namespace

SheetHost* sheetHostAbove(QWidget* widget)
{
    // Hosts are children of what they cover; a sheet's content sits inside its host.
    for (QWidget* walk = widget; walk; walk = walk->parentWidget()) {
        // At each level the widget itself is checked before its direct children. A host that
        // contains the widget therefore wins over a host covering the same ancestor.
        if (auto* host = qobject_cast<SheetHost*>(walk))
            return host;
        // Only direct children are searched, so a host nested deeper under an ancestor is not
        // found from here.
        if (auto* host = walk->findChild<SheetHost*>(QString(), Qt::FindDirectChildrenOnly))
            return host;
    }
    return nullptr;
}

void preparePanel(QWidget* panel, const QString& identifier, const QString& accessibleName)
{
    panel->setObjectName(identifier);
    panel->setAccessibleName(accessibleName);
    panel->setPalette(ThemePalette::game());
    panelstyle::fillBackground(panel, Theme::background());
}

QScrollArea* listScrollArea(const QString& identifier, const QString& accessibleName, QWidget* parent)
{
    auto* scroll = new QScrollArea(parent);
    scroll->setObjectName(identifier);
    scroll->setAccessibleName(accessibleName);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QScrollBar* bar = scroll->verticalScrollBar();
    // The bar's name uses the text before the first underscore: an identifier "friends_list" gives
    // "friends_scroll_bar", and one without an underscore uses the whole identifier.
    bar->setObjectName(identifier.section(QLatin1Char('_'), 0, 0) + QStringLiteral("_scroll_bar"));
    bar->setAccessibleName(QCoreApplication::translate("SocialWidgets", "Scroll"));
    bar->setStyleSheet(
        ThemePalette::slimScrollBarStyleSheet(Theme::withOpacity(Theme::textPrimary(), kScrollHandleOpacity)));
    panelstyle::fillBackground(scroll->viewport(), Theme::background());
    return scroll;
}

QToolButton* iconButton(const QString& symbolName, const QColor& tint, const QString& identifier,
                        const QString& label, int symbolPx, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setIcon(fixedIcon(symbolName, symbolPx, tint, button->devicePixelRatioF()));
    button->setIconSize({symbolPx, symbolPx});
    button->setObjectName(identifier);
    button->setAccessibleName(label);
    PlainToolTip::set(button, label);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFixedSize(kTapSidePx, kTapSidePx);
    // With the border removed, hover and keyboard focus both show the gold wash behind the icon.
    button->setStyleSheet(QStringLiteral("QToolButton { border: none; border-radius: 8px; }"
                                         "QToolButton:hover, QToolButton:focus { background: %1; }")
                              .arg(Theme::goldWash().name(QColor::HexArgb)));
    return button;
}

QIcon fixedIcon(const QString& symbolName, int symbolPx, const QColor& tint, qreal devicePixelRatio)
{
    const QPixmap pixmap = SymbolIcon::pixmap(symbolName, {symbolPx, symbolPx}, tint, devicePixelRatio);
    QIcon icon;
    icon.addPixmap(pixmap, QIcon::Normal);
    // Supplying the same pixmap for Disabled stops the icon from generating a greyed version, so
    // the tint alone shows the state.
    icon.addPixmap(pixmap, QIcon::Disabled);
    return icon;
}

ConfirmationRequest rosterConfirmation(const FriendAction& action, const QString& identifier)
{
    ConfirmationRequest request;
    request.identifier = identifier;
    // An action without a confirmTitle gives an empty title rather than failing.
    request.title = action.confirmTitle.value_or(QString());
    request.confirmLabel = action.label;
    request.cancelLabel = QCoreApplication::translate("SocialWidgets", "Cancel");
    // Every roster confirmation is marked destructive.
    request.destructive = true;
    return request;
}

void clearLayoutLater(QLayout* layout)
{
    // takeAt(0) drains the layout until it returns null; an empty layout ends the loop at once.
    while (QLayoutItem* item = layout->takeAt(0)) {
        // Until it goes, nothing in the old widget answers to an identifier.
        if (QWidget* widget = item->widget()) {
            widget->hide();
            // The widget and every QWidget descendant lose their names, because findChildren
            // searches recursively.
            widget->setObjectName(QString());
            for (QWidget* child : widget->findChildren<QWidget*>())
                child->setObjectName(QString());
            // deleteLater puts the destruction off to the event loop, so a button whose click led
            // here is not deleted while its signal is still running.
            widget->deleteLater();
        }
        // The layout item goes at once; only the widget waits.
        delete item;
    }
}

} // namespace socialwidgets

/*
 * Turns each frame's SceneHotspot into the state of an invisible button that the scene paints
 * over. apply copies in the place, names, tooltip, enabled state and callbacks, and touches the
 * widget only where a value changed. A click, by mouse or keyboard, reaches the stored activate
 * callback through run. A context-menu request builds a ThemedMenu from menuItems through makeMenu
 * and fill. Screen readers reach the control through an accessibility factory installed on the
 * first construction; it offers the hotspot's named actions and reads its value from a dynamic
 * property that apply keeps current.
 */
#include "ui/scene/SceneHotspotControl.h"

#include "ui/kit/PlainToolTip.h"
#include "ui/kit/SymbolIcon.h"
#include "ui/kit/ThemedMenu.h"
#include "ui/kit/Theme.h"

#include <QAccessibleWidget>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>

#include <memory>

namespace {

// Corner radius of the focus ring drawn in paintEvent.
constexpr qreal kFocusRadius = 8;

// The value travels through this dynamic property because HotspotAccessible only holds the widget
// and reads everything from it.
constexpr const char* kValueProperty = "sceneAccessibleValue";

// Tells screen readers (and interface automation) the control's value as well.
class HotspotAccessible final : public QAccessibleWidget {
public:
    explicit HotspotAccessible(QWidget* widget)
        : QAccessibleWidget(widget, QAccessible::Button)
    {
    }
    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Value)
            return widget()->property(kValueProperty).toString();
        return QAccessibleWidget::text(kind);
    }
    QStringList actionNames() const override
    {
        // Pressing always comes first, then the named actions in their given order; the cast holds
        // because the factory makes this interface only for the class name SceneHotspotControl.
        return QStringList {pressAction()} + static_cast<SceneHotspotControl*>(widget())->namedActions();
    }
    void doAction(const QString& name) override
    {
        auto* control = static_cast<SceneHotspotControl*>(widget());
        // Any other name goes to runNamedAction, which does nothing when no entry matches.
        if (name == pressAction())
            control->click();
        else
            control->runNamedAction(name);
    }
};

QAccessibleInterface* hotspotAccessible(const QString& className, QObject* object)
{
    // Returning null for every other class leaves the object to Qt's other factories and its
    // default interfaces.
    if (className == QLatin1String("SceneHotspotControl") && object && object->isWidgetType())
        return new HotspotAccessible(static_cast<QWidget*>(object));
    return nullptr;
}

// Labels may come from the server: an "&" is shown, never taken as a shortcut mark.
QString plainLabel(const QString& label)
{
    QString text = label;
    // Each ampersand is doubled: "Fish & Chips" becomes "Fish && Chips", which a menu shows with
    // one ampersand.
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// Keeps the items' order and recurses into children, so menus nest to any depth; an item with
// children becomes a submenu, and its own action is not connected.
void fill(ThemedMenu& menu, const QList<SceneMenuItem>& items)
{
    for (const SceneMenuItem& item : items) {
        if (item.isSeparator) {
            menu.addSeparator();
        } else if (!item.children.isEmpty()) {
            auto* sub = new ThemedMenu(&menu);
            sub->setTitle(plainLabel(item.label));
            sub->setIcon(SymbolIcon::icon(item.symbol));
            fill(*sub, item.children);
            menu.addMenu(sub);
        } else {
            QAction* action = menu.addEntry(plainLabel(item.label), item.symbol, item.destructive, item.identifier);
            action->setEnabled(item.enabled);
            // Copied into the lambda so the entry no longer depends on the item list, and the
            // connection ends with the menu; an empty callback makes the entry do nothing.
            const std::function<void()> run = item.action;
            QObject::connect(action, &QAction::triggered, &menu, [run] {
                if (run)
                    run();
            });
        }
    }
}

} // namespace

SceneHotspotControl::SceneHotspotControl(QWidget* parent)
    : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    // A function-local static installs the factory once per process, however many controls are
    // built.
    static const bool s_installed = [] {
        QAccessible::installFactory(hotspotAccessible);
        return true;
    }();
    Q_UNUSED(s_installed);
    // Both mouse and keyboard presses emit clicked, so both end in run.
    connect(this, &QAbstractButton::clicked, this, &SceneHotspotControl::run);
}

void SceneHotspotControl::apply(const SceneHotspot& hotspot)
{
    // Most frames change nothing here; untouched widgets cost the repaint nothing.
    if (const QRect rect = hotspot.rect.toAlignedRect(); rect != geometry())
        setGeometry(rect);
    if (accessibleName() != hotspot.accessibleName)
        setAccessibleName(hotspot.accessibleName);
    if (accessibleDescription() != hotspot.accessibleDescription)
        setAccessibleDescription(hotspot.accessibleDescription);
    // Compared with the unescaped name kept in m_toolTipText, because the tooltip itself holds the
    // markup form and would never compare equal.
    if (m_toolTipText != hotspot.accessibleName) {
        m_toolTipText = hotspot.accessibleName;
        setToolTip(PlainToolTip::markup(hotspot.accessibleName));
    }
    if (isEnabled() != hotspot.enabled)
        setEnabled(hotspot.enabled);
    // std::function cannot be compared, so the callbacks and menus are taken on every frame.
    m_activate = hotspot.activate;
    m_menu = hotspot.menu;
    m_menuProvider = hotspot.menuProvider;
    m_namedActions = hotspot.namedActions;
    if (m_accessibleValue != hotspot.accessibleValue) {
        m_accessibleValue = hotspot.accessibleValue;
        setProperty(kValueProperty, hotspot.accessibleValue);
    }
}

QList<SceneMenuItem> SceneHotspotControl::menuItems() const
{
    // A provider, when set, wins over the fixed list and is asked again on each call.
    return m_menuProvider ? m_menuProvider() : m_menu;
}

QStringList SceneHotspotControl::namedActions() const
{
    QStringList names;
    for (const auto& action : m_namedActions)
        names << action.first;
    return names;
}

void SceneHotspotControl::runNamedAction(const QString& name)
{
    // Only the first entry with that name and a callback runs; an earlier entry of the same name
    // with an empty callback is skipped.
    for (const auto& [actionName, run] : m_namedActions) {
        if (actionName == name && run) {
            run();
            return;
        }
    }
}

ThemedMenu* SceneHotspotControl::makeMenu(QWidget* parent) const
{
    const QList<SceneMenuItem> items = menuItems();
    // No entries means no menu; contextMenuEvent then passes the event on.
    if (items.isEmpty())
        return nullptr;
    auto* menu = new ThemedMenu(parent);
    menu->setObjectName(objectName() + QStringLiteral("_menu"));
    menu->setAccessibleName(accessibleName());
    fill(*menu, items);
    return menu;
}

void SceneHotspotControl::run()
{
    // A copy runs: the action may redraw the scene, which gives this control a new one.
    if (const std::function<void()> activate = m_activate)
        activate();
}

void SceneHotspotControl::paintEvent(QPaintEvent* /*event*/)
{
    // Only the keyboard's focus shows; the scene draws everything else.
    if (!hasFocus())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Theme::gold(), 1.5));
    painter.setBrush(Qt::NoBrush);
    // Inset by one pixel so the 1.5-wide pen is not clipped at the widget's edge.
    painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), kFocusRadius, kFocusRadius);
}

void SceneHotspotControl::contextMenuEvent(QContextMenuEvent* event)
{
    // Owned here, so the menu is deleted once the blocking exec returns, after any chosen entry
    // has run.
    std::unique_ptr<ThemedMenu> menu(makeMenu(this));
    if (!menu) {
        // Ignored so the event goes on to the parent when this thing offers no menu.
        event->ignore();
        return;
    }
    menu->exec(event->globalPos());
}

#pragma once

#include "ui/scene/SceneDisplayList.h"

#include <QAbstractButton>

class ThemedMenu;

// The invisible control over one tappable thing of the scene (an exit, the room title, a
// figure): the scene paints its look, this control takes the click, the keyboard focus and
// the context menu, and gives screen readers its name. (Announced-only things, the time
// badge and the banner, get a plain widget that lets clicks through.)
class SceneHotspotControl final : public QAbstractButton {
    Q_OBJECT
public:
    explicit SceneHotspotControl(QWidget* parent = nullptr);

    // Takes the hotspot's place, name, state and actions for this frame.
    void apply(const SceneHotspot& hotspot);
    // The context menu's entries as they would open now.
    QList<SceneMenuItem> menuItems() const;
    // That menu, built now and owned by the caller; null when the thing offers none.
    ThemedMenu* makeMenu(QWidget* parent) const;
    // The actions a screen reader offers besides pressing, and running one by name.
    QStringList namedActions() const;
    void runNamedAction(const QString& name);

protected:
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void run();

    QString m_toolTipText; // as given; the tooltip itself may hold it escaped
    QString m_accessibleValue; // as last set on the dynamic property
    std::function<void()> m_activate;
    QList<SceneMenuItem> m_menu;
    std::function<QList<SceneMenuItem>()> m_menuProvider;
    QList<std::pair<QString, std::function<void()>>> m_namedActions;
};

#include "ui/scene/SceneHotspotControl.h"

#include "ui/kit/SymbolIcon.h"
#include "ui/kit/Theme.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>

namespace {

constexpr qreal kFocusRadius = 8;

void fill(QMenu& menu, const QList<SceneMenuItem>& items)
{
    for (const SceneMenuItem& item : items) {
        if (item.isSeparator) {
            menu.addSeparator();
        } else if (!item.children.isEmpty()) {
            QMenu* sub = menu.addMenu(SymbolIcon::icon(item.symbol), item.label);
            fill(*sub, item.children);
        } else {
            QAction* action = menu.addAction(SymbolIcon::icon(item.symbol), item.label);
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
    if (toolTip() != hotspot.accessibleName)
        setToolTip(hotspot.accessibleName);
    if (isEnabled() != hotspot.enabled)
        setEnabled(hotspot.enabled);
    m_activate = hotspot.activate;
    m_menu = hotspot.menu;
}

void SceneHotspotControl::run()
{
    if (m_activate)
        m_activate();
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
    painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), kFocusRadius, kFocusRadius);
}

void SceneHotspotControl::contextMenuEvent(QContextMenuEvent* event)
{
    if (m_menu.isEmpty()) {
        event->ignore();
        return;
    }
    QMenu menu(this);
    fill(menu, m_menu);
    menu.exec(event->globalPos());
}

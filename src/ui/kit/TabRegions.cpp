#include "ui/kit/TabRegions.h"

#include <QLayout>
#include <QScrollArea>
#include <QSet>
#include <QWidget>

namespace tabregions {

namespace {

// The widgets a layout places, nested layouts included, in the layout's order.
void collectLaid(const QLayout* layout, QList<QWidget*>& out)
{
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (!item)
            continue;
        if (QWidget* widget = item->widget())
            out << widget;
        else if (QLayout* inner = item->layout())
            collectLaid(inner, out);
    }
}

// A widget's children as the screen shows them: laid-out ones in layout order, then the
// rest (scroll viewports, overlays) in the order they were made.
QList<QWidget*> orderedChildren(const QWidget* parent)
{
    QList<QWidget*> ordered;
    if (const QLayout* layout = parent->layout())
        collectLaid(layout, ordered);
    for (QObject* child : parent->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (widget && !widget->isWindow() && !ordered.contains(widget))
            ordered << widget;
    }
    // A nested layout may name a widget of another parent; only children count.
    ordered.removeIf([parent](const QWidget* widget) { return widget->parentWidget() != parent; });
    return ordered;
}

struct Walk {
    const QWidget* scope;
    const QList<const QWidget*>& skipped;
    QSet<const QWidget*> taken;
    QList<QWidget*> found;

    void visit(QWidget* widget)
    {
        if (skipped.contains(widget) || !widget->isVisibleTo(scope))
            return;
        if (isTabStop(widget, scope) && !taken.contains(widget)) {
            taken.insert(widget);
            found << widget;
        }
        for (QWidget* child : orderedChildren(widget))
            visit(child);
    }
};

} // namespace

bool isTabStop(const QWidget* widget, const QWidget* scope)
{
    return widget && widget->isEnabled() && widget->isVisibleTo(scope) && (widget->focusPolicy() & Qt::TabFocus)
        && !widget->focusProxy();
}

QList<QWidget*> stops(const QWidget* scope, const QList<QWidget*>& regions, const QList<const QWidget*>& skipped)
{
    if (!scope)
        return {};
    Walk walk {scope, skipped, {}, {}};
    for (QWidget* region : regions) {
        if (region && (region == scope || scope->isAncestorOf(region)))
            walk.visit(region);
    }
    walk.visit(const_cast<QWidget*>(scope));
    return walk.found;
}

QWidget* step(const QList<QWidget*>& stops, const QWidget* current, bool next)
{
    if (stops.isEmpty())
        return nullptr;
    const qsizetype count = stops.size();
    const qsizetype at = stops.indexOf(current);
    if (at < 0)
        return next ? stops.first() : stops.last();
    return stops.at((at + (next ? 1 : count - 1)) % count);
}

bool moveFocus(const QList<QWidget*>& stops, const QWidget* current, bool next)
{
    QWidget* target = step(stops, current, next);
    if (!target)
        return false;
    target->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    // Every scroll area on the way shows the control, innermost first.
    for (QWidget* up = target->parentWidget(); up; up = up->parentWidget()) {
        if (auto* area = qobject_cast<QScrollArea*>(up))
            area->ensureWidgetVisible(target);
    }
    return true;
}

} // namespace tabregions

#include "ui/kit/SheetAccessibility.h"

#include "ui/kit/Sheet.h"
#include "ui/kit/SheetHost.h"

#include <QAccessibleWidget>
#include <QWidget>

#include <optional>

namespace {

// The hosts among the widget's own children that show a sheet now.
QList<QWidget*> openHosts(const QWidget* covered)
{
    QList<QWidget*> open;
    for (SheetHost* host : covered->findChildren<SheetHost*>(Qt::FindDirectChildrenOnly)) {
        if (host->hasSheets() && !host->isHidden())
            open << host;
    }
    return open;
}

// A widget whose children the tools see: those of its own, or while something covers
// them, only the cover.
class ExposingAccessible : public QAccessibleWidget {
public:
    using QAccessibleWidget::QAccessibleWidget;

    int childCount() const override
    {
        const std::optional<QList<QWidget*>> shown = exposed();
        return shown ? static_cast<int>(shown->size()) : QAccessibleWidget::childCount();
    }

    QAccessibleInterface* child(int index) const override
    {
        const std::optional<QList<QWidget*>> shown = exposed();
        if (!shown)
            return QAccessibleWidget::child(index);
        return index >= 0 && index < shown->size() ? QAccessible::queryAccessibleInterface(shown->at(index)) : nullptr;
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        const std::optional<QList<QWidget*>> shown = exposed();
        if (!shown)
            return QAccessibleWidget::indexOfChild(child);
        return child ? static_cast<int>(shown->indexOf(child->object())) : -1;
    }

    QAccessibleInterface* childAt(int x, int y) const override
    {
        const std::optional<QList<QWidget*>> shown = exposed();
        if (!shown)
            return QAccessibleWidget::childAt(x, y);
        for (auto it = shown->crbegin(); it != shown->crend(); ++it) {
            QAccessibleInterface* candidate = QAccessible::queryAccessibleInterface(*it);
            if (candidate && candidate->rect().contains(x, y))
                return candidate;
        }
        return nullptr;
    }

protected:
    // None: the widget's own children.
    virtual std::optional<QList<QWidget*>> exposed() const = 0;
};

// A widget that a sheet host covers: while a sheet is open, only the host.
class CoveredAccessible final : public ExposingAccessible {
public:
    explicit CoveredAccessible(QWidget* widget)
        : ExposingAccessible(widget, QAccessible::Client)
    {
    }

    // A window while it is one: a pane is covered as it is made, often before it has
    // its parent. Told it is a window, a screen reader takes the pane for the window the
    // focus is in; finding that inactive at every mouse button, it searches the whole
    // window for the focus and says the focused control again.
    QAccessible::Role role() const override
    {
        return widget()->isWindow() ? QAccessible::Window : QAccessible::Client;
    }

private:
    std::optional<QList<QWidget*>> exposed() const override
    {
        QList<QWidget*> open = openHosts(widget());
        return open.isEmpty() ? std::nullopt : std::optional(open);
    }
};

// The host itself: only its top sheet's layer; the sheets below wait behind it.
class HostAccessible final : public ExposingAccessible {
public:
    explicit HostAccessible(SheetHost* host)
        : ExposingAccessible(host, QAccessible::Client)
    {
    }

private:
    std::optional<QList<QWidget*>> exposed() const override
    {
        const auto* host = static_cast<const SheetHost*>(widget());
        const Sheet* top = host->topSheet();
        if (!top || !top->parentWidget())
            return QList<QWidget*> {};
        return QList<QWidget*> {top->parentWidget()};
    }
};

// A sheet: a dialog that keeps the player in it until it closes, as a modal one does.
class SheetDialogAccessible final : public QAccessibleWidget {
public:
    explicit SheetDialogAccessible(Sheet* sheet)
        : QAccessibleWidget(sheet, QAccessible::Dialog)
    {
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.modal = true;
        return state;
    }
};

bool coversSheets(const QWidget* widget)
{
    return widget->findChild<SheetHost*>(QString(), Qt::FindDirectChildrenOnly) != nullptr;
}

QAccessibleInterface* sheetAccessible(const QString&, QObject* object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    if (auto* host = qobject_cast<SheetHost*>(widget))
        return new HostAccessible(host);
    if (auto* sheet = qobject_cast<Sheet*>(widget))
        return new SheetDialogAccessible(sheet);
    if (coversSheets(widget))
        return new CoveredAccessible(widget);
    return nullptr;
}

} // namespace

namespace sheetaccessibility {

void enable()
{
    static const bool s_installed = [] {
        QAccessible::installFactory(sheetAccessible);
        return true;
    }();
    Q_UNUSED(s_installed);
}

void cover(QWidget* covered)
{
    enable();
    if (!covered)
        return;
    // The tools may have asked about the widget before it held a host: its interface
    // then lists every child. It is made again, this time one that knows the host.
    QAccessibleInterface* known = QAccessible::queryAccessibleInterface(covered);
    if (known && !dynamic_cast<CoveredAccessible*>(known)) {
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(known));
        QAccessible::queryAccessibleInterface(covered);
    }
}

} // namespace sheetaccessibility

#include "ui/kit/StackAccessibility.h"

#include <QAccessibleWidget>
#include <QStackedWidget>

namespace {

QAccessibleInterface* stackAccessible(const QString& className, QObject* object)
{
    if (className != QLatin1String("QStackedWidget") || !qobject_cast<QStackedWidget*>(object))
        return nullptr;
    // A plain container, as any widget that only holds others.
    return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Client);
}

} // namespace

namespace stackaccessibility {

void enable()
{
    static const bool s_installed = [] {
        QAccessible::installFactory(stackAccessible);
        return true;
    }();
    Q_UNUSED(s_installed);
}

} // namespace stackaccessibility

#include "ui/kit/Announce.h"

#include "ui/kit/Announcer.h"

#include <QWidget>

namespace announce {

Announcer* in(const QWidget* from)
{
    if (!from)
        return nullptr;
    const QList<Announcer*> all = from->window()->findChildren<Announcer*>();
    for (Announcer* announcer : all) {
        // A screen kept hidden for later keeps its announcer; the shown one speaks.
        if (const QWidget* screen = announcer->parentWidget(); screen && screen->isVisible())
            return announcer;
    }
    return all.value(0);
}

bool say(const QWidget* from, const QString& text, const QString& key, Announcer::Order order)
{
    Announcer* announcer = in(from);
    if (!announcer)
        return false;
    announcer->announce(text, key, order);
    return true;
}

} // namespace announce

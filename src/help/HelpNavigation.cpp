/*
 * Back does nothing at home, and an unknown initial id leaves the path unchanged.
 */
#include "help/HelpNavigation.h"

#include "help/HelpStore.h"

void HelpNavigation::back()
{
    if (!m_path.isEmpty())
        m_path.removeLast();
}

void HelpNavigation::openInitialArticle(const HelpStore& store, const QString& id)
{
    if (!id.isEmpty() && store.meta(id))
        m_path = QStringList {id};
}

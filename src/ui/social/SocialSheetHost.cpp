#include "ui/social/SocialSheetHost.h"

#include "ui/kit/SheetHost.h"

SheetHost* sheetHostAbove(QWidget* widget)
{
    // Hosts are children of what they cover; a sheet's content sits inside its host.
    for (QWidget* walk = widget; walk; walk = walk->parentWidget()) {
        if (auto* host = qobject_cast<SheetHost*>(walk))
            return host;
        if (auto* host = walk->findChild<SheetHost*>(QString(), Qt::FindDirectChildrenOnly))
            return host;
    }
    return nullptr;
}

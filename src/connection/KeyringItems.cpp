#include "connection/KeyringItems.h"

bool replaceServiceItem(KeyringItems& items, const QString& service, const QString& account,
                        const QByteArray& secret)
{
    // Searched first: a search failing after the write would leave two items behind.
    const std::optional<QStringList> earlier = items.itemAccounts(service);
    if (!earlier)
        return false;
    if (!items.storeItem(service, account, secret))
        return false;
    const bool replacedInPlace = earlier->contains(account);
    for (const QString& other : *earlier) {
        if (other == account || items.clearItem(service, other))
            continue;
        // The earlier item stays; the new one goes again (unless it overwrote its own).
        if (!replacedInPlace)
            items.clearItem(service, account);
        return false;
    }
    return true;
}

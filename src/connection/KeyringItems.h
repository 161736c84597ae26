#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// The item-level calls of a desktop keyring, where items are addressed by service and
// account: the pieces from which the one-item-per-service rule is built.
class KeyringItems {
public:
    virtual ~KeyringItems() = default;

    // The accounts of every item of the service; nothing when the search failed.
    virtual std::optional<QStringList> itemAccounts(const QString& service) = 0;
    // Stores the item of (service, account), replacing one with the same pair in place.
    virtual bool storeItem(const QString& service, const QString& account, const QByteArray& secret) = 0;
    virtual bool clearItem(const QString& service, const QString& account) = 0;
};

// Makes (account, secret) the one item of the service. It ends either with that item
// alone and true, or with the earlier item as it was and false: the earlier accounts
// are looked up before anything is written, and a new item whose earlier neighbour
// cannot be cleared is taken out again.
bool replaceServiceItem(KeyringItems& items, const QString& service, const QString& account,
                        const QByteArray& secret);

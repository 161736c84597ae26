#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// A store of secrets addressed by service name, one item per service, as a desktop
// keyring keeps them. Every call is synchronous; failures are results, never errors.
class SecretStore {
public:
    enum class RemoveResult { Removed, NotFound, Failed };

    virtual ~SecretStore() = default;

    // The secret of the service's item; nothing when there is none or the store
    // cannot be reached.
    virtual std::optional<QByteArray> lookup(const QString& service) = 0;
    // Whether the service has an item, without reading its secret.
    virtual bool exists(const QString& service) = 0;
    // Makes (account, secret) the one item of the service, replacing an earlier item
    // in place. On failure the earlier item stays as it was.
    virtual bool store(const QString& service, const QString& account, const QByteArray& secret) = 0;
    // Deletes every item of the service.
    virtual RemoveResult remove(const QString& service) = 0;
};

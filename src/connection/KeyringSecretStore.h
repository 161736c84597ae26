#pragma once

#include "connection/KeyringItems.h"
#include "connection/SecretStore.h"

#include <QStringList>

// Secrets in the desktop keyring through the Secret Service (libsecret's synchronous
// calls on the session bus). Items carry the attributes "service" and "account";
// without a session bus or keyring every call fails at once.
class KeyringSecretStore final : public SecretStore, private KeyringItems {
public:
    std::optional<QByteArray> lookup(const QString& service) override;
    bool exists(const QString& service) override;
    bool store(const QString& service, const QString& account, const QByteArray& secret) override;
    RemoveResult remove(const QString& service) override;

    // The accounts of every item of the service (one at most when all is well);
    // nothing when the keyring cannot be reached.
    std::optional<QStringList> accounts(const QString& service);

    // The application's store.
    static KeyringSecretStore& instance();

private:
    std::optional<QStringList> itemAccounts(const QString& service) override { return accounts(service); }
    bool storeItem(const QString& service, const QString& account, const QByteArray& secret) override;
    bool clearItem(const QString& service, const QString& account) override;
};

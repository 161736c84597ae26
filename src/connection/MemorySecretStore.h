#pragma once

#include "connection/SecretStore.h"

#include <QHash>

// Secrets kept in memory: the store of unit tests, with switches that make the
// store unreachable or make saving fail.
class MemorySecretStore final : public SecretStore {
public:
    std::optional<QByteArray> lookup(const QString& service) override;
    bool exists(const QString& service) override;
    bool store(const QString& service, const QString& account, const QByteArray& secret) override;
    RemoveResult remove(const QString& service) override;

    // An unavailable store fails every call, like a keyring without a session bus.
    void setAvailable(bool available) { m_available = available; }
    // Only saving fails (a locked or read-only keyring).
    void setStoreFails(bool fails) { m_storeFails = fails; }

    int itemCount() const { return static_cast<int>(m_items.size()); }
    std::optional<QString> account(const QString& service) const;

private:
    struct Item {
        QString account;
        QByteArray secret;
    };
    QHash<QString, Item> m_items;
    bool m_available = true;
    bool m_storeFails = false;
};

/*
 * Backs SecretStore with a hash from service name to account and secret, and checks the
 * availability switch first on each call, so tests can act out an unreachable or failing keyring.
 */
#include "connection/MemorySecretStore.h"

std::optional<QByteArray> MemorySecretStore::lookup(const QString& service)
{
    const auto it = m_items.constFind(service);
    if (!m_available || it == m_items.constEnd())
        return std::nullopt;
    return it->secret;
}

bool MemorySecretStore::exists(const QString& service)
{
    return m_available && m_items.contains(service);
}

bool MemorySecretStore::store(const QString& service, const QString& account, const QByteArray& secret)
{
    if (!m_available || m_storeFails)
        return false;
    // insert replaces any earlier item of the same service.
    m_items.insert(service, {account, secret});
    return true;
}

SecretStore::RemoveResult MemorySecretStore::remove(const QString& service)
{
    if (!m_available)
        return RemoveResult::Failed;
    // The removed count tells a stored service apart from one never saved.
    return m_items.remove(service) ? RemoveResult::Removed : RemoveResult::NotFound;
}

// Reads the hash whatever the availability switch says, so tests can inspect what was saved.
std::optional<QString> MemorySecretStore::account(const QString& service) const
{
    const auto it = m_items.constFind(service);
    if (it == m_items.constEnd())
        return std::nullopt;
    return it->account;
}

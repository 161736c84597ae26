/*
 * Stores one user name and password per server as a compact JSON object in one item of a secret
 * store. Every call first builds the item's service name from the prefix, host and port, so load,
 * save, remove and exists for the same host and port all reach the same item. load is strict:
 * anything other than a JSON object made only of texts and holding both keys loads nothing.
 */
#include "connection/CredentialManager.h"

#include "connection/SecretStore.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {
const QString kUsernameKey = QStringLiteral("username");
const QString kPasswordKey = QStringLiteral("password");
} // namespace

CredentialManager::CredentialManager(QString servicePrefix, SecretStore& store)
    : m_servicePrefix(std::move(servicePrefix))
    , m_store(store)
{
}

QString CredentialManager::applicationPrefix()
{
    return QStringLiteral("example.larkspire.client");
}

QString CredentialManager::serviceName(const QString& host, int port) const
{
    // For example, prefix "p", host "h" and port 4000 give "p.h:4000".
    return m_servicePrefix + u'.' + host + u':' + QString::number(port);
}

std::optional<Credentials> CredentialManager::load(const QString& host, int port) const
{
    const std::optional<QByteArray> data = m_store.lookup(serviceName(host, port));
    if (!data)
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(*data, &error);
    // Unparsable data and valid JSON that is not an object, such as an array, both end as nothing,
    // the same as a missing item.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    // Every member must be a text, known or not.
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        // One non-text member rejects the whole item, even an extra key:
        // {"username":"a","password":"b","x":1} loads nothing.
        if (!it.value().isString())
            return std::nullopt;
    }
    if (!object.contains(kUsernameKey) || !object.contains(kPasswordKey))
        return std::nullopt;
    return Credentials {object.value(kUsernameKey).toString(), object.value(kPasswordKey).toString()};
}

bool CredentialManager::save(const QString& username, const QString& password, const QString& host, int port)
{
    const QJsonObject payload {{kUsernameKey, username}, {kPasswordKey, password}};
    const QByteArray data = QJsonDocument(payload).toJson(QJsonDocument::Compact);
    // The user name is passed to the store on its own as well as inside the JSON payload.
    return m_store.store(serviceName(host, port), username, data);
}

bool CredentialManager::remove(const QString& host, int port)
{
    // Only Failed is a failure; every other RemoveResult counts as removed.
    return m_store.remove(serviceName(host, port)) != SecretStore::RemoveResult::Failed;
}

bool CredentialManager::exists(const QString& host, int port) const
{
    return m_store.exists(serviceName(host, port));
}

#pragma once

#include <QString>

#include <optional>

class SecretStore;

struct Credentials {
    QString username;
    QString password;

    friend bool operator==(const Credentials&, const Credentials&) = default;
};

// One user name and password per game server (host and port), kept as one item of a
// secret store under the service name prefix + "." + host + ":" + port. Stateless
// and cheap: make one where needed. Nothing is logged; failures end as nothing/false.
class CredentialManager final {
public:
    CredentialManager(QString servicePrefix, SecretStore& store);

    // The prefix of the application's own items.
    static QString applicationPrefix();

    const QString& servicePrefix() const { return m_servicePrefix; }
    QString serviceName(const QString& host, int port) const;

    // The stored pair; nothing when there is no item or it does not hold a JSON object
    // of texts with "username" and "password".
    std::optional<Credentials> load(const QString& host, int port) const;
    // Replaces the server's item in place; false leaves the earlier item stored.
    bool save(const QString& username, const QString& password, const QString& host, int port);
    // Deletes the server's item; a missing item counts as deleted.
    bool remove(const QString& host, int port);
    bool exists(const QString& host, int port) const;

private:
    QString m_servicePrefix;
    SecretStore& m_store;
};

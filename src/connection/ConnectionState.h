#pragma once

#include "connection/ServerEndpoint.h"
#include "core/Observable.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

class QSettings;
class SecretStore;

enum class ConnectionStatus { disconnected, connecting, connected, reconnecting };

// "disconnected", "connecting", "connected", "reconnecting".
QString connectionStatusName(ConnectionStatus status);
// Exactly one of the four names (case-sensitive); nothing otherwise.
std::optional<ConnectionStatus> connectionStatusFromName(const QString& name);

// The result of the endpoint rules: the endpoint, and whether it is to be written
// back to the settings (never while an override is in force).
struct ResolvedEndpoint {
    ServerEndpoint endpoint;
    bool writeBack = false;

    friend bool operator==(const ResolvedEndpoint&, const ResolvedEndpoint&) = default;
};

// What creating a ConnectionState needs to move credentials off the retired server:
// the application's own settings store (the move runs only over that very object),
// the secret store, and whether "--uitest-fresh-login" was given. The default moves
// nothing.
struct ConnectionStartupContext {
    const QSettings* standardDefaults = nullptr;
    SecretStore* secrets = nullptr;
    bool freshLogin = false;
};

// Where the game server is and how the link to it stands: the one observable record
// shared by the connection (which alone sets status, lastError and lastRecoveredAt),
// the sign-in flow and the settings screens. Every assignment of a published
// property notifies, equal value or not. Host and port edits are saved unless a
// launch override is in force; a change does not reconnect by itself.
class ConnectionState final : public ObservableObject {
    Q_OBJECT
public:
    static constexpr QLatin1StringView kHostKey {"mud_host"};
    static constexpr QLatin1StringView kPortKey {"mud_port"};
    // A port for the generated-content service on the game host, for a service that is
    // not on its scheme's default port (a local one); unset: the default port.
    static constexpr QLatin1StringView kServicePortKey {"generated_content_port"};

    // The application's settings, keyring and launch flags.
    static ConnectionStartupContext applicationContext();

    // Resolves the endpoint from the store (or the override) and writes a resolved
    // endpoint back at once; moves stored credentials as the context allows.
    ConnectionState(QSettings& defaults, std::optional<ServerEndpoint> serverOverride,
                    const ConnectionStartupContext& context = {}, QObject* parent = nullptr);

    static ResolvedEndpoint resolveEndpoint(const std::optional<QString>& storedHost, int storedPort,
                                            const std::optional<QString>& overrideHost, int overridePort);
    // The endpoint creation would resolve, without writing anything.
    static ServerEndpoint currentEndpoint(const QSettings& defaults,
                                          const std::optional<ServerEndpoint>& serverOverride);
    // The same over the application's settings and launch override.
    static ServerEndpoint currentEndpoint();

    ConnectionStatus status() const { return m_status; }
    const QString& host() const { return m_host; }
    int port() const { return m_port; }
    const std::optional<QString>& lastError() const { return m_lastError; }
    const std::optional<QDateTime>& lastRecoveredAt() const { return m_lastRecoveredAt; }
    const std::optional<ServerEndpoint>& serverOverride() const { return m_serverOverride; }

    void setStatus(ConnectionStatus status) { m_status = status; }
    // Each edit of host or port is followed by persist().
    void setHost(const QString& host);
    void setPort(int port);
    void setLastError(std::optional<QString> message) { m_lastError = std::move(message); }
    void setLastRecoveredAt(std::optional<QDateTime> time) { m_lastRecoveredAt = std::move(time); }

    // Writes host and port to the settings; nothing while an override is in force.
    void persist();

    bool isLocalHost() const { return ServerEndpoint::isLocalHost(m_host); }
    // Where the generated-content service is: the game host, as "host:port" (IPv6 in
    // brackets) when the settings hold a service port of 1…65535.
    QString serviceHost() const;
    // The WebSocket URL; nothing when host and port cannot form one.
    std::optional<QUrl> url() const { return ServerEndpoint::webSocketUrl(m_host, m_port); }

    // Observers run on every assignment until the context object is destroyed: these
    // before the value is stored (the model's own rules)…
    void observeStatus(QObject* context, std::function<void(const ConnectionStatus&)> observer);
    void observeHost(QObject* context, std::function<void(const QString&)> observer);
    void observePort(QObject* context, std::function<void(const int&)> observer);
    void observeLastError(QObject* context, std::function<void(const std::optional<QString>&)> observer);
    void observeLastRecoveredAt(QObject* context, std::function<void(const std::optional<QDateTime>&)> observer);
    // …and these after it is stored, as views and other objects observe.
    void observeStatusStored(QObject* context, std::function<void(const ConnectionStatus&)> observer);
    void observeHostStored(QObject* context, std::function<void(const QString&)> observer);
    void observePortStored(QObject* context, std::function<void(const int&)> observer);
    void observeLastErrorStored(QObject* context, std::function<void(const std::optional<QString>&)> observer);
    void observeLastRecoveredAtStored(QObject* context,
                                      std::function<void(const std::optional<QDateTime>&)> observer);

private:
    void migrateCredentials(SecretStore& secrets);

    Published<ConnectionStatus> m_status {this, ConnectionStatus::disconnected};
    Published<QString> m_host {this, QString()};
    Published<int> m_port {this, 0};
    Published<std::optional<QString>> m_lastError {this, std::nullopt};
    Published<std::optional<QDateTime>> m_lastRecoveredAt {this, std::nullopt};
    QSettings& m_defaults;
    std::optional<ServerEndpoint> m_serverOverride;
};

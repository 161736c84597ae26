/*
 * Holds the game server's endpoint and the connection's status as observable properties. At
 * construction the endpoint is resolved from a launch override or from the stored settings, and a
 * resolved host and port are written back unless an override is in force. Stored values pass
 * through resolveEndpoint, which replaces a missing or retired host with the default host and
 * remote port, and turns port 0, or the local port on the default host, into the remote port.
 * Construction can also move credentials saved for the retired local endpoint to the default one.
 */
#include "connection/ConnectionState.h"

#include "connection/CredentialManager.h"
#include "connection/KeyringSecretStore.h"
#include "connection/LaunchFlags.h"
#include "core/Settings.h"
#include "core/Text.h"

#include <QSettings>

namespace {

// The text under the host key; nothing when the key holds no text.
std::optional<QString> readStoredHost(const QSettings& defaults)
{
    const QVariant value = defaults.value(ConnectionState::kHostKey);
    // A host stored as any other type counts as missing, so resolveEndpoint falls back to the
    // default host.
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

// The integer under the port key; 0 when missing or not an integer.
int readStoredPort(const QSettings& defaults)
{
    const QVariant value = defaults.value(ConnectionState::kPortKey);
    // Settings read back from text files may hold the port as a string; for example, " 4000 " is
    // trimmed and parsed to 4000, and then clamped like a number.
    if (value.typeId() == QMetaType::QString) {
        const std::optional<qint64> parsed = text::parseInteger(text::trimmed(value.toString()));
        return parsed ? ServerEndpoint::clampPort(*parsed) : 0;
    }
    bool ok = false;
    const qlonglong number = value.toLongLong(&ok);
    return ok ? ServerEndpoint::clampPort(number) : 0;
}

ResolvedEndpoint resolveFrom(const QSettings& defaults, const std::optional<ServerEndpoint>& serverOverride)
{
    // An override ignores both stored keys, and the result it resolves to has writeBack false.
    if (serverOverride)
        return ConnectionState::resolveEndpoint(std::nullopt, 0, serverOverride->host, serverOverride->port);
    return ConnectionState::resolveEndpoint(readStoredHost(defaults), readStoredPort(defaults), std::nullopt, 0);
}

} // namespace

QString connectionStatusName(ConnectionStatus status)
{
    switch (status) {
    case ConnectionStatus::disconnected:
        return QStringLiteral("disconnected");
    case ConnectionStatus::connecting:
        return QStringLiteral("connecting");
    case ConnectionStatus::connected:
        return QStringLiteral("connected");
    case ConnectionStatus::reconnecting:
        return QStringLiteral("reconnecting");
    }
    // Reached only for a value outside the four enumerators, and returns an empty name.
    return QString();
}

std::optional<ConnectionStatus> connectionStatusFromName(const QString& name)
{
    // Matching against connectionStatusName keeps the two functions in step.
    for (const ConnectionStatus status : {ConnectionStatus::disconnected, ConnectionStatus::connecting,
                                          ConnectionStatus::connected, ConnectionStatus::reconnecting}) {
        if (connectionStatusName(status) == name)
            return status;
    }
    return std::nullopt;
}

ConnectionStartupContext ConnectionState::applicationContext()
{
    return {&settings::userSettings(), &KeyringSecretStore::instance(), LaunchFlags::process().isFreshLogin()};
}

ConnectionState::ConnectionState(QSettings& defaults, std::optional<ServerEndpoint> serverOverride,
                                 const ConnectionStartupContext& context, QObject* parent)
    : ObservableObject(parent)
    , m_defaults(defaults)
    , m_serverOverride(std::move(serverOverride))
{
    const ResolvedEndpoint resolved = resolveFrom(m_defaults, m_serverOverride);
    m_host = resolved.endpoint.host;
    m_port = resolved.endpoint.port;
    // Writing back at once keeps the settings on the defaulted or corrected endpoint even if the
    // user never edits it.
    if (resolved.writeBack) {
        m_defaults.setValue(kHostKey, m_host.get());
        m_defaults.setValue(kPortKey, m_port.get());
    }
    // Credentials move only when a secret store is given, the settings object passed in is the
    // very one the context names (compared by address), and no fresh login was asked for.
    if (context.secrets && context.standardDefaults == &m_defaults && !context.freshLogin)
        migrateCredentials(*context.secrets);
}

ResolvedEndpoint ConnectionState::resolveEndpoint(const std::optional<QString>& storedHost, int storedPort,
                                                  const std::optional<QString>& overrideHost, int overridePort)
{
    if (overrideHost)
        return {{*overrideHost, overridePort}, false};
    // For example, a missing or retired stored host gives the default host with kRemotePort,
    // whatever port was stored.
    if (!storedHost || *storedHost == ServerEndpoint::retiredHost())
        return {{ServerEndpoint::defaultHost(), ServerEndpoint::kRemotePort}, true};
    int port = storedPort;
    // Port 0 means none was stored. The local port on the default host is corrected to
    // kRemotePort, while any other host keeps its stored port.
    if (storedPort == 0)
        port = ServerEndpoint::kRemotePort;
    else if (storedPort == ServerEndpoint::kLocalPort && *storedHost == ServerEndpoint::defaultHost())
        port = ServerEndpoint::kRemotePort;
    return {{*storedHost, port}, true};
}

ServerEndpoint ConnectionState::currentEndpoint(const QSettings& defaults,
                                                const std::optional<ServerEndpoint>& serverOverride)
{
    return resolveFrom(defaults, serverOverride).endpoint;
}

ServerEndpoint ConnectionState::currentEndpoint()
{
    return currentEndpoint(settings::userSettings(), LaunchFlags::process().serverOverride());
}

void ConnectionState::setHost(const QString& host)
{
    m_host = host;
    persist();
}

void ConnectionState::setPort(int port)
{
    m_port = port;
    persist();
}

void ConnectionState::persist()
{
    // Under an override, edits change only the published values and leave the settings untouched.
    if (m_serverOverride)
        return;
    m_defaults.setValue(kHostKey, m_host.get());
    m_defaults.setValue(kPortKey, m_port.get());
}

void ConnectionState::migrateCredentials(SecretStore& secrets)
{
    // Failures are silent: whatever is left is tried again on the next start.
    CredentialManager credentials(CredentialManager::applicationPrefix(), secrets);
    const QString retired = ServerEndpoint::retiredHost();
    const QString current = ServerEndpoint::defaultHost();
    // There is nothing to move when the retired endpoint has no saved credentials.
    const std::optional<Credentials> old = credentials.load(retired, ServerEndpoint::kLocalPort);
    if (!old)
        return;
    // Credentials already saved for the current endpoint are kept, not overwritten. The retired
    // entry is removed only once credentials exist at the current endpoint, so a failed save
    // leaves it for the next start.
    if (!credentials.exists(current, ServerEndpoint::kRemotePort)
        && !credentials.save(old->username, old->password, current, ServerEndpoint::kRemotePort))
        return;
    credentials.remove(retired, ServerEndpoint::kLocalPort);
}

void ConnectionState::observeStatus(QObject* context, std::function<void(const ConnectionStatus&)> observer)
{
    m_status.observe(context, std::move(observer));
}

void ConnectionState::observeHost(QObject* context, std::function<void(const QString&)> observer)
{
    m_host.observe(context, std::move(observer));
}

void ConnectionState::observePort(QObject* context, std::function<void(const int&)> observer)
{
    m_port.observe(context, std::move(observer));
}

void ConnectionState::observeLastError(QObject* context, std::function<void(const std::optional<QString>&)> observer)
{
    m_lastError.observe(context, std::move(observer));
}

void ConnectionState::observeLastRecoveredAt(QObject* context,
                                             std::function<void(const std::optional<QDateTime>&)> observer)
{
    m_lastRecoveredAt.observe(context, std::move(observer));
}

void ConnectionState::observeStatusStored(QObject* context, std::function<void(const ConnectionStatus&)> observer)
{
    m_status.observeStored(context, std::move(observer));
}

void ConnectionState::observeHostStored(QObject* context, std::function<void(const QString&)> observer)
{
    m_host.observeStored(context, std::move(observer));
}

void ConnectionState::observePortStored(QObject* context, std::function<void(const int&)> observer)
{
    m_port.observeStored(context, std::move(observer));
}

void ConnectionState::observeLastErrorStored(QObject* context,
                                             std::function<void(const std::optional<QString>&)> observer)
{
    m_lastError.observeStored(context, std::move(observer));
}

void ConnectionState::observeLastRecoveredAtStored(QObject* context,
                                                   std::function<void(const std::optional<QDateTime>&)> observer)
{
    m_lastRecoveredAt.observeStored(context, std::move(observer));
}

QString ConnectionState::serviceHost() const
{
    bool ok = false;
    const int port = m_defaults.value(kServicePortKey).toInt(&ok);
    const QString& host = m_host.get();
    // An unset, non-numeric or out-of-range service port, or an empty host, gives the bare host.
    if (!ok || port < 1 || port > 65535 || host.isEmpty())
        return host;
    // Any ':' marks an IPv6 literal, which needs brackets before the port; for example, the host
    // ::1 with port 8080 gives "[::1]:8080".
    const QString bracketed = host.contains(u':') ? u'[' + host + u']' : host;
    return bracketed + u':' + QString::number(port);
}

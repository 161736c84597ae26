#pragma once

#include "connection/ServerEndpoint.h"

#include <QStringList>

#include <optional>

// The launch arguments of the interface-automation harness, as far as the connection
// needs them: the server override and the fresh-login flag.
class LaunchFlags final {
public:
    static constexpr QLatin1StringView kHost {"--uitest-host"};
    static constexpr QLatin1StringView kPort {"--uitest-port"};
    static constexpr QLatin1StringView kFreshLogin {"--uitest-fresh-login"};

    explicit LaunchFlags(QStringList arguments);

    // The flags of this process, read once on first use.
    static const LaunchFlags& process();

    const QStringList& arguments() const { return m_arguments; }
    // An argument equal to the flag: whole, case-sensitive, no "=value" form.
    bool contains(const QString& flag) const;
    // The argument after the first occurrence of the flag; nothing when the flag is
    // absent or last.
    std::optional<QString> value(const QString& flag) const;

    // The endpoint forced by "--uitest-host" (and "--uitest-port", 4280 when it gives
    // no integer). None without a host, or when the host begins with two hyphens.
    const std::optional<ServerEndpoint>& serverOverride() const { return m_serverOverride; }
    bool isFreshLogin() const { return m_freshLogin; }

private:
    QStringList m_arguments;
    std::optional<ServerEndpoint> m_serverOverride;
    bool m_freshLogin = false;
};

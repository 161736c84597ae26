/*
 * Builds the client's WebSocket URL from a stored host and port. isLocalHost decides whether a
 * host is loopback. That choice picks ws or wss, and the default port used when the port is 0.
 * webSocketUrl returns nothing for an out-of-range port or for a host that QUrl will not accept.
 */
#include "connection/ServerEndpoint.h"

#include <QHostAddress>

#include <algorithm>
#include <limits>

#ifndef LARKSPIRE_DEFAULT_HOST
#error "LARKSPIRE_DEFAULT_HOST must be defined by the build"
#endif

QString ServerEndpoint::defaultHost()
{
    return QStringLiteral(LARKSPIRE_DEFAULT_HOST);
}

QString ServerEndpoint::retiredHost()
{
    return QStringLiteral("203.0.113.17");
}

QString ServerEndpoint::webSocketPath()
{
    return QStringLiteral("/echo");
}

bool ServerEndpoint::isLocalHost(const QString& host)
{
    if (host == QLatin1String("localhost"))
        return true;
    QStringView address(host);
    // An IPv6 literal in brackets, such as "[::1]", is unwrapped first, because QHostAddress
    // parses only the bare address.
    if (address.startsWith(u'[') && address.endsWith(u']'))
        address = address.mid(1, address.size() - 2);
    QHostAddress parsed;
    return parsed.setAddress(address.toString()) && parsed.isLoopback();
}

std::optional<QUrl> ServerEndpoint::webSocketUrl(const QString& host, int port)
{
    if (port < 0 || port > kMaxPort)
        return std::nullopt;
    const bool local = isLocalHost(host);
    QUrl url;
    url.setScheme(local ? QStringLiteral("ws") : QStringLiteral("wss"));
    url.setHost(host, QUrl::StrictMode);
    url.setPort(port >= 1 ? port : (local ? kLocalPort : kRemotePort));
    url.setPath(webSocketPath());
    // A host that QUrl rejects in strict mode leaves the URL invalid or without a host, so the
    // result is nothing rather than a partial URL.
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    return url;
}

int ServerEndpoint::clampPort(qint64 port)
{
    // For example, 5000000000 becomes INT_MAX, which webSocketUrl then rejects because it is above
    // 65535.
    return static_cast<int>(std::clamp<qint64>(port, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

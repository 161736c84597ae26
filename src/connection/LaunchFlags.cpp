#include "connection/LaunchFlags.h"

#include "core/Text.h"

#include <QCoreApplication>

namespace {

std::optional<ServerEndpoint> readServerOverride(const LaunchFlags& flags)
{
    const std::optional<QString> host = flags.value(LaunchFlags::kHost);
    if (!host || host->startsWith(QLatin1String("--")))
        return std::nullopt;
    int port = ServerEndpoint::kLocalPort;
    if (const std::optional<QString> portText = flags.value(LaunchFlags::kPort)) {
        if (const std::optional<qint64> parsed = text::parseInteger(*portText))
            port = ServerEndpoint::clampPort(*parsed);
    }
    return ServerEndpoint {*host, port};
}

} // namespace

LaunchFlags::LaunchFlags(QStringList arguments)
    : m_arguments(std::move(arguments))
{
    m_serverOverride = readServerOverride(*this);
    m_freshLogin = contains(kFreshLogin);
}

const LaunchFlags& LaunchFlags::process()
{
    static const LaunchFlags flags(QCoreApplication::arguments());
    return flags;
}

bool LaunchFlags::contains(const QString& flag) const
{
    for (const QString& argument : m_arguments) {
        if (argument == flag)
            return true;
    }
    return false;
}

std::optional<QString> LaunchFlags::value(const QString& flag) const
{
    for (qsizetype i = 0; i < m_arguments.size(); ++i) {
        if (m_arguments[i] == flag)
            return i + 1 < m_arguments.size() ? std::optional<QString>(m_arguments[i + 1]) : std::nullopt;
    }
    return std::nullopt;
}

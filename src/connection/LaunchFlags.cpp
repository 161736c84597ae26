/*
 * Reads the process's launch arguments once: the constructor keeps the list, builds a set for
 * exact presence tests and works out the server override. Value readers take the argument after a
 * flag's first occurrence and fall back to fixed defaults when it is absent or malformed.
 */
#include "connection/LaunchFlags.h"

#include "core/Text.h"

#include <QCoreApplication>

namespace {

std::optional<ServerEndpoint> readServerOverride(const LaunchFlags& flags)
{
    const std::optional<QString> host = flags.value(LaunchFlags::kHost);
    // A host starting with "--" is taken for the next flag: "--uitest-host --uitest-map" gives no
    // override.
    if (!host || host->startsWith(QLatin1String("--")))
        return std::nullopt;
    int port = ServerEndpoint::kLocalPort;
    if (const std::optional<QString> portText = flags.value(LaunchFlags::kPort)) {
        // Port text that is not an integer leaves kLocalPort.
        if (const std::optional<qint64> parsed = text::parseInteger(*portText))
            port = ServerEndpoint::clampPort(*parsed);
    }
    return ServerEndpoint {*host, port};
}

} // namespace

LaunchFlags::LaunchFlags(QStringList arguments)
    : m_arguments(std::move(arguments))
    , m_present(m_arguments.cbegin(), m_arguments.cend())
{
    // Runs after both members are filled, since value() reads m_arguments; m_present depends on
    // m_arguments being declared first.
    m_serverOverride = readServerOverride(*this);
}

const LaunchFlags& LaunchFlags::process()
{
    // Needs the application object, which provides the argument list.
    static const LaunchFlags flags(QCoreApplication::arguments());
    return flags;
}

bool LaunchFlags::isSet(const QString& flag) const
{
    if (flag == kBubbles && contains(kBubblesEdge))
        return true;
    return contains(flag);
}

std::optional<QString> LaunchFlags::value(const QString& flag) const
{
    const qsizetype at = m_arguments.indexOf(flag);
    // For ["app", "--uitest-hour"], at is 1 and at + 1 equals the size, so nothing.
    if (at < 0 || at + 1 >= m_arguments.size())
        return std::nullopt;
    return m_arguments[at + 1];
}

LaunchFlags::Fixture LaunchFlags::fixture() const
{
    // Checked in this order, so "--uitest-store" with "--uitest-map" gives the store.
    if (isSet(kStore))
        return Fixture::store;
    if (isSet(kMap))
        return Fixture::map;
    if (isSet(kInGame))
        return Fixture::inGame;
    return Fixture::none;
}

LaunchFlags::MapRoom LaunchFlags::defaultMapRoom()
{
    return {QStringLiteral("oskvale"), QStringLiteral("temple")};
}

LaunchFlags::MapRoom LaunchFlags::mapRoom() const
{
    const std::optional<QString> text = value(kMapRoom);
    if (!text)
        return defaultMapRoom();
    const qsizetype colon = text->indexOf(u':');
    // A colon at -1 (none) or 0 (":temple") and one at the end ("oskvale:") all fall back; "a:b:c"
    // gives zone "a" and room "b:c".
    if (colon <= 0 || colon + 1 >= text->size())
        return defaultMapRoom();
    return {text->left(colon), text->mid(colon + 1)};
}

std::optional<QStringList> LaunchFlags::exits() const
{
    const std::optional<QString> text = value(kExits);
    if (!text)
        return std::nullopt;
    QStringList words;
    // "north, east" gives "north" and "east"; empty pieces go before trimming.
    for (const QString& piece : text->split(u',', Qt::SkipEmptyParts))
        words << text::trimmedWhitespace(piece);
    return words;
}

std::optional<qint64> LaunchFlags::hour() const
{
    const std::optional<QString> text = value(kHour);
    return text ? text::parseInteger(*text) : std::nullopt;
}

QString LaunchFlags::valueOr(const QString& flag, const QString& fallback) const
{
    return value(flag).value_or(fallback);
}

QString LaunchFlags::weather() const
{
    return valueOr(kWeather, QStringLiteral("clear"));
}

QString LaunchFlags::peerArrivalDirection() const
{
    return valueOr(kPeerArrivalDirection, QStringLiteral("north"));
}

QString LaunchFlags::corpseKeyword() const
{
    return valueOr(kCorpseKeyword, QStringLiteral("corpse of the duckling"));
}

QString LaunchFlags::readingPhase() const
{
    return valueOr(kReadingPhase, QStringLiteral("content"));
}

/*
 * Reads and writes the world-time record: fromJson fills both fields through one JsonReader and
 * fails as a whole when either key is missing or mistyped.
 */
#include "connection/WorldTime.h"

#include "core/JsonReader.h"

std::optional<WorldTime> WorldTime::fromJson(const JsonInput& value)
{
    JsonReader reader(value);
    WorldTime out;
    out.hour = reader.integer(QStringLiteral("hour"));
    out.weather = reader.string(QStringLiteral("weather"));
    if (!reader.ok())
        return std::nullopt;
    return out;
}

QJsonObject WorldTime::toJson() const
{
    return JsonWriter().set(QStringLiteral("hour"), hour).set(QStringLiteral("weather"), weather).object();
}

/*
 * Builds the per-character settings keys from a fixed prefix plus the encoded host and character
 * joined by "|". Also converts a recently-met entry to and from a JSON object. Parsing goes
 * through a reader that records failure, so one bad field rejects the whole entry.
 */
#include "world/SocialIdentity.h"

#include "core/JsonReader.h"
#include "core/Settings.h"

namespace {
QString characterKey(const QString& prefix, const SocialIdentity& identity)
{
    // Example: prefix "mud_recently_met_" with host h and character c gives the prefix, encoded h,
    // "|", then encoded c; the same identity always yields the same key.
    return prefix + settings::encodeKeyPart(identity.host) + QLatin1Char('|')
        + settings::encodeKeyPart(identity.character);
}
} // namespace

QString SocialIdentity::lastDisconnectKey() const
{
    return characterKey(QStringLiteral("mud_last_disconnect_"), *this);
}

QString SocialIdentity::recentlyMetKey() const
{
    return characterKey(QStringLiteral("mud_recently_met_"), *this);
}

QString SocialIdentity::mailLastReadKey() const
{
    return characterKey(QStringLiteral("mud_mail_lastread_"), *this);
}

std::optional<RecentlyMetEntry> RecentlyMetEntry::fromJson(const QJsonValue& value)
{
    JsonReader reader(value);
    RecentlyMetEntry entry;
    entry.name = reader.string(QStringLiteral("name"));
    entry.firstSeen = reader.number(QStringLiteral("firstSeen"));
    entry.lastSeen = reader.number(QStringLiteral("lastSeen"));
    entry.roomTitle = reader.string(QStringLiteral("roomTitle"));
    // All four fields are read before the check, so reader.ok() covers each of them.
    if (!reader.ok())
        return std::nullopt;
    return entry;
}

QJsonObject RecentlyMetEntry::toJson() const
{
    return JsonWriter()
        .set(QStringLiteral("name"), name)
        .set(QStringLiteral("firstSeen"), firstSeen)
        .set(QStringLiteral("lastSeen"), lastSeen)
        .set(QStringLiteral("roomTitle"), roomTitle)
        .object();
}

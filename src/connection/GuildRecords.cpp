/*
 * Converts guild, guild chat and group records between JSON and structs. Each fromJson reads every
 * field through one JsonReader and checks r.ok() only once at the end, so a single bad field
 * rejects the whole record. Each toJson writes the same key names back through JsonWriter, using
 * setOptional for the fields fromJson reads as optional.
 */
#include "connection/GuildRecords.h"

#include "core/JsonReader.h"

std::optional<GuildMember> GuildMember::fromJson(const JsonInput& value)
{
    JsonReader r(value);
    GuildMember m;
    m.name = r.string(QStringLiteral("name"));
    m.rank = r.string(QStringLiteral("rank"));
    m.online = r.boolean(QStringLiteral("online"));
    // Every field is read before r.ok() is checked, so no later read is skipped when an earlier
    // one fails.
    return r.ok() ? std::optional(m) : std::nullopt;
}

QJsonObject GuildMember::toJson() const
{
    return JsonWriter()
        .set(QStringLiteral("name"), name)
        .set(QStringLiteral("rank"), rank)
        .set(QStringLiteral("online"), online)
        .object();
}

std::optional<GuildState> GuildState::fromJson(const JsonInput& value)
{
    JsonReader r(value);
    GuildState g;
    g.name = r.string(QStringLiteral("name"));
    g.rank = r.optString(QStringLiteral("rank"));
    // Each member goes through GuildMember::fromJson. members is read with list and name with
    // string, while rank and invite are read as optional.
    g.members = r.list<GuildMember>(QStringLiteral("members"));
    g.invite = r.optString(QStringLiteral("invite"));
    // pending stays optional, so a missing key and an empty list remain different.
    g.pending = r.optStringList(QStringLiteral("pending"));
    return r.ok() ? std::optional(g) : std::nullopt;
}

QJsonObject GuildState::toJson() const
{
    return JsonWriter()
        .set(QStringLiteral("name"), name)
        .setOptional(QStringLiteral("rank"), rank)
        .setList(QStringLiteral("members"), members)
        .setOptional(QStringLiteral("invite"), invite)
        .setOptional(QStringLiteral("pending"), pending)
        .object();
}

std::optional<GtellFrame> GtellFrame::fromJson(const JsonInput& value)
{
    JsonReader r(value);
    GtellFrame g;
    g.guild = r.string(QStringLiteral("guild"));
    g.from = r.string(QStringLiteral("from"));
    g.text = r.string(QStringLiteral("text"));
    // ts is read as a number, so fractional seconds are kept.
    g.ts = r.number(QStringLiteral("ts"));
    g.replay = r.optBoolean(QStringLiteral("replay"));
    return r.ok() ? std::optional(g) : std::nullopt;
}

QJsonObject GtellFrame::toJson() const
{
    return JsonWriter()
        .set(QStringLiteral("guild"), guild)
        .set(QStringLiteral("from"), from)
        .set(QStringLiteral("text"), text)
        .set(QStringLiteral("ts"), ts)
        .setOptional(QStringLiteral("replay"), replay)
        .object();
}

std::optional<GroupMember> GroupMember::fromJson(const JsonInput& value)
{
    JsonReader r(value);
    GroupMember m;
    // The JSON key "id" fills memberId; the derived id() uses the name when it is empty.
    m.memberId = r.string(QStringLiteral("id"));
    m.name = r.string(QStringLiteral("name"));
    // The seven integer fields are optional; when one is missing it stays empty and the member
    // still decodes.
    m.level = r.optInteger(QStringLiteral("level"));
    m.race = r.optInteger(QStringLiteral("race"));
    m.hpPct = r.optInteger(QStringLiteral("hp_pct"));
    m.pos = r.optInteger(QStringLiteral("pos"));
    m.here = r.optInteger(QStringLiteral("here"));
    m.online = r.optInteger(QStringLiteral("online"));
    m.npc = r.optInteger(QStringLiteral("npc"));
    return r.ok() ? std::optional(m) : std::nullopt;
}

QJsonObject GroupMember::toJson() const
{
    return JsonWriter()
        .set(QStringLiteral("id"), memberId)
        .set(QStringLiteral("name"), name)
        .setOptional(QStringLiteral("level"), level)
        .setOptional(QStringLiteral("race"), race)
        .setOptional(QStringLiteral("hp_pct"), hpPct)
        .setOptional(QStringLiteral("pos"), pos)
        .setOptional(QStringLiteral("here"), here)
        .setOptional(QStringLiteral("online"), online)
        .setOptional(QStringLiteral("npc"), npc)
        .object();
}

std::optional<GroupState> GroupState::fromJson(const JsonInput& value)
{
    JsonReader r(value);
    GroupState g;
    g.ingroup = r.integer(QStringLiteral("ingroup"));
    g.leader = r.optString(QStringLiteral("leader"));
    g.you = r.optString(QStringLiteral("you"));
    // A missing or null members list becomes an empty list, so the absence is not kept.
    g.members = r.optList<GroupMember>(QStringLiteral("members")).value_or(QList<GroupMember> {});
    return r.ok() ? std::optional(g) : std::nullopt;
}

QJsonObject GroupState::toJson() const
{
    // members is written even when it is empty, because the record cannot tell an empty list from
    // one that was missing.
    return JsonWriter()
        .set(QStringLiteral("ingroup"), ingroup)
        .setOptional(QStringLiteral("leader"), leader)
        .setOptional(QStringLiteral("you"), you)
        .setList(QStringLiteral("members"), members)
        .object();
}

/*
 * Converts the "$combat" and "$actionfail" payloads between JSON objects and their structs. Each
 * fromJson makes every read through one JsonReader and returns nothing when the reader reports a
 * failure for any of them. Each toJson writes the same keys back, and writes the optional fields
 * through setOptional.
 */
#include "connection/CombatRecords.h"

#include "core/JsonReader.h"

std::optional<CombatHit> CombatHit::fromJson(const JsonInput& value)
{
    JsonReader r(value);
    CombatHit h;
    h.target = r.string(QStringLiteral("target"));
    h.isPc = r.integer(QStringLiteral("is_pc"));
    h.dmg = r.integer(QStringLiteral("dmg"));
    h.hpPct = r.integer(QStringLiteral("hp_pct"));
    h.attacker = r.optString(QStringLiteral("attacker"));
    // Every field is read before ok() is checked, so one bad key discards the whole hit rather
    // than yielding a partly filled one.
    return r.ok() ? std::optional(h) : std::nullopt;
}

QJsonObject CombatHit::toJson() const
{
    return JsonWriter()
        .set(QStringLiteral("target"), target)
        .set(QStringLiteral("dmg"), dmg)
        .setOptional(QStringLiteral("attacker"), attacker)
        .set(QStringLiteral("is_pc"), isPc)
        .set(QStringLiteral("hp_pct"), hpPct)
        .object();
}

std::optional<ActionFail> ActionFail::fromJson(const JsonInput& value)
{
    JsonReader r(value);
    ActionFail f;
    f.reason = r.string(QStringLiteral("reason"));
    f.message = r.string(QStringLiteral("message"));
    // carry, limit and need are read as optional integers and stay empty for reasons that do not
    // send them.
    f.carry = r.optInteger(QStringLiteral("carry"));
    f.limit = r.optInteger(QStringLiteral("limit"));
    f.need = r.optInteger(QStringLiteral("need"));
    return r.ok() ? std::optional(f) : std::nullopt;
}

QJsonObject ActionFail::toJson() const
{
    return JsonWriter()
        .set(QStringLiteral("reason"), reason)
        .set(QStringLiteral("message"), message)
        .setOptional(QStringLiteral("carry"), carry)
        .setOptional(QStringLiteral("limit"), limit)
        .setOptional(QStringLiteral("need"), need)
        .object();
}

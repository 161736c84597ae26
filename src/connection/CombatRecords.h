#pragma once

#include "core/JsonInput.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

// Payload of "$combat": one blow. Not the classed combat text line, which is an event
// of its own.
struct CombatHit {
    // Keyword of the one struck.
    QString target;
    // "is_pc": non-zero when the player's own character was struck.
    qint64 isPc = 0;
    qint64 dmg = 0;
    // "hp_pct": the struck character's health left, in percent.
    qint64 hpPct = 0;
    std::optional<QString> attacker;

    static std::optional<CombatHit> fromJson(const JsonInput& value);
    QJsonObject toJson() const;
    friend bool operator==(const CombatHit&, const CombatHit&) = default;
};

// Payload of "$actionfail": a command the server refused. The world model words the
// known reasons itself and falls back on message for the others.
struct ActionFail {
    QString reason;
    QString message;
    // With "hands_full": items carried, the carrying limit, and how many more the
    // refused action would have added.
    std::optional<qint64> carry;
    std::optional<qint64> limit;
    std::optional<qint64> need;

    static std::optional<ActionFail> fromJson(const JsonInput& value);
    QJsonObject toJson() const;
    friend bool operator==(const ActionFail&, const ActionFail&) = default;
};
